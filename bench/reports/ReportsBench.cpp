// Measures the FFT report of 100 measurements of 6400 lines (tables and parameters pages
// included) written to PDF: the whole run, pages per second and the peak memory, against
// the floor of a plain loop that writes the same number of pages of the same number of
// text lines through QPdfWriter without the report layer.
// Targets: under 15 s for the whole report, peak memory under 200 MB, growing with a page
// and not with the report (the 10-measurement run gives the comparison).
//
// usage: bench_reports [measurements]
#include "BenchDemo.h"
#include "BenchRows.h"
#include "base/ProgressReporter.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "reports/MeasurementReport.h"
#include "reports/ui/PdfReportWriter.h"
#include "reports/ui/ReportPainter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? qMax(1, atoi(argv[1])) : 100;
    QTemporaryDir home;
    TdmData module;
    if (!BenchDemo::openDemo(QStringLiteral(ORVANTA_CLI), home.path(), module))
        return 1;
    TreeContext tree(module);
    const QVector<NodeRef> refs = BenchDemo::addFfts(tree, 1, count);
    const double before = BenchDemo::peakMb();

    // Layout alone: reading, calculating, value tables and pagination, pages dropped.
    struct Drop : ReportPageSink {
        void addPage(ReportPage &&) override {}
    } drop;
    QElapsedTimer timer;
    timer.start();
    {
        MeasurementReport layoutOnly(ReportKind::Fft, ReportSelection::collect(tree, refs), ReportOptions(), true);
        FontTextMeasurer m;
        NullProgress p;
        runReport(layoutOnly, m, drop, p);
    }
    const double layoutMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    MeasurementReport report(ReportKind::Fft, ReportSelection::collect(tree, refs), ReportOptions(), true);
    FontTextMeasurer measurer;
    NullProgress progress;
    int pages = 0;
    {
        PdfReportWriter writer(home.filePath(QStringLiteral("fft.pdf")), report.documentName());
        pages = runReport(report, measurer, writer, progress);
        writer.finish();
    }
    const double reportMs = timer.nsecsElapsed() / 1e6;
    const double reportPeak = BenchDemo::peakMb();

    // The floor: the same pages, each with its lines of text, straight through QPdfWriter.
    timer.restart();
    {
        QPdfWriter pdf(home.filePath(QStringLiteral("floor.pdf")));
        pdf.setResolution(600);
        QPainter painter(&pdf);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(50);
        painter.setFont(font);
        for (int p = 0; p < pages; ++p) {
            if (p > 0)
                pdf.newPage();
            for (int line = 0; line < 160; ++line)
                painter.drawText(100 + (line / 80) * 2300, 200 + (line % 80) * 75,
                                 QStringLiteral("%1  0.0123  0.0456  0.0789").arg(line * 1.25));
        }
    }
    const double floorMs = timer.nsecsElapsed() / 1e6;

    // One repetition's rows for bench/run-all (it runs this program once per repetition).
    BenchRows::print("reports.fft", "FFT report of the measurements to PDF", "s", "<15", {reportMs / 1000});
    BenchRows::print("reports.floor", "same report / plain QPdfWriter text pages", "s", "-", {reportMs / 1000},
                     {floorMs / 1000});
    BenchRows::print("reports.rate", "report pages per second", "pages/s", "-", {pages / (reportMs / 1000)});
    BenchRows::print("reports.peak", "peak memory", "MB", "<200", {reportPeak});
    std::printf("FFT report, %d measurements of 6400 lines, %d pages\n", count, pages);
    std::printf("  report to PDF   %9.0f ms  %7.1f pages/s  (target: under 15000 ms for 100)\n", reportMs,
                pages / (reportMs / 1000));
    std::printf("  of which layout %9.0f ms (the rest is painting and writing the PDF)\n", layoutMs);
    std::printf("  floor (QPdfWriter, same pages of text)  %9.0f ms  %7.1f pages/s\n", floorMs,
                pages / (floorMs / 1000));
    std::printf("  ratio report/floor  %.2f\n", reportMs / floorMs);
    std::printf("  peak memory  %.0f MB (%.0f MB before the report; target: under 200 MB)\n", reportPeak, before);
    return 0;
}

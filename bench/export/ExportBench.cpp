// Measures the spreadsheet export of 100 FFT measurements of 6400 lines into one .xlsx
// workbook (reading, calculating, value tables, sheet layout and writing), against the
// floor of libxlsxwriter alone writing the same cells with the same formats.
// Targets: at most twice the floor's time; peak memory under 100 MB.
//
// usage: bench_export [measurements] [work folder]
#include "BenchDemo.h"
#include "BenchRows.h"
#include "base/ProgressReporter.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "export/SpreadsheetExport.h"
#include "export/XlsxWorkbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

// The floor: the cells of each sheet handed to libxlsxwriter as plain numbers and UTF-8
// texts, with one format per style as the export has; only the writing is timed.
double floorSeconds(ReportSelection &selection, const QString &path, qint64 *cells)
{
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook *book = workbook_new_opt(name.constData(), &options);
    lxw_format *formats[8];
    for (lxw_format *&f : formats) {
        f = workbook_add_format(book);
        format_set_font_name(f, XlsxWorkbook::kFontName);
        format_set_font_size(f, XlsxWorkbook::kFontSize);
    }
    format_set_num_format(formats[int(SheetCell::Style::Integer)], "0");
    format_set_num_format(formats[int(SheetCell::Style::Decimal)], "0.####");
    format_set_num_format(formats[int(SheetCell::Style::DateTime)], "dd.mm.yy hh:mm:ss");
    struct Cell {
        lxw_row_t row;
        lxw_col_t col;
        SheetCell::Kind kind;
        int style;
        double number;
        std::string text;
    };
    QElapsedTimer timer;
    qint64 ns = 0;
    for (int i = 0; i < selection.entries.size(); ++i) {
        TNodeData &d = selection.entries[i];
        selection.load(d);
        SpreadsheetExport::SheetTables tables;
        const SheetLayout layout = SheetLayout::build(SpreadsheetExport::sheetInput(d, {}, tables, nullptr));
        d.measurement.reset();
        std::vector<Cell> plain;
        plain.reserve(layout.cells.size());
        for (const SheetCell &c : layout.cells)
            plain.push_back(
                {lxw_row_t(c.row), lxw_col_t(c.column), c.kind, int(c.style), c.number, c.text.toStdString()});
        *cells += qint64(plain.size());
        const std::string sheetName = std::to_string(i + 1);
        timer.start();
        lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName.c_str());
        for (int c = 0; c < layout.columnWidths.size(); ++c)
            if (layout.columnWidths[c] > 0)
                worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), layout.columnWidths[c], nullptr);
        for (const Cell &c : plain) {
            if (c.kind == SheetCell::Kind::Number)
                worksheet_write_number(sheet, c.row, c.col, c.number, formats[c.style]);
            else if (c.kind == SheetCell::Kind::Text)
                worksheet_write_string(sheet, c.row, c.col, c.text.c_str(), formats[c.style]);
            else
                worksheet_write_blank(sheet, c.row, c.col, formats[c.style]);
        }
        ns += timer.nsecsElapsed();
    }
    timer.start();
    workbook_close(book);
    ns += timer.nsecsElapsed();
    return ns / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? qMax(1, atoi(argv[1])) : 100;
    QTemporaryDir home(argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("bench-export-XXXXXX"))
                                : QDir::tempPath() + QStringLiteral("/bench-export-XXXXXX"));
    TdmData module;
    if (!BenchDemo::openDemo(QStringLiteral(ORVANTA_CLI), home.path(), module))
        return 1;
    TreeContext tree(module);
    // The demo's first point is ID 1; the measurements are added under it.
    const QVector<NodeRef> refs = BenchDemo::addFfts(tree, 1, count);
    const double before = BenchDemo::peakMb();

    QElapsedTimer timer;
    timer.start();
    SpreadsheetExport::Options options;
    ReportSelection selection = SpreadsheetExport::collect(tree, refs, options);
    NullProgress progress;
    const SpreadsheetExport::Result result =
        SpreadsheetExport::run(selection, options, home.filePath(QStringLiteral("ours")), progress, &tree);
    const double oursSeconds = timer.nsecsElapsed() / 1e9;
    const double oursPeak = BenchDemo::peakMb();
    const qint64 oursBytes = QFileInfo(result.files.value(0)).size();

    qint64 cells = 0;
    ReportSelection again = SpreadsheetExport::collect(tree, refs, options);
    const double floor = floorSeconds(again, home.filePath(QStringLiteral("floor.xlsx")), &cells);
    const qint64 floorBytes = QFileInfo(home.filePath(QStringLiteral("floor.xlsx"))).size();

    // One repetition's rows for bench/run-all (it runs this program once per repetition).
    BenchRows::print("export.xlsx", "export to .xlsx / libxlsxwriter alone, same cells", "s", "2x", {oursSeconds},
                     {floor});
    BenchRows::print("export.peak", "peak memory of the export", "MB", "<100", {oursPeak});
    std::printf("Export of %d FFT measurements of 6400 lines: %d sheets, %lld cells\n", count, result.sheets, cells);
    std::printf("  export       %8.2f s  (%lld bytes)\n", oursSeconds, oursBytes);
    std::printf("  floor        %8.2f s  (%lld bytes; libxlsxwriter writing the same cells)\n", floor, floorBytes);
    std::printf("  ratio        %8.2f    (target: at most 2)\n", oursSeconds / floor);
    std::printf("  peak memory  %8.0f MB (%.0f MB before the export; target: under 100 MB)\n", oursPeak, before);
    return result.sheets == count ? 0 : 1;
}

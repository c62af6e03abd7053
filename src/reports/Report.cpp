/*
 * Runs a report through a fresh Paginator and provides the translation lookup for report texts.
 */
#include "reports/Report.h"

#include "base/ProgressReporter.h"

#include <QCoreApplication>

int runReport(Report &report, const TextMeasurer &measurer, ReportPageSink &sink, ProgressReporter &progress)
{
    Paginator paginator(report.pageFormat(), measurer, sink);
    progress.setText(reportText(QT_TRANSLATE_NOOP("Reports", "Preparing report ...")));
    // When generation is stopped, finish is skipped, so the open last page never reaches the sink.
    if (!report.generate(paginator, progress))
        return -1;
    return paginator.finish();
}

// The context "Reports" must match the QT_TRANSLATE_NOOP markers.
QString reportText(const char *source) { return QCoreApplication::translate("Reports", source); }

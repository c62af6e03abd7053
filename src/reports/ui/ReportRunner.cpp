/*
 * Lays the report out first and opens the modal preview only once layout has finished without a
 * stop or an error.
 */
#include "reports/ui/ReportRunner.h"

#include "base/ProgressReporter.h"
#include "base/ui/ErrorReport.h"
#include "reports/Report.h"
#include "reports/ui/ReportPainter.h"
#include "reports/ui/ReportPreview.h"

bool ReportRunner::preview(QWidget *parent, Report &report, ProgressReporter &progress)
{
    ReportPageList pages;
    try {
        FontTextMeasurer measurer;
        // A negative result from runReport ends the call here without a preview; exceptions go to
        // the error report instead.
        if (runReport(report, measurer, pages, progress) < 0)
            return false;
    } catch (...) {
        ErrorReport::showCurrentException();
        return false;
    }
    ReportPreview window(report.documentName(), std::move(pages.pages), parent);
    window.exec();
    return true;
}

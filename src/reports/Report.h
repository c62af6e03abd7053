#pragma once

#include "reports/Paginator.h"

#include <QString>

class ProgressReporter;

// One report: a plain description of its pages, laid out through a paginator. Reports
// take their data when they are made and lay it out in generate().
class Report
{
public:
    virtual ~Report() = default;
    // The title the preview shows in its caption and the PDF carries.
    virtual QString documentName() const = 0;
    virtual PageFormat pageFormat() const { return PageFormat::a4(false); }
    // Lays the report out; false when the user stopped it (progress cancelled).
    virtual bool generate(Paginator &paginator, ProgressReporter &progress) = 0;
};

// Lays a report out into sink; the number of pages, or -1 when stopped (the sink then
// holds what was made so far and the caller drops it).
int runReport(Report &report, const TextMeasurer &measurer, ReportPageSink &sink, ProgressReporter &progress);

// Texts of the reports in the active language.
QString reportText(const char *source);

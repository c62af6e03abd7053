#pragma once

#include "reports/Report.h"
#include "reports/ReportSelection.h"

// "Print general vibration level": one line per 1/3-octave or FFT measurement with its
// overall RMS value in the column of its own quantity, and the peak-to-peak value
// ("Width") for 1/3-octave records and doubly integrated spectra.
class OverallLevelReport : public Report
{
public:
    explicit OverallLevelReport(ReportSelection selection) : m_selection(std::move(selection)) {}

    QString documentName() const override;
    bool generate(Paginator &paginator, ProgressReporter &progress) override;

private:
    ReportSelection m_selection;
};

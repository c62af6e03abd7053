#pragma once

#include "base/Settings.h"
#include "meas/MeasurementCodes.h"
#include "meas/MeasurementTable.h"
#include "reports/Report.h"
#include "reports/ReportKind.h"
#include "reports/ReportSelection.h"

struct DecodedMeasurement;

// The data reports of one measurement type (FFT spectrum, 1/3-octave spectrum, APFC,
// balancing, slide bearing, alignment): per accepted measurement its heading, chart (for
// spectra and APFC), value table, summary and, when asked, its parameters.
class MeasurementReport : public Report
{
public:
    MeasurementReport(ReportKind kind, ReportSelection selection, const ReportOptions &options, bool printParameters,
                      int paperOrientation = 0);

    QString documentName() const override;
    PageFormat pageFormat() const override;
    bool generate(Paginator &paginator, ProgressReporter &progress) override;

    // The overall values of an FFT (A, V, S): the root of the sum of squares of its lines,
    // in the quantity's decibels when decibel is set.
    static void overallValues(const MeasurementTable &linearValues, bool decibel, double out[3]);
    // The table rows an FFT report prints: all of them, or those within the filter.
    static QVector<int> printedRows(const MeasurementTable &linearValues, const DecodedMeasurement &m,
                                    const ReportOptions &options);

private:
    void printMeasurement(Paginator &p, const TNodeData &d, const DecodedMeasurement &m, bool first);
    ReportTable valueTable(const MeasurementTable &shown, const QVector<int> &rows, Quantity quantity) const;

    ReportKind m_kind;
    ReportSelection m_selection;
    ReportOptions m_options;
    bool m_printParameters;
    int m_paperOrientation;
};

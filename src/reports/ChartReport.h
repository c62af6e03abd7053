#pragma once

#include "db/tree/TNodeData.h"
#include "reports/Report.h"

#include <QStringList>

// The print of a chart window: the chart as drawn, with the measurement's path under it
// and its parameters when there is a measurement, and the given text lines below.
class ChartReport : public Report
{
public:
    // measurement: the node shown (an invalid node for a chart of no measurement).
    ChartReport(ReportChart chart, TNodeData measurement, QStringList lines, bool printParameters);

    QString documentName() const override;
    PageFormat pageFormat() const override { return PageFormat::a4(false); }
    bool generate(Paginator &paginator, ProgressReporter &progress) override;

private:
    ReportChart m_chart;
    TNodeData m_node;
    QStringList m_lines;
    bool m_printParameters;
};

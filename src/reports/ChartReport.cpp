/*
 * Lays out one chart page: the page header names the measurement when the node is valid and
 * otherwise the first line of the chart's title. The constructor only stores its arguments, and
 * generate does all the layout in one pass.
 */
#include "reports/ChartReport.h"

#include "reports/ParametersSection.h"

ChartReport::ChartReport(ReportChart chart, TNodeData measurement, QStringList lines, bool printParameters)
    : m_chart(std::move(chart)), m_node(std::move(measurement)), m_lines(std::move(lines)),
      m_printParameters(printParameters)
{}

QString ChartReport::documentName() const
{
    if (m_node.node.isValid())
        return m_node.descriptorText();
    // A title of several lines is named by its first.
    return m_chart.title.section(QLatin1Char('\n'), 0, 0);
}

bool ChartReport::generate(Paginator &p, ProgressReporter &)
{
    p.setPageHeader(documentName());
    // The chart is copied and its title cleared so the title prints once, as the page title, and
    // not again inside the chart. m_chart is left untouched, so generate gives the same page each
    // time it runs.
    ReportChart chart = m_chart;
    const QString title = chart.title;
    chart.title.clear();
    p.addTitle(title);
    if (m_node.node.isValid())
        chart.caption = m_node.descriptorText();
    p.addChart(chart, 130);
    for (const QString &line : m_lines)
        p.addText(line);
    if (m_printParameters && m_node.node.isValid())
        addParametersSection(p, m_node, m_node.measurement.get());
    return true;
}

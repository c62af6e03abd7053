/*
 * Draws a point's readings as dated green squares of dBm against mileage, the fitted line from
 * nodeResource as a red arrow and the limit as a blue horizontal arrow, and writes the forecast or
 * the reason there is none into the result label. showPoint reads the data through
 * readNodeResource and hands it to showReadings, which can also be called directly. The fit from
 * the latest call is kept in m_fit for result().
 */
#include "views/ui/NodeResourceTab.h"

#include "base/OrvantaError.h"
#include "base/Texts.h"
#include "views/NodeResourceSource.h"
#include "views/ui/Chart.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

NodeResourceTab::NodeResourceTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NodeResourceTab"));
    auto *v = new QVBoxLayout(this);
    auto *caption = new QLabel(tr("Residual life"), this);
    caption->setObjectName(QStringLiteral("lblResourceCaption"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    v->addWidget(caption);
    m_chart = new QCustomPlot(this);
    m_chart->setObjectName(QStringLiteral("resourceChart"));
    m_chart->xAxis->setLabel(QStringLiteral("1000*km"));
    m_chart->yAxis->setLabel(QStringLiteral("dB"));
    v->addWidget(m_chart, 1);
    auto *row = new QHBoxLayout;
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("lblResourceResult"));
    row->addWidget(m_result, 1);
    // Kept for the layout users know; the mileage is entered in the workshop's run table.
    auto *enterRun = new QPushButton(tr("Enter run"), this);
    enterRun->setObjectName(QStringLiteral("btnEnterRun"));
    enterRun->setEnabled(false);
    row->addWidget(enterRun);
    v->addLayout(row);
}

void NodeResourceTab::showPoint(TreeContext *ctx, int pointId)
{
    // No context: an empty chart with the same fallback limit of 140 that the error path uses.
    if (!ctx) {
        showReadings({}, 140);
        return;
    }
    try {
        const NodeResourceData data = readNodeResource(*ctx, pointId);
        showReadings(data.readings, data.limit);
    } catch (const OrvantaError &e) {
        showReadings({}, 140);
        m_result->setText(e.message());
    }
}

void NodeResourceTab::showReadings(const QVector<NodeResourceReading> &readings, double limit)
{
    // Graphs and items (date labels, arrows) of the previous point are removed before anything is
    // added.
    m_chart->clearGraphs();
    m_chart->clearItems();
    // The fit is computed even for no readings, so result() always matches the chart shown.
    m_fit = nodeResource(readings, limit);
    m_result->clear();
    if (readings.isEmpty()) {
        m_chart->replot();
        return;
    }
    QCPGraph *points = m_chart->addGraph();
    points->setLineStyle(QCPGraph::lsNone);
    points->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, Qt::darkGreen, Qt::green, 8));
    // The vertical range starts at the limit so the limit line is always in view; e.g. readings
    // between -60 and -50 dBm with a limit of -40 give a span of -60 to -40.
    double xMin = readings.first().mileage, xMax = xMin, yMin = limit, yMax = limit;
    for (const NodeResourceReading &r : readings) {
        points->addData(r.mileage, r.dbm);
        // One date label per reading, placed 6 pixels above its square.
        auto *label = new QCPItemText(m_chart);
        label->position->setCoords(r.mileage, r.dbm);
        label->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->setPadding(QMargins(0, 0, 0, 6));
        label->setText(r.date.toString(QStringLiteral("dd.MM.yy")));
        xMin = std::min(xMin, r.mileage);
        xMax = std::max(xMax, r.mileage);
        yMin = std::min(yMin, r.dbm);
        yMax = std::max(yMax, r.dbm);
    }
    const NodeResourceResult &f = m_fit;
    switch (f.state) {
    case NodeResourceResult::MileageMissing:
        m_result->setText(tr("Data about run is absent"));
        break;
    case NodeResourceResult::SingleMileage:
        // One mileage gives no slope: the readings and the limit, without a line.
        m_result->setText(tr("forecast unavailable: the readings need at least two different mileages"));
        break;
    case NodeResourceResult::Falling:
        m_result->setText(tr("forecast unavailatble (decreasing dBm level)"));
        break;
    case NodeResourceResult::Remaining:
        m_result->setText(QStringLiteral("%1 ").arg(f.remaining) + tr("thous. km"));
        break;
    case NodeResourceResult::NoReadings:
        break;
    }
    // The line is only drawn when there is a slope; xMax grows to its end so the arrowhead stays
    // inside the axes, and yMin drops to its lower end.
    const bool drawLine = f.state == NodeResourceResult::Falling || f.state == NodeResourceResult::Remaining;
    if (drawLine) {
        xMax = std::max(xMax, f.toMileage);
        auto *line = new QCPItemLine(m_chart);
        line->setObjectName(QStringLiteral("fitArrow"));
        line->setPen(QPen(Qt::red, 2));
        line->setHead(QCPLineEnding::esSpikeArrow);
        line->start->setCoords(f.fromMileage, f.line.at(f.fromMileage));
        line->end->setCoords(f.toMileage, f.line.at(f.toMileage));
        yMin = std::min(yMin, std::min(f.line.at(f.fromMileage), f.line.at(f.toMileage)));
    }
    // The padding is 5 % of the span but at least 1: mileages 10 to 30 give 1, mileages 10 to 110
    // give 5.
    const double xPad = std::max((xMax - xMin) * 0.05, 1.0);
    xMin -= xPad;
    m_chart->xAxis->setRange(xMin, xMax + xPad);
    // Without mileages there is no x scale for the limit, so no limit line is drawn; otherwise it
    // spans the padded range.
    if (f.state != NodeResourceResult::MileageMissing) {
        auto *limitLine = new QCPItemLine(m_chart);
        limitLine->setObjectName(QStringLiteral("limitArrow"));
        limitLine->setPen(QPen(Qt::blue, 2));
        limitLine->setHead(QCPLineEnding::esSpikeArrow);
        limitLine->start->setCoords(xMin, limit);
        limitLine->end->setCoords(xMax + xPad, limit);
    }
    // 10 % of the span, at least 1: -60 to -40 gives 2, so the axis shows -62 to -38.
    const double yPad = std::max((yMax - yMin) * 0.1, 1.0);
    m_chart->yAxis->setRange(yMin - yPad, yMax + yPad);
    m_chart->replot();
}

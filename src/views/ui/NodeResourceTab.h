#pragma once

#include "views/TrendStack.h"

#include <QWidget>

class QCustomPlot;
class QLabel;
struct TreeContext;

// The data panel's "Node resource" tab: a point's bearing dBm against the mileage of its
// machine, the fitted straight line up to the point's dBm limit and the mileage left.
class NodeResourceTab : public QWidget
{
    Q_OBJECT
public:
    explicit NodeResourceTab(QWidget *parent = nullptr);

    // Reads and draws the point's readings; ctx null (no point, the templates) clears.
    void showPoint(TreeContext *ctx, int pointId);
    void showReadings(const QVector<NodeResourceReading> &readings, double limit);

    QCustomPlot *chart() const { return m_chart; }
    QLabel *resultLabel() const { return m_result; }
    const NodeResourceResult &result() const { return m_fit; }

private:
    QCustomPlot *m_chart;
    QLabel *m_result;
    NodeResourceResult m_fit;
};

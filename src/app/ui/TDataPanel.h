#pragma once

#include "db/tree/NodeRef.h"

#include <QWidget>

class QLabel;
class QTabWidget;
class QCustomPlot;
class MeasurementTableModel;
struct TreeContext;

// The data side of the main window: the active node's path above the pages (picture,
// data, spectrum, parameters, properties, mask, node resource, attributes). Shows one node
// of one tree at a time; the main window tells it which.
class TDataPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TDataPanel(QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_pages; }
    QLabel *activePath() const { return m_activePath; }
    QCustomPlot *chart() const { return m_chart; }

    // What the selection shows: a node of a tree (role) with its measurement type and
    // template flag. showNode re-reads the node even when it is the one shown.
    void showNode(TreeContext &ctx, int role, const NodeRef &ref, int type, bool isTemplate, const QString &path);
    bool isShown(int role, const NodeRef &ref) const
    {
        return m_shownRole == role && m_shown.level == ref.level && m_shown.id == ref.id;
    }
    // Leaves the shown node: remembers the page used for its kind of node.
    void leaveNode();
    void clear();
    void setPath(const QString &path);
    void retranslateUi();

private:
    QLabel *m_activePath = nullptr;
    QTabWidget *m_pages = nullptr;
    QLabel *m_dataTypeLabel = nullptr;
    MeasurementTableModel *m_valueModel = nullptr;
    MeasurementTableModel *m_summaryModel = nullptr;
    QCustomPlot *m_chart = nullptr;

    int m_shownRole = -1;
    NodeRef m_shown;
    int m_shownType = 0;
    bool m_shownTemplate = false;
};

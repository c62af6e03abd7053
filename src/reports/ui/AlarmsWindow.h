#pragma once

#include "db/tree/NodeRef.h"
#include "views/AlarmScan.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QTableWidget;
struct TreeContext;

// "Alarms": the measurements in alarm state 2 and 3 of the subtrees chosen in the tree
// (AlarmScan), by default the latest spectrum of each kind of a point, with "All
// measurements" every spectrum. The columns sort; a double click asks the main window to
// open the measurement in the graph window; Print previews the "Exception report" of the
// rows in the order shown.
class AlarmsWindow : public QDialog
{
    Q_OBJECT
public:
    enum Column { PathColumn, DateColumn, ParameterColumn, StateColumn, ExcessColumn, SeverityColumn, ColumnCount };

    AlarmsWindow(TreeContext &tree, const QVector<NodeRef> &nodes, const QString &scopeText, QWidget *parent = nullptr);

    // Scans again (after the check box changed, or the database did).
    void refresh();
    // The alarms in the order the table shows them.
    QVector<AlarmScan::Alarm> shownAlarms() const;
    QTableWidget *table() const { return m_table; }

Q_SIGNALS:
    void measurementActivated(const NodeRef &measurement);

private:
    void print();

    TreeContext &m_tree;
    QVector<NodeRef> m_nodes;
    QVector<AlarmScan::Alarm> m_alarms;
    QLabel *m_summary = nullptr;
    QCheckBox *m_all = nullptr;
    QTableWidget *m_table = nullptr;
};

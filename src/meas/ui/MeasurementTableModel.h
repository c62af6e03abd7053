#pragma once

#include "base/ui/GroupedHeaderView.h"
#include "meas/MeasurementTable.h"

#include <QAbstractTableModel>

// Shows the visible fields of a value or summary table as columns, with the fields'
// labels as titles and their display formats for the values. A label "group|title"
// shows its group above the title (GroupedHeaderView draws the group once over the
// adjacent columns that share it). The rows shown may be narrowed to a subset (the FFT
// level filter). Alignment rows that refer to a stored value (FieldPointer non-zero) can
// be edited in their "AlStrValue" cell; the edit is announced, not applied.
class MeasurementTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { GroupRole = GroupedHeaderView::GroupRole, TitleRole = GroupedHeaderView::TitleRole };

    explicit MeasurementTableModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setTable(const MeasurementTable &table);
    const MeasurementTable &table() const { return m_table; }
    // Shows only these table rows, in this order; showAllRows() undoes it.
    void setShownRows(const QVector<int> &rows);
    void showAllRows();
    bool isFiltered() const { return m_filtered; }
    // The table row behind a model row.
    int tableRow(int modelRow) const { return m_filtered ? m_shown.value(modelRow, -1) : modelRow; }
    // Changes a cell without announcing an edit.
    void setCell(int tableRow, const QString &field, const QVariant &value);
    // The cells of "AlStrValue" in rows with a non-zero FieldPointer are editable.
    void setEditable(bool on) { m_editable = on; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The user changed the value text of an editable alignment row.
    void valueEdited(int tableRow, const QString &text);

private:
    bool isEditableCell(const QModelIndex &index) const;

    MeasurementTable m_table;
    QVector<int> m_columns;
    QVector<int> m_shown;
    bool m_filtered = false;
    bool m_editable = false;
};

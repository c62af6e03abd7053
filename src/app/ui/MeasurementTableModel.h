#pragma once

#include "meas/MeasurementTable.h"

#include <QAbstractTableModel>

// Shows the visible fields of a value or summary table as columns, with the fields'
// labels as titles and their display formats for the values. A label "group|title"
// shows its group above the title.
class MeasurementTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit MeasurementTableModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setTable(const MeasurementTable &table);
    const MeasurementTable &table() const { return m_table; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    MeasurementTable m_table;
    QVector<int> m_columns;
};

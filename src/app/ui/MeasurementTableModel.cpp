/*
 * Presents a MeasurementTable to Qt views as a flat table whose columns are the table's visible
 * fields, cached at setTable. Cells show the table's display text, aligned right for numeric
 * fields. Header titles break onto two lines at '|'.
 */
#include "app/ui/MeasurementTableModel.h"

void MeasurementTableModel::setTable(const MeasurementTable &table)
{
    // The reset brackets both the table swap and the recache of columns, so views never see
    // columns from the old table.
    beginResetModel();
    m_table = table;
    m_columns = m_table.visibleFields();
    endResetModel();
}

// A valid parent asks for children, and this flat table has none.
int MeasurementTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_table.rowCount(); }
int MeasurementTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant MeasurementTableModel::data(const QModelIndex &index, int role) const
{
    // Columns are checked against the cached list, which only setTable refreshes.
    if (!index.isValid() || index.column() >= m_columns.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_table.displayText(index.row(), m_columns.at(index.column()));
    if (role == Qt::TextAlignmentRole) {
        const auto type = m_table.field(m_columns.at(index.column())).type;
        const bool number = type == MeasurementTable::FieldType::Float || type == MeasurementTable::FieldType::Integer;
        return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    }
    return QVariant();
}

QVariant MeasurementTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section >= m_columns.size())
        return QVariant();
    // Two-line titles: the group heading above the column's own heading.
    return m_table.field(m_columns.at(section)).label().replace(QLatin1Char('|'), QLatin1Char('\n'));
}

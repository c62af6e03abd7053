/*
 * Presents a MeasurementTable as a flat Qt table model. The columns are the table's visible field
 * indices, captured by setTable. An optional filter list maps view rows to table rows; tableRow
 * gives -1 for rows outside it. setTable drops any filter, so setShownRows must come after it.
 * Only AlStrValue cells in rows with a nonzero FieldPointer are editable. An edit is only reported
 * through valueEdited, while setCell writes a value into the table and repaints the cell if it is
 * in view.
 */
#include "meas/ui/MeasurementTableModel.h"

void MeasurementTableModel::setTable(const MeasurementTable &table)
{
    beginResetModel();
    m_table = table;
    // The columns are snapshotted here, so fields made visible later appear only after the next
    // setTable.
    m_columns = m_table.visibleFields();
    m_shown.clear();
    m_filtered = false;
    endResetModel();
}

void MeasurementTableModel::setShownRows(const QVector<int> &rows)
{
    beginResetModel();
    m_shown = rows;
    m_filtered = true;
    endResetModel();
}

void MeasurementTableModel::showAllRows()
{
    // Returning early for an unfiltered model avoids a needless reset, which would drop the view's
    // selection and scroll position.
    if (!m_filtered)
        return;
    beginResetModel();
    m_shown.clear();
    m_filtered = false;
    endResetModel();
}

void MeasurementTableModel::setCell(int tableRow, const QString &field, const QVariant &value)
{
    m_table.setValue(tableRow, field, value);
    // A row filtered out of view or a hidden field gives -1 here. Then no dataChanged is sent,
    // although the table itself has still changed.
    const int row = m_filtered ? int(m_shown.indexOf(tableRow)) : tableRow;
    const int column = int(m_columns.indexOf(m_table.fieldIndex(field)));
    if (row >= 0 && column >= 0)
        Q_EMIT dataChanged(index(row, column), index(row, column));
}

int MeasurementTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : (m_filtered ? int(m_shown.size()) : m_table.rowCount());
}
int MeasurementTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MeasurementTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return QVariant();
    const int row = tableRow(index.row());
    if (row < 0)
        return QVariant();
    // EditRole is answered only for editable cells, so an editor starts from the same text the
    // cell shows.
    if (role == Qt::DisplayRole || (role == Qt::EditRole && isEditableCell(index)))
        return m_table.displayText(row, m_columns.at(index.column()));
    if (role == Qt::TextAlignmentRole) {
        const MeasurementTable::Field &f = m_table.field(m_columns.at(index.column()));
        const bool number =
            f.type == MeasurementTable::FieldType::Float || f.type == MeasurementTable::FieldType::Integer;
        // Numeric fields are always right-aligned; other fields are right-aligned only when they
        // set rightAligned.
        return QVariant::fromValue(Qt::Alignment((number || f.rightAligned) ? Qt::AlignRight | Qt::AlignVCenter
                                                                            : Qt::AlignLeft | Qt::AlignVCenter));
    }
    return QVariant();
}

bool MeasurementTableModel::isEditableCell(const QModelIndex &index) const
{
    if (!m_editable || !index.isValid() || index.column() >= m_columns.size())
        return false;
    const int row = tableRow(index.row());
    return row >= 0 && m_table.field(m_columns.at(index.column())).name == QLatin1String("AlStrValue")
           && m_table.value(row, QStringLiteral("FieldPointer")).toInt() != 0;
}

Qt::ItemFlags MeasurementTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (isEditableCell(index))
        f |= Qt::ItemIsEditable;
    return f;
}

bool MeasurementTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !isEditableCell(index))
        return false;
    const int row = tableRow(index.row());
    const QString text = value.toString();
    // Unchanged text returns false without emitting a signal. m_table is never written here; the
    // new text is only reported through valueEdited.
    if (text == m_table.displayText(row, m_columns.at(index.column())))
        return false;
    Q_EMIT valueEdited(row, text);
    return true;
}

QVariant MeasurementTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section >= m_columns.size())
        return QVariant();
    // A label such as "Group|Title" is shown on two lines and gives "Group" for GroupRole and
    // "Title" for TitleRole. Without a bar, the group is empty and the title is the whole label.
    const QString label = m_table.field(m_columns.at(section)).label();
    const qsizetype bar = label.indexOf(QLatin1Char('|'));
    switch (role) {
    case Qt::DisplayRole:
        // Two-line titles: the group heading above the column's own heading.
        return QString(label).replace(QLatin1Char('|'), QLatin1Char('\n'));
    case GroupRole:
        return bar < 0 ? QString() : label.left(bar);
    case TitleRole:
        return bar < 0 ? label : label.mid(bar + 1);
    default:
        return QVariant();
    }
}

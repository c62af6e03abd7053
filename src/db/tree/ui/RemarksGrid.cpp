/*
 * Shows a node's remarks, a date and a text per row, as a table view over an in-memory model, and
 * lets the user insert, edit and delete them. RemarksModel holds the rows. User changes go through
 * its insertAt, removeAt and setData, whose model signals the grid re-emits as remarksChanged.
 * setEntries instead replaces all rows through a model reset, which emits no remarksChanged.
 * Read-only mode is held twice: m_readOnly blocks the pop-up commands and disables their actions,
 * and the model's readOnly refuses edits and removes the editable flag. Row heights are recomputed
 * after changes so that only the current row grows to its text's line count.
 */
#include "db/tree/ui/RemarksGrid.h"

#include <QApplication>

#include "base/ui/MemoDialog.h"
#include "base/ui/MessageBox.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

// The in-memory remarks table: EVENT_DATE and EVENT_NAME.
class RemarksModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Row order is display order; insertAt and removeAt keep it by index.
    QVector<RemarkEntry> rows;
    bool readOnly = false;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // A row past the end yields an empty variant instead of indexing out of range.
        if (!index.isValid() || index.row() >= rows.size())
            return {};
        const RemarkEntry &e = rows.at(index.row());
        if (index.column() == 0) {
            if (role == Qt::DisplayRole)
                return e.date.isValid() ? e.date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
            // An invalid date edits as today's date, so the in-place editor starts from a usable
            // value while the display stays blank.
            if (role == Qt::EditRole)
                return e.date.isValid() ? e.date : QDate::currentDate();
        } else if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole) {
            return e.text;
        }
        return {};
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Only EditRole is accepted, and nothing is accepted while read-only. A successful change
        // emits dataChanged, which the grid passes on as remarksChanged.
        if (!index.isValid() || role != Qt::EditRole || readOnly)
            return false;
        RemarkEntry &e = rows[index.row()];
        if (index.column() == 0)
            e.date = value.toDate();
        else
            e.text = value.toString();
        Q_EMIT dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // The text is edited in the memo editor; the date in place.
        if (!readOnly && index.column() == 0)
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        return section == 0 ? RemarksGrid::tr("Date") : RemarksGrid::tr("Remark");
    }
    void setRows(const QVector<RemarkEntry> &r)
    {
        // A reset rather than per-row signals, so loading entries does not look like a user
        // change.
        beginResetModel();
        rows = r;
        endResetModel();
    }
    void insertAt(int row, const RemarkEntry &e)
    {
        beginInsertRows({}, row, row);
        rows.insert(row, e);
        endInsertRows();
    }
    void removeAt(int row)
    {
        beginRemoveRows({}, row, row);
        rows.removeAt(row);
        endRemoveRows();
    }
};

RemarksGrid::RemarksGrid(QWidget *parent) : QTableView(parent), m_model(new RemarksModel(this))
{
    setObjectName(QStringLiteral("gridRemarks"));
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    horizontalHeader()->setStretchLastSection(true);
    // The date column is as wide as a sample date string plus 16 pixels of padding.
    setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    setWordWrap(true);
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("pmRemarks"));
    m_insert = m_popup->addAction(QString(), this, &RemarksGrid::insertRemark);
    m_change = m_popup->addAction(QString(), this, &RemarksGrid::changeMemo);
    m_delete = m_popup->addAction(QString(), this, &RemarksGrid::deleteRemark);
    // The text column is not editable in place, so a double click there opens the memo editor; on
    // the date column the edit trigger edits in place.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() == 1)
            changeMemo();
    });
    // When the current row changes, the previous row shrinks back and the new one grows.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateRowHeights(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, &RemarksGrid::remarksChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &RemarksGrid::remarksChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &RemarksGrid::remarksChanged);
    retranslateUi();
    updateActions();
}

void RemarksGrid::retranslateUi()
{
    m_insert->setText(tr("Insert"));
    m_change->setText(tr("Change a memo"));
    m_delete->setText(tr("Delete"));
    // Forces the header to repaint its captions in the new language.
    m_model->headerDataChanged(Qt::Horizontal, 0, 1);
}

void RemarksGrid::setEntries(const QVector<RemarkEntry> &entries)
{
    m_model->setRows(entries);
    // The first row becomes current on its text column, so it is expanded and the row commands are
    // enabled.
    if (!entries.isEmpty())
        setCurrentIndex(m_model->index(0, 1));
    updateRowHeights();
    updateActions();
}

QVector<RemarkEntry> RemarksGrid::entries() const { return m_model->rows; }

void RemarksGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_model->readOnly = readOnly;
    updateActions();
}

void RemarksGrid::updateActions()
{
    const bool hasRow = currentIndex().isValid();
    m_insert->setEnabled(!m_readOnly);
    m_change->setEnabled(!m_readOnly && hasRow);
    m_delete->setEnabled(!m_readOnly && hasRow);
}

void RemarksGrid::updateRowHeights()
{
    const int current = currentIndex().row();
    const int line = fontMetrics().lineSpacing();
    const int normal = verticalHeader()->defaultSectionSize();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        // Only the current row counts its lines: text "a\nb\nc" has 2 newlines, so 3 lines and a
        // height of max(normal, 3 * lineSpacing + 6). Every other row keeps the default height.
        const int lines = r == current ? qMax(1, int(m_model->rows.at(r).text.count(QLatin1Char('\n'))) + 1) : 1;
        setRowHeight(r, lines == 1 ? normal : qMax(normal, lines * line + 6));
    }
    // Actions are refreshed here because the current row may have changed.
    updateActions();
}

void RemarksGrid::insertRemark()
{
    if (m_readOnly)
        return;
    // The record being edited is posted first; the new one goes before the current row.
    if (state() == QAbstractItemView::EditingState)
        if (QWidget *editor = QApplication::focusWidget())
            commitData(editor);
    // The new row goes at the current row's index, pushing that row down; for example, current row
    // 2 puts the new row at 2 and the old one moves to 3. With no current row it goes first.
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    m_model->insertAt(row, {QDate::currentDate(), QString()});
    // The new row becomes current on its text column, ready for Change a memo.
    setCurrentIndex(m_model->index(row, 1));
    updateRowHeights();
}

void RemarksGrid::changeMemo()
{
    const QModelIndex current = currentIndex();
    if (m_readOnly || !current.isValid())
        return;
    // The memo editor works on a copy, so cancelling it leaves the row unchanged.
    QString text = m_model->rows.at(current.row()).text;
    if (!MemoDialog::edit(this, text))
        return;
    // The change goes through setData so that remarksChanged fires.
    m_model->setData(m_model->index(current.row(), 1), text, Qt::EditRole);
    updateRowHeights();
}

void RemarksGrid::deleteRemark()
{
    const QModelIndex current = currentIndex();
    if (m_readOnly || !current.isValid())
        return;
    if (!MessageBox::confirm(this, tr("Are you sure you want to delete current memo?")))
        return;
    m_model->removeAt(current.row());
    updateRowHeights();
}

void RemarksGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click on a row makes it current, so the commands act on that row. A click on empty
    // space keeps the current row.
    const QModelIndex at = indexAt(event->pos());
    if (at.isValid())
        setCurrentIndex(at);
    updateActions();
    m_popup->popup(event->globalPos());
}

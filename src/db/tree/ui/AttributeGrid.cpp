/*
 * Shows an AttributeList in a three-column table and turns pop-up commands and in-place edits into
 * whole new lists. Each change is made on a copy of the model's list. When the copy accepts it,
 * changed() puts the copy into the model, moves the current row, rebuilds the Add and Insert menus
 * from the kinds still missing and emits listChanged. The editable flag given to setList gates the
 * value column, the menus and every command. Rows are 0-based in the model and 1-based in
 * AttributeList; currentRow1 and the +1 offsets convert between them.
 */
#include "db/tree/ui/AttributeGrid.h"

#include "base/Texts.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>

#include <functional>

// AttrID (hidden), AttrName and AttrValue of each entry.
class AttributeModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    AttributeList list;
    // Set by the grid's setList; makes the value column editable and lets the grid's commands act.
    bool editable = false;
    // Receives the changed copy and its 0-based row; the model's own list is left unchanged, so
    // the callback must hand the copy back.
    std::function<void(const AttributeList &, int)> onEdited;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : list.count(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only display and edit roles carry data; a row past the end of the list gives an empty
        // value.
        if (!index.isValid() || index.row() >= list.count() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const AttributeEntry &e = list.at(index.row());
        switch (index.column()) {
        case 0:
            // Column 0 is the hidden kind number, column 1 its name, column 2 the value.
            return e.kind;
        case 1:
            return AttributeList::kindName(e.kind);
        default:
            return e.value;
        }
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole || index.column() != 2 || !editable)
            return false;
        // The model's list changes only when onEdited hands the copy back through the grid's
        // changed(), which resets the model.
        AttributeList changed = list;
        // Model row 0 is entry 1 of the list; when setValue refuses the text, the edit is dropped
        // and the old value stays.
        if (!changed.setValue(index.row() + 1, value.toString()))
            return false;
        if (onEdited)
            onEdited(changed, index.row());
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // Only the value column becomes editable, and only while the list is editable.
        if (editable && index.column() == 2)
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        switch (section) {
        case 0:
            return QStringLiteral("AttrID");
        case 1:
            return Texts::text(QStringLiteral("strAttrNameTitle"));
        default:
            return Texts::text(QStringLiteral("strAttrValueTitle"));
        }
    }
    void setList(const AttributeList &l)
    {
        beginResetModel();
        list = l;
        endResetModel();
    }
    // Makes the view read the three header texts again after a language change.
    void retranslate() { Q_EMIT headerDataChanged(Qt::Horizontal, 0, 2); }
};

namespace {

// Values are at most 250 characters long.
class ValueDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        // Any editor that is not a QLineEdit gets no length limit.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setMaxLength(AttributeList::MaxValueLength);
        return w;
    }
};

} // namespace

AttributeGrid::AttributeGrid(QWidget *parent) : QTableView(parent), m_model(new AttributeModel(this))
{
    setObjectName(QStringLiteral("gridAttributes"));
    setModel(m_model);
    // The kind number stays in the model but is not shown.
    setColumnHidden(0, true);
    setItemDelegateForColumn(2, new ValueDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setStretchLastSection(true);
    // The name column is about 14 'W' characters wide in the current font.
    setColumnWidth(1, fontMetrics().horizontalAdvance(QLatin1Char('W')) * 14);
    // The model's 0-based row becomes the 1-based row that changed() expects.
    m_model->onEdited = [this](const AttributeList &l, int row) { changed(l, row + 1); };
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("pmAttributes"));
    m_addMenu = m_popup->addMenu(QString());
    m_addMenu->setObjectName(QStringLiteral("miAttrAdd"));
    m_insertMenu = m_popup->addMenu(QString());
    m_insertMenu->setObjectName(QStringLiteral("miAttrInsert"));
    m_delete = m_popup->addAction(QString(), this, &AttributeGrid::deleteCurrent);
    // Titles are set before updateMenus fills and enables the menus.
    retranslateUi();
    updateMenus();
}

void AttributeGrid::retranslateUi()
{
    m_addMenu->setTitle(tr("Add"));
    m_insertMenu->setTitle(tr("Insert"));
    m_delete->setText(tr("Delete"));
    m_model->retranslate();
    updateMenus();
}

void AttributeGrid::setList(const AttributeList &list, bool editable)
{
    // Taken before the reset, which loses the current index; for example, row 5 with a new list of
    // 3 entries is clamped to row 2, the last one.
    const int row = currentIndex().row();
    m_model->editable = editable;
    m_model->setList(list);
    // An empty list leaves no current row, so Delete is disabled.
    if (list.count() > 0)
        setCurrentIndex(m_model->index(qBound(0, row, list.count() - 1), 2));
    updateMenus();
}

const AttributeList &AttributeGrid::list() const { return m_model->list; }

int AttributeGrid::currentRow1() const { return currentIndex().isValid() ? currentIndex().row() + 1 : 0; }

void AttributeGrid::updateMenus()
{
    const AttributeList &list = m_model->list;
    // Both menus offer the same kinds, those the list does not have yet.
    const QVector<int> kinds = list.missingKinds();
    for (QMenu *menu : {m_addMenu, m_insertMenu}) {
        // Menus are rebuilt from scratch on every list or selection change.
        menu->clear();
        const bool add = menu == m_addMenu;
        for (int kind : kinds)
            menu->addAction(AttributeList::kindName(kind), this,
                            [this, kind, add] { add ? addKind(kind) : insertKind(kind); })
                ->setData(kind);
        // A menu is disabled when the list is read-only or every kind is already present.
        menu->setEnabled(m_model->editable && !kinds.isEmpty());
    }
    m_delete->setEnabled(m_model->editable && currentIndex().isValid());
}

void AttributeGrid::changed(const AttributeList &list, int currentRow)
{
    m_model->setList(list);
    // A row of 0 or past the end leaves the current index as the reset left it.
    if (currentRow > 0 && currentRow <= list.count())
        setCurrentIndex(m_model->index(currentRow - 1, 2));
    updateMenus();
    // Emitted after the model already shows the new list.
    Q_EMIT listChanged(list);
}

void AttributeGrid::addKind(int kind)
{
    AttributeList l = m_model->list;
    // r is the 1-based current row, or 0 with none; the grid then selects r + 1, so current row 2
    // gives row 3.
    const int r = qMin(currentRow1(), l.count());
    if (m_model->editable && l.add(kind, r))
        changed(l, r + 1);
}

void AttributeGrid::insertKind(int kind)
{
    AttributeList l = m_model->list;
    // After an insert at r the grid selects row r, but at least row 1 when nothing was current.
    const int r = qMin(currentRow1(), l.count());
    if (m_model->editable && l.insert(kind, r))
        changed(l, qMax(r, 1));
}

void AttributeGrid::deleteCurrent()
{
    AttributeList l = m_model->list;
    const int r = currentRow1();
    if (m_model->editable && l.remove(r))
        changed(l, qMin(r, l.count()));
}

void AttributeGrid::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex at = indexAt(event->pos());
    // A right click on a row makes it current, so Delete and the add or insert position act on it;
    // a click on empty space keeps the current row.
    if (at.isValid())
        setCurrentIndex(at);
    // The current row may have changed, and Delete depends on it.
    updateMenus();
    m_popup->popup(event->globalPos());
}

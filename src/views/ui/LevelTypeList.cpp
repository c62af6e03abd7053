/*
 * Lists the defect or bearing types from LevelTypeStore in a read-only table and hands inserting
 * and editing to LevelTypeEditor, which writes to the database itself. m_rows holds the types in
 * table order, and every command maps the table's current row back into m_rows. reload rebuilds
 * both from the store after each change and reselects the type just saved.
 */
#include "views/ui/LevelTypeList.h"

#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"
#include "views/ui/LevelTypeEditor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

LevelTypeList::LevelTypeList(TdmData &db, Kind kind, QWidget *parent) : QDialog(parent), m_db(db), m_kind(kind)
{
    const bool defects = kind == Kind::Defects;
    setObjectName(defects ? QStringLiteral("DefectTypeList") : QStringLiteral("BearingTypeList"));
    setWindowTitle(defects ? tr("Defects") : tr("Bearing"));
    auto *layout = new QVBoxLayout(this);
    QStringList headers = {tr("Name"), tr("Threshold 1"), tr("Threshold 2"), tr("Threshold 3")};
    // Bearing rows get seven columns, the three dBm then the three dBc thresholds, in the order
    // reload writes them.
    if (!defects)
        headers = {tr("Name"),
                   QStringLiteral("DBM1"),
                   QStringLiteral("DBM2"),
                   QStringLiteral("DBM3"),
                   QStringLiteral("DBC1"),
                   QStringLiteral("DBC2"),
                   QStringLiteral("DBC3")};
    m_table = new QTableWidget(0, int(headers.size()), this);
    m_table->setObjectName(QStringLiteral("tblTypes"));
    m_table->setHorizontalHeaderLabels(headers);
    // Cells cannot be edited in place; every change goes through the editor.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    // The names get the room: the thresholds are short numbers.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(m_table, 1);
    auto *row = new QHBoxLayout;
    // The lambda returns the button so each connect can take it directly.
    const auto button = [&](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    connect(button(tr("Insert"), QStringLiteral("btnInsert")), &QPushButton::clicked, this, &LevelTypeList::insertType);
    connect(button(tr("Edit"), QStringLiteral("btnEdit")), &QPushButton::clicked, this, &LevelTypeList::editType);
    connect(button(tr("Delete"), QStringLiteral("btnDelete")), &QPushButton::clicked, this, &LevelTypeList::deleteType);
    row->addStretch();
    connect(button(tr("Close"), QStringLiteral("btnClose")), &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(row);
    // A double click does the same as Edit.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &LevelTypeList::editType);
    resize(defects ? 620 : 760, 420);
    // A keepId of 0 selects the first row unless some type's id matches it.
    reload(0);
}

// Runs a stack-owned modal dialog that is destroyed when exec returns.
void LevelTypeList::browse(QWidget *parent, TdmData &db, Kind kind)
{
    LevelTypeList list(db, kind, parent);
    list.exec();
}

void LevelTypeList::reload(int keepId)
{
    // A failed read shows the error and leaves an empty table.
    try {
        LevelTypeStore store(m_db);
        m_rows = m_kind == Kind::Defects ? store.defectTypes() : store.bearingTypes();
    } catch (const OrvantaError &e) {
        m_rows.clear();
        ErrorReport::show(e.message());
    }
    // The row count is set first so every setItem below has a row. Each pass replaces all the
    // items.
    m_table->setRowCount(int(m_rows.size()));
    int current = 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        const LevelType &t = m_rows[r];
        QStringList cells = {t.name};
        for (double v : t.dbm)
            cells << QString::number(v);
        if (m_kind == Kind::Bearings)
            for (double v : t.dbc)
                cells << QString::number(v);
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(r, c, new QTableWidgetItem(cells[c]));
        // The row whose id equals keepId becomes current. If none matches, row 0 is used.
        if (t.id == keepId)
            current = r;
    }
    if (!m_rows.isEmpty())
        m_table->setCurrentCell(current, 0);
}

int LevelTypeList::currentRow() const
{
    const int r = m_table->currentRow();
    // The table's current row is used only when it indexes m_rows; otherwise, for example -1 with
    // no selection, the result is -1.
    return r >= 0 && r < m_rows.size() ? r : -1;
}

void LevelTypeList::insertType()
{
    LevelType t;
    try {
        // A defect type takes the next free negative number; a bearing type the next one up.
        if (m_kind == Kind::Defects) {
            t.ltype = LevelTypeStore(m_db).nextDefectType();
        } else {
            // Starting at 11 makes the first new bearing type 12 when no row is higher. Rows up to
            // ltype 15 give 16.
            int top = 11;
            for (const LevelType &b : std::as_const(m_rows))
                top = qMax(top, b.ltype);
            t.ltype = top + 1;
        }
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
        return;
    }
    // The editor receives the unsaved type. After Accept, reload selects whatever id the editor's
    // type then carries.
    LevelTypeEditor editor(m_db, t, this);
    if (editor.exec() == QDialog::Accepted)
        reload(editor.type().id);
}

void LevelTypeList::editType()
{
    const int r = currentRow();
    if (r < 0)
        return;
    // The editor works on its own copy, so m_rows stays unchanged until the reload.
    LevelTypeEditor editor(m_db, m_rows[r], this);
    if (editor.exec() == QDialog::Accepted)
        reload(editor.type().id);
}

bool LevelTypeList::deleteType()
{
    const int r = currentRow();
    if (r < 0)
        return false;
    const LevelType &t = m_rows[r];
    // Protected types are refused before the user is asked to confirm.
    if (t.isProtected()) {
        MessageBox::warning(this, tr("\"%1\" comes with the database and cannot be deleted.").arg(t.name));
        return false;
    }
    if (!MessageBox::confirm(this, tr("Delete \"%1\"?").arg(t.name)))
        return false;
    try {
        LevelTypeStore(m_db).remove(t.id);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
        return false;
    }
    // After a deletion the first row becomes current.
    reload(0);
    return true;
}

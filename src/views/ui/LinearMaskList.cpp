/*
 * Shows every linear mask from MaskStore in a grid and serves three uses: a chooser that passes
 * the highlighted id to a preview callback, a bearing chooser and a browsing catalogue. reload
 * reads the masks and refills the grid through MaskListTable, keeping a given id or the
 * highlighted one. Highlight changes and the Preview box both end in previewCurrent. Add and Edit
 * run LinearMaskEditor modally and reload only when it is accepted, while Import parses a CSV
 * table with LinearMaskCsv and stores its bearings. The static choose, chooseBearing and browse
 * build the dialog and run it modally.
 */
#include "views/ui/LinearMaskList.h"

#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"
#include "db/tree/LinearMaskCsv.h"
#include "db/tree/MaskStore.h"
#include "views/ui/IncrementalSearch.h"
#include "views/ui/LinearMaskEditor.h"
#include "views/ui/MaskListTable.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

LinearMaskList::LinearMaskList(TdmData &db, Use use, int currentId, std::function<void(int)> preview, QWidget *parent)
    : QDialog(parent), m_db(db), m_preview(std::move(preview))
{
    setObjectName(QStringLiteral("LinearMaskList"));
    setWindowTitle(use == Use::Bearing ? tr("Bearings (linear masks parameters)") : tr("Linear masks"));
    auto *layout = new QVBoxLayout(this);
    m_search = new QLabel(this);
    layout->addWidget(m_search);
    m_table = MaskListTable::create(this, {tr("Date"), tr("Name"), tr("Lines")});
    layout->addWidget(m_table, 1);
    // Searches column 1, the Name column, and shows its text in m_search; the object is not kept
    // in a member.
    new IncrementalSearch(m_table, 1, m_search);
    auto *row = new QHBoxLayout;
    const auto button = [&](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false); // Enter chooses (Select), whatever was clicked last
        row->addWidget(b);
        return b;
    };
    connect(button(tr("Add"), QStringLiteral("btnAdd")), &QPushButton::clicked, this, &LinearMaskList::addMask);
    connect(button(tr("Edit"), QStringLiteral("btnEdit")), &QPushButton::clicked, this, &LinearMaskList::editMask);
    connect(button(tr("Delete"), QStringLiteral("btnDelete")), &QPushButton::clicked, this,
            &LinearMaskList::deleteCurrent);
    QPushButton *import = button(tr("Import..."), QStringLiteral("btnImport"));
    import->setToolTip(tr("Add the bearings of a maker's table (CSV)"));
    connect(import, &QPushButton::clicked, this, &LinearMaskList::importTable);
    m_previewOn = new QCheckBox(tr("Preview"), this);
    m_previewOn->setChecked(true);
    // The box appears only in the Chooser use with a callback; in the other uses previewCurrent
    // does nothing, so the box would have no effect.
    m_previewOn->setVisible(use == Use::Chooser && m_preview);
    row->addWidget(m_previewOn);
    row->addStretch();
    // The catalogue only browses: it has no Select, double-clicking a row does not close it, and
    // its last button reads Close.
    if (use != Use::Catalogue) {
        QPushButton *select = button(tr("Select"), QStringLiteral("btnSelect"));
        select->setToolTip(tr("Link selected mask to the point"));
        select->setDefault(true);
        connect(select, &QPushButton::clicked, this, &QDialog::accept);
        connect(m_table, &QTableWidget::itemDoubleClicked, this, &QDialog::accept);
    }
    QPushButton *cancel = button(use == Use::Catalogue ? tr("Close") : tr("Cancel"), QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(row);
    connect(m_table, &QTableWidget::currentCellChanged, this, &LinearMaskList::previewCurrent);
    connect(m_previewOn, &QCheckBox::toggled, this, &LinearMaskList::previewCurrent);
    // Cleared after the connections, so in the Bearing and Catalogue uses previewCurrent never
    // calls out, whatever callback was passed.
    if (use != Use::Chooser)
        m_preview = nullptr;
    resize(460, 420);
    // Runs after the widgets and connections exist, since reload ends by calling previewCurrent.
    reload(currentId);
}

void LinearMaskList::reload(int keepId)
{
    QVector<MaskInfo> masks;
    try {
        masks = MaskStore(m_db).linearMasks();
    } catch (const OrvantaError &e) {
        // On a read error masks stays empty, so the grid is emptied rather than left stale.
        ErrorReport::show(e.message());
    }
    MaskListTable::fill(
        m_table, masks,
        [](const MaskInfo &m) {
            return QStringList {m.date.toString(QStringLiteral("dd.MM.yyyy hh:mm")), m.name,
                                QString::number(m.lineCount)};
        },
        keepId);
    // fill blocks the grid's signals, so the preview of the row it highlights is sent from here.
    previewCurrent();
}

int LinearMaskList::currentId() const { return MaskListTable::currentId(m_table); }

void LinearMaskList::previewCurrent()
{
    // Sends 0 when the box is unchecked or no row is current.
    if (m_preview)
        m_preview(m_previewOn->isChecked() ? currentId() : 0);
}

void LinearMaskList::addMask()
{
    LinearMaskEditor editor(m_db, 0, this);
    // Only an accepted editor changes the list; the new mask's id from maskId() becomes the
    // highlighted row.
    if (editor.exec() == QDialog::Accepted)
        reload(editor.maskId());
}

void LinearMaskList::editMask()
{
    const int id = currentId();
    if (!id)
        return;
    LinearMaskEditor editor(m_db, id, this);
    if (editor.exec() == QDialog::Accepted)
        reload(id);
}

bool LinearMaskList::deleteCurrent()
{
    const int id = currentId();
    // The confirmation names the mask by column 1 of the current row. Returns false when nothing
    // is highlighted, the user declines or the store fails.
    if (!id || !MaskListTable::deleteAfterAsking(this, m_db, id, m_table->item(m_table->currentRow(), 1)->text()))
        return false;
    // -1 keeps the highlighted id, which is gone after the delete, so fill highlights the first
    // row.
    reload(-1);
    return true;
}

void LinearMaskList::importTable()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Import bearing table"), QString(),
                                                      tr("CSV tables (*.csv *.txt);;All files (*)"));
    if (!file.isEmpty())
        importFile(file);
}

int LinearMaskList::importFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        MessageBox::error(this, tr("%1 cannot be read: %2").arg(QDir::toNativeSeparators(file), f.errorString()));
        return -1;
    }
    const LinearMaskCsv::Parsed parsed = LinearMaskCsv::parse(f.readAll());
    if (!parsed.fileError.isEmpty()) {
        MessageBox::warning(this, parsed.fileError);
        return -1;
    }
    if (!parsed.refused.isEmpty()) {
        // At most 15 refusals are listed: with 20 refused rows, fifteen lines follow and then "...
        // and 5 more.".
        constexpr int Shown = 15;
        QStringList lines;
        for (const LinearMaskCsv::Refusal &r : parsed.refused.mid(0, Shown))
            lines << tr("Line %1, %2: %3").arg(r.line).arg(r.name, r.reason);
        if (parsed.refused.size() > Shown)
            lines << tr("... and %1 more.").arg(parsed.refused.size() - Shown);
        const QString refused =
            tr("Rows of the table refused: %1.").arg(parsed.refused.size()) + u'\n' + lines.join(u'\n');
        // Every row refused: only the warning is shown and nothing is stored.
        if (parsed.bearings.isEmpty()) {
            MessageBox::warning(this, refused + u'\n' + tr("Nothing is imported."));
            return -1;
        }
        // Some rows are usable: the user decides whether the rest go in.
        if (!MessageBox::confirm(this, refused + QStringLiteral("\n\n")
                                           + tr("Import the other %1 bearings?").arg(parsed.bearings.size())))
            return -1;
    }
    LinearMaskCsv::Stored stored;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor); // a whole catalogue takes seconds
    try {
        stored = LinearMaskCsv::store(m_db, parsed.bearings);
    } catch (const OrvantaError &e) {
        // The cursor is restored on this path too, before the error dialog, because the return
        // skips the restore below.
        QGuiApplication::restoreOverrideCursor();
        ErrorReport::show(e.message());
        return -1;
    }
    QGuiApplication::restoreOverrideCursor();
    reload(currentId());
    // The skipped count comes from stored.skipped, the bearings the message reports as already in
    // the list.
    MessageBox::information(this, tr("%1 bearings imported; %2 already in the list are kept as they are.")
                                      .arg(stored.added)
                                      .arg(stored.skipped.size()));
    return stored.added;
}

int LinearMaskList::choose(QWidget *parent, TdmData &db, int currentId, std::function<void(int)> preview)
{
    LinearMaskList list(db, Use::Chooser, currentId, std::move(preview), parent);
    MaskListTable::placeTopRight(&list);
    return list.exec() == QDialog::Accepted ? list.currentId() : 0;
}

int LinearMaskList::chooseBearing(QWidget *parent, TdmData &db, int currentId)
{
    LinearMaskList list(db, Use::Bearing, currentId, nullptr, parent);
    MaskListTable::placeTopRight(&list);
    return list.exec() == QDialog::Accepted ? list.currentId() : 0;
}

void LinearMaskList::browse(QWidget *parent, TdmData &db)
{
    LinearMaskList list(db, Use::Catalogue, 0, nullptr, parent);
    list.exec();
}

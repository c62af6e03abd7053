/*
 * A modal catalogue over PictureStore: a grid of names, the current picture at natural size in a
 * scroll area, a comments dock, and toolbars for navigating, editing, the clipboard, files and
 * choosing a picture. reload() reads every picture with its bytes into m_rows. m_current indexes
 * those rows, and m_state is Browse, Edit or Insert, with m_buffer holding the row being changed,
 * which shownRow() then shows in place of the stored one. Changing a name, comment or picture
 * begins an edit; moving to another row, inserting or closing posts it first, and post() writes it
 * and reloads. m_filling marks changes the code makes to the grid and comment so their handlers
 * ignore them.
 */
#include "db/tree/ui/PictureCatalogue.h"

#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"
#include "db/TdmData.h"
#include "db/tree/PictureFormat.h"
#include "db/tree/ui/PictureCanvas.h"
#include "db/tree/ui/PictureDecoder.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Clipboard images are stored as PNG: a lossless format every reader knows.
QByteArray encodePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Returns the chosen picture's ID, or -1 when the dialog was rejected.
int PictureCatalogue::choose(QWidget *parent, TdmData &module)
{
    PictureCatalogue window(module, parent);
    return window.exec() == QDialog::Accepted ? window.selectedId() : -1;
}

PictureCatalogue::PictureCatalogue(TdmData &module, QWidget *parent) : QDialog(parent), m_module(module)
{
    setObjectName(QStringLiteral("PictureCatalogue"));
    setWindowTitle(tr("Pictures folder"));
    setModal(true);
    // An inner main window holds the toolbars and the dock, which a plain dialog cannot.
    auto *inner = new QMainWindow(this, Qt::Widget);
    inner->setWindowFlags(Qt::Widget); // QMainWindow makes itself a window otherwise
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(inner);

    auto *split = new QSplitter(inner);
    m_list = new QTableWidget(0, 1, split);
    m_list->setObjectName(QStringLiteral("gridPictures"));
    m_list->setToolTip(tr("List of pictures"));
    m_list->setHorizontalHeaderLabels({tr("Name")});
    m_list->setColumnWidth(0, 200);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *scroll = new QScrollArea(split);
    m_canvas = new PictureCanvas;
    m_canvas->setObjectName(QStringLiteral("imgPicture"));
    m_canvas->setToolTip(tr("Picture"));
    m_canvas->setFit(false);
    scroll->setWidget(m_canvas);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    split->addWidget(m_list);
    split->addWidget(scroll);
    split->setStretchFactor(1, 1);
    split->setSizes({230, 600});
    inner->setCentralWidget(split);

    auto *dock = new QDockWidget(tr("Comments"), inner);
    dock->setObjectName(QStringLiteral("dockComments"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_comment = new QPlainTextEdit(dock);
    m_comment->setObjectName(QStringLiteral("memoComment"));
    m_comment->setToolTip(tr("Picture comments"));
    m_comment->setMaximumHeight(90);
    dock->setWidget(m_comment);
    inner->addDockWidget(Qt::BottomDockWidgetArea, dock);

    // Every action gets an object name because action() and updateActions() find actions by that
    // name.
    const auto add = [this](QToolBar *bar, const char *name, const QString &text, const QString &hint, auto slot) {
        auto *a = bar->addAction(text, this, slot);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        return a;
    };
    auto *main = inner->addToolBar(tr("Main"));
    main->setObjectName(QStringLiteral("tbMain"));
    add(main, "acSelect", tr("Select"), tr("Select and close the window"), &PictureCatalogue::selectAndClose);
    add(main, "acLoad", tr("Select picture from file"), tr("Select file with picture and place to the current record"),
        &PictureCatalogue::loadFromDialog);
    add(main, "acExport", tr("Export pictures to file..."), tr("Export picture to file"),
        &PictureCatalogue::exportFromDialog);
    add(main, "acClose", tr("Close"), tr("Close"), &QDialog::reject);
    auto *edit = inner->addToolBar(tr("Edit"));
    edit->setObjectName(QStringLiteral("tbEdit"));
    add(edit, "acPaste", tr("Paste"), tr("Paste picture from the clipboard"), &PictureCatalogue::pastePicture);
    add(edit, "acCopy", tr("Copy"), tr("Copy picture to the clipboard"), &PictureCatalogue::copyPicture);
    add(edit, "acCut", tr("Cut"), tr("Cut picture to the clipboard"), &PictureCatalogue::cutPicture);
    inner->addToolBarBreak();
    auto *nav = inner->addToolBar(tr("Navigator"));
    nav->setObjectName(QStringLiteral("tbNavigator"));
    add(nav, "acFirst", tr("First"), tr("First record"), [this] { goTo(0); });
    // Prior on the first row and Next on the last ask for a row out of range, which goTo() ignores
    // while there are rows.
    add(nav, "acPrior", tr("Prior"), tr("Prior record"), [this] { goTo(m_current - 1); });
    add(nav, "acNext", tr("Next"), tr("Next record"), [this] { goTo(m_current + 1); });
    add(nav, "acLast", tr("Last"), tr("Last record"), [this] { goTo(rowCount() - 1); });
    add(nav, "acInsert", tr("Insert"), tr("Insert record"), &PictureCatalogue::insertRow);
    add(nav, "acDelete", tr("Delete"), tr("Delete record"), &PictureCatalogue::deleteCurrent);
    add(nav, "acEdit", tr("Edit"), tr("Edit record"), &PictureCatalogue::beginEdit);
    add(nav, "acPost", tr("Post"), tr("Post edit"), &PictureCatalogue::post);
    add(nav, "acCancel", tr("Cancel"), tr("Cancel edit"), &PictureCatalogue::cancelEdit);
    // Refresh runs only while browsing, so it never throws away an unsaved edit.
    add(nav, "acRefresh", tr("Refresh"), tr("Refresh data"), [this] {
        if (m_state == State::Browse)
            reload(currentId());
    });
    inner->addToolBarBreak();
    auto *info = inner->addToolBar(tr("Information"));
    info->setObjectName(QStringLiteral("tbInformation"));
    m_sizeField = new QLineEdit(info);
    m_sizeField->setObjectName(QStringLiteral("edSize"));
    m_sizeField->setReadOnly(true);
    m_sizeField->setToolTip(tr("Picture parameters"));
    // Wide enough for the largest size text the field is expected to show, plus a margin.
    m_sizeField->setFixedWidth(m_sizeField->fontMetrics().horizontalAdvance(QStringLiteral("99999x99999 99999.99Kb"))
                               + 12);
    info->addWidget(m_sizeField);
    m_formatField = new QLineEdit(info);
    m_formatField->setObjectName(QStringLiteral("edFormat"));
    m_formatField->setReadOnly(true);
    m_formatField->setToolTip(tr("Picture storing format"));
    m_formatField->setFixedWidth(60);
    info->addWidget(m_formatField);

    // Deleting a row in the grid asks as the navigator's Delete does.
    auto *deleteKey = new QAction(m_list);
    deleteKey->setShortcut(QKeySequence::Delete);
    // With widget context the key deletes only while the grid itself has focus.
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    connect(deleteKey, &QAction::triggered, this, &PictureCatalogue::deleteCurrent);
    m_list->addAction(deleteKey);
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Ignores moves made by the code itself and reselection of the current row.
        if (!m_filling && row != m_current)
            goTo(row);
    });
    connect(m_list, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling || item->row() != m_current)
            return;
        // Renaming the current row in the grid begins an edit, which copies the stored row into
        // the buffer, then puts the new name there. During an insert, beginEdit() does nothing and
        // only the buffer's name changes.
        beginEdit();
        m_buffer.name = item->text();
    });
    connect(m_comment, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling || m_current < 0)
            return;
        // Typing in the comment works the same way: it begins an edit on the current row and keeps
        // the buffer's remark up to date.
        beginEdit();
        m_buffer.remark = m_comment->toPlainText();
    });
    // Paste depends on what the clipboard holds, so the actions are refreshed whenever it changes.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &PictureCatalogue::updateActions);

    resize(900, 650);
    reload(-1);
}

QAction *PictureCatalogue::action(const char *name) const { return findChild<QAction *>(QString::fromLatin1(name)); }

// Gives -1 when there is no current row; an inserted row that is not yet saved also carries ID -1.
int PictureCatalogue::currentId() const { return m_current >= 0 && m_current < rowCount() ? m_rows[m_current].id : -1; }

// Asks the store on every call, so the actions follow its read-only state as it is now.
bool PictureCatalogue::canEdit() const { return !PictureStore(m_module).isReadOnly(); }

const PictureCatalogue::Row *PictureCatalogue::shownRow() const
{
    // While editing or inserting, the buffer is shown, so unsaved names, comments and pictures
    // appear at once.
    if (m_state != State::Browse)
        return &m_buffer;
    return m_current >= 0 && m_current < rowCount() ? &m_rows[m_current] : nullptr;
}

void PictureCatalogue::reload(int selectId)
{
    m_rows.clear();
    PictureStore store(m_module);
    // Every picture's bytes are read up front. If a read fails, the error is reported and the rows
    // read before it stay listed.
    try {
        const QVector<PictureInfo> list = store.pictures();
        for (const PictureInfo &p : list)
            m_rows << Row {p.id, p.name, p.remark, store.pictureData(p.id)};
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
    // The grid is filled with m_filling set, so itemChanged and currentCellChanged start neither
    // edits nor moves.
    m_filling = true;
    m_list->setRowCount(int(m_rows.size()));
    // Selects the row whose ID is selectId, else the first row, else none.
    int current = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rowCount(); ++i) {
        m_list->setItem(i, 0, new QTableWidgetItem(m_rows[i].name));
        if (m_rows[i].id == selectId)
            current = i;
    }
    m_filling = false;
    // Any edit is dropped here because the rows now come from the store; callers post or cancel
    // before reloading.
    m_state = State::Browse;
    m_current = -1;
    goTo(current);
}

void PictureCatalogue::goTo(int row)
{
    // A row out of range is ignored when rows exist; with none, row -1 clears the display.
    if (row < 0 || row >= rowCount()) {
        if (rowCount() > 0)
            return;
        row = -1;
    }
    // Leaving an edited row posts it first. If posting fails, the grid goes back to the edited row
    // and nothing else changes.
    if (m_state != State::Browse && row != m_current && !post()) {
        m_filling = true;
        m_list->setCurrentCell(m_current, 0);
        m_filling = false;
        return;
    }
    m_current = row;
    m_filling = true;
    if (row >= 0)
        m_list->setCurrentCell(row, 0);
    m_filling = false;
    showCurrent();
}

void PictureCatalogue::showCurrent()
{
    const Row *row = shownRow();
    m_filling = true;
    m_comment->setPlainText(row ? row->remark : QString());
    m_filling = false;
    // The comment is read-only when there is no row or the store is read-only.
    m_comment->setReadOnly(!row || !canEdit());
    m_sizeField->clear();
    m_formatField->clear();
    // With no bytes the canvas is empty. With bytes that cannot be decoded, the canvas shows the
    // decoder's note and the size and format fields stay empty.
    if (!row || row->data.isEmpty()) {
        m_canvas->clearImage();
    } else {
        const DecodedPicture decoded = PictureDecoder::decode(row->data);
        m_canvas->setImage(decoded.image, decoded.note);
        if (!decoded.isNull()) {
            // For example, a 640 by 480 picture stored in 51200 bytes shows "640x480 50.00Kb".
            m_sizeField->setText(QStringLiteral("%1x%2 %3Kb")
                                     .arg(decoded.image.width())
                                     .arg(decoded.image.height())
                                     .arg(row->data.size() / 1024.0, 0, 'f', 2));
            m_formatField->setText(PictureFormats::extension(decoded.format));
        }
    }
    updateActions();
}

void PictureCatalogue::updateActions()
{
    const bool shown = m_canvas->hasImage();
    const bool editable = canEdit();
    const bool browsing = m_state == State::Browse;
    // Select, Export and Copy need a picture on show. Paste also needs a current row and an image
    // on the clipboard. Insert, Delete and Edit work only while browsing, and Post and Cancel only
    // while not.
    for (const char *name : {"acSelect", "acExport", "acCopy"})
        action(name)->setEnabled(shown);
    action("acCut")->setEnabled(shown && editable);
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    action("acPaste")->setEnabled(editable && m_current >= 0 && clip && clip->hasImage());
    action("acLoad")->setEnabled(editable);
    action("acInsert")->setEnabled(editable && browsing);
    action("acDelete")->setEnabled(editable && browsing && m_current >= 0);
    action("acEdit")->setEnabled(editable && browsing && m_current >= 0);
    action("acPost")->setEnabled(!browsing);
    action("acCancel")->setEnabled(!browsing);
    // Navigation follows the row index: First and Prior are off on row 0, and Next and Last are
    // off on the last row. With no rows, m_current is -1 and all four are off.
    action("acFirst")->setEnabled(m_current > 0);
    action("acPrior")->setEnabled(m_current > 0);
    action("acNext")->setEnabled(m_current + 1 < rowCount());
    action("acLast")->setEnabled(m_current + 1 < rowCount());
    // A read-only store also stops names from being edited in the grid.
    m_list->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

void PictureCatalogue::beginEdit()
{
    // An edit starts only from browsing, on a row, with a writable store. While an edit runs, its
    // buffer is kept, so later changes add to it.
    if (m_state != State::Browse || m_current < 0 || !canEdit())
        return;
    m_buffer = m_rows[m_current];
    m_state = State::Edit;
    updateActions();
}

void PictureCatalogue::insertRow()
{
    // A pending edit is posted first; if that fails, nothing is inserted.
    if (m_state != State::Browse && !post())
        return;
    if (!canEdit())
        return;
    // The new row has ID -1 and no picture until one is loaded or pasted. It is listed last and
    // stays in m_rows until the next reload.
    m_buffer = Row {-1, tr("[Unnamed picture]"), QString(), QByteArray()};
    m_rows << m_buffer;
    m_filling = true;
    m_list->setRowCount(rowCount());
    m_list->setItem(rowCount() - 1, 0, new QTableWidgetItem(m_buffer.name));
    m_current = rowCount() - 1;
    m_list->setCurrentCell(m_current, 0);
    m_filling = false;
    m_state = State::Insert;
    showCurrent();
}

bool PictureCatalogue::post()
{
    if (m_state == State::Browse)
        return true;
    // id starts as the edited row's ID and becomes the new ID after an insert, so reload() selects
    // the posted row.
    int id = m_buffer.id;
    try {
        PictureStore store(m_module);
        if (m_state == State::Insert)
            id = store.addPicture(m_buffer.name, m_buffer.data);
        else
            store.updatePicture(id, m_buffer.name, m_buffer.remark, m_buffer.data);
        // addPicture() takes no remark, so a new row's comment is written by a second update once
        // the row has its ID.
        if (m_state == State::Insert && !m_buffer.remark.isEmpty())
            store.updatePicture(id, m_buffer.name, m_buffer.remark, m_buffer.data);
    } catch (const OrvantaError &e) {
        // The row stays in its edit state, as the table's own refusal leaves it.
        MessageBox::error(this, e.message());
        return false;
    }
    m_state = State::Browse;
    reload(id);
    return true;
}

void PictureCatalogue::cancelEdit()
{
    if (m_state == State::Browse)
        return;
    m_state = State::Browse;
    // Reloading from the store drops the buffer, together with an inserted row that was never
    // stored.
    reload(currentId());
}

bool PictureCatalogue::deleteCurrent()
{
    // Deleting an unsaved inserted row only discards it.
    if (m_state == State::Insert) {
        cancelEdit();
        return true;
    }
    if (m_current < 0 || !canEdit() || !MessageBox::confirm(this, tr("Delete record?")))
        return false;
    // Any edit is left before deleting, so the deleted row's pending changes are never posted.
    m_state = State::Browse;
    try {
        PictureStore(m_module).deletePicture(currentId());
    } catch (const OrvantaError &e) {
        MessageBox::error(this, e.message());
        return false;
    }
    // Selects the row after the deleted one, else the one before, else none. With IDs 4, 7 and 9
    // and row 1 current, 9 is shown next; with row 2 current, 7.
    const int next =
        m_current + 1 < rowCount() ? m_rows[m_current + 1].id : (m_current > 0 ? m_rows[m_current - 1].id : -1);
    reload(next);
    return true;
}

void PictureCatalogue::setBufferData(const QByteArray &bytes)
{
    if (m_state == State::Browse) {
        // An empty catalogue gets a new row; otherwise the current row is edited.
        if (m_current < 0)
            insertRow();
        else
            beginEdit();
    }
    // With a read-only store neither call starts an edit, so nothing changes.
    if (m_state == State::Browse)
        return;
    // Empty bytes, as Cut gives, leave the row without a picture. Either way the change is stored
    // only when posted.
    m_buffer.data = bytes;
    showCurrent();
}

bool PictureCatalogue::loadFile(const QString &fileName)
{
    QFile file(fileName);
    // A missing file or a read-only store fails without a message.
    if (!file.exists() || !canEdit())
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        MessageBox::error(this, tr("The file %1 could not be read: %2").arg(fileName, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    const DecodedPicture decoded = PictureDecoder::decode(bytes);
    // Unknown formats are refused, and so is a known format that will not decode (with the
    // decoder's note), so only pictures that display are taken.
    if (decoded.format == PictureFormat::Unknown) {
        MessageBox::error(this, tr("The file %1 is not a picture in a known format (GIF, JPEG, BMP, ICO, PNG, WMF, "
                                   "EMF); nothing was loaded.")
                                    .arg(fileName));
        return false;
    }
    if (decoded.isNull()) {
        MessageBox::error(this,
                          tr("The picture %1 cannot be shown: %2 Nothing was loaded.").arg(fileName, decoded.note));
        return false;
    }
    // The file's own bytes are kept, not a re-encoded image.
    setBufferData(bytes);
    return true;
}

void PictureCatalogue::loadFromDialog()
{
    const QString name =
        QFileDialog::getOpenFileName(this, tr("Selecpt picture"), QString(), PictureFormats::loadFilters());
    if (!name.isEmpty())
        loadFile(name);
}

QString PictureCatalogue::exportTo(const QString &fileName)
{
    const Row *row = shownRow();
    const PictureFormat format = row ? PictureFormats::recognise(row->data) : PictureFormat::Unknown;
    if (!row || format == PictureFormat::Unknown)
        return {};
    // The file name gets the extension of the stored format, and the stored bytes are written
    // unchanged. QSaveFile replaces the target only when commit() succeeds after a full write.
    // Returns the path written, or an empty string.
    const QString target = PictureFormats::withExtension(fileName, format);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(row->data) != row->data.size() || !file.commit()) {
        MessageBox::error(this, tr("The picture could not be written to %1: %2").arg(target, file.errorString()));
        return {};
    }
    return target;
}

void PictureCatalogue::exportFromDialog()
{
    const Row *row = shownRow();
    if (!row)
        return;
    const PictureFormat format = PictureFormats::recognise(row->data);
    // The row's name is offered as the file name, with a filter for the stored format.
    const QString name =
        QFileDialog::getSaveFileName(this, tr("Save picture as"), row->name, PictureFormats::dialogFilter(format));
    if (!name.isEmpty())
        exportTo(name);
}

void PictureCatalogue::copyPicture()
{
    // Copies the decoded image, not the stored bytes, so other programs get an image whatever the
    // stored format.
    if (m_canvas->hasImage())
        QApplication::clipboard()->setImage(m_canvas->image());
}

void PictureCatalogue::cutPicture()
{
    if (!m_canvas->hasImage() || !canEdit())
        return;
    copyPicture();
    // Cut copies first, then clears the row's picture as an edit that still has to be posted.
    setBufferData(QByteArray());
}

void PictureCatalogue::pastePicture()
{
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    if (!clip || !clip->hasImage() || !canEdit() || m_current < 0)
        return;
    const QImage image = qvariant_cast<QImage>(clip->imageData());
    // Pasted images are kept as PNG bytes, whatever form the clipboard held them in.
    if (!image.isNull())
        setBufferData(encodePng(image));
}

void PictureCatalogue::selectAndClose()
{
    // Choosing needs a visible picture; the ID returned is settled in done().
    if (!m_canvas->hasImage())
        return;
    m_selected = currentId();
    accept();
}

bool PictureCatalogue::askSaveChanges()
{
    if (m_state == State::Browse)
        return true;
    // Yes posts and keeps the dialog open when that fails. No drops the edit. Cancel, or closing
    // the prompt, keeps the dialog open.
    switch (MessageBox::show(this, UserPrompt::Kind::Confirmation, tr("Save changes?"),
                             UserPrompt::Yes | UserPrompt::No | UserPrompt::Cancel)) {
    case UserPrompt::Yes:
        return post();
    case UserPrompt::No:
        cancelEdit();
        return true;
    default:
        return false;
    }
}

void PictureCatalogue::done(int result)
{
    // Select during an unsaved insert records -1, since the new row has no ID yet; once
    // askSaveChanges() posts it, currentId() supplies the stored ID instead.
    const int selected = m_selected;
    if (!askSaveChanges()) {
        // Refusing to close clears the choice, so a later Close does not return it.
        m_selected = -1;
        return;
    }
    // A picture chosen with Select keeps its ID even when posting renumbered nothing.
    m_selected = result == QDialog::Accepted ? (selected >= 0 ? selected : currentId()) : -1;
    QDialog::done(result);
}

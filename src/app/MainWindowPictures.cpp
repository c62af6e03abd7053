// The main window's picture commands: they act on the node the data panel shows.
#include "app/MainWindow.h"
#include "app/MainWindowActions.h"
#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"
#include "db/TdmData.h"
#include "db/tree/PictureStore.h"
#include "db/tree/ui/NodePicturePage.h"
#include "db/tree/ui/PictureCanvas.h"
#include "db/tree/ui/PictureCatalogue.h"
#include "views/ui/DataPanel.h"
#include "views/ui/PreviewChart.h"

#include <QAction>
#include <QMenu>

void MainWindow::createPictureCommands()
{
    // Connects one main command's triggered signal to a member slot or a lambda.
    const auto on = [this](MainCommand name, auto slot) {
        connect(m_actions->action(name), &QAction::triggered, this, slot);
    };
    on(MainCommand::PictureInsert, &MainWindow::insertPicture);
    on(MainCommand::PictureDelete, &MainWindow::deletePicture);
    on(MainCommand::PictureView, [this] { m_dataPanel->viewPicture(); });
    on(MainCommand::PictureOpen, [this] { showPage(QStringLiteral("tsPicture")); });
    on(MainCommand::PictureManager, &MainWindow::pictureManager);

    // The pop-up item "Picture" of the tree and the chart opens the picture page, as "Open ..." does.
    auto *openPage = new QAction(this);
    openPage->setObjectName(QStringLiteral("acPicturePopup"));
    openPage->setText(tr("P&icture"));
    // The single openPage action is shared by the tree pop-up and the chart pop-up. It forwards
    // its trigger to PictureOpen and copies that command's enabled state each time the command
    // changes.
    connect(openPage, &QAction::triggered, m_actions->action(MainCommand::PictureOpen), &QAction::trigger);
    connect(m_actions->action(MainCommand::PictureOpen), &QAction::changed, openPage, [this, openPage] {
        openPage->setText(tr("P&icture"));
        openPage->setEnabled(m_actions->action(MainCommand::PictureOpen)->isEnabled());
    });
    m_treePopup->addAction(openPage);
    QMenu *chartPopup = m_dataPanel->previewChart()->popup();
    chartPopup->addSeparator();
    chartPopup->addAction(openPage);
    // The data grids' "Print data" prints the selection as the Reports menu's item does.
    QAction *printData = m_actions->action(MainCommand::PrintData);
    // The panel's own "Print data" action forwards to PrintData and follows its enabled state, so
    // both are always enabled together.
    connect(m_dataPanel->printDataAction(), &QAction::triggered, printData, &QAction::trigger);
    connect(printData, &QAction::changed, m_dataPanel->printDataAction(),
            [this, printData] { m_dataPanel->printDataAction()->setEnabled(printData->isEnabled()); });

    // The picture's pop-up: insert, delete and show.
    PictureCanvas *canvas = m_dataPanel->picturePage()->canvas();
    canvas->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(canvas, &QWidget::customContextMenuRequested, this, [this, canvas](const QPoint &pos) {
        // Command states are updated before the menu is built, so the menu's items copy current
        // enabled flags; the menu is built anew and runs modally for each request.
        updateCommandStates();
        QMenu menu(this);
        menu.addAction(tr("Insert picture"), this, &MainWindow::insertPicture)
            ->setEnabled(m_actions->action(MainCommand::PictureInsert)->isEnabled());
        menu.addAction(tr("Delete picture"), this, &MainWindow::deletePicture)
            ->setEnabled(m_actions->action(MainCommand::PictureDelete)->isEnabled());
        menu.addAction(tr("Show picture"), this, [this] { m_dataPanel->viewPicture(); })
            ->setEnabled(m_actions->action(MainCommand::PictureView)->isEnabled());
        menu.exec(canvas->mapToGlobal(pos));
    });
}

void MainWindow::updatePictureCommands()
{
    TdmData *shown = module(m_dataPanel->shownRole());
    // Changes need the shown node's database with open tables and a PictureStore that is not
    // read-only; the manager instead depends on the current role's database.
    const bool writable = shown && shown->tablesOpen() && !PictureStore(*shown).isReadOnly();
    const bool showsNode = m_dataPanel->shownRole() != DatabaseRole::None;
    const NodePicturePage *page = m_dataPanel->picturePage();
    const auto enable = [this](MainCommand name, bool on) { m_actions->restrict(name, on); };
    enable(MainCommand::PictureInsert, showsNode && writable);
    // A link whose picture cannot be shown can still be removed.
    enable(MainCommand::PictureDelete, page->isLinked() && writable);
    // Showing a picture also needs a writable database, not only a picture.
    enable(MainCommand::PictureView, page->hasPicture() && writable);
    enable(MainCommand::PictureOpen, showsNode);
    const TdmData *current = module(m_role);
    enable(MainCommand::PictureManager, current && current->tablesOpen());
}

void MainWindow::insertPicture()
{
    TdmData *db = module(m_dataPanel->shownRole());
    const NodeRef node = m_dataPanel->shownData().node;
    if (!db || !node.isValid())
        return;
    const int id = PictureCatalogue::choose(this, *db);
    // A negative id means the catalogue was closed without a choice.
    if (id < 0)
        return;
    try {
        PictureStore(*db).setPictureLink(node, id);
    } catch (const OrvantaError &e) {
        ErrorReport::show(
            tr("The picture could not be linked to %1: %2").arg(m_dataPanel->shownData().path, e.message()));
    }
    // The picture page is redrawn whether or not linking succeeded.
    m_dataPanel->showNodePicture();
}

void MainWindow::deletePicture()
{
    TdmData *db = module(m_dataPanel->shownRole());
    const NodeRef node = m_dataPanel->shownData().node;
    if (!db || !node.isValid() || !MessageBox::confirm(this, tr("Delete picture?")))
        return;
    try {
        PictureStore(*db).removeNodePicture(node);
        // The marker is forgotten only after removal succeeds, since a throw skips it.
        m_dataPanel->forgetMarker();
    } catch (const OrvantaError &e) {
        ErrorReport::show(
            tr("The picture of %1 could not be removed: %2").arg(m_dataPanel->shownData().path, e.message()));
    }
    m_dataPanel->showNodePicture();
}

void MainWindow::pictureManager()
{
    if (TdmData *db = module(m_role); db && db->tablesOpen()) {
        // The chosen id is ignored; the catalogue is opened only for managing pictures.
        PictureCatalogue::choose(this, *db);
        m_dataPanel->showNodePicture(); // a picture may have gone or changed
    }
}

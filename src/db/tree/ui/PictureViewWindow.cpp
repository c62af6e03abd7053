/*
 * Shows a node's linked picture in a modal dialog and keeps the node's alarm marker and the link's
 * comment in step with the store. view loads the picture through PictureStore and builds the
 * window only when one exists. The constructor decodes the picture into a PictureCanvas inside a
 * scroll area, wires the tool bar, the pop-up menu and the docked memo, and sizes the window.
 * Marker changes are written into the shared TNodeData before storeMarker stores them, so the
 * caller's descriptor holds the new marker even when storing fails. The comment is posted only
 * when it differs from m_storedComment, the last text known to be in the store; printing,
 * refreshing and closing all post first.
 */
#include "db/tree/ui/PictureViewWindow.h"

#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"
#include "db/TdmData.h"
#include "db/tree/MarkerGeometry.h"
#include "db/tree/TNodeData.h"
#include "db/tree/ui/PictureCanvas.h"
#include "db/tree/ui/PictureDecoder.h"
#include "db/tree/ui/PicturePrint.h"
#include "db/tree/ui/StateImages.h"

#include <QAction>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

bool PictureViewWindow::view(QWidget *parent, TdmData &module, TNodeData &data, int state)
{
    // A store error is reported and counts as not opened, the same as a node with no picture.
    std::optional<NodePicture> picture;
    try {
        picture = PictureStore(module).nodePicture(data.node);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
        return false;
    }
    if (!picture)
        return false;
    // The window lives on the stack only for the modal exec; done posts any edited comment before
    // exec returns.
    PictureViewWindow window(module, data, state, *picture, parent);
    window.exec();
    return true;
}

// m_storedComment starts as the loaded remark, so a memo the user never touches posts nothing.
PictureViewWindow::PictureViewWindow(TdmData &module, TNodeData &data, int state, const NodePicture &picture,
                                     QWidget *parent)
    : QDialog(parent), m_module(module), m_data(data), m_state(state), m_node(data.node),
      m_storedComment(picture.linkRemark)
{
    setObjectName(QStringLiteral("PictureViewWindow"));
    setModal(true);
    // A main window inside the dialog carries the tool bar, the docked memo and the status bar.
    auto *inner = new QMainWindow(this, Qt::Widget);
    inner->setWindowFlags(Qt::Widget); // QMainWindow makes itself a window otherwise
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(inner);

    m_scroll = new QScrollArea(inner);
    m_canvas = new PictureCanvas;
    m_canvas->setObjectName(QStringLiteral("imgPicture"));
    m_canvas->setToolTip(tr("[Picture]"));
    // The picture starts at its natural size; the stretch command turns fitting on.
    m_canvas->setFit(false);
    m_canvas->setMarkerDraggable(true);
    // A picture that cannot be decoded still opens. The canvas gets the decoder's note, the marker
    // and print commands stay disabled, and the status bar shows the note instead of the alarm
    // remark.
    const DecodedPicture decoded = PictureDecoder::decode(picture.data);
    m_canvas->setImage(decoded.image, decoded.note);
    m_scroll->setWidget(m_canvas);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    inner->setCentralWidget(m_scroll);
    // Dropping a dragged marker calls placeMarker, which stores the drop position at once.
    connect(m_canvas, &PictureCanvas::markerDropped, this, &PictureViewWindow::placeMarker);

    auto *tools = inner->addToolBar(tr("Main"));
    tools->setObjectName(QStringLiteral("tbMain"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_markerAction = new QAction(tr("Alarm lights"), this);
    m_markerAction->setObjectName(QStringLiteral("acSemaphore"));
    m_markerAction->setCheckable(true);
    m_markerAction->setShortcut(Qt::CTRL | Qt::Key_S);
    m_markerAction->setToolTip(tr("Add/Remove semaphore"));
    m_markerAction->setEnabled(!decoded.isNull());
    connect(m_markerAction, &QAction::toggled, this, &PictureViewWindow::toggleMarker);
    tools->addAction(m_markerAction);
    tools->addSeparator();
    auto *post = tools->addAction(tr("Post"), this, &PictureViewWindow::postComment);
    post->setToolTip(tr("Post edit"));
    auto *cancel = tools->addAction(tr("Cancel"), this, &PictureViewWindow::cancelComment);
    cancel->setToolTip(tr("Cancel edit"));
    auto *refresh = tools->addAction(tr("Refresh"), this, &PictureViewWindow::refreshComment);
    refresh->setToolTip(tr("Refresh data"));
    tools->addSeparator();
    m_stretchAction = new QAction(tr("Scale to the page when printing"), this);
    m_stretchAction->setObjectName(QStringLiteral("acStretch"));
    m_stretchAction->setCheckable(true);
    m_stretchAction->setToolTip(tr("Fit/stretch picture"));
    connect(m_stretchAction, &QAction::toggled, this, &PictureViewWindow::setStretch);
    tools->addAction(m_stretchAction);
    m_printAction = new QAction(tr("Print the picture"), this);
    m_printAction->setObjectName(QStringLiteral("acPrintPicture"));
    m_printAction->setShortcut(Qt::Key_F5);
    m_printAction->setToolTip(tr("Print"));
    m_printAction->setEnabled(!decoded.isNull());
    connect(m_printAction, &QAction::triggered, this, &PictureViewWindow::print);
    tools->addAction(m_printAction);
    // These actions are also added to the dialog itself, so their shortcuts are registered on the
    // dialog window as well as on the tool bar.
    addAction(m_markerAction);
    addAction(m_printAction);

    auto *dock = new QDockWidget(tr("Comments"), inner);
    dock->setObjectName(QStringLiteral("dockComments"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_comment = new QPlainTextEdit(dock);
    m_comment->setObjectName(QStringLiteral("memoComment"));
    m_comment->setToolTip(tr("Comment to picture"));
    m_comment->setPlainText(picture.linkRemark);
    // With a read-only store the memo cannot be edited, and postComment then never writes.
    m_comment->setReadOnly(PictureStore(module).isReadOnly());
    m_comment->setMaximumHeight(90);
    dock->setWidget(m_comment);
    inner->addDockWidget(Qt::BottomDockWidgetArea, dock);
    inner->statusBar()->showMessage(decoded.isNull() ? decoded.note : data.alarmRemark);

    // The pop-up menu repeats the marker, scale and print commands.
    m_canvas->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_canvas, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        menu.addAction(m_markerAction);
        menu.addAction(m_stretchAction);
        menu.addAction(m_printAction);
        menu.addSeparator();
        // Close rejects the dialog, which goes through done and so still posts the comment.
        menu.addAction(tr("Close"), this, &QDialog::reject)->setShortcut(Qt::Key_Escape);
        menu.exec(m_canvas->mapToGlobal(pos));
    });

    const QSize size = m_canvas->image().size();
    // The title gets the image size, for example "path (800 x 600)".
    setWindowTitle(data.path + QStringLiteral(" (%1 x %2)").arg(size.width()).arg(size.height()));
    // A stored marker is drawn only when the picture decoded, so a null image never gets a marker.
    if (data.hasAlarmMarker && !decoded.isNull())
        m_canvas->showMarker(QPoint(data.alarmX, data.alarmY), state, data.alarmRemark);
    sizeToPicture();
}

void PictureViewWindow::sizeToPicture()
{
    // At the screen's top-left corner, large enough for the picture but no larger than
    // the screen less 50 pixels each way; a larger picture scrolls.
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Without any screen, a 1024 x 768 area is assumed.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // A fixed allowance is added to the canvas size for the parts of the window around the
    // picture.
    const QSize chrome(40, 170);
    QSize wanted = m_canvas->sizeHint().expandedTo(QSize(320, 120)) + chrome;
    // Wide enough for the whole tool bar (the Russian captions are long).
    if (const auto *tools = findChild<QToolBar *>(QStringLiteral("tbMain")))
        wanted.setWidth(std::max(wanted.width(), tools->sizeHint().width() + 20));
    // For example, a 1200 x 900 canvas wants 1240 x 1070. On a 1920 x 1040 available area it is
    // bounded to 1870 x 990, so the height is cut to 990 and the picture scrolls vertically.
    resize(wanted.boundedTo(available.size() - QSize(50, 50)));
    move(available.topLeft());
}

// The lines are split on newline only, so an empty memo gives one empty line.
QStringList PictureViewWindow::remarkLines() const { return m_comment->toPlainText().split(QLatin1Char('\n')); }

// Stores whatever marker m_data now holds. Returns false after reporting a store error; m_data and
// the canvas keep the change either way.
bool PictureViewWindow::storeMarker(bool on)
{
    try {
        PictureStore store(m_module);
        if (on)
            store.setAlarmMarker(m_node, m_data.alarmRemark, m_data.alarmX, m_data.alarmY);
        else
            store.deleteAlarmMarker(m_node);
        return true;
    } catch (const OrvantaError &e) {
        ErrorReport::show(tr("The marker could not be stored: %1").arg(e.message()));
        return false;
    }
}

// Turning the marker on puts it at the fixed new-marker position and scrolls there so the user can
// find it. Turning it off resets the coordinates to 0 and clears the flag. Each toggle is stored.
void PictureViewWindow::toggleMarker(bool on)
{
    if (on) {
        m_data.alarmX = MarkerGeometry::NewMarkerX;
        m_data.alarmY = MarkerGeometry::NewMarkerY;
        m_data.hasAlarmMarker = true;
        m_canvas->showMarker(QPoint(m_data.alarmX, m_data.alarmY), m_state, m_data.alarmRemark);
        m_scroll->ensureVisible(m_data.alarmX, m_data.alarmY);
    } else {
        m_data.alarmX = 0;
        m_data.alarmY = 0;
        m_data.hasAlarmMarker = false;
        m_canvas->hideMarker();
    }
    storeMarker(on);
}

// Each drop is stored immediately, so a marker dragged several times is written once per drop.
void PictureViewWindow::placeMarker(const QPoint &position)
{
    m_data.hasAlarmMarker = true;
    m_data.alarmX = position.x();
    m_data.alarmY = position.y();
    m_canvas->showMarker(position, m_state, m_data.alarmRemark);
    storeMarker(true);
}

void PictureViewWindow::setStretch(bool on)
{
    // The view's picture fits the window while printing stretches, so the marker stays on
    // its place of the picture either way.
    m_scroll->setWidgetResizable(on);
    m_canvas->setFit(on);
}

void PictureViewWindow::print()
{
    // The comment is posted first, so the printed remark lines match what the store holds.
    postComment();
    PicturePrint::preview(this, m_canvas->image(), StateImages::marker(m_state), m_data, m_stretchAction->isChecked(),
                          remarkLines());
}

void PictureViewWindow::postComment()
{
    // An unchanged memo posts nothing. m_storedComment is updated only after a successful write,
    // so a failed post is tried again at the next print, refresh or close.
    if (m_comment->isReadOnly() || m_comment->toPlainText() == m_storedComment)
        return;
    try {
        PictureStore(m_module).setLinkRemark(m_node, m_comment->toPlainText());
        m_storedComment = m_comment->toPlainText();
    } catch (const OrvantaError &e) {
        ErrorReport::show(tr("The comment could not be stored: %1").arg(e.message()));
    }
}

// Reverts to the last stored text, which after a post is the posted text rather than the text the
// window opened with.
void PictureViewWindow::cancelComment() { m_comment->setPlainText(m_storedComment); }

void PictureViewWindow::refreshComment()
{
    // Pending edits are posted before reloading so the reload does not discard them. When the
    // picture is gone, the memo is left as it is.
    postComment();
    try {
        if (const auto picture = PictureStore(m_module).nodePicture(m_node)) {
            m_storedComment = picture->linkRemark;
            m_comment->setPlainText(m_storedComment);
        }
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
}

void PictureViewWindow::done(int result)
{
    // Every close posts the comment, whether accepted, rejected or closed by Escape.
    postComment();
    QDialog::done(result);
}

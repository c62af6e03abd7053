/*
 * Draws a picture, or the decoder's note when it cannot be shown, with an optional state marker
 * that can be dragged to a new spot. Every geometry question goes through placement(), which maps
 * picture pixels to canvas pixels for the current mode. Painting, the marker's hit rectangle,
 * tooltips and drop positions all rely on it, so they agree. Image and mode changes pass through
 * updateSize() so the canvas's size limits follow them.
 */
#include "db/tree/ui/PictureCanvas.h"

#include "db/tree/ui/StateImages.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

PictureCanvas::PictureCanvas(QWidget *parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void PictureCanvas::setImage(const QImage &image, const QString &note)
{
    m_image = image;
    // The note only accompanies a picture that could not be decoded; a real image drops any
    // earlier note.
    m_note = image.isNull() ? note : QString();
    updateSize();
    update();
}

void PictureCanvas::clearImage()
{
    m_image = QImage();
    m_note.clear();
    // A marker belongs to the picture it was placed on, so clearing the picture hides it too.
    hideMarker();
    updateSize();
    update();
}

void PictureCanvas::setFit(bool fit)
{
    m_fit = fit;
    updateSize();
    update();
}

void PictureCanvas::updateSize()
{
    // In natural mode the canvas is pinned to the picture's size, so a scroll area around it
    // scrolls. Fit mode and an empty canvas lift the limits so the layout can give any size.
    if (!m_fit && hasImage())
        setFixedSize(m_image.size());
    else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    updateGeometry();
}

QSize PictureCanvas::sizeHint() const { return hasImage() ? m_image.size() : QSize(200, 150); }

MarkerGeometry::Placement PictureCanvas::placement() const
{
    // Natural mode means scale 1 with the picture at the canvas's top-left, matching the fixed
    // size set in updateSize().
    if (!m_fit)
        return MarkerGeometry::Placement {false, 1.0, QRect(QPoint(0, 0), m_image.size())};
    return MarkerGeometry::place(size(), m_image.size());
}

void PictureCanvas::showMarker(const QPoint &position, int state, const QString &hint)
{
    m_markerShown = true;
    m_marker = position;
    m_markerImage = StateImages::marker(state);
    m_markerHint = hint;
    update();
}

void PictureCanvas::hideMarker()
{
    m_markerShown = false;
    update();
}

QRect PictureCanvas::markerRect() const
{
    if (!m_markerShown || !hasImage())
        return {};
    return QRect(MarkerGeometry::markerInFrame(placement(), m_marker), m_markerImage.size());
}

QPoint PictureCanvas::toPicture(const QPoint &canvasPoint) const
{
    const MarkerGeometry::Placement p = placement();
    // A scale of zero or less maps nothing and gives (0, 0).
    if (p.scale <= 0)
        return {};
    const QPointF local = QPointF(canvasPoint - p.picture.topLeft()) / p.scale;
    // Floor rather than truncation keeps points left of or above the picture outside it: with
    // scale 2 and the picture at (100, 50), canvas point (99, 70) gives local (-0.5, 10) and so
    // (-1, 10), where truncation would land on column 0.
    return QPoint(int(std::floor(local.x())), int(std::floor(local.y())));
}

void PictureCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!hasImage()) {
        if (!m_note.isEmpty()) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_note);
        }
        return;
    }
    const MarkerGeometry::Placement pl = placement();
    // Smoothing is used only when the picture is scaled; at natural size pixels are drawn one to
    // one.
    p.setRenderHint(QPainter::SmoothPixmapTransform, pl.stretched);
    p.drawImage(pl.picture, m_image);
    if (m_markerShown)
        p.drawPixmap(markerRect().topLeft(), m_markerImage);
}

void PictureCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_EMIT doubleClicked();
    event->accept();
}

void PictureCanvas::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    // A drag may start only from a left press inside the visible marker while dragging is switched
    // on.
    m_pressedOnMarker = m_draggable && event->button() == Qt::LeftButton && markerRect().contains(m_pressPos);
    QWidget::mousePressEvent(event);
}

void PictureCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // The drag waits until the mouse has moved the platform's drag distance, so a plain click on
    // the marker starts nothing.
    if (!m_pressedOnMarker || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec() so one press starts at most one drag.
    m_pressedOnMarker = false;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    // The payload is the marker image itself, which is the only kind of data the drag handlers
    // accept.
    data->setImageData(m_markerImage.toImage());
    drag->setMimeData(data);
    drag->setPixmap(m_markerImage);
    // The hot spot is the marker's centre; dropEvent takes half the marker size back off to get
    // the top-left corner.
    drag->setHotSpot(QPoint(m_markerImage.width() / 2, m_markerImage.height() / 2));
    drag->exec(Qt::MoveAction);
}

void PictureCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_draggable && hasImage() && event->mimeData()->hasImage())
        event->acceptProposedAction();
    else
        event->ignore();
}

void PictureCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_draggable && hasImage() && event->mimeData()->hasImage())
        event->acceptProposedAction();
    else
        event->ignore();
}

void PictureCanvas::dropEvent(QDropEvent *event)
{
    if (!m_draggable || !hasImage() || !event->mimeData()->hasImage()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Centred on the drop point as the marker is drawn (screen pixels), then into the picture's own.
    const int half = MarkerGeometry::MarkerSize / 2;
    Q_EMIT markerDropped(MarkerGeometry::storedPosition(toPicture(event->position().toPoint() - QPoint(half, half))));
}

bool PictureCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Only a marker with a hint gets a tooltip here. Passing markerRect() hides the tip once
        // the mouse leaves the marker, and every other tooltip event goes on to QWidget.
        if (markerRect().contains(help->pos()) && !m_markerHint.isEmpty()) {
            QToolTip::showText(help->globalPos(), m_markerHint, this, markerRect());
            return true;
        }
    }
    return QWidget::event(event);
}

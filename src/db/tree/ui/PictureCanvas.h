#pragma once

#include "db/tree/MarkerGeometry.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

// A picture with its alarm marker, or a note where the picture cannot be shown. Natural
// mode shows the picture at its own size (the canvas takes that size); fit mode shows it
// centred, scaled down when it is larger than the canvas. The marker is stored in the
// picture's pixels and drawn wherever the picture is. With dragging on, the marker can be
// dragged onto another place; the canvas accepts only images being dropped.
class PictureCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit PictureCanvas(QWidget *parent = nullptr);

    void setImage(const QImage &image, const QString &note = QString());
    void clearImage();
    const QImage &image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }
    const QString &note() const { return m_note; }

    void setFit(bool fit);
    bool fit() const { return m_fit; }
    MarkerGeometry::Placement placement() const;

    // The marker at position (picture pixels) with the state's image and hint.
    void showMarker(const QPoint &position, int state, const QString &hint);
    void hideMarker();
    bool markerShown() const { return m_markerShown; }
    QPoint markerPosition() const { return m_marker; }
    const QPixmap &markerImage() const { return m_markerImage; }
    // The marker's rectangle on the canvas (empty when hidden).
    QRect markerRect() const;
    void setMarkerDraggable(bool on) { m_draggable = on; }
    // The point of the picture (its own pixels) under a point of the canvas.
    QPoint toPicture(const QPoint &canvasPoint) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void doubleClicked();
    // The marker was dropped; position is its new top-left corner in picture pixels.
    void markerDropped(const QPoint &position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateSize();

    QImage m_image;
    QString m_note;
    bool m_fit = true;
    bool m_markerShown = false;
    QPoint m_marker;
    QPixmap m_markerImage;
    QString m_markerHint;
    bool m_draggable = false;
    QPoint m_pressPos;
    bool m_pressedOnMarker = false;
};

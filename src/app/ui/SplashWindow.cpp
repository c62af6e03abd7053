/*
 * Paints an animated start-up splash window. Everything that does not move (the gradient, the
 * bearing rings and the stroked logo) is drawn once into a cached pixmap. Each paint copies that
 * pixmap and draws eight balls on top at the current angle. A timer calls step() every 80 ms, and
 * step() also works when start-up code calls it directly. The cache is rebuilt whenever the
 * widget's size in device pixels differs from the pixmap's size.
 */
#include "app/ui/SplashWindow.h"

#include <QPainter>
#include <QTimer>
#include <QtMath>

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmTitle"));
    setFixedSize(368, 246);
    move(100, 100);
    connect(m_timer, &QTimer::timeout, this, &SplashWindow::step);
    m_timer->start(80);
}

void SplashWindow::step()
{
    // Each step turns the bearing 15 degrees, so a full turn takes 24 steps (about 1.9 s at 80
    // ms). The balls are 45 degrees apart, so the picture looks the same again after 3 steps.
    m_angle = (m_angle + 15) % 360;
    // repaint() paints at once instead of queuing an update, so a frame appears even when no event
    // loop is running yet.
    repaint();
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    // The first paint always builds the cache, because a null pixmap has size 0 x 0. On a screen
    // with ratio 2, this 368 x 246 widget needs a 736 x 492 pixmap.
    if (m_still.size() != size() * devicePixelRatioF()) {
        m_still = QPixmap(size() * devicePixelRatioF());
        // With the ratio set, paintStill draws in logical coordinates, and drawPixmap at (0, 0)
        // covers the widget one to one.
        m_still.setDevicePixelRatio(devicePixelRatioF());
        // This painter closes at the end of the block, before the pixmap is drawn onto the widget.
        QPainter still(&m_still);
        paintStill(still);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_still);
    p.setRenderHint(QPainter::Antialiasing);
    // The balls of the bearing turn with the angle.
    const QPointF c(90, 123);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 180, 60));
    for (int i = 0; i < 8; ++i) {
        const double a = qDegreesToRadians(double(m_angle + i * 45));
        // Radius 42 lies midway between the ring radii 26 and 58 ((26 + 58) / 2 = 42).
        p.drawEllipse(c + QPointF(42 * qCos(a), 42 * qSin(a)), 9, 9);
    }
}

void SplashWindow::paintStill(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, QColor(22, 52, 96));
    bg.setColorAt(1, QColor(8, 20, 40));
    p.fillRect(rect(), bg);
    p.setPen(QColor(200, 210, 225));
    // The -1 adjustment keeps the 1-pixel border inside the right and bottom edges.
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    // A rolling-element bearing: outer ring and inner ring (the balls are drawn on top).
    const QPointF c(90, 123);
    p.setPen(QPen(QColor(180, 190, 205), 6));
    p.drawEllipse(c, 58, 58);
    p.drawEllipse(c, 26, 26);

    // The product name as a drawn logo: painting text would load the font database,
    // which alone costs more than the rest of the start-up.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Letters run left to right from x0. h is the height of tall strokes (O, t) and xh the height
    // of short letters. Each step of x moves past the previous letter: the O spans 170 to 198, so
    // r starts at 206.
    const double x0 = 170, base = 120, h = 34, xh = 22;
    p.drawEllipse(QRectF(x0, base - h, 28, h)); // O
    double x = x0 + 36;
    p.drawLine(QPointF(x, base), QPointF(x, base - xh)); // r
    p.drawArc(QRectF(x, base - xh, 16, 14), 90 * 16, 90 * 16);
    x += 20;
    p.drawPolyline(QPolygonF {{x, base - xh}, {x + 8, base}, {x + 16, base - xh}}); // v
    x += 22;
    p.drawEllipse(QRectF(x, base - xh, 16, xh)); // a
    p.drawLine(QPointF(x + 16, base - xh), QPointF(x + 16, base));
    x += 24;
    p.drawLine(QPointF(x, base), QPointF(x, base - xh)); // n
    p.drawArc(QRectF(x, base - xh, 16, 20), 0, 180 * 16);
    p.drawLine(QPointF(x + 16, base - xh + 10), QPointF(x + 16, base));
    x += 24;
    p.drawLine(QPointF(x + 5, base - h + 4), QPointF(x + 5, base)); // t
    p.drawLine(QPointF(x, base - xh), QPointF(x + 12, base - xh));
    x += 18;
    p.drawEllipse(QRectF(x, base - xh, 16, xh)); // a
    p.drawLine(QPointF(x + 16, base - xh), QPointF(x + 16, base));
    p.setPen(QPen(QColor(235, 180, 60), 3));
    // The underline runs from x0 to the right edge of the last letter.
    p.drawLine(QPointF(x0, base + 14), QPointF(x + 16, base + 14));
}

/*
 * Draws the wait window's animations: a timer adds one to a frame counter every 70 ms and asks for
 * a repaint. paintEvent draws the turning bearing for the small picture, or for the wide band the
 * scene chosen by setKind. Every scene takes its position from the frame counter modulo 30, so one
 * cycle lasts 30 frames, about 2.1 seconds.
 */
#include "base/ui/AnimationBand.h"

#include <QPainter>
#include <QTimer>
#include <QtMath>

AnimationBand::AnimationBand(bool smallPicture, QWidget *parent)
    : QWidget(parent), m_small(smallPicture), m_timer(new QTimer(this))
{
    // The small picture is a fixed 32x32 square that fits the bearing drawn around (16,16); the
    // band fixes only its height of 60, so its width stays free.
    if (m_small)
        setFixedSize(32, 32);
    else
        setFixedHeight(60);
    connect(m_timer, &QTimer::timeout, this, [this] {
        ++m_frame;
        update();
    });
}

void AnimationBand::setKind(int kind)
{
    // An out-of-range kind falls back to None, and the band then paints nothing.
    m_kind = (kind >= None && kind <= DeleteFile) ? kind : None;
    update();
}

void AnimationBand::setRunning(bool running)
{
    // The timer starts only when it is inactive, so a repeated call does not restart the interval.
    if (running && !m_timer->isActive())
        m_timer->start(70);
    else if (!running)
        m_timer->stop();
}

bool AnimationBand::isRunning() const { return m_timer->isActive(); }

void AnimationBand::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_small)
        paintBearing(p);
    else
        paintScene(p);
}

void AnimationBand::paintBearing(QPainter &p)
{
    const QPointF c(16, 16);
    p.setPen(QPen(palette().color(QPalette::WindowText), 2));
    p.drawEllipse(c, 14, 14);
    p.drawEllipse(c, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 150, 30));
    for (int i = 0; i < 6; ++i) {
        // Each frame turns the balls by 12 degrees, so one full turn takes 30 frames. The six
        // balls sit 60 degrees apart on a 9.5-pixel radius between the two rings.
        const double a = qDegreesToRadians(double(m_frame * 12 + i * 60));
        p.drawEllipse(c + QPointF(9.5 * qCos(a), 9.5 * qSin(a)), 3, 3);
    }
}

void AnimationBand::paintScene(QPainter &p)
{
    if (m_kind == None)
        return;
    const QColor ink = palette().color(QPalette::WindowText);
    const int w = width();
    auto folder = [&](int x) {
        p.setPen(ink);
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(x, 18, 40, 28);
        p.drawRect(x, 13, 16, 5);
    };
    auto sheet = [&](double x, double y) {
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(x, y, 14, 18));
    };
    // t runs from 0 to just under 1 over each 30 frames; for example, frame 45 gives t = 0.5.
    const double t = (m_frame % 30) / 30.0;
    switch (m_kind) {
    case CopyFiles:
    case CopyFile: {
        folder(20);
        folder(w - 60);
        // The sheet moves from x = 40 at t = 0 towards x = w - 60, the left edge of the right
        // folder. It arcs up to 12 pixels above y = 20, with the peak at t = 0.5.
        const double x = 40 + t * (w - 100);
        sheet(x, 20 - 12 * qSin(t * M_PI));
        break;
    }
    case RecycleFile:
    case DeleteFile:
    case EmptyRecycle: {
        folder(20);
        p.setPen(ink);
        p.setBrush(QColor(180, 180, 180));
        p.drawRect(w - 50, 20, 26, 30);
        sheet(40 + t * (w - 100), 20 - 12 * qSin(t * M_PI));
        break;
    }
    default: {
        // Searching: a magnifier sweeping over a folder, a file or a computer.
        folder(w / 2 - 20);
        // The magnifier swings between x = w/2 - 40 and x = w/2 + 40 once in each 30-frame cycle.
        const double x = w / 2 - 40 + 80 * (0.5 + 0.5 * qSin(t * 2 * M_PI));
        p.setPen(QPen(ink, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(x, 28), 10, 10);
        p.drawLine(QPointF(x + 7, 35), QPointF(x + 15, 45));
        break;
    }
    }
}

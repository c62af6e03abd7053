/*
 * Paints a borderless start-up window, 368 x 246 at (100, 100), on every frame from scratch: the
 * gradient, the bearing rings, eight balls at the current angle, then the name, a subtitle and a
 * version line as text. A timer advances the angle every 80 ms, and step() repaints at once.
 */
#include "app/ui/TfrmTitle.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTimer>
#include <QtMath>

TfrmTitle::TfrmTitle(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmTitle"));
    setFixedSize(368, 246);
    move(100, 100);
    connect(m_timer, &QTimer::timeout, this, &TfrmTitle::step);
    m_timer->start(80);
}

void TfrmTitle::step()
{
    // 15 degrees per step wraps at 360, so 24 steps make a full turn.
    m_angle = (m_angle + 15) % 360;
    repaint();
}

void TfrmTitle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, QColor(22, 52, 96));
    bg.setColorAt(1, QColor(8, 20, 40));
    p.fillRect(rect(), bg);
    p.setPen(QColor(200, 210, 225));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    // A rolling-element bearing: outer ring, inner ring, balls turning with the angle.
    const QPointF c(90, 123);
    p.setPen(QPen(QColor(180, 190, 205), 6));
    p.drawEllipse(c, 58, 58);
    p.drawEllipse(c, 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 180, 60));
    for (int i = 0; i < 8; ++i) {
        const double a = qDegreesToRadians(double(m_angle + i * 45));
        // The balls sit on radius 42, between the rings of radius 26 and 58.
        p.drawEllipse(c + QPointF(42 * qCos(a), 42 * qSin(a)), 9, 9);
    }

    p.setPen(Qt::white);
    // The fonts start from the widget's font, so only size and weight change.
    QFont f = font();
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(165, 70, 195, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvanta"));
    f.setPointSize(10);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(165, 120, 195, 60), Qt::AlignLeft | Qt::TextWordWrap,
               tr("Vibration diagnostics of rotating machinery"));
    p.drawText(QRect(165, 205, 195, 25), Qt::AlignLeft,
               QStringLiteral("ZMR-LA GUI %1").arg(QCoreApplication::applicationVersion()));
}

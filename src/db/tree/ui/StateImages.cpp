#include "db/tree/ui/StateImages.h"

#include "db/tree/MarkerGeometry.h"

#include <QPainter>

QColor StateImages::color(int state)
{
    switch (state) {
    case 1:
        return QColor(40, 170, 60);
    case 2:
        return QColor(230, 180, 20);
    case 3:
        return QColor(210, 40, 40);
    case 8:
        return QColor(60, 110, 220);
    default:
        return Qt::transparent;
    }
}

QPixmap StateImages::marker(int state)
{
    const int size = MarkerGeometry::MarkerSize;
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A light rim keeps the marker visible on dark drawings.
    p.setPen(QPen(QColor(255, 255, 255, 220), 2));
    p.setBrush(QColor(50, 50, 50));
    p.drawRoundedRect(QRectF(4, 1, 8, 14), 2, 2);
    // Lamps from the top: alarm (3), warning (2), normal (1); linked masks light all three blue.
    const int lampState[] = {3, 2, 1};
    for (int i = 0; i < 3; ++i) {
        const bool lit = state == lampState[i] || state == 8;
        p.setPen(Qt::NoPen);
        p.setBrush(lit ? color(state) : QColor(90, 90, 90));
        p.drawEllipse(QRectF(5, 1.5 + i * 4.5, 6, 4));
    }
    return pm;
}

/*
 * Maps marker positions stored in picture pixels to frame coordinates through a Placement that
 * place() computes for a frame and picture size; callers compute the placement once, then convert
 * each marker with it.
 */
#include "db/tree/MarkerGeometry.h"

#include "meas/Rounding.h"

#include <algorithm>

namespace MarkerGeometry {

Placement place(const QSize &frame, const QSize &picture)
{
    Placement p;
    const int W = frame.width(), H = frame.height(), w = picture.width(), h = picture.height();
    // Scaling happens only when the picture exceeds the frame in some direction; otherwise the
    // scale stays 1.
    p.stretched = h > H || w > W;
    if (!p.stretched) {
        // Centred at natural size; halves round to the even neighbour, as everywhere.
        const int x = w == W ? 0 : Rounding::toInt((W - w) / 2.0);
        const int y = h == H ? 0 : Rounding::toInt((H - h) / 2.0);
        p.picture = QRect(x, y, w, h);
        return p;
    }
    // A zero-sized picture gets scale 0. Example: a 200x100 frame and a 400x100 picture give scale
    // 0.5, a 200x50 picture at (0, 25).
    p.scale = w == 0 || h == 0 ? 0.0 : std::min(double(W) / w, double(H) / h);
    const int sw = Rounding::toInt(w * p.scale), sh = Rounding::toInt(h * p.scale);
    p.picture = QRect((W - sw) / 2, (H - sh) / 2, sw, sh);
    return p;
}

QPoint markerInFrame(const Placement &placement, const QPoint &stored)
{
    return placement.picture.topLeft()
           + QPoint(Rounding::toInt(stored.x() * placement.scale), Rounding::toInt(stored.y() * placement.scale));
}

QPoint storedPosition(const QPoint &position) { return QPoint(std::max(0, position.x()), std::max(0, position.y())); }

QPoint markerFromDrop(const QPoint &drop, int markerSize)
{
    // A 16-pixel marker dropped at (5, 5) gives (-3, -3), stored as (0, 0).
    return storedPosition(drop - QPoint(markerSize / 2, markerSize / 2));
}

} // namespace MarkerGeometry

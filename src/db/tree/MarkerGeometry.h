#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a picture and its alarm marker go in a frame of the data panel. Marker positions
// are stored in the picture's own pixels (top-left corner of the marker, never negative);
// the frame shows the picture centred, at its natural size when it fits and scaled down
// by the smaller of the two ratios (aspect kept) when it is larger in either direction.
namespace MarkerGeometry {

// The side of the square traffic-light marker in pixels.
constexpr int MarkerSize = 16;
// Where the marker command puts a new marker, from the picture's top-left corner.
constexpr int NewMarkerX = 10;
constexpr int NewMarkerY = 10;

struct Placement {
    bool stretched = false;
    double scale = 1.0;
    QRect picture; // the picture's rectangle inside the frame
};

// The picture of size picture in a frame of size frame.
Placement place(const QSize &frame, const QSize &picture);
// The marker's top-left corner in the frame for a stored position.
QPoint markerInFrame(const Placement &placement, const QPoint &stored);
// The marker's stored position when dropped centred on drop (picture pixels); negative
// coordinates become 0.
QPoint markerFromDrop(const QPoint &drop, int markerSize = MarkerSize);
// A position as stored: negative coordinates become 0.
QPoint storedPosition(const QPoint &position);

} // namespace MarkerGeometry

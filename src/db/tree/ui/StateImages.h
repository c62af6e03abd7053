#pragma once

#include <QColor>
#include <QPixmap>

// The state images of the tree's nodes (alarm states 1 to 3, linked masks 8) and the
// traffic-light marker that shows one of them on a picture.
class StateImages
{
public:
    // The colour of a state; transparent for 0 and unknown states.
    static QColor color(int state);
    // The 16 x 16 marker: a traffic light whose lamp of the state is lit (none for 0).
    static QPixmap marker(int state);
};

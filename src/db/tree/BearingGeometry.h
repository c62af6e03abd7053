#pragma once

#include <QVector>

struct LinearMaskLine;

// A rolling bearing as a linear mask's header stores it. Diameters in mm; the contact
// angle as entered, taken in radians by the formulas.
struct BearingGeometry {
    int z = 0;        // number of rolling elements
    double d = 0;     // rolling-element diameter
    double alpha = 0; // contact angle
    double pitch = 0; // pitch ("separator") diameter
    double inner = 0; // inner diameter
    double outer = 0; // outer diameter

    // Every field above 0 except alpha, and outer above inner: only then can lines be
    // computed and the mask be saved.
    bool isComplete() const;
    // The pitch diameter was entered: the inner diameter follows (2 pitch - outer).
    void pitchChanged();
    // Another field was entered: the pitch diameter follows ((outer + inner) / 2).
    void diameterChanged();

    // Coefficients of the rotation frequency: outer race, inner race, rolling element,
    // cage; the rotation frequency itself is 1.
    double outerRace() const;
    double innerRace() const;
    double rollingElement() const;
    double cage() const;

    // The ten lines of the geometry: the four defect frequencies and the rotation
    // frequency as active single lines, then the same five as inactive harmonics lines
    // named with " (N)". Names in the active language. The defect calculator reads
    // lines 1 to 5 in this order.
    QVector<LinearMaskLine> lines() const;
};

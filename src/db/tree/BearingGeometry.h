#pragma once

#include <QString>
#include <QVector>

struct LinearMaskLine;

// A rolling bearing as a linear mask's header stores it. Diameters in mm; the contact
// angle in radians (the editor and the bearing tables show and take degrees).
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
    // The contact angle in degrees, as bearing tables and the editor give it.
    double alphaDegrees() const;
    void setAlphaDegrees(double degrees);
    // The pitch diameter to suggest while none is given: halfway between bore and outside.
    double suggestedPitch() const { return (inner + outer) / 2; }
    // Why this cannot be a bearing, in the active language; empty when it can. Z, d and the
    // pitch above 0, d below the pitch, the contact angle from 0 to below 90 degrees; bore
    // and outside diameter are optional (both 0) but when given the pitch lies between them.
    QString fault() const;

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

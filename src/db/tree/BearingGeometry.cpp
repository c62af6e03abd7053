#include "db/tree/BearingGeometry.h"

#include "base/Texts.h"
#include "db/tree/LinearMask.h"

#include <cmath>

bool BearingGeometry::isComplete() const
{
    return z > 0 && d > 0 && pitch > 0 && inner > 0 && outer > 0 && outer > inner;
}

void BearingGeometry::pitchChanged() { inner = 2 * pitch - outer; }

void BearingGeometry::diameterChanged() { pitch = (outer + inner) / 2; }

double BearingGeometry::outerRace() const { return z / 2.0 * (1 - d / pitch * std::cos(alpha)); }

double BearingGeometry::innerRace() const { return z / 2.0 * (1 + d / pitch * std::cos(alpha)); }

double BearingGeometry::rollingElement() const
{
    const double r = d / pitch * std::cos(alpha);
    return pitch / (2 * d) * (1 - r * r);
}

double BearingGeometry::cage() const { return 0.5 * (1 - d / pitch * std::cos(alpha)); }

QVector<LinearMaskLine> BearingGeometry::lines() const
{
    const double k[5] = {outerRace(), innerRace(), rollingElement(), cage(), 1.0};
    QVector<LinearMaskLine> out;
    for (int harmonics = 0; harmonics < 2; ++harmonics)
        for (int i = 0; i < 5; ++i)
            out << LinearMaskLine::make(LinearMask::lineName(harmonics * 5 + i + 1), k[i], harmonics, !harmonics);
    return out;
}

/*
 * Validates a bearing's fields with translated messages, keeps the pitch diameter and the
 * bore/outside diameters in step with each other, and derives the four defect-frequency
 * coefficients from z, the ratio d / pitch and cos(alpha). lines() passes those coefficients to
 * LinearMask::bearingLines in the order outer race, inner race, rolling element, cage.
 */
#include "db/tree/BearingGeometry.h"

#include "base/Texts.h"
#include "db/tree/LinearMask.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>
#include <numbers>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("BearingGeometry", text); }

// Up to 7 significant digits in the user's locale, so 25.4 prints as "25,4" under a comma-decimal
// locale.
QString mm(double v) { return QLocale().toString(v, 'g', 7); }

} // namespace

bool BearingGeometry::isComplete() const
{
    // Alpha is not tested here, so a contact angle of 0 still counts as complete.
    return z > 0 && d > 0 && pitch > 0 && inner > 0 && outer > 0 && outer > inner;
}

double BearingGeometry::alphaDegrees() const { return alpha * 180 / std::numbers::pi; }

void BearingGeometry::setAlphaDegrees(double degrees) { alpha = degrees * std::numbers::pi / 180; }

QString BearingGeometry::fault() const
{
    if (z <= 0)
        return tr("The number of rolling elements must be above 0.");
    if (!(d > 0))
        return tr("The rolling element diameter must be above 0.");
    if (!(pitch > 0))
        return tr("The pitch diameter must be above 0.");
    if (!(d < pitch))
        return tr("The rolling element diameter %1 mm is not below the pitch diameter %2 mm.").arg(mm(d), mm(pitch));
    // Stored as a 32-bit float: 90 degrees itself may round to just below pi / 2.
    if (!(alpha >= 0) || !(alphaDegrees() < 89.9999))
        return tr("The contact angle must be from 0 to below 90 degrees.");
    // Bore and outside diameter both 0 means none was given, which is allowed.
    if (inner == 0 && outer == 0)
        return QString();
    if (!(inner > 0) || !(outer > inner))
        return tr("The outer diameter must be above the inner diameter, both above 0.");
    if (!(pitch > inner && pitch < outer))
        return tr("The pitch diameter %1 mm is outside the bore %2 .. outer diameter %3 mm.")
            .arg(mm(pitch), mm(inner), mm(outer));
    return QString();
}

// Example: pitch 40 and outer 52 give inner 2 * 40 - 52 = 28.
void BearingGeometry::pitchChanged() { inner = 2 * pitch - outer; }

void BearingGeometry::diameterChanged() { pitch = (outer + inner) / 2; }

// Example: z 9, d 8, pitch 40, alpha 0 give 4.5 * (1 - 0.2) = 3.6 here and 4.5 * 1.2 = 5.4 for the
// inner race.
double BearingGeometry::outerRace() const { return z / 2.0 * (1 - d / pitch * std::cos(alpha)); }

double BearingGeometry::innerRace() const { return z / 2.0 * (1 + d / pitch * std::cos(alpha)); }

double BearingGeometry::rollingElement() const
{
    const double r = d / pitch * std::cos(alpha);
    // With the same numbers, r = 0.2 and the result is 40 / 16 * (1 - 0.04) = 2.4.
    return pitch / (2 * d) * (1 - r * r);
}

// With the same numbers, 0.5 * 0.8 = 0.4.
double BearingGeometry::cage() const { return 0.5 * (1 - d / pitch * std::cos(alpha)); }

QVector<LinearMaskLine> BearingGeometry::lines() const
{
    return LinearMask::bearingLines(outerRace(), innerRace(), rollingElement(), cage());
}

/*
 * Judges vibration severity without a mask. bandVelocityRms reduces a calculated FFT spectrum to
 * one velocity RMS, zone places that value between a class's three boundaries, and stateOfZone
 * turns the zone letter into an alarm state. The boundaries come from a four-class LimitTable,
 * which holds either the chart defaults or a settings text; limitsText writes that text,
 * parseLimits reads it, and limitsOfSettings falls back to the defaults when it does not parse.
 * describe chains these steps into one display string and returns an empty one wherever a step
 * gives no answer.
 */
#include "meas/VibrationSeverity.h"

#include "meas/DecodedMeasurement.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace VibrationSeverity {

Limits defaultLimits(MachineClass machineClass)
{
    switch (machineClass) {
    case MachineClass::I:
        return {0.71, 1.8, 4.5};
    case MachineClass::II:
        return {1.12, 2.8, 7.1};
    case MachineClass::III:
        return {1.8, 4.5, 11.2};
    case MachineClass::IV:
        return {2.8, 7.1, 18.0};
    case MachineClass::NotSet:
        break;
    }
    return {};
}

bool validLimits(const Limits &l)
{
    // Infinite boundaries would pass the ordering tests, so finiteness is checked on its own.
    return std::isfinite(l.ab) && std::isfinite(l.bc) && std::isfinite(l.cd) && l.ab > 0 && l.ab < l.bc && l.bc < l.cd;
}

char zone(double v, const Limits &l)
{
    // The negated comparison also rejects NaN, which a plain v < 0 would let fall through to zone
    // 'D'.
    if (!validLimits(l) || !(v >= 0))
        return 0;
    if (v < l.ab)
        return 'A';
    if (v < l.bc)
        return 'B';
    // Example with class II (1.12/2.8/7.1): 3.29 mm/s is not below 2.8 but is below 7.1, so 'C';
    // exactly 7.1 is already 'D'.
    return v < l.cd ? 'C' : 'D';
}

int stateOfZone(char z)
{
    switch (z) {
    case 'A':
    case 'B':
        return 1;
    case 'C':
        return 2;
    case 'D':
        return 3;
    default:
        return 0;
    }
}

double bandVelocityRms(const DecodedMeasurement &m, double fromHz, double toHz)
{
    // An envelope spectrum holds the demodulated signal, no vibration velocity.
    if (m.type != MeasurementType::Fft || m.isTemplate || !m.calculated || m.integrator.isEnvelope())
        return -1;
    const QVector<double> &v = m.y[1];
    double sum = 0;
    int lines = 0;
    // Only indices present in both the level and frequency vectors count, and the band includes
    // both of its ends.
    for (qsizetype i = 0; i < v.size() && i < m.x.size(); ++i)
        if (m.x[i] >= fromHz && m.x[i] <= toHz) {
            sum += v[i] * v[i];
            ++lines;
        }
    // This is the root of the summed squares, not of their mean: lines of 2 and 3 mm/s give
    // sqrt(13) ≈ 3.61 mm/s.
    return lines > 0 ? std::sqrt(sum) : -1;
}

LimitTable defaultLimitTable()
{
    LimitTable t;
    for (int c = 1; c <= 4; ++c)
        t.classes[c - 1] = defaultLimits(MachineClass(c));
    return t;
}

QString limitsText(const LimitTable &table)
{
    QStringList classes;
    for (const Limits &l : table.classes)
        classes << QStringLiteral("%1/%2/%3").arg(l.ab).arg(l.bc).arg(l.cd);
    return classes.join(QLatin1Char(';'));
}

bool parseLimits(const QString &text, LimitTable *table)
{
    const QStringList classes = text.split(QLatin1Char(';'));
    if (classes.size() != 4)
        return false;
    // Parsing into a local table leaves *table untouched when a later class fails.
    LimitTable read;
    for (int c = 0; c < 4; ++c) {
        const QStringList parts = classes[c].split(QLatin1Char('/'));
        if (parts.size() != 3)
            return false;
        double v[3];
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            v[i] = parts[i].trimmed().toDouble(&ok);
            if (!ok)
                return false;
        }
        read.classes[c] = {v[0], v[1], v[2]};
        if (!validLimits(read.classes[c]))
            return false;
    }
    *table = read;
    return true;
}

LimitTable limitsOfSettings(const QString &text)
{
    LimitTable t = defaultLimitTable();
    // The result is ignored on purpose: when parsing fails, parseLimits leaves t at the defaults.
    parseLimits(text, &t);
    return t;
}

QString className(MachineClass c)
{
    switch (c) {
    case MachineClass::I:
        return QStringLiteral("I");
    case MachineClass::II:
        return QStringLiteral("II");
    case MachineClass::III:
        return QStringLiteral("III");
    case MachineClass::IV:
        return QStringLiteral("IV");
    case MachineClass::NotSet:
        break;
    }
    return QString();
}

MachineClass classFromName(const QString &name)
{
    // Trimming and upper-casing accept spellings such as " ii "; an empty text matches no class
    // name.
    const QString n = name.trimmed().toUpper();
    for (const MachineClass c : {MachineClass::I, MachineClass::II, MachineClass::III, MachineClass::IV})
        if (n == className(c))
            return c;
    return MachineClass::NotSet;
}

} // namespace VibrationSeverity

QString VibrationSeverity::describe(const DecodedMeasurement &m, MachineClass machineClass, const LimitTable &table)
{
    if (machineClass == MachineClass::NotSet)
        return QString();
    const double rms = bandVelocityRms(m);
    // A negative rms marks a spectrum that gets no verdict, so zoning is skipped.
    const char z = rms < 0 ? 0 : zone(rms, table.of(machineClass));
    if (!z)
        return QString();
    return QCoreApplication::translate("VibrationSeverity", "%1 (class %2, %3 mm/s)")
        .arg(QString(QLatin1Char(z)), className(machineClass), QString::number(rms, 'f', 2));
}

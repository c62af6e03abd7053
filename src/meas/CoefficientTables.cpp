/*
 * Keeps the process-wide coefficient tables for decibel conversion, the correction coefficient and
 * the low-frequency limits, and moves them to and from the "Coefficients" section of the settings
 * file. Zero levels and decibel factors are kept per unit 0 to 2 as value lists with a 1-based
 * current index. processTables holds the single instance, which starts from the defaults.
 * LoadCoefficients, SetCoefficients and freeCoefficients replace it, while currentCoefficients and
 * the free conversion functions read it. ensureDefaultCoefficients adds only the keys that are
 * missing from the file.
 */
#include "meas/CoefficientTables.h"

#include "base/HomeFolder.h"
#include "base/IniFile.h"

#include <cmath>

namespace {

const QString kSection = QStringLiteral("Coefficients");

// key("ZLCounts", 1) gives "ZLCounts1" and valueKey("ZLValues", 0, 3) gives "ZLValues03". Count
// and current keys number the unit from 1, while value keys number it from 0.
QString key(const char *name, int n) { return QString::fromLatin1(name) + QString::number(n); }
QString valueKey(const char *name, int u, int k)
{
    return QString::fromLatin1(name) + QString::number(u) + QString::number(k);
}

void readList(const IniFile &ini, const char *counts, const char *current, const char *values, int u,
              CoefficientTables::List &list)
{
    const int n = ini.readInt(kSection, key(counts, u + 1), 0);
    list.current = ini.readInt(kSection, key(current, u + 1), 0);
    list.values.clear();
    // A missing count gives an empty list, and at most 1000 values are read.
    for (int k = 1; k <= n && k <= 1000; ++k)
        list.values.append(ini.readFloat(kSection, valueKey(values, u, k), 0.0));
}

void writeList(IniFile &ini, const char *counts, const char *current, const char *values, int u,
               const CoefficientTables::List &list)
{
    // The count comes from the list's actual size; current is written unchanged, even if it points
    // past the list.
    ini.writeInt(kSection, key(counts, u + 1), int(list.values.size()));
    ini.writeInt(kSection, key(current, u + 1), list.current);
    for (int k = 1; k <= list.values.size(); ++k)
        ini.writeFloat(kSection, valueKey(values, u, k), list.values[k - 1]);
}

CoefficientTables &processTables()
{
    // Built from the defaults on first use, so the tables are usable before LoadCoefficients runs.
    static CoefficientTables tables = CoefficientTables::defaults();
    return tables;
}

} // namespace

double CoefficientTables::List::currentValue() const
{
    // current is 1-based, so 0 or any index past the list gives 0.
    return (current >= 1 && current <= values.size()) ? values[current - 1] : 0.0;
}

CoefficientTables CoefficientTables::defaults()
{
    CoefficientTables t;
    const double zl[3] = {0.0003136, 0.00005, 0.0001};
    const double dc[3] = {20, 20, 10};
    for (int u = 0; u < 3; ++u) {
        // Each unit gets a one-value list selected as current, for example 0.0003136 and 20 for
        // unit 0.
        t.zeroLevels[u].values = {zl[u]};
        t.zeroLevels[u].current = 1;
        t.decibelFactors[u].values = {dc[u]};
        t.decibelFactors[u].current = 1;
    }
    t.ccLimits = {20, 40};
    t.ccCoefficients = {0.1, 1};
    t.lowFreqLevel[0] = 2;
    t.lowFreqLevel[1] = 10;
    return t;
}

CoefficientTables CoefficientTables::fromIni(const IniFile &ini)
{
    CoefficientTables t;
    for (int u = 0; u < 3; ++u) {
        readList(ini, "ZLCounts", "ZLCurrent", "ZLValues", u, t.zeroLevels[u]);
        readList(ini, "DCCounts", "DCCurrent", "DCValues", u, t.decibelFactors[u]);
    }
    const int cc = ini.readInt(kSection, QStringLiteral("CCCount"), 0);
    // Limits and coefficients are read as pairs, at most 1000 of them.
    for (int k = 1; k <= cc && k <= 1000; ++k) {
        t.ccLimits.append(ini.readFloat(kSection, key("CCLimits", k), 0.0));
        t.ccCoefficients.append(ini.readFloat(kSection, key("CCCoefficients", k), 0.0));
    }
    t.lowFreqLevel[0] = ini.readFloat(kSection, QStringLiteral("LowFreqLevel1"), 0.0);
    t.lowFreqLevel[1] = ini.readFloat(kSection, QStringLiteral("LowFreqLevel2"), 0.0);
    return t;
}

void CoefficientTables::writeTo(IniFile &ini) const
{
    for (int u = 0; u < 3; ++u) {
        writeList(ini, "ZLCounts", "ZLCurrent", "ZLValues", u, zeroLevels[u]);
        writeList(ini, "DCCounts", "DCCurrent", "DCValues", u, decibelFactors[u]);
    }
    // Only as many pairs as both lists hold are written, so CCCount always matches the written
    // keys.
    const int cc = int(qMin(ccLimits.size(), ccCoefficients.size()));
    ini.writeInt(kSection, QStringLiteral("CCCount"), cc);
    for (int k = 1; k <= cc; ++k) {
        ini.writeFloat(kSection, key("CCLimits", k), ccLimits[k - 1]);
        ini.writeFloat(kSection, key("CCCoefficients", k), ccCoefficients[k - 1]);
    }
    ini.writeFloat(kSection, QStringLiteral("LowFreqLevel1"), lowFreqLevel[0]);
    ini.writeFloat(kSection, QStringLiteral("LowFreqLevel2"), lowFreqLevel[1]);
}

bool CoefficientTables::writeMissingDefaults(IniFile &ini)
{
    const CoefficientTables d = defaults();
    bool wrote = false;
    // Each block is judged by its first key. A block that is partly present is left as it stands.
    if (!ini.contains(kSection, QStringLiteral("ZLCounts1"))) {
        for (int u = 0; u < 3; ++u)
            writeList(ini, "ZLCounts", "ZLCurrent", "ZLValues", u, d.zeroLevels[u]);
        wrote = true;
    }
    if (!ini.contains(kSection, QStringLiteral("DCCounts1"))) {
        for (int u = 0; u < 3; ++u)
            writeList(ini, "DCCounts", "DCCurrent", "DCValues", u, d.decibelFactors[u]);
        wrote = true;
    }
    if (!ini.contains(kSection, QStringLiteral("CCCount"))) {
        ini.writeInt(kSection, QStringLiteral("CCCount"), int(d.ccLimits.size()));
        for (int k = 1; k <= d.ccLimits.size(); ++k) {
            ini.writeFloat(kSection, key("CCLimits", k), d.ccLimits[k - 1]);
            ini.writeFloat(kSection, key("CCCoefficients", k), d.ccCoefficients[k - 1]);
        }
        wrote = true;
    }
    for (int i = 0; i < 2; ++i) {
        const QString k = key("LowFreqLevel", i + 1);
        if (!ini.contains(kSection, k)) {
            ini.writeFloat(kSection, k, d.lowFreqLevel[i]);
            wrote = true;
        }
    }
    return wrote;
}

// Units outside 0 to 2 give 0.
double CoefficientTables::zeroLevel(int u) const { return (u >= 0 && u < 3) ? zeroLevels[u].currentValue() : 0.0; }
double CoefficientTables::decibelFactor(int u) const
{
    return (u >= 0 && u < 3) ? decibelFactors[u].currentValue() : 0.0;
}

double CoefficientTables::toDecibel(int u, double x) const
{
    const double zl = zeroLevel(u);
    // A zero level of 0 would divide by zero, so the result is 0 dB.
    if (zl == 0.0)
        return 0.0;
    const double ratio = x / zl;
    // A zero, negative or non-finite ratio has no logarithm: such values show as 0 dB.
    if (!(ratio > 0.0) || !std::isfinite(ratio))
        return 0.0;
    // With unit 1's defaults (0.00005 and 20), x = 0.0005 gives a ratio of 10 and so 20 dB.
    return decibelFactor(u) * std::log10(ratio);
}

double CoefficientTables::fromDecibel(int u, double y) const
{
    const double dc = decibelFactor(u);
    // With a factor of 0 the value is returned unchanged. Otherwise, for unit 1's defaults, y = 20
    // gives 0.00005 × 10¹ = 0.0005, the inverse of toDecibel.
    if (dc == 0.0)
        return y;
    return zeroLevel(u) * std::pow(10.0, y / dc);
}

double CoefficientTables::correctionCoefficient(double x) const
{
    if (ccLimits.size() < 2 || ccCoefficients.size() < 2)
        return 0.0;
    // Only the first two pairs are used. Below l1 the result is c1, from l2 up it is c2, and in
    // between it rises with the fourth power.
    const double l1 = ccLimits[0], l2 = ccLimits[1], c1 = ccCoefficients[0], c2 = ccCoefficients[1];
    if (x <= l1)
        return c1;
    if (x < l2) {
        const double span = std::pow(l2 - l1, 4);
        // With the defaults 20/40 and 0.1/1, x = 30 gives (10/20)⁴ = 0.0625, so 0.1 + 0.0625 × 0.9
        // = 0.15625.
        return span == 0.0 ? c2 : c1 + (std::pow(x - l1, 4) / span) * (c2 - c1);
    }
    return c2;
}

// Any nonzero high-pass code selects the second level.
double CoefficientTables::lowFrequencyLimit(int highPassCode) const { return lowFreqLevel[highPassCode ? 1 : 0]; }

const CoefficientTables &currentCoefficients() { return processTables(); }

void LoadCoefficients()
{
    const IniFile ini(HomeFolder::settingsFile());
    // Keys missing from the file read as 0 or as empty lists, not as defaults.
    processTables() = CoefficientTables::fromIni(ini);
}

void freeCoefficients() { processTables() = CoefficientTables::defaults(); }

void SetCoefficients(const CoefficientTables &tables) { processTables() = tables; }

bool ensureDefaultCoefficients(QString *error)
{
    IniFile ini(HomeFolder::settingsFile());
    // When nothing was missing the file is not saved and the result is true; otherwise the result
    // is that of ini.save, which may fill error.
    if (!CoefficientTables::writeMissingDefaults(ini))
        return true;
    return ini.save(error);
}

double ToDecibel(int u, double x) { return currentCoefficients().toDecibel(u, x); }
double FromDecibel(int u, double y) { return currentCoefficients().fromDecibel(u, y); }
double CorrectionCoefficient(double x) { return currentCoefficients().correctionCoefficient(x); }

#pragma once

#include <QString>

struct DecodedMeasurement;

// Overall severity limits that need no mask: the velocity RMS of an FFT spectrum over
// 10-1000 Hz against the zone boundaries A/B, B/C and C/D of the general vibration-severity
// chart for the four machine classes (I small machines ... IV large machines on soft
// foundations). Zones A and B are acceptable (state 1), C a warning (2), D an alarm (3).
namespace VibrationSeverity {

enum class MachineClass { NotSet = 0, I = 1, II = 2, III = 3, IV = 4 };

// The boundaries in mm/s, each above the one before.
struct Limits {
    double ab = 0;
    double bc = 0;
    double cd = 0;
};

// The chart's boundaries: I 0.71/1.8/4.5, II 1.12/2.8/7.1, III 1.8/4.5/11.2,
// IV 2.8/7.1/18 mm/s; all zero for NotSet.
Limits defaultLimits(MachineClass machineClass);

// Whether limits may be used: positive and strictly increasing (A/B < B/C < C/D). The
// settings refuse others.
bool validLimits(const Limits &limits);

// 'A' below A/B, 'B' from A/B to below B/C, 'C' from B/C to below C/D, 'D' from C/D on;
// 0 for invalid limits or a negative value.
char zone(double velocityRms, const Limits &limits);
// The alarm state of a zone: A and B 1, C 2, D 3, 0 for none.
int stateOfZone(char zone);

// The velocity RMS of a calculated FFT spectrum over the lines from 10 to 1000 Hz that it
// covers (every line's level squared and summed); -1 when it is no calculated FFT spectrum,
// an envelope spectrum, or no line lies in that band.
double bandVelocityRms(const DecodedMeasurement &m, double fromHz = 10, double toHz = 1000);

// The boundaries of the four classes as the settings keep them: "a/b/c;a/b/c;a/b/c;a/b/c"
// in the C locale, classes I to IV.
struct LimitTable {
    Limits classes[4];
    const Limits &of(MachineClass c) const { return classes[qBound(1, int(c), 4) - 1]; }
};
LimitTable defaultLimitTable();
QString limitsText(const LimitTable &table);
// Reads such a text; false (table untouched) unless it holds four classes of three numbers
// whose limits are valid (validLimits).
bool parseLimits(const QString &text, LimitTable *table);
// The table of a settings text: the text's when it reads, else the chart's.
LimitTable limitsOfSettings(const QString &text);

// "C (class II, 3.29 mm/s)": the zone of a calculated FFT spectrum for a machine class;
// empty without a class or for a spectrum severity does not judge (envelope, no line in
// 10-1000 Hz).
QString describe(const DecodedMeasurement &m, MachineClass machineClass, const LimitTable &table);

// "I" ... "IV" and back; an empty or unknown text is NotSet.
QString className(MachineClass machineClass);
MachineClass classFromName(const QString &name);

} // namespace VibrationSeverity

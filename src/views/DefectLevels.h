#pragma once

#include <QString>

class DefectCalculator;
struct LevelType;

// The rules around the defect levels: the refined rotation frequency and how far a level
// is through its type's thresholds. (The initial level of a bearing measurement is
// SetupRules::bearingInitialLevel.)
namespace DefectLevels {

// The rotation speed in rpm within rpm -+ percent % at which the defect levels of all
// types sum highest, stepping r by one line width (X[f + 2] - X[f + 1], f the first valid
// line) from (100 - p) rpm / 6000 Hz up to (100 + p) rpm / 6000 Hz; a later r wins a tie.
// rpm itself when the measurement has too few lines or no line width, or when every sum is
// 0 (no bearing, no lines). The calculator's rotation frequency is put back afterwards.
double refinedRpm(DefectCalculator &calc, double rpm, double percent);

// The level as a percentage of the type's next threshold not yet reached (a threshold
// counts as reached at its value), or of Threshold 3 once all three are reached. The
// threshold it divides by is then above the level, so never 0; with Threshold 3 at 0 or
// below the percentage is 100.
double thresholdPercent(const LevelType &type, double level);

// The printed report's band of a level for a type with thresholds T1 < T2 < T3: 0 up to
// and with T1, 1 up to and with T2, 2 up to and with T3, 3 above; percent is how far the
// level went (L / T1, (L - T1) / (T2 - T1) in bands 1 and 2, (L - T2) / (100 - T2) above T3,
// rounded), and -1 when that divisor is 0.
struct ReportBand {
    int band = 0;
    int percent = -1;
};
ReportBand reportBand(const LevelType &type, double level);

// What the level of type i of the calculator says: the type's text of the range reached
// (range 0..3, by whichever rule the caller reads ranges), or, where the calculator cannot
// judge (DefectCalculator::judgement), why not: "no values" or "the formula gives no
// number" with the type's name. Never the text of a range for a level that means nothing.
struct Verdict {
    bool judged = true;
    QString text;
};
Verdict verdict(DefectCalculator &calc, int i, int range);

} // namespace DefectLevels

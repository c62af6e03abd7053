#pragma once

#include <QString>

class DefectCalculator;
struct LevelType;

// The rules around the defect levels: the refined rotation frequency and how far a level
// is through its type's thresholds. (The initial level of a bearing measurement is
// SetupRules::bearingInitialLevel.)
namespace DefectLevels {

// The rotation speed in rpm within rpm -+ percent % at which the defect levels of all
// types sum highest. The speeds tried run from (100 - p) rpm / 6000 Hz up to (100 + p) rpm
// / 6000 Hz in steps of a tenth of a line width (X[f + 2] - X[f + 1], f the first valid
// line), or finer so that at least 60 are tried. A speed scores by each harmonic of every
// type: the spectrum over the middle line (DefectCalculator::NoiseFloor times it), both
// interpolated between the lines around the harmonic, in decibels where above, so the
// answer falls between lines and noise does not move it; without a middle line, the
// harmonic's level interpolated between lines. A tie goes to the
// speed nearer rpm. rpm itself when the measurement has too few lines or no line width, or
// when no harmonic of the best speed scores MinimumEvidence (no bearing, no lines, or
// noise only: one line must stand 6 dB above the noise floor for a speed to be taken from
// the spectrum). The calculator's rotation frequency is put
// back afterwards.
constexpr double MinimumEvidence = 6;
double refinedRpm(DefectCalculator &calc, double rpm, double percent);

// The one percentage rule of the program: the level as a percentage of the type's next
// threshold not yet reached (a threshold counts as reached at its value, as in
// LevelType::range). That threshold is above the level, so never 0. Past the last
// threshold there is no next one: -1 (said in words by pastLastThreshold()).
double thresholdPercent(const LevelType &type, double level);
// The words for a level that reached all three thresholds.
QString pastLastThreshold();

// The printed report's band of a level: the range reached (LevelType::range) and the
// percentage of the next threshold (thresholdPercent, rounded); pastLast with percent -1
// once all three thresholds are reached.
struct ReportBand {
    int band = 0;
    int percent = -1;
    bool pastLast = false;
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

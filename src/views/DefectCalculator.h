#pragma once

#include "db/tree/LevelTypes.h"
#include "db/tree/LinearMask.h"
#include "meas/CoefficientTables.h"
#include "views/DefectFormula.h"

#include <QPointF>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

struct DecodedMeasurement;
class GraphSource;

// How strongly one FFT spectrum shows each defect type: every formula line becomes a
// frequency from the rotation frequency and the point's bearing (lines 1 to 5 of its
// linear mask), the spectrum is measured at that frequency and its harmonics, against the
// point's spectrum mask or, for an envelope spectrum and for a point without a spectrum
// mask, against the spectrum's middle line. Formulas
// are compiled once; their frequencies are recomputed when the rotation frequency, the
// measurement or the parameter changes.
class DefectCalculator
{
public:
    // A formula that does not compile: the type's lines from it on give no frequency.
    struct FormulaFault {
        int type;     // index in types()
        int line;     // index in the type's lines
        QString text; // for the user: type name, line and the evaluator's message
    };

    // The defect types with their formulas compiled. Calculators made from one share it
    // (and are used on one thread): compiling is the costly part of making a calculator.
    struct Compiled {
        QVector<LevelType> types;
        std::vector<std::vector<std::shared_ptr<const DefectFormula>>> formulas; // null: no frequency
        QVector<FormulaFault> faults;
    };
    // Compiles the types' formulas; a formula whose text reuse compiled is taken from there.
    static std::shared_ptr<const Compiled> compile(const QVector<LevelType> &defectTypes,
                                                   const Compiled *reuse = nullptr);

    explicit DefectCalculator(const QVector<LevelType> &defectTypes,
                              const CoefficientTables &coefficients = currentCoefficients());
    DefectCalculator(std::shared_ptr<const Compiled> compiled, const CoefficientTables &coefficients);

    // The measurement (kept by the caller while the calculator lives) and the parameter
    // (0 A, 1 V, 2 S). The middle line is made again with the fixed parameters.
    void setMeasurement(const DecodedMeasurement *m, int parameter);
    void setParameter(int parameter);
    const DecodedMeasurement *measurement() const { return m_measurement; }
    int parameter() const { return m_parameter; }
    // The point's spectrum mask for the parameter: (frequency, level), one point a line.
    void setSpectrumMask(const QVector<QPointF> &points) { m_mask = points; }
    // The point's linear mask; without one of at least five lines every frequency is 0.
    void setLinearMask(const std::optional<LinearMask> &mask);
    // Rotation frequency r in Hz.
    void setRotationFrequency(double hz);
    double rotationFrequency() const { return m_r; }
    // Point data from a graph source: r = TACHO / 60, the spectrum mask of the parameter
    // and the linear mask. Errors of the source throw OrvantaError.
    void loadPoint(GraphSource &source);

    int count() const { return int(m_compiled->types.size()); }
    const LevelType &type(int i) const { return m_compiled->types[i]; }
    const QVector<FormulaFault> &faults() const { return m_compiled->faults; }
    const QVector<double> &middleLine() const { return m_middle; }

    // The frequency of each formula line of type i in Hz; 0 for a line without one (no
    // linear mask, a faulty formula, a result that is not finite or not above 0).
    QVector<double> frequencies(int i);
    // The harmonics h f (h = 1 .. n) of every line of type i up to endHz: n = floor(endHz
    // / f), reduced to the line's harmonic limit when that is not 0 and smaller.
    QVector<double> harmonics(int i, double endHz);
    // The same with each frequency's harmonic number h.
    struct Harmonic {
        double hz;
        int h;
    };
    QVector<Harmonic> numberedHarmonics(int i, double endHz);
    // sqrt of the sum of squared line levels over those harmonics up to the end frequency.
    double defectLevel(int i);
    // Whether the level of type i can judge the spectrum at all: not when the spectrum has
    // no values for the parameter (none that is a number), nor when a line's formula gives
    // no number (a result that is not finite) for the bearing and rotation frequency. A
    // level of 0 then means nothing, not "no sign of the defect".
    enum class Judgement { Judged, NoValues, FormulaGivesNoNumber };
    Judgement judgement(int i);
    // Whether the spectrum has a value that is a number for the parameter on a line that
    // holds a stored value.
    bool hasValues() const;
    // How far above the middle line lines must stand before they count (a factor on the
    // middle line): three lines of noise stay below twice the smoothed background in all
    // but about one place in a hundred, so noise reads 0 and a tone n times the background
    // reads 70 log10(n / 2) K(L). See docs/DIAGNOSIS.md.
    static constexpr double NoiseFloor = 2;
    // The level at x Hz in percent 0..100, rounded to two decimals: against the mask,
    // (lines / mask - 1) 100; against the middle line, 70 log10(lines / (NoiseFloor middle))
    // K(L), lines and middle the root mean squares over the three lines around x.
    double lineLevel(double x) const;
    // The level at x Hz by estimation criterion: 0 as lineLevel; 1 the decibel difference
    // of the lines over their reference (the middle line as usesMiddleLine says, else the
    // mask point when it is below the lines), not capped; any other criterion 0.
    double criterionLevel(double x, int criterion) const;
    // Whether the levels are read against the middle line (an envelope spectrum, or no
    // spectrum mask) rather than the mask.
    bool usesMiddleLine() const;
    // The end frequency of the measurement (maximum frequency, else the last line's X).
    double endFrequency() const;

    // The bearing frequencies for a rotation frequency r and a linear mask's coded lines
    // 1 to 5 (outer race, inner race, rolling element, cage, rotation).
    static DefectFormula::Inputs inputs(double r, const LinearMask &mask);

private:
    void updateMeasurement();
    void computeFrequencies();

    std::shared_ptr<const Compiled> m_compiled;
    CoefficientTables m_coefficients;
    const DecodedMeasurement *m_measurement = nullptr;
    int m_parameter = 0;
    QVector<QPointF> m_mask;
    std::optional<LinearMask> m_linear;
    double m_r = 0;
    QVector<double> m_middle;
    double m_weight = 0; // K(L) of the envelope rule
    QVector<QVector<double>> m_frequencies;
    QVector<bool> m_noNumber; // per type: a line's formula gave a result that is not finite
    bool m_frequenciesValid = false;
};

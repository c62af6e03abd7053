// The shipped defect types on synthetic spectra made from a bearing's geometry, the running
// speed and noise: quiet on a healthy machine, the matching type on a fault.
#include "ReferenceData.h"
#include "db/tree/LevelTypes.h"
#include "db/tree/LinearMask.h"
#include "meas/DecodedMeasurement.h"
#include "views/DefectCalculator.h"
#include "views/DefectLevels.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

// A 6309-like deep groove ball bearing: 8 balls of 17.46 mm on a pitch of 72.4 mm.
constexpr int kBalls = 8;
constexpr double kBall = 17.46, kPitch = 72.4;
constexpr double kRpm = 1485;

struct Multiples {
    double outer, inner, ball, cage;
};
Multiples multiples()
{
    const double q = kBall / kPitch;
    return {kBalls / 2.0 * (1 - q), kBalls / 2.0 * (1 + q), kPitch / (2 * kBall) * (1 - q * q), 0.5 * (1 - q)};
}

LinearMask bearingMask()
{
    const Multiples k = multiples();
    LinearMask mask;
    mask.geometry.z = kBalls;
    for (double c : {k.outer, k.inner, k.ball, k.cage, 1.0})
        mask.lines << LinearMaskLine::make(QStringLiteral("line"), c, false, true);
    return mask;
}

QVector<LevelType> shippedTypes()
{
    QVector<LevelType> out;
    for (const ReferenceData::LevelType &r : ReferenceData::defectTypes(ReferenceData::Language::English)) {
        LevelType t;
        t.ltype = r.ltype;
        t.name = r.name;
        for (int i = 0; i < 3; ++i)
            t.dbm[i] = r.dbm[i];
        for (int i = 0; i < 4; ++i)
            t.dbmText[i] = r.dbmText[i];
        for (const ReferenceData::FormulaLine &l : r.lines)
            t.lines.append({l.name, l.formula, l.harmonics});
        out << t;
    }
    return out;
}

// A tone: its frequency in multiples of the true shaft speed and its amplitude in noise units.
struct Tone {
    double order;
    double amplitude;
};

enum class Kind { Envelope, Velocity };

// 400 lines; the envelope spectrum to 500 Hz (acceleration), the velocity spectrum to
// 1000 Hz. Rayleigh noise of sigma, tones leaking into their neighbours as through a Hann
// window, noise and tones adding in power.
DecodedMeasurement makeSpectrum(Kind kind, double sigma, unsigned seed, double trueRpm, const QVector<Tone> &tones)
{
    const int n = 400;
    const double end = kind == Kind::Envelope ? 500 : 1000;
    const double df = end / n;
    const int p = kind == Kind::Envelope ? 0 : 1;
    DecodedMeasurement m;
    m.type = MeasurementType::Fft;
    m.integrator = kind == Kind::Envelope ? Integrator::Envelope : Integrator::First;
    m.quantity = kind == Kind::Envelope ? Quantity::Acceleration : Quantity::Velocity;
    m.maxFrequency = end;
    m.count = n;
    m.x.resize(n);
    m.y[p].resize(n);
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0, 1);
    const double r = trueRpm / 60;
    double power = 0;
    for (int j = 0; j < n; ++j) {
        m.x[j] = (j + 1) * df;
        const double a = normal(random), b = normal(random);
        double y2 = sigma * sigma * (a * a + b * b) / 2;
        for (const Tone &t : tones) {
            const double delta = (m.x[j] - t.order * r) / df;
            if (std::abs(delta) >= 2)
                continue;
            const double sinc = delta == 0 ? 1 : std::sin(M_PI * delta) / (M_PI * delta);
            const double hann = std::abs(delta) == 1 ? 0.5 : sinc / (1 - delta * delta);
            const double v = t.amplitude * sigma * hann;
            y2 += v * v;
        }
        m.y[p][j] = std::sqrt(y2);
        power += y2;
    }
    m.rms[p] = std::sqrt(power / 1.5);
    return m;
}

// The tones of a fault of amplitude a (in noise units) by its kind.
enum class Fault { None, Outer, Inner, Ball, Cage, Imbalance, Misalignment };

QVector<Tone> faultTones(Fault f, double a)
{
    const Multiples k = multiples();
    QVector<Tone> t;
    switch (f) {
    case Fault::None:
        break;
    case Fault::Outer:
        for (int h = 1; h <= 4; ++h)
            t << Tone {h * k.outer, a / h};
        break;
    case Fault::Inner:
        for (int h = 1; h <= 3; ++h)
            t << Tone {h * k.inner, a / h} << Tone {h * k.inner - 1, a / (2 * h)}
              << Tone {h * k.inner + 1, a / (2 * h)};
        t << Tone {1, a / 3};
        break;
    case Fault::Ball:
        for (int h = 1; h <= 3; ++h)
            t << Tone {2 * h * k.ball, a / h} << Tone {2 * h * k.ball - k.cage, a / (2 * h)}
              << Tone {2 * h * k.ball + k.cage, a / (2 * h)};
        break;
    case Fault::Cage:
        for (int h = 1; h <= 3; ++h)
            t << Tone {h * k.cage, a / h};
        break;
    case Fault::Imbalance:
        t << Tone {1, a};
        break;
    case Fault::Misalignment:
        t << Tone {2, a} << Tone {1, a / 3};
        break;
    }
    return t;
}

const char *faultName(Fault f)
{
    switch (f) {
    case Fault::None:
        return "healthy";
    case Fault::Outer:
        return "outer race";
    case Fault::Inner:
        return "inner race";
    case Fault::Ball:
        return "ball";
    case Fault::Cage:
        return "cage";
    case Fault::Imbalance:
        return "imbalance";
    case Fault::Misalignment:
        return "misalignment";
    }
    return "";
}

// The defect types (by LTYPE) that may speak for a fault, the first one being the type that
// names it.
QVector<int> matchingTypes(Fault f)
{
    switch (f) {
    case Fault::None:
        return {};
    case Fault::Outer:
        return {-5, -4, -2};
    case Fault::Inner:
        return {-7, -6, -3};
    case Fault::Ball:
        return {-9, -8};
    case Fault::Cage:
        return {-10, -8};
    case Fault::Imbalance:
        return {-3};
    case Fault::Misalignment:
        return {-1, -3};
    }
    return {};
}

struct Case {
    Fault fault;
    Kind kind;
    double sigma;
    unsigned seed;
    double amplitude;  // of the fault's first tone, in noise units
    double speedError; // true speed over the tachometer speed - 1
    int minRange;      // the naming type reaches at least this range
};

} // namespace

TEST(DefectDiagnosis, ShippedTypesOnSyntheticSpectra)
{
    QVector<Case> cases;
    // Healthy: noise only, several seeds and levels, both kinds of spectrum.
    for (double sigma : {0.0005, 0.02})
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u})
            cases << Case {Fault::None, Kind::Envelope, sigma, seed, 0, 0, 0};
    for (unsigned seed : {1u, 2u, 3u})
        cases << Case {Fault::None, Kind::Velocity, 0.05, seed, 0, 0, 0};
    // Bearing faults of growing amplitude in the envelope spectrum.
    for (Fault f : {Fault::Outer, Fault::Inner, Fault::Ball, Fault::Cage}) {
        cases << Case {f, Kind::Envelope, 0.02, 11, 6, 0, 1};
        cases << Case {f, Kind::Envelope, 0.02, 12, 12, 0, 2};
        cases << Case {f, Kind::Envelope, 0.02, 13, 30, 0, 3};
    }
    // Shaft tones in the velocity spectrum.
    // Shaft tones in the velocity spectrum: a running machine always shows some, so they
    // speak from some 40 times the noise on; a line's level tops out near 90, so the third
    // threshold needs a tone on a line.
    for (Fault f : {Fault::Imbalance, Fault::Misalignment}) {
        cases << Case {f, Kind::Velocity, 0.05, 21, 20, 0, 0};
        cases << Case {f, Kind::Velocity, 0.05, 22, 45, 0, 1};
        cases << Case {f, Kind::Velocity, 0.05, 23, 70, 0, 2};
        cases << Case {f, Kind::Velocity, 0.05, 24, 150, 0, 2};
    }
    // The running speed off the tachometer's within the +-3 % search.
    for (double e : {-0.03, -0.02, 0.015, 0.03}) {
        cases << Case {Fault::Outer, Kind::Envelope, 0.02, 31, 8, e, 2};
        cases << Case {Fault::Inner, Kind::Envelope, 0.02, 32, 8, e, 2};
    }
    cases << Case {Fault::Imbalance, Kind::Velocity, 0.05, 33, 70, -0.025, 2};

    const auto compiled = DefectCalculator::compile(shippedTypes());
    int failures = 0;
    std::printf("%-12s %-8s %6s %4s %5s %6s %8s | %s\n", "fault", "spectrum", "sigma", "seed", "ampl", "speed",
                "refined", "types at range >= 1 (LTYPE:level/range), naming type's level");
    for (const Case &c : cases) {
        const DecodedMeasurement m =
            makeSpectrum(c.kind, c.sigma, c.seed, kRpm * (1 + c.speedError), faultTones(c.fault, c.amplitude));
        DefectCalculator calc(compiled, currentCoefficients());
        calc.setMeasurement(&m, c.kind == Kind::Envelope ? 0 : 1);
        calc.setLinearMask(bearingMask());
        const double refined = DefectLevels::refinedRpm(calc, kRpm, 3);
        calc.setRotationFrequency(refined / 60);
        const QVector<int> matching = matchingTypes(c.fault);
        QString speaking;
        bool ok = true;
        int namingRange = 0, topRange = 0; // top: of the types outside the fault's family
        double topLevel = 0;
        double namingLevel = 0;
        for (int i = 0; i < calc.count(); ++i) {
            const LevelType &t = calc.type(i);
            const double level = calc.defectLevel(i);
            const int range = t.range(level);
            if (!matching.isEmpty() && t.ltype == matching.first()) {
                namingRange = range;
                namingLevel = level;
            }
            if (range == 0)
                continue;
            speaking += QStringLiteral(" %1:%2/%3").arg(t.ltype).arg(level, 0, 'f', 1).arg(range);
            if (!matching.contains(t.ltype) && std::make_pair(range, level) > std::make_pair(topRange, topLevel)) {
                topRange = range;
                topLevel = level;
            }
        }
        // Healthy: nothing speaks. A fault: the naming type reaches its range, and every type
        // of another family stays below it: in range, or, where one of its lines lies within
        // a line of the fault's (the inner race's lower sideband and twice the ball spin of
        // this bearing), in level within the same range.
        if (c.fault == Fault::None
                ? topRange > 0
                : namingRange < c.minRange
                      || std::make_pair(topRange, topLevel) >= std::make_pair(namingRange, namingLevel))
            ok = false;
        std::printf("%-12s %-8s %6.4f %4u %5.1f %+5.1f%% %8.1f | %s%s  [%s%.1f/%d] %s\n", faultName(c.fault),
                    c.kind == Kind::Envelope ? "envelope" : "velocity", c.sigma, c.seed, c.amplitude,
                    c.speedError * 100, refined, speaking.isEmpty() ? " (none)" : "", qPrintable(speaking),
                    matching.isEmpty() ? "" : qPrintable(QString::number(matching.first()) + QLatin1Char(':')),
                    namingLevel, namingRange, ok ? "ok" : "FAILS");
        if (!ok)
            ++failures;
    }
    EXPECT_EQ(failures, 0) << "cases failing of " << cases.size();
}

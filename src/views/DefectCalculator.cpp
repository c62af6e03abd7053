#include "views/DefectCalculator.h"

#include "base/OrvantaError.h"
#include "meas/DecodedMeasurement.h"
#include "views/GraphMath.h"
#include "views/GraphSource.h"
#include "views/MiddleLine.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <climits>
#include <cmath>

std::shared_ptr<const DefectCalculator::Compiled> DefectCalculator::compile(const QVector<LevelType> &defectTypes,
                                                                            const Compiled *reuse)
{
    // Compiled formulas by text (an evaluation sets all its inputs, so lines may share one).
    QHash<QString, std::shared_ptr<const DefectFormula>> known;
    if (reuse)
        for (int i = 0; i < reuse->types.size(); ++i)
            for (qsizetype j = 0; j < qsizetype(reuse->formulas[i].size()); ++j)
                if (reuse->formulas[i][j])
                    known.insert(reuse->types[i].lines[j].formula, reuse->formulas[i][j]);
    auto c = std::make_shared<Compiled>();
    c->types = defectTypes;
    c->formulas.resize(defectTypes.size());
    for (int i = 0; i < defectTypes.size(); ++i) {
        const LevelType &t = defectTypes[i];
        c->formulas[i].resize(t.lines.size());
        for (int j = 0; j < t.lines.size(); ++j) {
            if (const auto found = known.constFind(t.lines[j].formula); found != known.constEnd()) {
                c->formulas[i][j] = *found;
                continue;
            }
            try {
                c->formulas[i][j] = std::make_shared<const DefectFormula>(t.lines[j].formula);
                known.insert(t.lines[j].formula, c->formulas[i][j]);
            } catch (const FormatError &e) {
                c->faults.append({i, j,
                                  QCoreApplication::translate("DefectCalculator",
                                                              "Defect type \"%1\", line %2 \"%3\": the formula \"%4\" "
                                                              "cannot be evaluated: %5")
                                      .arg(t.name)
                                      .arg(j + 1)
                                      .arg(t.lines[j].name, t.lines[j].formula, e.message())});
                break; // nothing further for this type
            }
        }
    }
    return c;
}

DefectCalculator::DefectCalculator(const QVector<LevelType> &defectTypes, const CoefficientTables &coefficients)
    : DefectCalculator(compile(defectTypes), coefficients)
{}

DefectCalculator::DefectCalculator(std::shared_ptr<const Compiled> compiled, const CoefficientTables &coefficients)
    : m_compiled(std::move(compiled)), m_coefficients(coefficients)
{}

void DefectCalculator::setMeasurement(const DecodedMeasurement *m, int parameter)
{
    m_measurement = m;
    m_parameter = qBound(0, parameter, 2);
    updateMeasurement();
}

void DefectCalculator::setParameter(int parameter)
{
    parameter = qBound(0, parameter, 2);
    if (parameter == m_parameter)
        return;
    m_parameter = parameter;
    updateMeasurement();
}

void DefectCalculator::updateMeasurement()
{
    m_middle.clear();
    m_weight = 0;
    m_frequenciesValid = false;
    if (!m_measurement)
        return;
    // Every FFT spectrum gets its middle line: an envelope spectrum is always read against
    // it, any other spectrum when the point has no spectrum mask.
    if (m_measurement->type == MeasurementType::Fft) {
        // The smoothing starts from the first valid line; one line of low noise there would
        // hold the middle line down over the lowest lines (where the cage and half-speed
        // lines lie) and raise their levels. It starts from the median of the first 16
        // valid lines instead.
        QVector<double> levels = m_measurement->y[m_parameter];
        const int first = GraphMath::firstLine(*m_measurement);
        if (first >= 0 && first < levels.size()) {
            QVector<double> start(levels.begin() + first, levels.begin() + qMin<qsizetype>(levels.size(), first + 16));
            std::nth_element(start.begin(), start.begin() + start.size() / 2, start.end());
            levels[first] = start[start.size() / 2];
        }
        m_middle = MiddleLine::compute(levels, first, MiddleLine::fixed());
    }
    const double overall = m_coefficients.toDecibel(m_parameter, m_measurement->rms[m_parameter]);
    m_weight = m_coefficients.correctionCoefficient(overall);
}

void DefectCalculator::setLinearMask(const std::optional<LinearMask> &mask)
{
    m_linear = mask;
    m_frequenciesValid = false;
}

void DefectCalculator::setRotationFrequency(double hz)
{
    if (hz == m_r)
        return;
    m_r = hz;
    m_frequenciesValid = false;
}

void DefectCalculator::loadPoint(GraphSource &source)
{
    setRotationFrequency(source.rpm() / 60);
    setSpectrumMask(source.spectrumMask(m_parameter));
    setLinearMask(source.linearMask());
}

DefectFormula::Inputs DefectCalculator::inputs(double r, const LinearMask &mask)
{
    // A line stored as harmonics (from 1000 on) still names its base coefficient.
    const auto k = [&](int line) { return double(mask.lines[line].coefficient()); };
    DefectFormula::Inputs in;
    in.outerRace = r * k(0);
    in.innerRace = r * k(1);
    in.rollingElement = r * k(2);
    in.cage = r * k(3);
    in.rotation = r * k(4);
    in.elements = mask.geometry.z;
    return in;
}

void DefectCalculator::computeFrequencies()
{
    if (m_frequenciesValid)
        return;
    m_frequencies.resize(m_compiled->types.size());
    m_noNumber.fill(false, m_compiled->types.size());
    const bool bearing = m_linear && m_linear->lines.size() >= 5;
    const DefectFormula::Inputs in = bearing ? inputs(m_r, *m_linear) : DefectFormula::Inputs();
    const auto &formulas = m_compiled->formulas;
    for (int i = 0; i < m_compiled->types.size(); ++i) {
        QVector<double> &f = m_frequencies[i];
        f.fill(0.0, qsizetype(formulas[i].size()));
        if (!bearing)
            continue;
        for (int j = 0; j < f.size(); ++j) {
            if (!formulas[i][j])
                break;
            const double hz = formulas[i][j]->frequency(in);
            f[j] = std::isfinite(hz) && hz > 0 ? hz : 0.0;
            if (!std::isfinite(hz))
                m_noNumber[i] = true;
        }
    }
    m_frequenciesValid = true;
}

QVector<double> DefectCalculator::frequencies(int i)
{
    computeFrequencies();
    return m_frequencies.value(i);
}

bool DefectCalculator::usesMiddleLine() const
{
    return m_measurement && !m_middle.isEmpty() && (MiddleLine::applies(*m_measurement) || m_mask.isEmpty());
}

double DefectCalculator::endFrequency() const
{
    if (!m_measurement)
        return 0;
    if (m_measurement->maxFrequency > 0)
        return m_measurement->maxFrequency;
    return m_measurement->x.isEmpty() ? 0 : m_measurement->x.last();
}

QVector<double> DefectCalculator::harmonics(int i, double endHz)
{
    QVector<double> out;
    for (const Harmonic &h : numberedHarmonics(i, endHz))
        out << h.hz;
    return out;
}

QVector<DefectCalculator::Harmonic> DefectCalculator::numberedHarmonics(int i, double endHz)
{
    QVector<Harmonic> out;
    computeFrequencies();
    if (i < 0 || i >= count())
        return out;
    const QVector<DefectFormulaLine> &lines = m_compiled->types[i].lines;
    const QVector<double> &f = m_frequencies[i];
    for (int j = 0; j < f.size(); ++j) {
        if (f[j] <= 0)
            continue;
        qint64 n = qint64(std::floor(endHz / f[j]));
        if (lines[j].harmonics != 0 && lines[j].harmonics < n)
            n = lines[j].harmonics;
        for (qint64 h = 1; h <= n; ++h)
            out << Harmonic {h * f[j], int(qMin<qint64>(h, INT_MAX))};
    }
    return out;
}

double DefectCalculator::defectLevel(int i)
{
    double s = 0;
    for (double hz : harmonics(i, endFrequency())) {
        const double a = lineLevel(hz);
        s += a * a;
    }
    return std::sqrt(s);
}

bool DefectCalculator::hasValues() const
{
    if (!m_measurement)
        return false;
    const DecodedMeasurement &m = *m_measurement;
    const QVector<double> &levels = m.y[m_parameter];
    qsizetype from = 0, to = qMin(m.x.size(), levels.size());
    // DATA shorter than the header announces: the lines it does not hold read as 0, so
    // only the lines from the first valid one up to the stored values count.
    if (m.hasIssue(MeasIssue::DataShort)) {
        to = qMin<qsizetype>(to, qMin(m.count, m.storedDoubleCount()));
        from = qMin<qsizetype>(m.head.FirstLine, to);
    }
    return std::any_of(levels.begin() + from, levels.begin() + to, [](double v) { return std::isfinite(v); });
}

DefectCalculator::Judgement DefectCalculator::judgement(int i)
{
    if (!hasValues())
        return Judgement::NoValues;
    computeFrequencies();
    return m_noNumber.value(i) ? Judgement::FormulaGivesNoNumber : Judgement::Judged;
}

double DefectCalculator::lineLevel(double x) const { return criterionLevel(x, 0); }

double DefectCalculator::criterionLevel(double x, int criterion) const
{
    if (!m_measurement || (criterion != 0 && criterion != 1))
        return 0;
    const QVector<double> &xs = m_measurement->x;
    const QVector<double> &levels = m_measurement->y[m_parameter];
    const qsizetype n = qMin(xs.size(), levels.size());
    if (n == 0)
        return 0;
    // b: the line (from 1) nearest x, so that the three lines are centred on the frequency
    // (the first line at or above x would shift them a line up for x just above a line).
    qsizetype above = std::lower_bound(xs.begin(), xs.begin() + n, x) - xs.begin();
    if (above == n || (above > 0 && x - xs[above - 1] < xs[above] - x))
        --above;
    const qsizetype b = qBound<qsizetype>(1, above + 1, n);
    double t = 0, m = 0;
    for (qsizetype line = b - 1; line <= b + 1; ++line) {
        if (line < 1 || line > n)
            continue;
        t += levels[line - 1] * levels[line - 1];
        const double mid = m_middle.value(line - 1);
        m += mid * mid;
    }
    // The reference: the middle line for an envelope spectrum and for a spectrum whose
    // point has no spectrum mask, else the mask (a mask point of level 0 counts as no point).
    const bool envelope = usesMiddleLine();
    const double mask = !envelope && b - 1 < m_mask.size() ? m_mask[b - 1].y() : 0;
    const bool maskBelow = mask != 0 && mask < std::sqrt(t);
    double a = 0;
    if (criterion == 1) {
        const double reference = envelope ? std::sqrt(m) : maskBelow ? mask : std::sqrt(t);
        a = m_coefficients.toDecibel(m_parameter, std::sqrt(t)) - m_coefficients.toDecibel(m_parameter, reference);
        a = std::nearbyint(a * 100) / 100;
        return std::isfinite(a) ? qMax(0.0, a) : 0.0;
    }
    if (envelope) {
        if (std::sqrt(t) * std::sqrt(m) > 0)
            a = 70 * std::log10(std::sqrt(t) / (NoiseFloor * std::sqrt(m))) * m_weight;
    } else if (maskBelow) {
        a = (std::sqrt(t) / mask - 1) * 100;
    }
    a = std::nearbyint(a * 100) / 100;
    return qBound(0.0, std::isfinite(a) ? a : 0.0, 100.0);
}

/*
 * Turns a decoded measurement's stored values into displayable results: the X axis, up to three
 * quantity curves (acceleration, velocity, displacement in slots 0 to 2) and their overall levels
 * and extremes. computeMeasurementValues is the entry point. Records whose values are not yet
 * stored as doubles first go through convertRawOnImport, which scales the raw words with the
 * calibration record; calculateValues then clears all results and dispatches on the record type.
 * An FFT can additionally be folded into third-octave bands by fftToThirdOctave, and
 * averageSpectra merges compatible spectra into mean records.
 */
#include "meas/MeasCalculations.h"

#include "base/Texts.h"
#include "meas/LeBytes.h"
#include "meas/MeasurementDecoder.h"
#include "meas/Rounding.h"
#include "meas/ScaledWord.h"

#include <QHash>
#include <QtEndian>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cmath>
#include <limits>
#include <vector>

// The X values of a stored third-octave record, one per stored band, in the order
// calculateThirdOctave reads the 34 stored doubles.
const double ThirdOctaveBandCentres[34] = {4,    5,    6.3,  8,    10,   12.5, 16,   20,   25,   31.5, 40,  50,
                                           63,   80,   100,  125,  160,  200,  250,  315,  400,  500,  630, 800,
                                           1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000};

// The nominal series (IEC 61260); 315 Hz, not 320.
const double ThirdOctaveConversionCentres[39] = {
    1.6, 2,   2.5, 3.15, 4,   5,   6.3, 8,   10,   12.5, 16,   20,   25,   31.5, 40,   50,   63,   80,   100,  125,
    160, 200, 250, 315,  400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000};

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kSqrt2 = 1.4142135623730950488;
constexpr double kTwoSqrt2 = 2.82842712;

// Makes every calibration step with a zero factor give 0 instead of infinity or NaN. The
// zero-factor cases are reported separately through MeasIssue flags.
double safeDiv(double a, double b) { return b == 0.0 ? 0.0 : a / b; }

// An array of n doubles whose contents the caller writes in full (a spectrum's arrays are
// most of the work of showing it; clearing them first would double the memory traffic).
QVector<double> uninitializedDoubles(int n)
{
    // The data pointer is handed straight to QVector with its size already set, so no element is
    // constructed or zeroed. Every element must be written before it is read.
    QArrayDataPointer<double> d(QTypedArrayData<double>::allocate(n));
    if (n > 0)
        Q_CHECK_PTR(d.data());
    d.size = n;
    return QVector<double>(std::move(d));
}

// 1/i for every line index a record can have (line 0 gives 0: no integral at 0 Hz), so
// that integrating a spectrum needs no division per line.
const double *lineReciprocals()
{
    // Built once on first use; the initialisation of a function-local static is thread-safe in
    // C++11. Line indices passed to it must stay below 65536.
    static const std::vector<double> table = [] {
        std::vector<double> t(65536);
        t[0] = 0.0;
        for (std::size_t i = 1; i < t.size(); ++i)
            t[i] = 1.0 / double(i);
        return t;
    }();
    return table.data();
}

// Clears every result field so that a recalculation, or a copy made by fftToThirdOctave, starts
// with no values from an earlier run. It also drops any attached third-octave conversion.
void resetResults(DecodedMeasurement &m)
{
    m.calculated = false;
    m.x.clear();
    m.bands.clear();
    for (int u = 0; u < 3; ++u) {
        m.y[u].clear();
        m.rms[u] = m.minimum[u] = m.maximum[u] = 0;
    }
    m.xMin = m.xMax = 0;
    m.peakAcceleration = m.peakToPeakDisplacement = 0;
    m.waveMin = m.waveMax = m.wavePeakToPeak = 0;
    m.wavePeakToPeakText.clear();
    m.thirdOctave.reset();
    m.droppedBands = 0;
}

QByteArray doublesToBytes(const QVector<double> &v)
{
    QByteArray out;
    out.reserve(v.size() * 8);
    for (double d : v)
        LeBytes::appendF64(out, d);
    return out;
}

int roundedLines(int count) { return Rounding::spectrumLines(count); }

// Type 3 levels over bands FirstLine..end for quantity u.
void calculateThirdOctaveLevels(DecodedMeasurement &m)
{
    // An unknown quantity leaves all the results from resetResults untouched.
    if (!Quantities::isValid(m.quantity))
        return;
    const int u = Quantities::index(m.quantity);
    double sum = 0, mn = 0, mx = 0;
    bool first = true;
    // Bands below FirstLine are excluded. If FirstLine is past the last band, the loop does not
    // run and rms, minimum and maximum stay 0.
    for (int i = m.head.FirstLine; i < m.bands.size(); ++i) {
        const double v = m.bands[i];
        sum += v * v;
        if (first || v < mn)
            mn = v;
        if (first || v > mx)
            mx = v;
        first = false;
    }
    // The level is the root of the sum of squares over the bands, not of their mean, so it is the
    // overall level the bands make up together.
    m.rms[u] = std::sqrt(sum);
    m.minimum[u] = mn;
    m.maximum[u] = mx;
    if (u == 0)
        m.peakAcceleration = double(m.head.OverallLevel) * kSqrt2;
    else if (u == 2)
        m.peakToPeakDisplacement = kTwoSqrt2 * m.rms[u];
    if (!m.x.isEmpty()) {
        m.xMin = m.x.first();
        m.xMax = m.x.last();
    }
}

void calculateThirdOctave(DecodedMeasurement &m)
{
    // Always exactly 34 bands, however many values the record announces.
    m.bands.resize(34);
    for (int i = 0; i < 34; ++i)
        m.bands[i] = m.storedDouble(i);
    m.x = QVector<double>(ThirdOctaveBandCentres, ThirdOctaveBandCentres + 34);
    calculateThirdOctaveLevels(m);
}

// Sums of squares and extremes of the three quantities over a run of lines.
struct Lane {
    // Minima start at +infinity and maxima at -infinity, so the first add replaces them. A Lane
    // that never received a value still holds the infinities.
    double sa = 0, sv = 0, sd = 0;
    double mna = std::numeric_limits<double>::infinity(), mnv = mna, mnd = mna;
    double mxa = -std::numeric_limits<double>::infinity(), mxv = mxa, mxd = mxa;
    void add(double a, double v, double d)
    {
        sa += a * a;
        sv += v * v;
        sd += d * d;
        // The comparisons return the running value whenever one side is NaN, which is the same
        // result the SSE2 min/max instructions give with the operand order used in integrateLines.
        mna = a < mna ? a : mna;
        mnv = v < mnv ? v : mnv;
        mnd = d < mnd ? d : mnd;
        mxa = a > mxa ? a : mxa;
        mxv = v > mxv ? v : mxv;
        mxd = d > mxd ? d : mxd;
    }
    void merge(const Lane &o)
    {
        sa += o.sa;
        sv += o.sv;
        sd += o.sd;
        mna = std::min(mna, o.mna);
        mnv = std::min(mnv, o.mnv);
        mnd = std::min(mnd, o.mnd);
        mxa = std::max(mxa, o.mxa);
        mxv = std::max(mxv, o.mxv);
        mxd = std::max(mxd, o.mxd);
    }
};

// Line i of a spectrum whose stored values are of integrator state State (0 acceleration,
// 1 velocity, 2 displacement). With omega = 2 pi i delta, 1/omega = (1 / (2 pi delta)) *
// (1 / i); line 0 (0 Hz) has no integral, so what would divide by 0 stays 0.
template<int State>
inline void integrateLine(int i, double v, double omegaStep, double k, const double *recip, double &a, double &vel,
                          double &d)
{
    if constexpr (State == 1) {
        const double omega = omegaStep * i;
        vel = v;
        a = omega * v / 1000.0;
        d = v * 1000.0 * (k * recip[i]);
    } else if constexpr (State == 2) {
        const double omega = omegaStep * i;
        d = v;
        vel = omega * v / 1000.0;
        a = omega * vel / 1000.0;
    } else {
        // Example for state 0 with delta = 1 Hz and line i = 2: inv = 1 / (2 pi * 2) ≈ 0.0796, so
        // v = 1 gives vel ≈ 79.6 and d ≈ 6333.
        const double inv = k * recip[i];
        a = v;
        vel = v * 1000.0 * inv;
        d = v * 1e6 * inv * inv;
    }
}

// One pass over the lines first..end-1: X, the three quantities and their levels (even and
// odd lines summed apart so that neighbouring lines are worked on side by side).
template<int State>
Lane integrateLines(const char *raw, int first, int end, double delta, double w, double *X, double *A, double *V,
                    double *D)
{
    // Each line's omega is made from omegaStep * i and each 1/omega from k * recip[i], so nothing
    // is divided per line except the fixed /1000.
    const double *recip = lineReciprocals();
    const double k = 1.0 / (kTwoPi * delta);
    const double omegaStep = kTwoPi * delta;
    Lane l0, l1;
    // The SSE2 block leaves i at the first line it did not handle. Its pair loop runs until fewer
    // than two lines remain, so the scalar pair loop below then does nothing and only a single odd
    // line is left for the tail.
    int i = first;
#if defined(__SSE2__) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // Two neighbouring lines per step in the two halves of SSE2 registers: the same
    // operations in the same order as the loop below, so results do not depend on it.
    if (end - first >= 2) {
        const __m128d wv = _mm_set1_pd(w), kv = _mm_set1_pd(k), dv = _mm_set1_pd(delta), stepv = _mm_set1_pd(omegaStep);
        const __m128d thousand = _mm_set1_pd(1000.0), million = _mm_set1_pd(1e6);
        __m128d sa = _mm_setzero_pd(), sv = sa, sd = sa;
        __m128d mna = _mm_set1_pd(std::numeric_limits<double>::infinity()), mnv = mna, mnd = mna;
        __m128d mxa = _mm_set1_pd(-std::numeric_limits<double>::infinity()), mxv = mxa, mxd = mxa;
        // _mm_set_pd takes the high lane first, so the low lane holds line first and the high lane
        // holds first + 1, matching l0 for even steps and l1 for odd ones.
        __m128d idx = _mm_set_pd(double(first + 1), double(first));
        const __m128d two = _mm_set1_pd(2.0);
        for (; i + 1 < end; i += 2) {
            // Reads lines i and i + 1 from raw as two doubles in one unaligned load. This path is
            // only compiled on little-endian hosts, where no byte swap is needed.
            const __m128d v = _mm_mul_pd(_mm_loadu_pd(reinterpret_cast<const double *>(raw + qsizetype(i) * 8)), wv);
            __m128d a, vel, d;
            if constexpr (State == 1) {
                const __m128d omega = _mm_mul_pd(stepv, idx);
                vel = v;
                a = _mm_div_pd(_mm_mul_pd(omega, v), thousand);
                d = _mm_mul_pd(_mm_mul_pd(v, thousand), _mm_mul_pd(kv, _mm_loadu_pd(recip + i)));
            } else if constexpr (State == 2) {
                const __m128d omega = _mm_mul_pd(stepv, idx);
                d = v;
                vel = _mm_div_pd(_mm_mul_pd(omega, v), thousand);
                a = _mm_div_pd(_mm_mul_pd(omega, vel), thousand);
            } else {
                const __m128d inv = _mm_mul_pd(kv, _mm_loadu_pd(recip + i));
                a = v;
                vel = _mm_mul_pd(_mm_mul_pd(v, thousand), inv);
                d = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(v, million), inv), inv);
            }
            _mm_storeu_pd(X + i, _mm_mul_pd(idx, dv));
            _mm_storeu_pd(A + i, a);
            _mm_storeu_pd(V + i, vel);
            _mm_storeu_pd(D + i, d);
            sa = _mm_add_pd(sa, _mm_mul_pd(a, a));
            sv = _mm_add_pd(sv, _mm_mul_pd(vel, vel));
            sd = _mm_add_pd(sd, _mm_mul_pd(d, d));
            mna = _mm_min_pd(a, mna);
            mnv = _mm_min_pd(vel, mnv);
            mnd = _mm_min_pd(d, mnd);
            mxa = _mm_max_pd(a, mxa);
            mxv = _mm_max_pd(vel, mxv);
            mxd = _mm_max_pd(d, mxd);
            idx = _mm_add_pd(idx, two);
        }
        // Low lanes go to l0 and high lanes to l1, the same split the scalar pair loop makes.
        const auto lo = [](__m128d x) { return _mm_cvtsd_f64(x); };
        const auto hi = [](__m128d x) { return _mm_cvtsd_f64(_mm_unpackhi_pd(x, x)); };
        l0.sa = lo(sa), l1.sa = hi(sa), l0.sv = lo(sv), l1.sv = hi(sv), l0.sd = lo(sd), l1.sd = hi(sd);
        l0.mna = lo(mna), l1.mna = hi(mna), l0.mnv = lo(mnv), l1.mnv = hi(mnv), l0.mnd = lo(mnd), l1.mnd = hi(mnd);
        l0.mxa = lo(mxa), l1.mxa = hi(mxa), l0.mxv = lo(mxv), l1.mxv = hi(mxv), l0.mxd = lo(mxd), l1.mxd = hi(mxd);
    }
#endif
    for (; i + 1 < end; i += 2) {
        double a0, v0, d0, a1, v1, d1;
        // raw is read at i * 8 for every line below end. The caller keeps end within the stored
        // doubles, so f64Unchecked needs no bounds check.
        integrateLine<State>(i, LeBytes::f64Unchecked(raw + qsizetype(i) * 8) * w, omegaStep, k, recip, a0, v0, d0);
        integrateLine<State>(i + 1, LeBytes::f64Unchecked(raw + qsizetype(i + 1) * 8) * w, omegaStep, k, recip, a1, v1,
                             d1);
        X[i] = i * delta;
        X[i + 1] = (i + 1) * delta;
        A[i] = a0;
        A[i + 1] = a1;
        V[i] = v0;
        V[i + 1] = v1;
        D[i] = d0;
        D[i + 1] = d1;
        l0.add(a0, v0, d0);
        l1.add(a1, v1, d1);
    }
    // An odd count leaves one line, which is added to l0 only.
    if (i < end) {
        double a, v, d;
        integrateLine<State>(i, LeBytes::f64Unchecked(raw + qsizetype(i) * 8) * w, omegaStep, k, recip, a, v, d);
        X[i] = i * delta;
        A[i] = a;
        V[i] = v;
        D[i] = d;
        l0.add(a, v, d);
    }
    l0.merge(l1);
    return l0;
}

void calculateFft(DecodedMeasurement &m, bool thirdOctave)
{
    const TFirstClusterRec &h = m.head;
    // With no known maximum frequency, nothing is computed and the arrays stay empty from
    // resetResults.
    if (m.maxFrequency <= 0) {
        m.issues |= MeasIssue::MaxFrequencyUnknown;
        return;
    }
    // The stored values are scaled by 0.7071 only for this one TriggerLevel value; for every other
    // value they are used as stored.
    const double w = (h.TriggerLevel == 11 * 256 + 3) ? 0.7071 : 1.0;
    const int n = roundedLines(m.count);
    if (n <= 0)
        return;
    double delta;
    // Example: a maxFrequency of 400 with n = 800 lines gives delta = 0.5 Hz per line. Otherwise
    // delta is derived from SamplePeriod, which must not be 0.
    if (h.explicitCount()) {
        delta = double(m.maxFrequency) / n;
    } else {
        if (h.SamplePeriod == 0) {
            m.issues |= MeasIssue::ZeroSamplePeriod;
            return;
        }
        delta = (390625.0 / h.SamplePeriod) / n;
    }
    // Every line from the first valid one is written below; only the lines before it need
    // zeros, so the arrays are not cleared as a whole first.
    m.x = uninitializedDoubles(n);
    for (int u = 0; u < 3; ++u)
        m.y[u] = uninitializedDoubles(n);
    // firstValid and first are the same value. Lines below it get zeros here, lines first..end-1
    // are written by integrateLines, and lines end..n-1 are written by the loop after it, so every
    // element of the uninitialised arrays is set.
    const int firstValid = qMin<int>(h.FirstLine, n);
    for (double *p : {m.x.data(), m.y[0].data(), m.y[1].data(), m.y[2].data()})
        std::fill(p, p + firstValid, 0.0);
    double *X = m.x.data(), *A = m.y[0].data(), *V = m.y[1].data(), *D = m.y[2].data();
    const int first = qMin<int>(h.FirstLine, n);
    // Only the amplitude half of the stored values belongs to the lines.
    const int stored = qMin(m.count, m.storedDoubleCount());
    const int last = qMin(n, stored);
    const char *raw = m.valueData();
    const Integrator state = m.integrator;
    // end never drops below first, so a record with fewer stored values than FirstLine gives an
    // empty run instead of a negative one.
    const int end = qMax(first, qMin(n, last));
    // from is one line below FirstLine, clamped to n. With FirstLine 0 it is 0, the same as first.
    const int from = h.FirstLine == 0 ? 0 : qMin<int>(h.FirstLine - 1, n);
    Lane acc;
    // The template argument picks the integration formula once for the whole run. Any integrator
    // other than First or Second is treated as state 0 (acceleration).
    if (state == Integrator::First)
        acc = integrateLines<1>(raw, first, end, delta, w, X, A, V, D);
    else if (state == Integrator::Second)
        acc = integrateLines<2>(raw, first, end, delta, w, X, A, V, D);
    else
        acc = integrateLines<0>(raw, first, end, delta, w, X, A, V, D);
    for (int i = end; i < n; ++i) {
        X[i] = i * delta;
        A[i] = V[i] = D[i] = 0.0;
    }
    // The overall levels run from one line before the first valid line; lines without
    // values (before the first, after the stored ones) count as 0.
    if (from < first || end < n || first >= end)
        acc.add(0, 0, 0);
    const double sums[3] = {acc.sa, acc.sv, acc.sd};
    const double mins[3] = {acc.mna, acc.mnv, acc.mnd}, maxs[3] = {acc.mxa, acc.mxv, acc.mxd};
    for (int u = 0; u < 3; ++u) {
        // If from lies past the last line, the extremes and the X range keep the 0 set by
        // resetResults.
        if (from < n) {
            m.minimum[u] = mins[u];
            m.maximum[u] = maxs[u];
        }
        m.rms[u] = std::sqrt(sums[u]);
    }
    if (from < n) {
        m.xMin = X[from];
        m.xMax = X[n - 1];
    }
    const Quantity u = m.quantity;
    // Records with an explicit count carry their own overall level, which replaces the computed
    // rms of the record's quantity; the other two slots keep their computed values.
    if (h.explicitCount()) {
        if (Quantities::isValid(u))
            m.rms[Quantities::index(u)] = double(h.OverallLevel);
        if (u == Quantity::Acceleration)
            m.peakAcceleration = double(h.OverallLevel) * kSqrt2;
        else if (u == Quantity::Displacement)
            m.peakToPeakDisplacement = h.Level;
    } else {
        const WindowConstants wc = WindowConstants::forWindow(m.window);
        const double g = m.koeffs.gain(h.AmpCode);
        // The record's peak Level is divided by the product of sensitivity, amplifier gain and
        // window constants. A zero factor gives 0 through safeDiv and is flagged here as well.
        const double divisor = m.sensitivity * (g / wc.d) * wc.c;
        if (m.sensitivity == 0.0)
            m.issues |= MeasIssue::ZeroSensitivity;
        if (g == 0.0)
            m.issues |= MeasIssue::ZeroGain;
        if (state == Integrator::Linear)
            m.peakAcceleration = safeDiv(h.Level, divisor * 241.5546875);
        else if (state == Integrator::Second)
            m.peakToPeakDisplacement = safeDiv(h.Level, divisor);
    }
    if (thirdOctave)
        m.thirdOctave = std::make_shared<DecodedMeasurement>(fftToThirdOctave(m));
}

void calculateSignal(DecodedMeasurement &m)
{
    const TFirstClusterRec &h = m.head;
    TKoeffsRec &k = m.koeffs;
    const int announced = qMax(0, m.count);
    // X is time in seconds: the file's sampling interval (ms) or SamplePeriod (us).
    double spacing;
    // The interval at byte 77 of the calibration record is in milliseconds and is used only when
    // it is non-zero, finite and the record carries a file calibration. Otherwise SamplePeriod is
    // read as microseconds, with 1 used in place of 0. Example: SamplePeriod 50 gives 50e-6 s per
    // sample.
    const float fileInterval = k.f32(77);
    if (k.hasFileCalibration() && fileInterval != 0.0f && std::isfinite(fileInterval)) {
        spacing = double(fileInterval) / 1000.0;
    } else {
        if (h.SamplePeriod == 0)
            m.issues |= MeasIssue::ZeroSamplePeriod;
        spacing = double(h.SamplePeriod == 0 ? 1 : h.SamplePeriod) / 1e6;
    }

    // z stays 1 when stateBit1 is set or when default tables are put in, so the samples are then
    // shown as stored.
    double z = 1.0;
    if (!h.stateBit1()) {
        const bool marked = k.hasFileCalibration();
        if (!marked || k.inputFactor(0) < 1e-6f || k.integratorFactor(0, 0) < 1e-6f || k.finalFactor(2) < 1e-5f) {
            // k refers to m.koeffs, so the defaults and the bytes set below change the
            // measurement's own calibration record.
            k.putDefaultTables();
            if (!marked) {
                k.setByte(75, 128);
                for (int k0 = 0; k0 < 3; ++k0) {
                    k.setByte(63 + k0, quint8(m.integrator.code()));
                    k.setByte(60 + k0, 1);
                }
                k.setByte(60, 1);
            }
        } else {
            const int k0 = k.byte(249);
            const int r = k.byte(60 + k0);
            const int mode = k.byte(63 + k0);
            // The float at offset 244 is replaced with 2.32 when finalFactor(2) lies outside
            // 1.2..5. The finalFactor(2) read at the end of the product comes after this write.
            if (k.finalFactor(2) < 1.2f || k.finalFactor(2) > 5.0f)
                k.setF32(236 + 8, 2.32f);
            static const double steps[5] = {1, 2, 4, 8, 16};
            // The low nibble of byte 60 selects a step factor of 1, 2, 4, 8 or 16; values 5..15
            // make the product 0. The high nibble of the channel's byte selects the range gain.
            const int step = k.byte(60) & 15;
            // Indices outside the tables make the factor 0: the samples are then left at 0.
            double prod = (k0 <= 2 && (r >> 4) < 4) ? double(k.rangeGain(k0, r >> 4)) : 0.0;
            prod *= step < 5 ? steps[step] : 0.0;
            prod *= (k0 <= 2 && mode < 4) ? double(k.integratorFactor(k0, mode)) : 0.0;
            prod *= mode == 3 ? 10.0 : (k0 <= 2 ? double(k.inputFactor(k0)) : 0.0);
            if (k.byte(69 + k0) != 10 && mode != 0)
                prod *= k0 <= 2 ? double(k.finalFactor(k0)) : 0.0;
            if (k.byte(75) & 0x80)
                prod *= double(k.f32(k0 == 0 ? 204 : 216));
            prod *= double(k.finalFactor(2));
            // A zero or non-finite product would otherwise give infinite samples, so z becomes 0
            // and ZeroGain is reported.
            if (prod == 0.0 || !std::isfinite(prod)) {
                m.issues |= MeasIssue::ZeroGain;
                z = 0.0;
            } else {
                z = 1.0 / prod;
            }
        }
    }

    // Only the slot of the quantity that was stored is filled; the other two curves stay empty.
    const int slot = Quantities::index(m.integrator.storedQuantity());
    // A short record shows the samples it holds.
    const int n = qMin(announced, m.storedDoubleCount());
    m.x = QVector<double>(n);
    QVector<double> &y = m.y[slot];
    y = QVector<double>(n, 0.0);
    double mn = 0, mx = 0;
    for (int j = 0; j < n; ++j) {
        m.x[j] = j * spacing;
        const double v = m.storedDouble(j) * z;
        y[j] = v;
        if (j == 0 || v < mn)
            mn = v;
        if (j == 0 || v > mx)
            mx = v;
    }
    m.minimum[slot] = m.waveMin = mn;
    m.maximum[slot] = m.waveMax = mx;
    m.wavePeakToPeak = mx - mn;
    if (n > 0) {
        m.xMin = m.x.first();
        m.xMax = m.x.last();
    }
}

void calculateApfc(DecodedMeasurement &m)
{
    const int n = m.count;
    // The record holds five arrays of count entries each: a 16-bit word at 0, a 16-bit word at 2n,
    // an exponent byte at 4n, an exponent byte at 5n and a signed 16-bit value at 6n, 8n bytes in
    // all. Out-of-range reads give 0 through LeBytes.
    const QByteArray b = m.valueBytes();
    m.x = QVector<double>(n);
    m.y[0] = QVector<double>(n);
    m.y[2] = QVector<double>(n);
    for (int k = 0; k < n; ++k) {
        // Slot 0 and the X values are ScaledWord pairs of a word and its byte; slot 2 is the
        // signed word as it stands. Slot 1 stays empty.
        m.y[0][k] = ScaledWord::decode(LeBytes::u16(b, 2 * k), LeBytes::u8(b, 4 * n + k));
        m.x[k] = ScaledWord::decode(LeBytes::u16(b, 2 * n + 2 * k), LeBytes::u8(b, 5 * n + k));
        m.y[2][k] = LeBytes::i16(b, 6 * n + 2 * k);
    }
    for (int u : {0, 2}) {
        if (n == 0)
            continue;
        m.minimum[u] = *std::min_element(m.y[u].cbegin(), m.y[u].cend());
        m.maximum[u] = *std::max_element(m.y[u].cbegin(), m.y[u].cend());
    }
    if (n > 0) {
        m.xMin = m.x.first();
        m.xMax = m.x.last();
        // The frequency range is taken from the first and last X, rounded to integers.
        m.minFrequency = Rounding::toInt(m.xMin);
        m.maxFrequency = Rounding::toInt(m.xMax);
    }
}

} // namespace

// The serials are compared as strings, character by character, not as numbers.
bool isNewFirmware(const QString &serial) { return QString::compare(serial, QStringLiteral("080101000")) >= 0; }

int noiseProtectedBand(int maxFrequency, int minFrequency)
{
    // Only a minimum frequency of exactly 2 selects the low-frequency figures. Any maximum
    // frequency not listed gives band 4.
    const bool low = minFrequency == 2;
    switch (maxFrequency) {
    case 40:
        return low ? 30 : 125;
    case 100:
        return low ? 16 : 50;
    case 200:
        return low ? 8 : 25;
    case 400:
        return low ? 4 : 15;
    case 1000:
        return low ? 4 : 7;
    default:
        return 4;
    }
}

double noiseReducedValue(int line, double raw, int maxFrequency, int minFrequency)
{
    const int t = noiseProtectedBand(maxFrequency, minFrequency);
    if (line <= t)
        return raw > 7 ? raw : 0.0;
    return raw > 2 ? raw : 0.0;
}

ImportedValues convertRawOnImport(const DecodedMeasurement &m, const QByteArray &raw, bool noiseReduction,
                                  const QString &serial)
{
    // For the three calculated types, out.data is the calibration record's bytes followed by the
    // converted values as little-endian doubles.
    ImportedValues out;
    const TFirstClusterRec &h = m.head;
    const TKoeffsRec &k = m.koeffs;
    const WindowConstants wc = WindowConstants::forWindow(m.window);
    const double s = m.sensitivity;
    const double g = k.gain(h.AmpCode);
    switch (m.type) {
    case MeasurementType::ThirdOctave: {
        QVector<double> v(34, 0.0);
        // Band i's 16-bit mantissa sits at 2 * (i - 1) and its exponent byte at 68 + i - 1; the
        // value is mantissa * 2^-exponent. Example: mantissa 1000 with exponent 3 gives 125. Bands
        // up to FirstLine stay 0.
        for (int i = h.FirstLine + 1; i <= 34; ++i)
            v[i - 1] = std::ldexp(double(LeBytes::u16(raw, 2 * (i - 1))), -int(LeBytes::u8(raw, 68 + i - 1)));
        out.data = k.bytes() + doublesToBytes(v);
        break;
    }
    case MeasurementType::Fft: {
        const int count = qMax(0, m.count);
        const int n = roundedLines(count);
        // The envelope's stored values are of acceleration: the linear calibration.
        const Integrator l = m.integrator.isEnvelope() ? Integrator::Linear : m.integrator;
        const bool fresh = isNewFirmware(serial);
        const int start = qMax(1, int(h.FirstLine) + 1 - (fresh ? 1 : 0));
        const double o = (fresh && m.minFrequency == 2) ? k.envelopeIntegration() : 1.0;
        const double mm = (fresh && m.maxFrequency <= 204) ? k.lowBandCorrection() : 1.0;
        const double i1 = k.firstIntegration(), i2 = k.secondIntegration();
        if (s == 0.0)
            out.issues |= MeasIssue::ZeroSensitivity;
        if (g == 0.0 || (l == Integrator::First && i1 == 0.0) || (l == Integrator::Second && i2 == 0.0))
            out.issues |= MeasIssue::ZeroGain;
        QVector<double> v(count, 0.0);
        double sumSq = 0;
        // A line is used only if it is within both the rounded line count and the announced count.
        // Each raw word is divided by sensitivity and by gain over the window's d constant, then
        // by the first or second integration factor for integrated records.
        for (int i = start; i <= n && i - 1 < count; ++i) {
            double x = LeBytes::u16(raw, 2 * (i - 1));
            if (noiseReduction)
                x = noiseReducedValue(i, x, m.maxFrequency, m.minFrequency);
            double value = safeDiv(safeDiv(mm * o * x, s), g / wc.d);
            if (l == Integrator::First)
                value = safeDiv(value, i1);
            else if (l == Integrator::Second)
                value = safeDiv(value, i2);
            v[i - 1] = value;
            sumSq += value * value;
        }
        // Only second-integration records from the newer serials get a recomputed level. It is
        // rounded half to even and clamped to the 16-bit range, so negative results give 0 and
        // large ones give 65535.
        if (l == Integrator::Second && fresh) {
            const double level = (g / wc.d) * s * kTwoSqrt2 * std::sqrt(sumSq) * wc.c;
            out.level = quint16(qBound(0.0, Rounding::halfEven(level), 65535.0));
            out.levelSet = true;
        }
        out.data = k.bytes() + doublesToBytes(v);
        break;
    }
    case MeasurementType::Signal: {
        // Samples the raw data does not hold are not invented (and not allocated).
        const int announced = 1024 * int(h.ValueCount);
        // The raw data holds 16-bit words, so raw.size() / 2 samples are available. Example:
        // ValueCount 2 announces 2048 samples, and 3000 bytes of raw data give 1500 of them with
        // DataShort set.
        const int n = int(qMin<qsizetype>(announced, raw.size() / 2));
        if (n < announced)
            out.issues |= MeasIssue::DataShort;
        const double o = wc.c / wc.d;
        const Integrator state = m.integrator;
        const double kk = state == Integrator::First
                              ? 22.164
                              : (state == Integrator::Second ? 2.0 * k.envelopeIntegration() : 241.55468);
        if (s == 0.0)
            out.issues |= MeasIssue::ZeroSensitivity;
        if (g == 0.0 || kk == 0.0)
            out.issues |= MeasIssue::ZeroGain;
        QVector<double> v(n, 0.0);
        const double divisor = s * g * o * kk;
        for (int j = 0; j < n; ++j) {
            bool ok = false;
            const double w = LeBytes::u16(raw, 2 * j, &ok);
            if (ok)
                v[j] = safeDiv(w - 32736.0, divisor);
        }
        out.data = k.bytes() + doublesToBytes(v);
        break;
    }
    case MeasurementType::Balance:
        // The first 16-bit word of the header gives the number of 2-byte values kept.
        out.data = raw.left(2 * qsizetype(LeBytes::u16(m.header, 0)));
        break;
    case MeasurementType::Apfc:
        // Header byte 18 plus one gives the number of 8-byte entries kept, the layout
        // calculateApfc reads.
        out.data = raw.left(8 * (qsizetype(LeBytes::u8(m.header, 18)) + 1));
        break;
    default:
        break;
    }
    return out;
}

void calculateValues(DecodedMeasurement &m, bool thirdOctave)
{
    // Template records are left completely untouched, including calculated.
    if (m.isTemplate)
        return;
    // Every result is cleared first, so types without a calculation, such as Balance, end up with
    // empty results but calculated set to true.
    resetResults(m);
    switch (m.type) {
    case MeasurementType::ThirdOctave:
        calculateThirdOctave(m);
        break;
    case MeasurementType::Fft:
        calculateFft(m, thirdOctave);
        break;
    case MeasurementType::Signal:
        calculateSignal(m);
        break;
    case MeasurementType::Apfc:
        calculateApfc(m);
        break;
    default:
        break;
    }
    m.calculated = true;
}

void calculateLegacyValues(DecodedMeasurement &m, bool thirdOctave, bool noiseReduction)
{
    if (m.isTemplate)
        return;
    if (m.type == MeasurementType::ThirdOctave || m.type == MeasurementType::Fft || m.type == MeasurementType::Signal) {
        if (!m.head.valuesAsDoubles()) {
            // The empty serial compares below the threshold in isNewFirmware, so converted legacy
            // records always take the older firmware's line start and corrections.
            const ImportedValues iv = convertRawOnImport(m, m.valueBytes(), noiseReduction, QString());
            // The calibration bytes that convertRawOnImport puts in front are dropped, so only the
            // converted doubles replace the values.
            m.setValueBytes(iv.data.mid(TKoeffsRec::Size));
            m.issues |= iv.issues;
        }
    }
    calculateValues(m, thirdOctave);
}

void computeMeasurementValues(DecodedMeasurement &m, bool thirdOctave, bool noiseReduction)
{
    // The same test as in calculateLegacyValues; all other records are calculated from their
    // stored values as they are.
    const bool legacy =
        (m.type == MeasurementType::ThirdOctave || m.type == MeasurementType::Fft || m.type == MeasurementType::Signal)
        && !m.head.valuesAsDoubles();
    if (legacy)
        calculateLegacyValues(m, thirdOctave, noiseReduction);
    else
        calculateValues(m, thirdOctave);
}

DecodedMeasurement fftToThirdOctave(const DecodedMeasurement &fft)
{
    // The result starts as a full copy of the FFT, including its header and calibration.
    // resetResults then drops the copied results, among them the FFT's own third-octave link.
    DecodedMeasurement t = fft;
    resetResults(t);
    t.type = MeasurementType::ThirdOctave;
    // FirstLine is cleared both in head and at header offset 16, so calculateThirdOctaveLevels on
    // the result counts every band.
    t.head.FirstLine = 0;
    LeBytes::setU16(t.header, 16, 0);
    t.count = 0;

    const int slot = Quantities::index(fft.integrator.storedQuantity());
    const QVector<double> &src = fft.y[slot];
    const QVector<double> &x = fft.x;
    const int n = int(qMin(src.size(), x.size()));
    // Lines below the FFT's FirstLine are never taken into any band.
    int ptr = qMin<int>(fft.head.FirstLine, n);
    const double lowest = ptr < n ? x[ptr] : 0.0;
    const double highest = n > 0 ? x[n - 1] : 0.0;
    const double sixth = std::pow(2.0, 1.0 / 6.0);
    t.x.reserve(39);
    t.bands.reserve(39);
    for (double f : ThirdOctaveConversionCentres) {
        // Each band reaches a sixth of an octave either side of its centre, widened by 9%.
        // Example: f = 100 gives lo ≈ 81.1 and hi ≈ 122.4. The widened bands overlap, but ptr only
        // moves forward, so a line counts only in the first band whose range reaches it.
        const double lo = 0.91 * (f / sixth), hi = 1.09 * (f * sixth);
        while (ptr < n && x[ptr] < lo)
            ++ptr;
        double sum = 0;
        int taken = 0;
        while (ptr < n && x[ptr] <= hi) {
            sum += src[ptr] * src[ptr];
            ++ptr;
            ++taken;
        }
        // Bands with no line are left out entirely, so t.x and t.bands can hold fewer than 39
        // entries.
        if (taken == 0) {
            // Only gaps inside the spectrum's range tell that the resolution is too low.
            if (n > 0 && hi >= lowest && lo <= highest)
                ++t.droppedBands;
            continue;
        }
        t.x.append(f);
        // A band's level is the root of the sum of the squares of its lines.
        t.bands.append(std::sqrt(sum));
    }
    t.count = int(t.bands.size());
    t.setValueBytes(doublesToBytes(t.bands));
    calculateThirdOctaveLevels(t);
    // All three slots get the same band values, whatever the stored quantity was.
    for (int u = 0; u < 3; ++u)
        t.y[u] = t.bands;
    t.calculated = true;
    return t;
}

QVector<DecodedMeasurement> averageSpectra(const QVector<const DecodedMeasurement *> &list, int method)
{
    struct Group {
        DecodedMeasurement avg;
        int members = 0;
        double peak = 0, p2p = 0;
    };
    QVector<Group> groups;
    // Records are grouped by type, value count (the band count for third-octave records) and
    // quantity. The search over groups is linear, and groups keep the order in which their first
    // member appears.
    auto keyOf = [](const DecodedMeasurement &m) {
        const int count = m.type == MeasurementType::ThirdOctave ? int(m.bands.size()) : m.count;
        return std::make_tuple(m.type, count, m.quantity);
    };
    // Method 1 sums squares; any other method sums the plain values.
    const auto add = [method](double &sum, double v) { sum += method == 1 ? v * v : v; };
    for (const DecodedMeasurement *mp : list) {
        if (!mp || (mp->type != MeasurementType::ThirdOctave && mp->type != MeasurementType::Fft))
            continue;
        const DecodedMeasurement &m = *mp;
        int gi = -1;
        for (int i = 0; i < groups.size(); ++i)
            if (keyOf(groups[i].avg) == keyOf(m)) {
                gi = i;
                break;
            }
        // A new group copies its descriptive fields from its first member and starts every sum at
        // 0 with that member's array sizes.
        if (gi < 0) {
            Group g;
            DecodedMeasurement &a = g.avg;
            a.level = 4;
            a.type = m.type;
            a.count = std::get<1>(keyOf(m));
            a.lineCount = m.lineCount;
            a.quantity = m.quantity;
            a.header = m.header;
            a.head = m.head;
            a.maxFrequency = m.maxFrequency;
            a.minFrequency = m.minFrequency;
            a.integrator = m.integrator;
            a.creationDate = m.creationDate;
            if (m.type == MeasurementType::ThirdOctave) {
                a.bands = QVector<double>(m.bands.size(), 0.0);
            } else {
                for (int u = 0; u < 3; ++u)
                    a.y[u] = QVector<double>(m.y[u].size(), 0.0);
            }
            a.name = QStringLiteral("%1, %2, %3(%4), %5")
                         .arg(Texts::text(QStringLiteral("strAverageData")), Texts::averageMethodName(method),
                              MeasurementTypes::name(m.type))
                         .arg(a.count)
                         .arg(Quantities::unit(m.quantity));
            a.calculated = true;
            groups.append(g);
            gi = int(groups.size() - 1);
        }
        Group &g = groups[gi];
        ++g.members;
        if (m.type == MeasurementType::ThirdOctave) {
            // Only the common length is summed, so entries past a shorter member's end receive
            // fewer contributions but are still divided by the full member count.
            for (qsizetype i = 0; i < qMin(g.avg.bands.size(), m.bands.size()); ++i)
                add(g.avg.bands[i], m.bands[i]);
            add(g.peak, m.peakAcceleration);
            add(g.p2p, m.peakToPeakDisplacement);
        } else {
            for (int u = 0; u < 3; ++u)
                for (qsizetype i = 0; i < qMin(g.avg.y[u].size(), m.y[u].size()); ++i)
                    add(g.avg.y[u][i], m.y[u][i]);
        }
        // Each member overwrites X, so the average carries the last member's X values.
        g.avg.x = m.x;
    }

    QVector<DecodedMeasurement> out;
    for (Group &g : groups) {
        DecodedMeasurement &a = g.avg;
        const double n = g.members;
        // Mean square: the root of the mean of the squares, so that equal members average to themselves.
        const auto finish = [method, n](double &v) { v = method == 1 ? std::sqrt(v / n) : v / n; };
        if (a.type == MeasurementType::ThirdOctave) {
            for (double &v : a.bands)
                finish(v);
            // The peak values are averaged only for third-octave groups. FFT averages keep the
            // peak values of 0 they started with.
            finish(g.peak);
            finish(g.p2p);
            a.peakAcceleration = g.peak;
            a.peakToPeakDisplacement = g.p2p;
            double s = 0;
            for (double v : a.bands)
                s += v * v;
            // Every slot gets the root of the sum of squares of the averaged bands.
            for (int u = 0; u < 3; ++u)
                a.rms[u] = std::sqrt(s);
        } else {
            for (int u = 0; u < 3; ++u) {
                double s = 0;
                for (double &v : a.y[u]) {
                    finish(v);
                    s += v * v;
                }
                // Each slot's level is the root of the sum of squares of its averaged values.
                a.rms[u] = std::sqrt(s);
            }
        }
        out.append(a);
    }
    return out;
}

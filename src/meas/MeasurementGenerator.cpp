/*
 * Builds synthetic Measurements rows of every stored type from a Params description. generate
 * dispatches on the type to a builder that lays out HEADER and DATA at the offsets the decoder
 * reads, then sets the row's identity and, for templates, replaces DATA with a length-prefixed
 * name. Spectrum values come from storedValue, a deterministic noise floor plus peaks at given
 * lines, so the same Params always yield the same bytes. catalogue assembles a fixed list of rows,
 * each a variation of one base Params, covering the analyser, file, legacy and new layouts.
 */
#include "meas/MeasurementGenerator.h"

#include "meas/AlignmentFormat.h"
#include "meas/HeaderLayouts.h"
#include "meas/LeBytes.h"
#include "meas/Rounding.h"
#include "meas/ScaledWord.h"
#include "meas/TFirstClusterRec.h"
#include "meas/TKoeffsRec.h"

#include <cmath>

namespace {

using Off = TFirstClusterRec::Offset;
namespace Image = AlignmentFormat::Image;

constexpr double kTwoPi = 6.283185307179586476925286766559;

// Small deterministic pseudo-random numbers in [0, 1).
double noise(unsigned seed, int i)
{
    // Seed and index are mixed with unsigned multiplies and shifts, which wrap by definition; the
    // low 24 bits divided by 2^24 give a value in [0, 1).
    quint32 x = seed * 2654435761u + quint32(i) * 40503u + 12345u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return (x & 0xFFFFFF) / double(0x1000000);
}

int lineCode(int lines)
{
    // The inverse of the decoder's 400 << code: 400 to 6400 lines map to codes 0 to 4, any other
    // count to -1.
    for (int c = 0; c <= 4; ++c)
        if ((400 << c) == lines)
            return c;
    return -1;
}

int alignmentKind(int program)
{
    // Indexed by program, the entries are the kinds alignmentProgram maps back; programs 1 and 2
    // share kind 0 and are told apart by a flag, and a program outside 1..8 gets kind 99, which
    // alignmentProgram reads as 0.
    static const int kinds[9] = {0, 0, 0, 5, 32, 1, 33, 34, 35};
    return (program >= 1 && program <= 8) ? kinds[program] : 99;
}

void setF(QByteArray &b, int off, float v) { LeBytes::setF32(b, off, v); }

// Analyser calibration: gain word pair of amplifier code 0 gives G = 1, integrators 1.
TKoeffsRec analyserKoeffs()
{
    // Spectra of file records and non-legacy waveforms use a default TKoeffsRec instead of this
    // block.
    TKoeffsRec k;
    k.setWord(0, 16384);
    k.setWord(9, 14);
    for (int w : {18, 20, 28, 52}) {
        k.setWord(w, 16384);
        k.setWord(w + 1, 14);
    }
    k.setWord(61, 14);
    return k;
}

QByteArray spectrumHeader(const MeasurementGenerator::Params &p, MeasurementType type)
{
    TFirstClusterRec h;
    // ModeFlags bit 0 marks a 1/3-octave record, bit 1 averaging, bit 7 an internal trigger.
    h.ModeFlags = quint8((type == MeasurementType::ThirdOctave ? 0x01 : 0) | (p.averaging ? 0x02 : 0)
                         | (p.triggerInternal ? 0x80 : 0));
    h.setQuantity(p.quantity);
    h.setIntegrator(p.integrator);
    h.ChannelFlags |= 0x40; // accelerometer
    // Waveforms additionally set bit 4 of ChannelFlags.
    if (type == MeasurementType::Signal)
        h.ChannelFlags |= 0x10;
    h.setWindow(p.window);
    h.setEnvelopeCarrierCode(p.envelopeCarrierCode);
    const int code = lineCode(p.lines);
    // An unsupported line count falls back to code 0; for FFTs the ValueCount written below still
    // carries the real count.
    h.setLineCountCode(code < 0 ? 0 : code);
    h.StateFlags = 0x01;
    // An FFT with phase sets StateFlags bit 4 and clears bit 0 again when no phase array will
    // follow the amplitudes.
    if (type == MeasurementType::Fft && p.phase) {
        h.StateFlags |= 0x10;
        if (!p.phaseArray)
            h.StateFlags &= ~0x01;
    }
    if (type == MeasurementType::Signal)
        h.StateFlags |= 0x02; // samples stored in physical units
    h.Level = p.level;
    h.Averages = p.averaging ? 8 : 1;
    // Without an explicit period it is derived from the maximum frequency, e.g. 400 gives 390625 /
    // 400 ≈ 976.6, rounded to 977; qMax keeps a zero frequency from dividing by zero.
    h.SamplePeriod = quint16(p.samplePeriod > 0 ? p.samplePeriod : Rounding::toInt(390625.0 / qMax(1, p.maxFrequency)));
    const ScaledWord s = ScaledWord::encode(p.sensitivity);
    h.SensMantissa = s.mantissa;
    h.SensExponent = s.exponent;
    // FormatFlags bit 0 is set unless the record is legacy, bit 1 for a file record.
    h.FormatFlags = quint8((p.legacy ? 0 : 0x01) | (p.fileRecord ? 0x02 : 0));
    h.FirstLine = quint16(type == MeasurementType::Signal ? 0 : p.firstLine);
    // Analyser waveforms store the count in blocks of 1024, e.g. 2048 samples give 2; 1/3-octave
    // records store 0 and the rest store the line count.
    h.ValueCount = quint16(type == MeasurementType::Signal && !p.fileRecord
                               ? p.lines / 1024
                               : (type == MeasurementType::ThirdOctave ? 0 : p.lines));
    // At most PhaseMarkerCount markers are written, each holding its phase and twice its line
    // index.
    for (int k = 0; k < qMin(TFirstClusterRec::PhaseMarkerCount, int(p.phases.size())); ++k) {
        h.PhaseMarkers[k].phase = qint16(p.phases[k].second);
        h.PhaseMarkers[k].twiceLine = quint16(2 * p.phases[k].first);
    }
    // Analyser FFTs leave MaxFrequency 0, so the decoder derives it from SamplePeriod.
    h.MaxFrequency = quint16(p.fileRecord || type != MeasurementType::Fft ? p.maxFrequency : 0);
    h.TriggerLevel = p.triggerInternal ? 100 : 0;
    h.SynchroK = 1.0f;
    return h.toBytes();
}

// RMS of the record's quantity u over lines firstLine..n-1 of stored values in `state`.
double overall(const MeasurementGenerator::Params &p, int n, double delta)
{
    double sum = 0;
    for (int i = p.firstLine; i < n; ++i) {
        const double v = MeasurementGenerator::storedValue(p, i);
        const double w = kTwoPi * i * delta;
        double a = 0, vel = 0, d = 0;
        if (p.integrator == Integrator::First) {
            vel = v;
            a = w * v / 1000;
            d = w ? a * 1e6 / (w * w) : 0;
        } else if (p.integrator == Integrator::Second) {
            d = v;
            vel = w * d / 1000;
            a = w * vel / 1000;
        } else {
            a = v;
            vel = w ? a * 1000 / w : 0;
            d = w ? a * 1e6 / (w * w) : 0;
        }
        const double q = p.quantity == Quantity::Acceleration ? a : (p.quantity == Quantity::Velocity ? vel : d);
        sum += q * q;
    }
    // The root of the sum of squares, not of their mean.
    return std::sqrt(sum);
}

MeasurementRow spectrum(const MeasurementGenerator::Params &p)
{
    MeasurementRow r;
    QByteArray h = spectrumHeader(p, MeasurementType::Fft);
    const int n = p.lines;
    // delta is the frequency step per line; qMax keeps a spectrumLines result of 0 from dividing
    // by zero.
    const double delta = double(p.maxFrequency) / qMax(1, Rounding::spectrumLines(n));
    // A negative overallLevel asks for the computed level, summed over at most spectrumLines(n)
    // lines.
    const double ol = p.overallLevel >= 0 ? p.overallLevel : overall(p, qMin(n, Rounding::spectrumLines(n)), delta);
    LeBytes::setF32(h, Off::OverallLevel, float(ol));
    r.header = h;
    // File records get a default calibration block, analyser records the analyser one.
    r.data = p.fileRecord ? TKoeffsRec().bytes() : analyserKoeffs().bytes();
    if (p.legacy) {
        // Legacy FFTs store each value as a word, rounded half-to-even and clamped to 0..65535,
        // and never get a phase array.
        for (int i = 0; i < n; ++i)
            LeBytes::appendU16(
                r.data, quint16(qBound(0.0, Rounding::halfEven(MeasurementGenerator::storedValue(p, i)), 65535.0)));
        return r;
    }
    for (int i = 0; i < n; ++i)
        LeBytes::appendF64(r.data, MeasurementGenerator::storedValue(p, i));
    // The phase array holds one double per line in radians, 0 except at marker lines; a later
    // marker for the same line overrides an earlier one, e.g. -90 degrees becomes -π/2.
    if (p.phase && p.phaseArray)
        for (int i = 0; i < n; ++i) {
            double deg = 0;
            for (const auto &ph : p.phases)
                if (ph.first == i)
                    deg = ph.second;
            LeBytes::appendF64(r.data, deg * kTwoPi / 360.0);
        }
    return r;
}

MeasurementRow thirdOctave(const MeasurementGenerator::Params &p)
{
    MeasurementRow r;
    QByteArray h = spectrumHeader(p, MeasurementType::ThirdOctave);
    // FormatFlags is overwritten, so a 1/3-octave record never carries the file-record bit.
    h[Off::FormatFlags] = char(p.legacy ? 0 : 0x01);
    double sum = 0;
    // The overall level sums the squares of the bands from firstLine to 33.
    for (int i = p.firstLine; i < 34; ++i)
        sum += std::pow(MeasurementGenerator::storedValue(p, i), 2);
    LeBytes::setF32(h, Off::OverallLevel, float(p.overallLevel >= 0 ? p.overallLevel : std::sqrt(sum)));
    r.header = h;
    r.data = TKoeffsRec().bytes();
    if (p.legacy) {
        // The raw layout keeps 34 mantissa words at bytes 0..67 and 34 exponent bytes from 68; a
        // zero mantissa gets exponent 0, and the rest of the 204 bytes stays zero.
        QByteArray raw(204, '\0');
        for (int i = 0; i < 34; ++i) {
            const ScaledWord w = ScaledWord::encode(MeasurementGenerator::storedValue(p, i));
            LeBytes::setU16(raw, 2 * i, w.mantissa);
            LeBytes::setU8(raw, 68 + i, w.mantissa ? w.exponent : 0);
        }
        r.data += raw;
        return r;
    }
    for (int i = 0; i < 34; ++i)
        LeBytes::appendF64(r.data, MeasurementGenerator::storedValue(p, i));
    return r;
}

MeasurementRow signal(const MeasurementGenerator::Params &p)
{
    // A copy is adjusted so that a legacy waveform is always an analyser record.
    MeasurementGenerator::Params q = p;
    if (q.legacy)
        q.fileRecord = false;
    MeasurementRow r;
    QByteArray h = spectrumHeader(q, MeasurementType::Signal);
    // Analyser waveforms are cut to whole 1024-sample blocks, e.g. 2500 becomes 2048, matching the
    // block count in ValueCount; file records keep the exact count.
    const int n = q.fileRecord ? q.lines : 1024 * (q.lines / 1024);
    // The header's sampling period divided by 1e6 gives the time step between samples.
    const double dt = LeBytes::u16(h, Off::SamplePeriod) / 1e6;
    if (q.legacy)
        h[Off::StateFlags] = char(quint8(h[Off::StateFlags]) & ~0x02);
    r.header = h;
    r.data = q.legacy ? analyserKoeffs().bytes() : TKoeffsRec().bytes();
    for (int j = 0; j < n; ++j) {
        // Each sample is a sine of signalAmplitude at signalFrequency plus noise of width
        // noiseFloor centred on 0.
        const double v =
            q.signalAmplitude * std::sin(kTwoPi * q.signalFrequency * j * dt) + q.noiseFloor * (noise(q.seed, j) - 0.5);
        if (q.legacy)
            LeBytes::appendU16(r.data, quint16(qBound(0.0, 32736.0 + Rounding::halfEven(v * 1000), 65535.0)));
        else
            LeBytes::appendF64(r.data, v);
    }
    return r;
}

MeasurementRow balancing(const MeasurementGenerator::Params &p)
{
    MeasurementRow r;
    QByteArray h(TFirstClusterRec::Size, '\0');
    const int P = p.planes, N = p.points;
    LeBytes::setU8(h, Off::ChannelFlags, 0x01); // quantity: velocity
    LeBytes::setU8(h, BalancingHeader::PointCount, quint8(N));
    LeBytes::setU8(h, BalancingHeader::PlaneCount, quint8(P));
    LeBytes::setU8(h, BalancingHeader::UnknownCoeffs, 1);
    LeBytes::setU8(h, BalancingHeader::Optimisations, 2);
    LeBytes::setU8(h, BalancingHeader::Mode, 0);
    LeBytes::setU16(h, BalancingHeader::TachoAngle, quint16(qint16(45)));
    LeBytes::setF32(h, BalancingHeader::RotationFrequency, 24.75f);
    // The new layout marks ValueCount and fills the fixed 1830-byte block with one float every
    // four bytes from offset 130; only the first value of each pair is written.
    if (p.newBalancingLayout) {
        LeBytes::setU16(h, BalancingHeader::ValueCount, BalancingHeader::NewLayoutMark);
        QByteArray d(1830, '\0');
        for (int off = 130; off + 8 <= 1830; off += 4) {
            const auto pr = MeasurementGenerator::balancingNewPair(off);
            LeBytes::setF32(d, off, pr.first);
        }
        r.data = d;
    } else {
        // The pair count is the decoder's old-layout term count, e.g. 2 planes and 3 points give
        // 32 pairs, each written as two floats.
        const int pairs = P * P + 2 * P * N + 2 * P + 4 * N;
        LeBytes::setU16(h, BalancingHeader::ValueCount, quint16(2 * pairs));
        h[Off::FormatFlags] = 0x03;
        for (int k = 1; k <= pairs; ++k) {
            const auto pr = MeasurementGenerator::balancingOldPair(k);
            LeBytes::appendF32(r.data, pr.first);
            LeBytes::appendF32(r.data, pr.second);
        }
    }
    r.header = h;
    return r;
}

MeasurementRow apfc(const MeasurementGenerator::Params &p)
{
    MeasurementRow r;
    QByteArray h(TFirstClusterRec::Size, '\0');
    // The point count is kept within 1..256 to fit the one-byte last-point index.
    const int n = qBound(1, p.apfcPoints, 256);
    // ChannelFlags gets bit 6 plus the quantity index in bits 0-1.
    h[ApfcHeader::ChannelFlags] = char(0x40 | (Quantities::index(p.quantity) & 3));
    LeBytes::setU16(h, ApfcHeader::Delay, 500);
    ScaledWord::write(h, ApfcHeader::SensMantissa, ApfcHeader::SensExponent, p.sensitivity);
    // The decoder divides both frequencies by 60, giving 10 and 50.
    LeBytes::setF32(h, ApfcHeader::StartFrequency, 600.0f);
    LeBytes::setF32(h, ApfcHeader::EndFrequency, 3000.0f);
    LeBytes::setU8(h, ApfcHeader::LastPoint, quint8(n - 1));
    LeBytes::setU8(h, ApfcHeader::StepCode, 4);
    LeBytes::setU16(h, ApfcHeader::TachoPulses, 1);
    LeBytes::setU16(h, ApfcHeader::Harmonic, 1);
    LeBytes::setU8(h, ApfcHeader::RunFlags, 0x01);
    r.header = h;
    // DATA holds five parallel arrays of n entries: amplitude mantissas, frequency mantissas,
    // amplitude exponents, frequency exponents and phase words, 8 bytes per point in all.
    QByteArray d(8 * n, '\0');
    for (int k = 0; k < n; ++k) {
        // Frequencies run evenly from 10 to 50 with a resonance of height 5 at 25; phases step
        // upward from -180 with integer division.
        const double f = 10.0 + 40.0 * k / qMax(1, n - 1);
        const double a = 1.0 + 4.0 * std::exp(-std::pow((f - 25.0) / 4.0, 2));
        const ScaledWord wa = ScaledWord::encode(a), wf = ScaledWord::encode(f);
        LeBytes::setU16(d, 2 * k, wa.mantissa);
        LeBytes::setU16(d, 2 * n + 2 * k, wf.mantissa);
        LeBytes::setU8(d, 4 * n + k, wa.exponent);
        LeBytes::setU8(d, 5 * n + k, wf.exponent);
        LeBytes::setU16(d, 6 * n + 2 * k, quint16(qint16(-180 + 360 * k / qMax(1, n))));
    }
    r.data = d;
    return r;
}

MeasurementRow alignment(const MeasurementGenerator::Params &p)
{
    MeasurementRow r;
    // The image has the decoder's AlignmentImageSize of 26061 bytes.
    QByteArray img(26061, '\0');
    // The normalised table: six sections, marker words for the unused ones.
    LeBytes::setU16(img, 0, 6);
    for (int i = 7; i <= 15; ++i)
        LeBytes::setU16(img, 2 * i, quint16(0xFFFF - i));
    LeBytes::setU8(img, Image::Kind, quint8(alignmentKind(p.program)));
    const bool inch = p.units == 2;
    float tolerance = 0;
    // Programs up to 3 and program 5 fill a float every four bytes from 47 to 195 with
    // alignmentValue(offset).
    if (p.program <= 3 || p.program == 5) {
        for (int off = 47; off <= 195; off += 4)
            if (off != 83) // bytes 83..86 hold the program and units flags
                setF(img, off, MeasurementGenerator::alignmentValue(off));
        // Program 2 sets program flag bit 0, which separates it from program 1 under kind 0, and
        // inch sets bit 1, where alignmentUnits reads it for these kinds.
        img[Image::ProgramFlags] = char((p.program == 2 ? 0x01 : 0) | (inch ? 0x02 : 0));
    } else if (p.program == 6) {
        for (int off = 49; off <= 57; off += 4)
            setF(img, off, MeasurementGenerator::alignmentValue(off));
        // Program 6 keeps the inch flag in the unit flags, as alignmentUnits reads for kind 33.
        img[Image::UnitFlags] = char(inch ? 0x01 : 0);
    } else if (p.program == 4 || p.program == 7) {
        if (inch)
            img[Image::UnitFlags] = char(0x01);
        const int n = 6;
        LeBytes::setU8(img, Image::PointCount, n);
        // Six points: position floats from offset 57 and two readings per point, 8 bytes apart,
        // from 657.
        for (int i = 1; i <= n; ++i) {
            setF(img, 53 + 4 * i, float(100.0 + 10 * i));
            setF(img, 649 + 8 * i, float(0.01 * i - 0.02));
            setF(img, 653 + 8 * i, float(-0.015 * i + 0.03));
        }
        LeBytes::setU8(img, Image::Reference1, 0);
        LeBytes::setU8(img, Image::Reference2, quint8(n - 1));
        // With splices the section count becomes 7 and the splice table from offset 3690 numbers
        // at most 150 splices.
        if (p.program == 7 && p.boreSplices > 0) {
            LeBytes::setU16(img, 0, 7);
            for (int i = 0; i < p.boreSplices && i < 150; ++i)
                LeBytes::setU8(img, 3690 + i, quint8(i + 1));
            setF(img, 653 + 8 * 3, 10000000.0f); // point 3 lies in a splice
        }
        // Only programs 4 and 7 write a nonzero tolerance into DATA.
        tolerance = 0.6f;
    } else if (p.program == 8) {
        // The grid is limited to 1..40 columns and rows.
        const int nx = qBound(1, p.flatColumns, 40), ny = qBound(1, p.flatRows, 40);
        quint8 flags = 0x01 | 0x04; // three reference points, all+
        if (p.flatCircular)
            flags |= 0x20;
        if (p.flatIrregular)
            flags |= 0x10;
        img[Image::FlatnessFlags] = char(flags);
        img[53] = char(nx);
        img[54] = char(ny);
        setF(img, 63, 1200.0f);
        setF(img, 67, 800.0f);
        for (int k = 0; k < 6; ++k)
            img[57 + k] = char(k % 3);
        for (int c = 1; c <= nx; ++c)
            for (int rr = 1; rr <= ny; ++rr)
                setF(img, 160 * c + 4 * rr - 77, float(0.001 * (c * 10 + rr) - 0.02 * rr));
        if (nx > 1 && ny > 1)
            setF(img, 160 * 2 + 4 * 2 - 77, 10000000.0f); // (2;2) has no reading
        // Column coordinates follow from 19283, row coordinates and their second values from 19443
        // and 19447.
        for (int k = 1; k <= nx; ++k)
            setF(img, 19279 + 4 * k, float(300.0 * (k - 1) + 5 * k));
        for (int k = 1; k <= ny; ++k) {
            setF(img, 19439 + 4 * k, float(200.0 * (k - 1) + 3 * k));
            setF(img, 19443 + 4 * k, float(100.0 * k));
        }
        setF(img, Image::Tolerance, 0.05f);
        setF(img, Image::Average, 0.012f);
        setF(img, Image::StandardDeviation, 0.004f);
    }
    r.header = img;
    // DATA is only the tolerance float, the four bytes decode keeps.
    LeBytes::appendF32(r.data, tolerance);
    return r;
}

QByteArray simpleHeader(const MeasurementGenerator::Params &p)
{
    QByteArray h(TFirstClusterRec::Size, '\0');
    // Every simple header sets FormatFlags bits 0 and 1.
    h[Off::FormatFlags] = 0x03;
    switch (p.type) {
    case MeasurementType::Tacho:
        LeBytes::setU16(h, TachoHeader::PulsesPerTurn, quint16(p.pulsesPerTurn));
        ScaledWord::write(h, TachoHeader::RpmMantissa, TachoHeader::RpmExponent, p.rpm);
        // The frequency is stored beside the rpm as rpm / 60, e.g. 1500 rpm gives 25.
        ScaledWord::write(h, TachoHeader::HzMantissa, TachoHeader::HzExponent, p.rpm / 60.0);
        break;
    case MeasurementType::Bearing:
        LeBytes::setU16(h, BearingHeader::ShaftDiameter, quint16(p.shaftDiameter));
        LeBytes::setU16(h, BearingHeader::Speed, quint16(p.bearingSpeed));
        // Signed levels pass through qint16 so a negative level keeps its two's-complement word.
        LeBytes::setU16(h, BearingHeader::DBi, quint16(qint16(p.dBi)));
        LeBytes::setU16(h, BearingHeader::DBm, quint16(qint16(p.dBm)));
        LeBytes::setU16(h, BearingHeader::DBc, quint16(qint16(p.dBc)));
        ScaledWord::write(h, BearingHeader::SensMantissa, BearingHeader::SensExponent, p.sensitivity);
        break;
    case MeasurementType::SlideBearing:
        h[SlideBearingHeader::CarrierFlags] = char(0x04);
        setF(h, SlideBearingHeader::Tear, 1.25f);
        setF(h, SlideBearingHeader::Wear, 0.5f);
        setF(h, SlideBearingHeader::Grip, 2.0f);
        setF(h, SlideBearingHeader::TearLevel, 1.0f);
        setF(h, SlideBearingHeader::WearLevel, 0.5f);
        setF(h, SlideBearingHeader::GripLevel, 3.0f);
        setF(h, SlideBearingHeader::WearIndicationLevel, 0.75f);
        LeBytes::setU16(h, SlideBearingHeader::GripIndicationLevel, 2);
        LeBytes::setU16(h, SlideBearingHeader::RotationFrequency, 25);
        break;
    case MeasurementType::Termo:
        ScaledWord::write(h, TermometerHeader::TempMantissa, TermometerHeader::TempExponent, p.temperature);
        h[TermometerHeader::UnitFlags] = 0;
        break;
    default:
        break;
    }
    return h;
}

} // namespace

double MeasurementGenerator::storedValue(const Params &p, int line)
{
    // Noise is added only for a positive noiseFloor; every peak at this line adds, so duplicate
    // peaks sum.
    double v = p.noiseFloor > 0 ? p.noiseFloor * noise(p.seed, line) : 0.0;
    for (const auto &pk : p.peaks)
        if (pk.first == line)
            v += pk.second;
    return v;
}

// A deterministic value from the offset, e.g. offset 47 gives 1.047.
float MeasurementGenerator::alignmentValue(int offset) { return float(1.0 + offset / 1000.0); }

// Pair k has magnitude k / 10 and angle 37·k mod 360, e.g. k = 10 gives 1.0 and 10.
QPair<float, float> MeasurementGenerator::balancingOldPair(int k) { return {float(k) / 10.0f, float((k * 37) % 360)}; }

QPair<float, float> MeasurementGenerator::balancingNewPair(int offset)
{
    // E.g. offset 130 gives 13.0 and 13.4.
    return {float(offset) / 10.0f, float(offset + 4) / 10.0f};
}

MeasurementRow MeasurementGenerator::generate(const Params &p)
{
    MeasurementRow r;
    switch (p.type) {
    case MeasurementType::ThirdOctave:
        r = thirdOctave(p);
        break;
    case MeasurementType::Fft:
        r = spectrum(p);
        break;
    case MeasurementType::Signal:
        r = signal(p);
        break;
    case MeasurementType::Balance:
        r = balancing(p);
        break;
    case MeasurementType::Apfc:
        r = apfc(p);
        break;
    case MeasurementType::Alignment:
        r = alignment(p);
        break;
    case MeasurementType::Tacho:
    case MeasurementType::Bearing:
    case MeasurementType::SlideBearing:
    case MeasurementType::Termo:
        r.header = simpleHeader(p);
        break;
    default:
        // Nothing and unknown types get a zeroed header and empty DATA.
        r.header = QByteArray(TFirstClusterRec::Size, '\0');
        break;
    }
    r.type = MeasurementTypes::code(p.type);
    r.isTemplate = p.isTemplate;
    r.creationDate = p.date;
    r.name = p.name.isEmpty() ? QStringLiteral("Generated %1").arg(MeasurementTypes::code(p.type)) : p.name;
    // A template's DATA is a length byte and at most 64 Latin-1 name bytes, zero-padded to 65
    // bytes, the layout templateText reads.
    if (p.isTemplate) {
        const QByteArray text = r.name.toLatin1().left(64);
        r.data = QByteArray(1, char(text.size())) + text;
        r.data.append(QByteArray(65 - r.data.size(), '\0'));
    }
    return r;
}

QVector<MeasurementRow> MeasurementGenerator::catalogue()
{
    QVector<MeasurementRow> out;
    // add takes Params by value, so setting the name never alters the caller's copy.
    auto add = [&out](Params p, const QString &name) {
        p.name = name;
        out.append(generate(p));
    };
    Params base;
    base.peaks = {{25, 2.5}, {50, 1.0}, {120, 0.4}};
    base.noiseFloor = 0.01;
    for (MeasurementType t :
         {MeasurementType::Tacho, MeasurementType::Bearing, MeasurementType::SlideBearing, MeasurementType::Termo}) {
        Params p = base;
        p.type = t;
        add(p, QStringLiteral("type %1").arg(MeasurementTypes::code(t)));
    }
    {
        Params p = base;
        p.type = MeasurementType::ThirdOctave;
        p.quantity = Quantity::Velocity;
        p.firstLine = 0;
        p.peaks = {{10, 1.5}, {15, 0.8}, {20, 0.3}};
        add(p, QStringLiteral("1/3 octave V"));
        // The same Params is reused, so each later row keeps the earlier changes, e.g. the raw
        // 1/3-octave row is of acceleration.
        p.quantity = Quantity::Acceleration;
        add(p, QStringLiteral("1/3 octave A"));
        p.legacy = true;
        add(p, QStringLiteral("1/3 octave raw"));
    }
    {
        Params p = base;
        p.type = MeasurementType::Fft;
        add(p, QStringLiteral("FFT V 400"));
        p.phase = true;
        p.phases = {{25, -90}, {50, 45}};
        add(p, QStringLiteral("FFT phase array"));
        // The next row keeps the markers but writes no phase array.
        p.phaseArray = false;
        add(p, QStringLiteral("FFT phase markers"));
        Params q = base;
        q.type = MeasurementType::Fft;
        q.quantity = Quantity::Acceleration;
        q.lines = 800;
        q.maxFrequency = 2000;
        q.integrator = Integrator::Linear;
        q.fileRecord = false;
        q.level = 1200;
        add(q, QStringLiteral("FFT A analyser"));
        // Legacy values are rounded to whole words, so the raw FFT scales its peaks and noise up.
        q.legacy = true;
        q.peaks = {{25, 300}, {50, 120}};
        q.noiseFloor = 5;
        add(q, QStringLiteral("FFT raw"));
        Params e = base;
        e.type = MeasurementType::Fft;
        e.integrator = Integrator::Envelope;
        e.quantity = Quantity::Acceleration;
        e.envelopeCarrierCode = 2;
        add(e, QStringLiteral("FFT envelope"));
    }
    {
        Params p = base;
        p.type = MeasurementType::Signal;
        p.lines = 2048;
        p.quantity = Quantity::Acceleration;
        p.maxFrequency = 2000;
        add(p, QStringLiteral("Waveform A"));
        // The raw waveform is cut down to one 1024-sample block.
        p.legacy = true;
        p.lines = 1024;
        add(p, QStringLiteral("Waveform raw"));
    }
    {
        Params p = base;
        p.type = MeasurementType::Balance;
        add(p, QStringLiteral("Balancing old"));
        p.newBalancingLayout = true;
        add(p, QStringLiteral("Balancing new"));
    }
    {
        Params p = base;
        p.type = MeasurementType::Apfc;
        add(p, QStringLiteral("APFC"));
    }
    // One row per alignment program, program 7 with two bore splices.
    for (int prog = 1; prog <= 8; ++prog) {
        Params p = base;
        p.type = MeasurementType::Alignment;
        p.program = prog;
        if (prog == 7)
            p.boreSplices = 2;
        add(p, QStringLiteral("Alignment %1").arg(prog));
    }
    {
        Params p = base;
        p.type = MeasurementType::Alignment;
        p.program = 1;
        p.units = 2;
        add(p, QStringLiteral("Alignment inch"));
        p.program = 8;
        p.units = 0;
        p.flatCircular = true;
        add(p, QStringLiteral("Alignment circular"));
    }
    {
        Params p = base;
        p.type = MeasurementType::Fft;
        // The template row carries its description in place of values.
        p.isTemplate = true;
        add(p, QStringLiteral("FFT template"));
    }
    return out;
}

/*
 * Fills a MeasurementTable from a decoded measurement. FillValueTable gives the per-line or
 * per-record rows of a measurement, and fillSummaryTable gives one summary row or the alignment
 * summaries; each chooses a filler by measurement type. Both first call hideAllButFirst, and each
 * filler appends rows, sets cells by field name or index, and then makes its own fields visible
 * through show, so a table shows only the fields its filler used. Db applies the decibel
 * conversion only when it is asked for. setAlignmentValue and AlignmentValue write and read the
 * editable alignment numbers through the one-based FieldPointer that editable() stores: a float in
 * the header, or the first float of DATA.
 */
#include "meas/ValueTables.h"

#include "base/Texts.h"
#include "meas/AlignmentFormat.h"
#include "meas/DisplayFormat.h"
#include "meas/FlatnessGrid.h"
#include "meas/HeaderLayouts.h"
#include "meas/LeBytes.h"
#include "meas/MeasurementDecoder.h"
#include "meas/Rounding.h"

#include <QCoreApplication>

#include <cmath>

using AlignmentFormat::alignmentRound;
using AlignmentFormat::alignmentUnitText;

namespace {

// Converts the stored phases, which are in radians, to degrees in fillFft.
constexpr double kPi = 3.14159265358979323846;

// Texts are marked where they are used, so that the translation tools find them.
QString tr_(const char *text) { return QCoreApplication::translate("AlignmentTable", text); }
// Looks up a catalogue text by its id; the id is passed as Latin-1.
QString cat(const char *id) { return Texts::text(QString::fromLatin1(id)); }

// Resolves field names once per fill; unknown names give -1 (ignored by setValue).
struct Cols {
    const MeasurementTable &t;
    int operator()(const char *name) const { return t.fieldIndex(QString::fromLatin1(name)); }
};

// Only ever sets fields visible and never hides one, so the fields a filler does not name stay as
// hideAllButFirst left them.
void show(MeasurementTable &t, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        t.setVisible(QString::fromLatin1(n), true);
}

// With on false a value passes through unchanged. In this file u is 0 for A, 1 for V and 2 for S,
// matching the y arrays and rms entries passed with it.
struct Db {
    bool on;
    const CoefficientTables &tables;
    double operator()(int u, double x) const { return on ? tables.toDecibel(u, x) : x; }
};

// An index outside v gives an invalid QVariant rather than reading past the vector, so a shorter x
// array leaves those cells without a value.
QVariant at(const QVector<double> &v, int i) { return (i >= 0 && i < v.size()) ? QVariant(v[i]) : QVariant(); }

// One row per band: the band count drives the rows, and F comes from x only where x has that
// index.
void fillThirdOctave(MeasurementTable &t, const DecodedMeasurement &m, const Db &db)
{
    const int cF = t.fieldIndex(QStringLiteral("F")), cR = t.fieldIndex(QStringLiteral("Frms"));
    for (int i = 0; i < m.bands.size(); ++i) {
        const int r = t.appendRow();
        t.setValue(r, cF, at(m.x, i));
        // The measured quantity's index picks the decibel coefficients for every band.
        t.setValue(r, cR, db(Quantities::index(m.quantity), m.bands[i]));
    }
    show(t, {"F", "Frms"});
}

void fillFft(MeasurementTable &t, const DecodedMeasurement &m, const Db &db)
{
    const Cols c {t};
    const int cF = c("F"), cA = c("A"), cV = c("V"), cS = c("S"), cP = c("Fazes");
    // n is the line count derived from the stored count; last clamps it to the size of x so that
    // m.x[j] stays in range.
    const int n = Rounding::spectrumLines(m.count);
    const int last = int(qMin<qsizetype>(n, m.x.size()));
    const bool phase = m.phaseFlag;
    const bool phaseArray = phase && m.head.valuesPresent();
    // i is one-based and j zero-based, and lines up to FirstLine are skipped. For example, with
    // FirstLine 2 and last 400 the rows cover j = 2 ... 399, which is 398 rows. QVector::value
    // gives 0 for a j past the end of an amplitude array.
    for (int i = m.head.FirstLine + 1; i <= last; ++i) {
        const int j = i - 1;
        const int r = t.appendRow();
        t.setValue(r, cF, m.x[j]);
        t.setValue(r, cA, db(0, m.y[0].value(j)));
        t.setValue(r, cV, db(1, m.y[1].value(j)));
        t.setValue(r, cS, db(2, m.y[2].value(j)));
        // The phase array sits after the count amplitudes, at stored index count + j. Radians
        // become degrees, and a negative result is wrapped up by 360: -1.5708 rad gives -90, which
        // shows as 270.
        if (phaseArray) {
            // The phases follow the line-count amplitudes in the stored values.
            if (j < m.count && m.count + j < m.storedDoubleCount()) {
                int deg = Rounding::toInt(m.storedDouble(m.count + j) * 180.0 / kPi);
                if (deg < 0)
                    deg += 360;
                t.setValue(r, cP, deg);
            }
        } else if (phase) {
            for (const auto &pm : m.head.PhaseMarkers) {
                const int line = pm.twiceLine >> 1;
                if (j == line && line >= m.head.FirstLine)
                    t.setValue(r, cP, int(pm.phase));
            }
        }
    }
    show(t, {"F", "A", "V", "S", "Fazes"});
}

// One row per x sample. The y column is the field named by the quantity's letter; an invalid
// quantity gives column -1 and an empty vector, so only F is filled and no quantity field is
// shown.
void fillSignal(MeasurementTable &t, const DecodedMeasurement &m)
{
    const Quantity u = m.quantity;
    const int cF = t.fieldIndex(QStringLiteral("F"));
    const int cY = Quantities::isValid(u) ? t.fieldIndex(Quantities::letterText(u)) : -1;
    const QVector<double> empty;
    const QVector<double> &y = Quantities::isValid(u) ? m.y[Quantities::index(u)] : empty;
    for (int i = 0; i < m.x.size(); ++i) {
        const int r = t.appendRow();
        t.setValue(r, cF, m.x[i]);
        t.setValue(r, cY, at(y, i));
    }
    if (Quantities::isValid(u))
        t.setVisible(Quantities::letterText(u), true);
}

// The phase comes from y[2] rounded to an integer and the amplitude from y[0], in decibels when
// asked. The frequency is shown in Hz and per minute, so 25 Hz gives 1500.
void fillApfc(MeasurementTable &t, const DecodedMeasurement &m, const Db &db)
{
    const Cols c {t};
    const int cP = c("Fazes"), cA = c("Ampl"), cF = c("Frequency"), cM = c("FrequencyMin");
    for (int i = 0; i < m.x.size(); ++i) {
        const int r = t.appendRow();
        t.setValue(r, cP, Rounding::toInt(m.y[2].value(i)));
        t.setValue(r, cA, db(0, m.y[0].value(i)));
        t.setValue(r, cF, m.x[i]);
        t.setValue(r, cM, m.x[i] * 60.0);
    }
    show(t, {"Fazes", "Ampl", "Frequency", "FrequencyMin"});
}

// A (value, angle) pair of a balancing record; false when it lies outside DATA.
bool balancingPair(const QByteArray &d, qsizetype offset, float &value, float &angle)
{
    bool ok1 = false, ok2 = false;
    value = LeBytes::f32(d, offset, &ok1);
    angle = LeBytes::f32(d, offset + 4, &ok2);
    return ok1 && ok2;
}

// Writes <prefix>Value and <prefix>Angle as doubles; an incomplete pair writes neither, and the
// cells keep whatever they held.
void setPair(MeasurementTable &t, int row, const char *prefix, const QByteArray &d, qsizetype offset)
{
    float v, a;
    if (!balancingPair(d, offset, v, a))
        return;
    t.setValue(row, QString::fromLatin1(prefix) + QStringLiteral("Value"), double(v));
    t.setValue(row, QString::fromLatin1(prefix) + QStringLiteral("Angle"), double(a));
}

// The ValueCount word picks the layout. Without NewLayoutMark, pairs are packed one after another
// in an order given by formulas over P planes and N points; with it, each kind of pair sits at a
// fixed byte offset.
void fillBalancing(MeasurementTable &t, const DecodedMeasurement &m)
{
    const qsizetype planes = m.h8(BalancingHeader::PlaneCount), points = m.h8(BalancingHeader::PointCount);
    const QByteArray d = m.valueBytes();
    if (m.h16(BalancingHeader::ValueCount) != BalancingHeader::NewLayoutMark) {
        const qsizetype P = planes, N = points;
        // Pair k (from 1) is at byte 8(k - 1).
        auto pair = [&](int row, const char *prefix, qsizetype k) { setPair(t, row, prefix, d, 8 * (k - 1)); };
        // Each plane gets max(P, N) rows. With P = 2 and N = 3 that is 6 rows, and PointNo stays
        // empty on the rows where L > N, which occur only when P > N.
        for (qsizetype F = 1; F <= P; ++F)
            for (qsizetype L = 1; L <= qMax(P, N); ++L) {
                const int r = t.appendRow();
                t.setValue(r, QStringLiteral("PlaneNo"), int(F));
                if (L <= N)
                    t.setValue(r, QStringLiteral("PointNo"), int(L));
                if (L <= P)
                    pair(r, "TrWeight", (F - 1) * P + L);
                if (L <= N) {
                    // Worked for P = 2, N = 3, F = 1, L = 1: AD is pair 4 + 2 + 6 + 0 + 1 = 13, at
                    // byte 96, and AP1 is pair 4 + 6 + 2 + 9 + 0 + 1 = 22, at byte 168.
                    pair(r, "AD", P * P + P + 2 * N + (F - 1) * N + L);
                    pair(r, "AP1", P * P + P * N + P + 3 * N + (F - 1) * N + L);
                }
                // Values kept once per point (AOC, AO, AP0, RestVib) go only onto the rows of the
                // first plane.
                if (F == 1 && L <= N) {
                    pair(r, "AOC", P * P + L);
                    pair(r, "AO", P * P + N + L);
                    pair(r, "AP0", P * P + P * N + P + 2 * N + L);
                    pair(r, "RestVib", P * P + 2 * P * N + 2 * P + 3 * N + L);
                }
                // Values kept once per plane (QR and P) also go onto the first plane's rows,
                // indexed by L.
                if (F == 1 && L <= P) {
                    pair(r, "QR", P * P + 2 * N + L);
                    pair(r, "P", P * P + 2 * P * N + P + 3 * N + L);
                }
            }
    } else {
        // New layout: planes × points rows, with fixed offsets. For F = 1 and L = 1, AD is at 666
        // + 16 + 8 = 690 and AP1 at 602 + 32 + 8 = 642.
        for (qsizetype F = 1; F <= planes; ++F)
            for (qsizetype L = 1; L <= points; ++L) {
                const int r = t.appendRow();
                t.setValue(r, QStringLiteral("PointNo"), int(L));
                t.setValue(r, QStringLiteral("PlaneNo"), int(F));
                setPair(t, r, "AD", d, 666 + 16 * F + 8 * L);
                setPair(t, r, "AP1", d, 602 + 32 * F + 8 * L);
                // Trial weights keep their values and angles in two arrays 80 bytes apart, filled
                // only where L ≤ planes. For L = 1 and F = 1 they are at 930 and 1010. The row
                // gets nothing unless both floats lie inside DATA.
                if (L <= planes) {
                    bool ok1 = false, ok2 = false;
                    const float v = LeBytes::f32(d, 766 + 160 * L + 4 * F, &ok1);
                    const float a = LeBytes::f32(d, 846 + 160 * L + 4 * F, &ok2);
                    if (ok1 && ok2) {
                        t.setValue(r, QStringLiteral("TrWeightValue"), double(v));
                        t.setValue(r, QStringLiteral("TrWeightAngle"), double(a));
                    }
                }
                // QR and P have single offsets, 594 and 722, so every row of the first plane
                // repeats the same pair.
                if (F == 1) {
                    setPair(t, r, "AOC", d, 602 + 8 * L);
                    setPair(t, r, "AO", d, 730 + 8 * L);
                    setPair(t, r, "AP0", d, 618 + 8 * L);
                    setPair(t, r, "RestVib", d, 746 + 8 * L);
                    setPair(t, r, "QR", d, 594);
                    setPair(t, r, "P", d, 722);
                }
            }
    }
    // The same fields are shown for both layouts, including those a layout leaves empty.
    show(t, {"PointNo", "PlaneNo", "TrWeightValue", "TrWeightAngle", "ADValue", "ADAngle", "AP1Value", "AP1Angle",
             "AOCValue", "AOCAngle", "AOValue", "AOAngle", "QRValue", "QRAngle", "AP0Value", "AP0Angle", "RestVibValue",
             "RestVibAngle"});
}

// One row carrying the creation date, then the header fields of the row's type; any other type
// gets only the date.
void fillSingleRow(MeasurementTable &t, const DecodedMeasurement &m)
{
    const int r = t.appendRow();
    t.setValue(r, QStringLiteral("Date"), m.creationDate);
    t.setVisible(QStringLiteral("Date"), true);
    switch (m.type) {
    case MeasurementType::Tacho: {
        // TachoHz is 1000 divided by the per-second value, so 20 gives 50. It is left unset at
        // zero so that nothing is divided by zero.
        const double perSecond = m.hScaled(TachoHeader::HzMantissa, TachoHeader::HzExponent);
        t.setValue(r, QStringLiteral("EPC"), int(m.h16(TachoHeader::PulsesPerTurn)));
        t.setValue(r, QStringLiteral("TachoMin"), m.hScaled(TachoHeader::RpmMantissa, TachoHeader::RpmExponent));
        t.setValue(r, QStringLiteral("TachoSec"), perSecond);
        if (perSecond != 0.0)
            t.setValue(r, QStringLiteral("TachoHz"), 1000.0 / perSecond);
        show(t, {"TachoMin", "TachoSec", "TachoHz", "EPC"});
        break;
    }
    case MeasurementType::Bearing:
        t.setValue(r, QStringLiteral("N"), int(m.h16(BearingHeader::Speed)));
        t.setValue(r, QStringLiteral("D"), int(m.h16(BearingHeader::ShaftDiameter)));
        t.setValue(r, QStringLiteral("dBi"), int(m.hi16(BearingHeader::DBi)));
        t.setValue(r, QStringLiteral("dBm"), int(m.hi16(BearingHeader::DBm)));
        t.setValue(r, QStringLiteral("dBc"), int(m.hi16(BearingHeader::DBc)));
        show(t, {"N", "D", "dBi", "dBm", "dBc"});
        break;
    case MeasurementType::SlideBearing: {
        t.setValue(r, QStringLiteral("slbFreq"), int(m.h16(SlideBearingHeader::RotationFrequency)));
        t.setValue(r, QStringLiteral("slbCarrier"), int(m.h8(SlideBearingHeader::CarrierFlags)));
        t.setValue(r, QStringLiteral("slbFinThrsh"), double(m.hf32(SlideBearingHeader::TearLevel)));
        t.setValue(r, QStringLiteral("slbTearThrsh"), double(m.hf32(SlideBearingHeader::WearLevel)));
        t.setValue(r, QStringLiteral("slbGripThrsh"), double(m.hf32(SlideBearingHeader::GripLevel)));
        t.setValue(r, QStringLiteral("slbTearThrshInd"), double(m.hf32(SlideBearingHeader::WearIndicationLevel)));
        t.setValue(r, QStringLiteral("slbGripThrshInd"), double(m.h16(SlideBearingHeader::GripIndicationLevel)));
        // A measured value is shown with up to four decimals only when it is strictly above its
        // threshold; a value equal to the threshold, or below it, shows the not-detected text.
        const auto result = [&m](int measured, int threshold) {
            const float v = m.hf32(measured);
            return v > m.hf32(threshold) ? DisplayFormat::formatFloat(v, QStringLiteral("0.####"))
                                         : cat("strNotDetected");
        };
        t.setValue(r, QStringLiteral("slbFin_Excess"), result(SlideBearingHeader::Tear, SlideBearingHeader::TearLevel));
        t.setValue(r, QStringLiteral("slbTear"), result(SlideBearingHeader::Wear, SlideBearingHeader::WearLevel));
        t.setValue(r, QStringLiteral("slbGrip"), result(SlideBearingHeader::Grip, SlideBearingHeader::GripLevel));
        show(t, {"slbFreq", "slbCarrier", "slbFinThrsh", "slbTearThrsh", "slbGripThrsh", "slbTearThrshInd",
                 "slbGripThrshInd", "slbFin_Excess", "slbTear", "slbGrip"});
        break;
    }
    case MeasurementType::Termo: {
        // Celsius to Fahrenheit: 25 gives 77.
        const double c = m.hScaled(TermometerHeader::TempMantissa, TermometerHeader::TempExponent);
        t.setValue(r, QStringLiteral("Termo"), c);
        t.setValue(r, QStringLiteral("TermoFaren"), c * 1.8 + 32.0);
        show(t, {"Termo", "TermoFaren"});
        break;
    }
    default:
        break;
    }
}

// Alignment value rows ---------------------------------------------------------------

struct AlignmentRows {
    // Helpers that each append or mark one alignment row. at() reads a little-endian float of the
    // header at a byte offset.
    MeasurementTable &t;
    const DecodedMeasurement &m;

    float at(int off) const { return LeBytes::f32(m.header, off); }

    // kind selects both the rounding and the unit text for the alignment units; twoDecimals is
    // passed through to the rounding.
    void value(const QString &text, int off, int kind, bool twoDecimals = false)
    {
        const int r = t.appendRow();
        t.setValue(r, QStringLiteral("AlText"), text);
        t.setValue(r, QStringLiteral("AlValue"), alignmentRound(m.alignmentUnits, kind, twoDecimals, at(off)));
        t.setValue(r, QStringLiteral("AlUnit"), alignmentUnitText(m.alignmentUnits, kind));
    }
    // Marks the last row as one the report draws with the alignment picture.
    void needImage(int imageOffset = -1)
    {
        // Acts on the last row appended, so it must come right after the value it marks.
        // AlImageOffset is written only for an offset of 0 or more.
        const int r = t.rowCount() - 1;
        t.setValue(r, QStringLiteral("AlNeedImage"), true);
        if (imageOffset >= 0)
            t.setValue(r, QStringLiteral("AlImageOffset"), imageOffset);
    }
    // AlStrValue is written only when a valid value is given, so heading rows carry text alone.
    void text(const QString &text, const QVariant &str = QVariant())
    {
        const int r = t.appendRow();
        t.setValue(r, QStringLiteral("AlText"), text);
        if (str.isValid())
            t.setValue(r, QStringLiteral("AlStrValue"), str);
    }
    // The stored FieldPointer, one more than the byte offset, is what setAlignmentValue and
    // AlignmentValue later use to find this value. FieldType is fixed at 6 and the text is
    // formatted as %10.3f.
    void editable(const QString &text, float v, int pointer)
    {
        const QString fmt = QStringLiteral("%10.3f");
        const int r = t.appendRow();
        t.setValue(r, QStringLiteral("AlText"), text);
        t.setValue(r, QStringLiteral("Format"), fmt);
        t.setValue(r, QStringLiteral("AlStrValue"), DisplayFormat::sprintf(fmt, {double(v)}));
        t.setValue(r, QStringLiteral("FieldPointer"), pointer);
        t.setValue(r, QStringLiteral("FieldType"), 6);
    }
};

// Several blocks can apply to one program, and they run in the order written. For example, p = 1
// gives SM, SCenter, SF1, SF2 and then the four parameter rows with their images; p values not
// listed add no rows.
void fillAlignmentFixed(AlignmentRows &a, int p)
{
    if (p == 1 || p == 2 || p == 3) {
        a.value(cat("strAlignmentSM"), 63, 1);
        a.value(cat("strAlignmentSCenter"), 67, 1);
    }
    if (p == 5) {
        a.value(cat("strAlignmentSM"), 63, 1);
        a.value(cat("strAlignmentF1F2"), 47, 1);
    }
    if (p == 6) {
        a.value(cat("strAlignmentM1M2"), 49, 1);
        a.value(cat("strAlignmentHor"), 53, 4);
        a.needImage(0);
        a.value(cat("strAlignmentVer"), 57, 4);
        a.needImage(3);
    }
    if (p == 1 || p == 2) {
        a.value(cat("strAlignmentSF1"), 47, 1);
        a.value(cat("strAlignmentSF2"), 51, 1);
    }
    if (p == 3) {
        a.value(cat("strAlignmentSFlange"), 47, 1);
        // The bolts row holds the raw float at 71, with no rounding and no unit.
        const int r = a.t.appendRow();
        a.t.setValue(r, QStringLiteral("AlText"), cat("strAlignmentSBolts"));
        a.t.setValue(r, QStringLiteral("AlValue"), double(a.at(71)));
        a.value(cat("strAlignmentSDiameter"), 51, 1);
    }
    if (p == 1 || p == 3) {
        // Program 3 uses the vertical-machine texts but reads the same offsets.
        const bool v = p == 3;
        a.value(cat(v ? "strAlignmentParameterHsmVert" : "strAlignmentParameterHsm"), 119, 2);
        a.needImage(3);
        a.value(cat(v ? "strAlignmentParameterHizVert" : "strAlignmentParameterHiz"), 123, 3);
        a.needImage();
        a.value(cat(v ? "strAlignmentParameterVsmVert" : "strAlignmentParameterVsm"), 135, 2);
        a.needImage(3);
        a.value(cat(v ? "strAlignmentParameterVizVert" : "strAlignmentParameterViz"), 139, 3);
        a.needImage();
    }
    if (p == 2) {
        a.text(cat("strAlignmentParameterSoftFoots"));
        const char *const feet[4] = {"strAlignmentFoot1", "strAlignmentFoot2", "strAlignmentFoot3",
                                     "strAlignmentFoot4"};
        // The four soft-foot values are at 183, 187, 191 and 195, each rounded to two decimals.
        for (int k = 0; k < 4; ++k)
            a.value(cat(feet[k]), 183 + 4 * k, 2, true);
    }
}

// Walks the points and adds up interval lengths. A fixed position is captured before that point's
// interval is added, so reference1 = 2 (zero-based) is captured at L = 3 as intervals 1 + 2. The
// last point adds no interval, and when splices exist a point without a vertical reading adds none
// either.
void fillAlignmentBore(AlignmentRows &a)
{
    const DecodedMeasurement &m = a.m;
    const AlignmentFormat::BoreLine b = AlignmentFormat::BoreLine::read(m.header);
    const int units = m.alignmentUnits;
    double total = 0, fixed1 = 0, fixed2 = 0;
    int intervals = 0;
    for (int L = 1; L <= b.points; ++L) {
        if (L == b.reference1 + 1)
            fixed1 = total;
        if (L == b.reference2 + 1)
            fixed2 = total;
        if (L < b.points
            && (b.spliceCount == 0 || AlignmentFormat::BoreLine::vertical(m.header, L) != FlatnessGrid::NoReading)) {
            total += AlignmentFormat::BoreLine::interval(m.header, L);
            ++intervals;
        }
    }
    const auto f3 = [units](double v) {
        return DisplayFormat::sprintf(QStringLiteral("%10.3f"), {alignmentRound(units, 2, false, v)});
    };
    a.text(tr_(QT_TRANSLATE_NOOP("AlignmentTable", "Total length")), f3(total));
    a.text(tr_(QT_TRANSLATE_NOOP("AlignmentTable", "Number of intervals")),
           DisplayFormat::sprintf(QStringLiteral("%10d"), {intervals}));
    // References are zero-based; a fixed-position row appears only when the reference falls within
    // 1 ... points.
    if (b.reference1 + 1 >= 1 && b.reference1 + 1 <= b.points)
        a.text(tr_(QT_TRANSLATE_NOOP("AlignmentTable", "Fixed position 1")), f3(fixed1));
    if (b.reference2 + 1 >= 1 && b.reference2 + 1 <= b.points)
        a.text(tr_(QT_TRANSLATE_NOOP("AlignmentTable", "Fixed position 2")), f3(fixed2));
    // Pointer DataPointerBase + 1 is offset DataPointerBase, which setAlignmentValue maps to the
    // first float of DATA and to alignmentTolerance.
    a.editable(cat("strAlignmentParameterTolerance"), m.alignmentTolerance, AlignmentFormat::DataPointerBase + 1);
    if (b.spliceData)
        a.text(tr_(QT_TRANSLATE_NOOP("AlignmentTable", "Splices")),
               DisplayFormat::sprintf(QStringLiteral("%10d"), {b.spliceCount}));
}

void fillAlignmentFlatness(AlignmentRows &a)
{
    const DecodedMeasurement &m = a.m;
    const FlatnessGrid g(m.header);
    // Rectangular grids then get two rows for the extent across X and Y, each giving the last
    // position and the count; circular grids skip them.
    a.text(cat("strAlignmentParameterPlaneShape"),
           cat(g.circular() ? "strAilgnmentFlatnessShapeCirc" : "strAilgnmentFlatnessShapeRect"));
    if (!g.circular()) {
        const QString grid = cat(g.irregular() ? "strAlignmentGridIrRegular" : "strAlignmentGridRegular");
        a.text(cat("strAlignmentParameterAcrossX"), DisplayFormat::sprintf(cat("strAlignmentParameterAcrossFormatX"),
                                                                           {g.columnPosition(g.columns()), g.columns()})
                                                        + QLatin1Char(' ') + grid);
        a.text(cat("strAlignmentParameterAcrossY"),
               DisplayFormat::sprintf(cat("strAlignmentParameterAcrossFormatY"), {g.rowPosition(g.rows()), g.rows()})
                   + QLatin1Char(' ') + grid);
    }
    QString readings;
    switch (g.readingsMode()) {
    // Mode 1 lists three reference points from header bytes 57 ... 62 as (row;column) pairs shown
    // one-based, so bytes 0 and 4 give (1;5).
    case 1: {
        readings = cat("strAlignmentReadingsRefPoints") + QLatin1Char(' ');
        QStringList pts;
        for (int k = 0; k < 3; ++k)
            pts << QStringLiteral("(%1;%2)").arg(int(m.h8(57 + 2 * k)) + 1).arg(int(m.h8(58 + 2 * k)) + 1);
        readings += pts.join(QLatin1Char(','));
        break;
    }
    case 2:
        readings = cat("strAlignmentReadingsBestFit");
        break;
    default:
        readings = cat("strAlignmentReadingsAbsolute");
        break;
    }
    a.text(cat("strAlignmentParameterReadings"), readings);
    // Offset mode 1 and 2 have their own texts; any other value shows the mixed text.
    a.text(cat("strAlignmentParameterOffset"),
           cat(g.offsetMode() == 1 ? "strAlignmentOffsetAllP"
                                   : (g.offsetMode() == 2 ? "strAlignmentOffsetAllM" : "strAlignmentOffsetPM")));
    const FlatnessGrid::Extremes e = g.extremes();
    a.text(tr_(QT_TRANSLATE_NOOP("AlignmentTable", "Max.")),
           DisplayFormat::sprintf(QStringLiteral("%10.3f(%d;%d)"), {e.largest, e.largestRow, e.largestColumn}));
    a.text(tr_(QT_TRANSLATE_NOOP("AlignmentTable", "Min.")),
           DisplayFormat::sprintf(QStringLiteral("%10.3f(%d;%d)"), {e.smallest, e.smallestRow, e.smallestColumn}));
    a.text(cat("strAlignmentParameterPeakPeak"),
           DisplayFormat::sprintf(QStringLiteral("%10.3f"), {std::fabs(e.largest - e.smallest)}));
    // Here the tolerance pointer is a header offset plus one, so edits go to the header float at
    // Image::Tolerance.
    a.editable(cat("strAlignmentParameterTolerance"), m.hf32(AlignmentFormat::Image::Tolerance),
               AlignmentFormat::Image::Tolerance + 1);
    a.text(cat("strAlignmentParameterAvg"),
           DisplayFormat::sprintf(QStringLiteral("%10.3f"), {double(m.hf32(AlignmentFormat::Image::Average))}));
    a.text(
        cat("strAlignmentParameterStandartDeviation"),
        DisplayFormat::sprintf(QStringLiteral("%10.3f"), {double(m.hf32(AlignmentFormat::Image::StandardDeviation))}));
}

void fillAlignment(MeasurementTable &t, const DecodedMeasurement &m)
{
    // Programs 4 and 7 are bore lines and 8 is flatness, and all three are shown as text columns;
    // every other program gets numeric values with units.
    AlignmentRows a {t, m};
    const int p = m.alignmentProgram;
    if (p == 4 || p == 7)
        fillAlignmentBore(a);
    else if (p == 8)
        fillAlignmentFlatness(a);
    else
        fillAlignmentFixed(a, p);
    if (p == 4 || p == 7 || p == 8)
        show(t, {"AlText", "AlStrValue"});
    else
        show(t, {"AlText", "AlValue", "AlUnit"});
}

// Alignment summaries ------------------------------------------------------------------

void summaryCardan(MeasurementTable &t, const DecodedMeasurement &m)
{
    // Two rows, horizontal and vertical. Each has its value at 123 or 139, rounded as kind 3, and
    // the two corrections at +4 and +8, rounded as kind 2.
    const int units = m.alignmentUnits;
    const struct {
        const char *id;
        int value, f1, f2;
    } rows[2] = {{"strAlignmentParameterHiz", 123, 127, 131}, {"strAlignmentParameterViz", 139, 143, 147}};
    for (const auto &row : rows) {
        const int r = t.appendRow();
        t.setValue(r, QStringLiteral("AlText"), cat(row.id));
        t.setValue(r, QStringLiteral("AlValue"), alignmentRound(units, 3, false, m.hf32(row.value)));
        t.setValue(r, QStringLiteral("AlUnit"), alignmentUnitText(units, 3));
        t.setValue(r, QStringLiteral("AlCorF1"), alignmentRound(units, 2, false, m.hf32(row.f1)));
        t.setValue(r, QStringLiteral("AlCorF2"), alignmentRound(units, 2, false, m.hf32(row.f2)));
    }
    show(t, {"AlText", "AlValue", "AlUnit", "AlCorF1", "AlCorF2"});
}

void summaryBore(MeasurementTable &t, const DecodedMeasurement &m)
{
    // One row per point, then four closing rows. AlDist is written before the point's own interval
    // is added, so the first point shows 0.
    const AlignmentFormat::BoreLine b = AlignmentFormat::BoreLine::read(m.header);
    const int units = m.alignmentUnits;
    const int refField = t.fieldIndex(QStringLiteral("AlRef"));
    const QString refTitle = refField >= 0 ? t.field(refField).label() : QString();
    double dist = 0, h = 0, v = 0, sumH = 0, sumV = 0;
    // The extremes start at ±10000000 so that the first reading replaces them.
    double maxH = -10000000, maxV = -10000000, minH = 10000000, minV = 10000000;
    const auto r5 = [units](double x) { return alignmentRound(units, 5, false, x); };
    for (int i = 1; i <= b.points; ++i) {
        const int r = t.appendRow();
        QString num = QString::number(i);
        // A reference row shows the AlRef field's own label followed by " 1" or " 2"; when the
        // field is missing, refField is -1.
        if (i - 1 == b.reference1)
            t.setValue(r, refField, refTitle + QStringLiteral(" 1"));
        if (i - 1 == b.reference2)
            t.setValue(r, refField, refTitle + QStringLiteral(" 2"));
        t.setValue(r, QStringLiteral("AlDist"), dist);
        const float vert = AlignmentFormat::BoreLine::vertical(m.header, i);
        // A spliced point without a reading gets an "o" after its number. It repeats the previous
        // h and v and stays out of the extremes and sums.
        if (b.spliceData && b.splicesPresent && vert == FlatnessGrid::NoReading) {
            num += QLatin1Char('o');
        } else {
            double interval = alignmentRound(units, 2, false, AlignmentFormat::BoreLine::interval(m.header, i));
            // An interval outside 0.05 ... 16000 after rounding counts as 0.
            if (interval < 0.05 || interval > 16000)
                interval = 0;
            dist += interval;
            h = AlignmentFormat::BoreLine::horizontal(m.header, i);
            v = vert;
            maxH = qMax(maxH, h);
            maxV = qMax(maxV, v);
            minH = qMin(minH, h);
            minV = qMin(minV, v);
            sumH += h;
            sumV += v;
        }
        t.setValue(r, QStringLiteral("AlNum"), num);
        t.setValue(r, QStringLiteral("AlVer"), r5(v));
        t.setValue(r, QStringLiteral("AlHor"), r5(h));
    }
    // The averages divide by the number of points, and are 0 when there are none.
    const double n = b.points;
    const struct {
        QString text;
        double ver, hor;
    } closing[4] = {{QCoreApplication::translate("AlignmentTable", "Min"), minV, minH},
                    {QCoreApplication::translate("AlignmentTable", "Max"), maxV, maxH},
                    {cat("strAlignmentParameterAvg"), n > 0 ? sumV / n : 0.0, n > 0 ? sumH / n : 0.0},
                    {cat("strAlignmentParameterPeakPeak"), maxV - minV, maxH - minH}};
    for (const auto &c : closing) {
        const int r = t.appendRow();
        t.setValue(r, QStringLiteral("AlNum"), c.text);
        t.setValue(r, QStringLiteral("AlVer"), r5(c.ver));
        t.setValue(r, QStringLiteral("AlHor"), r5(c.hor));
    }
    show(t, {"AlNum", "AlRef", "AlDist", "AlVer", "AlHor"});
}

// Adds one string column per grid column, AlX1 ... AlXnx. Row 0 holds the column positions, with a
// degree sign on circular grids, and each later row holds one grid row of readings.
void summaryFlatness(MeasurementTable &t, const DecodedMeasurement &m)
{
    const FlatnessGrid g(m.header);
    const int nx = g.columns(), ny = g.rows();
    QVector<int> cols(nx + 1, -1);
    for (int k = 1; k <= nx; ++k) {
        MeasurementTable::Field f;
        f.name = QStringLiteral("AlX%1").arg(k);
        f.type = MeasurementTable::FieldType::String;
        f.size = 12;
        f.labelSource = QString::number(k);
        f.labelContext = "SummaryData";
        cols[k] = t.addField(f);
    }
    show(t, {"AlNum", "AlYPos"});
    // Rectangular grids are listed from the last row to the first, so ny = 3 gives rows 3, 2, 1,
    // unless the 32-bit word at byte 49 equals the compared value.
    const bool keepOrder = m.h32(49) == 0x7E000001u;
    const QString degree = QStringLiteral("°");
    for (int j = 0; j <= ny; ++j) {
        const int rr = (!g.circular() && !keepOrder) ? ny - j + 1 : j;
        const int r = t.appendRow();
        if (j == 0) {
            t.setValue(r, QStringLiteral("AlYPos"), QCoreApplication::translate("AlignmentTable", "Position"));
            for (int k = 1; k <= nx; ++k)
                t.setValue(r, cols[k],
                           DisplayFormat::sprintf(QStringLiteral("%10.1f"), {g.columnPosition(k)})
                               + (g.circular() ? degree : QString()));
            continue;
        }
        t.setValue(r, QStringLiteral("AlNum"), g.circular() ? QStringLiteral("D%1").arg(rr) : QString::number(rr));
        t.setValue(r, QStringLiteral("AlYPos"), DisplayFormat::sprintf(QStringLiteral("%10.1f"), {g.rowPosition(rr)}));
        for (int k = 1; k <= nx; ++k) {
            // A NoReading cell is left as an empty string; the others are trimmed to three
            // decimals.
            const float v = g.reading(k, rr);
            t.setValue(r, cols[k],
                       v == FlatnessGrid::NoReading
                           ? QString()
                           : DisplayFormat::sprintf(QStringLiteral("%10.3f"), {double(v)}).trimmed());
        }
    }
    for (int k = 1; k <= nx; ++k)
        t.setVisible(cols[k], true);
}

} // namespace

void FillValueTable(MeasurementTable &table, const DecodedMeasurement &m, bool decibel, const CoefficientTables &tables)
{
    // Types without a filler end with no rows added and only the first field visible.
    table.hideAllButFirst();
    const Db db {decibel, tables};
    switch (m.type) {
    case MeasurementType::ThirdOctave:
        fillThirdOctave(table, m, db);
        break;
    case MeasurementType::Fft:
        fillFft(table, m, db);
        break;
    case MeasurementType::Signal:
        fillSignal(table, m);
        break;
    case MeasurementType::Balance:
        fillBalancing(table, m);
        break;
    case MeasurementType::Apfc:
        fillApfc(table, m, db);
        break;
    case MeasurementType::Alignment:
        fillAlignment(table, m);
        break;
    case MeasurementType::Tacho:
    case MeasurementType::Bearing:
    case MeasurementType::SlideBearing:
    case MeasurementType::Termo:
        fillSingleRow(table, m);
        break;
    default:
        break;
    }
}

void fillSummaryTable(MeasurementTable &t, const DecodedMeasurement &m, bool decibel, const CoefficientTables &tables)
{
    t.hideAllButFirst();
    const Db db {decibel, tables};
    switch (m.type) {
    // For any other quantity the row is appended but left empty.
    case MeasurementType::ThirdOctave: {
        const int r = t.appendRow();
        if (m.quantity == Quantity::Acceleration) {
            t.setValue(r, QStringLiteral("Amplituda"), db(0, m.peakAcceleration));
            t.setValue(r, QStringLiteral("rms A"), db(0, m.rms[0]));
            show(t, {"Amplituda", "rms A"});
        } else if (m.quantity == Quantity::Velocity) {
            t.setValue(r, QStringLiteral("rms V"), db(1, m.rms[1]));
            show(t, {"rms V"});
        } else if (m.quantity == Quantity::Displacement) {
            t.setValue(r, QStringLiteral("Diff"), m.peakToPeakDisplacement);
            t.setValue(r, QStringLiteral("rms S"), db(2, m.rms[2]));
            show(t, {"Diff", "rms S"});
        }
        break;
    }
    case MeasurementType::Fft: {
        const int r = t.appendRow();
        const double rmsA = db(0, m.rms[0]);
        t.setValue(r, QStringLiteral("rms A"), rmsA);
        t.setValue(r, QStringLiteral("rms V"), db(1, m.rms[1]));
        t.setValue(r, QStringLiteral("rms S"), db(2, m.rms[2]));
        // Diff is rms × 2 × 1.414214, so an rms of 1 gives 2.828428. It is taken from the rms as
        // shown, in decibels when decibel is set.
        t.setValue(r, QStringLiteral("Diff"), rmsA * 2 * 1.414214);
        show(t, {"rms A", "rms V", "rms S", "Diff"});
        if (m.quantity == Quantity::Acceleration) {
            t.setValue(r, QStringLiteral("Amplituda"), db(0, m.peakAcceleration));
            show(t, {"Amplituda"});
        }
        break;
    }
    case MeasurementType::Signal: {
        const int r = t.appendRow();
        t.setValue(r, QStringLiteral("MaxAmp"), m.waveMax);
        t.setValue(r, QStringLiteral("MinAmp"), m.waveMin);
        t.setValue(r, QStringLiteral("Diff"), m.wavePeakToPeak);
        show(t, {"MaxAmp", "MinAmp", "Diff"});
        break;
    }
    case MeasurementType::Balance: {
        const int r = t.appendRow();
        t.setValue(r, QStringLiteral("PointCount"), int(m.h8(BalancingHeader::PointCount)));
        t.setValue(r, QStringLiteral("PlaneCount"), int(m.h8(BalancingHeader::PlaneCount)));
        t.setValue(r, QStringLiteral("UnknownK"), int(m.h8(BalancingHeader::UnknownCoeffs)));
        t.setValue(r, QStringLiteral("Opti"), int(m.h8(BalancingHeader::Optimisations)));
        t.setValue(r, QStringLiteral("Angle"), int(m.hi16(BalancingHeader::TachoAngle)));
        t.setValue(r, QStringLiteral("Frqc"), double(m.hf32(BalancingHeader::RotationFrequency)));
        // The mode comes from ChannelFlags bits 0-1.
        t.setValue(r, QStringLiteral("Mode"), Texts::modeUnit(m.h8(TFirstClusterRec::Offset::ChannelFlags) & 0x03));
        show(t, {"PointCount", "PlaneCount", "UnknownK", "Opti", "Angle", "Frqc", "Mode"});
        break;
    }
    case MeasurementType::Alignment:
        // Alignment programs other than 4, 5, 7 and 8 add no summary rows.
        if (m.alignmentProgram == 5)
            summaryCardan(t, m);
        else if (m.alignmentProgram == 4 || m.alignmentProgram == 7)
            summaryBore(t, m);
        else if (m.alignmentProgram == 8)
            summaryFlatness(t, m);
        break;
    default:
        break;
    }
}

bool setAlignmentValue(DecodedMeasurement &m, int fieldPointer, float value)
{
    // fieldPointer is the byte offset plus one; pointer 0 or less, or a measurement that is not an
    // alignment, gives false.
    const int off = fieldPointer - 1;
    if (m.type != MeasurementType::Alignment || off < 0)
        return false;
    // A float that fits below DataPointerBase goes into the header; a shorter header is first
    // padded with zero bytes up to DataPointerBase. The result is that of setF32.
    if (off + 4 <= AlignmentFormat::DataPointerBase) {
        if (m.header.size() < AlignmentFormat::DataPointerBase)
            m.header.append(QByteArray(AlignmentFormat::DataPointerBase - m.header.size(), '\0'));
        return LeBytes::setF32(m.header, off, value);
    }
    const int dataOff = off - AlignmentFormat::DataPointerBase;
    // Only offset DataPointerBase, the tolerance, maps into DATA; any other offset beyond the
    // header gives false.
    if (dataOff != 0)
        return false;
    // DATA is padded to 4 bytes so the float fits, and alignmentTolerance is kept equal to the
    // stored value.
    QByteArray data = m.valueBytes();
    if (data.size() < 4)
        data.append(QByteArray(4 - data.size(), '\0'));
    LeBytes::setF32(data, 0, value);
    m.setValueBytes(data);
    m.alignmentTolerance = value;
    return true;
}

float AlignmentValue(const DecodedMeasurement &m, int fieldPointer)
{
    // Uses the same mapping as setAlignmentValue, but does not check the type; pointers outside
    // the header or the tolerance give 0.
    const int off = fieldPointer - 1;
    if (off < 0)
        return 0;
    if (off + 4 <= AlignmentFormat::DataPointerBase)
        return LeBytes::f32(m.header, off);
    return off == AlignmentFormat::DataPointerBase ? LeBytes::f32(m.valueBytes(), 0) : 0.0f;
}

/*
 * Checks how decoded measurements are laid out as grid value tables and one-row summary tables,
 * for FFT, third-octave, waveform, APFC, single-reading, balancing and alignment records. Each
 * test builds a record from generator parameters, sometimes patches header bytes before decoding,
 * then reads values, display text and the visible column order back through the helpers in the
 * anonymous namespace. Alignment tests also cover unit rounding and unit text, raw six-section
 * images that must decode like normalised ones, bore, straightness and flatness layouts, writing
 * an edited tolerance back into the record, and headers cut short.
 */
#include "MeasTestUtil.h"

#include "meas/AlignmentFormat.h"
#include "meas/FlatnessGrid.h"
#include "meas/LeBytes.h"
#include "meas/ScaledWord.h"
#include "meas/ValueTables.h"

#include <gtest/gtest.h>

namespace {

// Starts from the empty grid layout and fills it with FillValueTable using the default coefficient
// tables; db true asks for decibel values, as the decibel test shows.
MeasurementTable values(const DecodedMeasurement &m, bool db = false)
{
    MeasurementTable t = MeasurementTable::gridData();
    FillValueTable(t, m, db, CoefficientTables::defaults());
    return t;
}

// Same pattern as values() but for the summary layout, which the tests expect to hold one row for
// spectrum and waveform records and several rows for some alignment programs.
MeasurementTable summary(const DecodedMeasurement &m, bool db = false)
{
    MeasurementTable t = MeasurementTable::summaryData();
    fillSummaryTable(t, m, db, CoefficientTables::defaults());
    return t;
}

// Names come out in visibleFields() order, so tests comparing against a literal list also check
// column order.
QStringList visibleNames(const MeasurementTable &t)
{
    QStringList out;
    for (int i : t.visibleFields())
        out << t.field(i).name;
    return out;
}

// FFT parameters with a fixed 0.1 noise floor; callers change integrator, peaks, phases or noise
// afterwards as needed.
MeasurementGenerator::Params fft(int lines, int firstLine)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Fft;
    p.lines = lines;
    p.firstLine = firstLine;
    p.noiseFloor = 0.1;
    return p;
}

} // namespace

TEST(ValueTable, FftRowsStartAtTheFirstValidLine)
{
    const DecodedMeasurement m = calculated(fft(400, 3));
    const MeasurementTable t = values(m);
    ASSERT_EQ(t.rowCount(), 397);
    EXPECT_DOUBLE_EQ(t.value(0, QStringLiteral("F")).toDouble(), 3 * 2.5); // the fourth line
    EXPECT_DOUBLE_EQ(t.value(396, QStringLiteral("F")).toDouble(), 399 * 2.5);
    // The phase column is visible even when the record has no phase flag.
    EXPECT_EQ(visibleNames(t), QStringList({"Date", "F", "A", "V", "S", "Fazes"}));
    // Without the phase flag the phase column is shown empty.
    EXPECT_TRUE(t.displayText(10, QStringLiteral("Fazes")).isEmpty());

    // 450 stored lines list lines up to 400: round(4.5) = 4.
    const MeasurementTable u = values(calculated(fft(450, 1)));
    EXPECT_EQ(u.rowCount(), 399);
}

TEST(ValueTable, FftValuesInDecibels)
{
    MeasurementGenerator::Params p = fft(400, 1);
    p.integrator = Integrator::First;
    p.noiseFloor = 0;
    p.peaks = {{20, 1.0}};
    const DecodedMeasurement m = calculated(p);
    const MeasurementTable t = values(m, true);
    // Velocity in decibels is 20·log10(value / 0.00005); for 1.0 that is about 86.02 dB.
    EXPECT_NEAR(t.value(19, QStringLiteral("V")).toDouble(), 20 * std::log10(1.0 / 0.00005), 1e-9);
    EXPECT_NEAR(t.value(19, QStringLiteral("A")).toDouble(), CoefficientTables::defaults().toDecibel(0, m.y[0][20]),
                1e-9);
}

TEST(ValueTable, PhasesFromTheArrayAndFromTheHeaderMarkers)
{
    MeasurementGenerator::Params p = fft(400, 1);
    p.phase = true;
    p.phases = {{10, -90}, {20, 45}, {0, 30}};
    const MeasurementTable t = values(calculated(p));
    // A phase of −90 read from the array is reported as 270, i.e. wrapped into 0..360, and shown
    // with a degree sign.
    EXPECT_EQ(t.value(9, QStringLiteral("Fazes")).toInt(), 270); // line 10 is row 10
    EXPECT_EQ(t.displayText(9, QStringLiteral("Fazes")), QStringLiteral("270°"));
    EXPECT_EQ(t.value(19, QStringLiteral("Fazes")).toInt(), 45);
    EXPECT_EQ(t.value(5, QStringLiteral("Fazes")).toInt(), 0);

    // Without the phase array the phases come from the header markers: they keep their sign (−90
    // stays −90) and lines without a marker have no value.
    p.phaseArray = false;
    const MeasurementTable h = values(calculated(p));
    EXPECT_EQ(h.value(9, QStringLiteral("Fazes")).toInt(), -90);
    EXPECT_EQ(h.value(19, QStringLiteral("Fazes")).toInt(), 45);
    EXPECT_FALSE(h.value(5, QStringLiteral("Fazes")).isValid());
}

TEST(SummaryTable, FftSummaryAndItsDiff)
{
    MeasurementGenerator::Params p = fft(400, 1);
    p.quantity = Quantity::Acceleration;
    p.peaks = {{40, 3.0}};
    p.overallLevel = 3.0;
    const DecodedMeasurement m = calculated(p);
    const MeasurementTable s = summary(m);
    ASSERT_EQ(s.rowCount(), 1);
    // Diff is rms A scaled by 2.828428 (2√2).
    EXPECT_DOUBLE_EQ(s.value(0, QStringLiteral("Diff")).toDouble(),
                     2.828428 * s.value(0, QStringLiteral("rms A")).toDouble());
    // Amplituda is the rms level times √2: 3 × 1.41421 ≈ 4.2426.
    EXPECT_NEAR(s.value(0, QStringLiteral("Amplituda")).toDouble(), 3.0 * std::sqrt(2.0), 1e-6);
    EXPECT_EQ(visibleNames(s), QStringList({"rms A", "rms V", "rms S", "Amplituda", "Diff"}));
    // rms A is shown with one decimal.
    EXPECT_EQ(s.displayText(0, QStringLiteral("rms A")), QStringLiteral("3.0"));
}

TEST(ValueTable, ThirdOctaveWaveformAndApfc)
{
    // A third-octave displacement record with firstLine 0 and peaks in the first and last band.
    MeasurementGenerator::Params p;
    p.type = MeasurementType::ThirdOctave;
    p.quantity = Quantity::Displacement;
    p.firstLine = 0;
    p.peaks = {{0, 3.0}, {33, 4.0}};
    const DecodedMeasurement m = calculated(p);
    const MeasurementTable t = values(m);
    // Bands 0 to 33 give 34 rows; band 33 is at 8000 Hz and its Frms equals the peak, 4.0.
    ASSERT_EQ(t.rowCount(), 34);
    EXPECT_EQ(t.value(33, QStringLiteral("F")).toDouble(), 8000.0);
    EXPECT_EQ(t.value(33, QStringLiteral("Frms")).toDouble(), 4.0);
    const MeasurementTable s = summary(m);
    // rms S combines the bands as a root sum of squares: √(3² + 4²) = 5.0, and Diff is 2√2 times
    // that.
    EXPECT_DOUBLE_EQ(s.value(0, QStringLiteral("rms S")).toDouble(), 5.0);
    EXPECT_NEAR(s.value(0, QStringLiteral("Diff")).toDouble(), 2.82842712 * 5.0, 1e-9);

    MeasurementGenerator::Params w;
    // A waveform record lists one row per sample and shows only the date and acceleration columns.
    w.type = MeasurementType::Signal;
    w.lines = 256;
    w.quantity = Quantity::Acceleration;
    const DecodedMeasurement wm = calculated(w);
    const MeasurementTable wt = values(wm);
    EXPECT_EQ(wt.rowCount(), 256);
    EXPECT_EQ(visibleNames(wt), QStringList({"Date", "A"}));
    const MeasurementTable ws = summary(wm);
    // For waveforms, Diff is the peak-to-peak span of the samples rather than a multiple of the
    // rms.
    EXPECT_DOUBLE_EQ(ws.value(0, QStringLiteral("Diff")).toDouble(), wm.waveMax - wm.waveMin);

    MeasurementGenerator::Params a;
    // APFC records give one row per point; FrequencyMin is Frequency × 60 and the first point's
    // phase is −180.
    a.type = MeasurementType::Apfc;
    a.apfcPoints = 5;
    const MeasurementTable at = values(calculated(a));
    ASSERT_EQ(at.rowCount(), 5);
    EXPECT_NEAR(at.value(4, QStringLiteral("FrequencyMin")).toDouble(),
                at.value(4, QStringLiteral("Frequency")).toDouble() * 60, 1e-9);
    EXPECT_EQ(at.value(0, QStringLiteral("Fazes")).toInt(), -180);
    EXPECT_EQ(visibleNames(at), QStringList({"Date", "Frequency", "FrequencyMin", "Ampl", "Fazes"}));
}

TEST(ValueTable, SingleRowTypes)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Termo;
    p.temperature = 20;
    MeasurementTable t = values(calculated(p));
    ASSERT_EQ(t.rowCount(), 1);
    // 20 °C becomes 20 × 9/5 + 32 = 68 °F, shown without decimals.
    EXPECT_DOUBLE_EQ(t.value(0, QStringLiteral("TermoFaren")).toDouble(), 68.0);
    EXPECT_EQ(t.displayText(0, QStringLiteral("TermoFaren")), QStringLiteral("68"));
    // The date is rendered as two-digit day, month and year followed by the time.
    EXPECT_EQ(t.displayText(0, QStringLiteral("Date")), QStringLiteral("15.03.24 10:30:00"));

    p.type = MeasurementType::Tacho;
    MeasurementRow tacho = MeasurementGenerator::generate(p);
    // Zeroing the 16-bit word at header offset 6 leaves TachoHz with no value, while TachoMin
    // stays near 1480, so TachoMin does not come from that word.
    LeBytes::setU16(tacho.header, 6, 0);
    t = values(decodedRow(tacho));
    EXPECT_FALSE(t.value(0, QStringLiteral("TachoHz")).isValid()); // 0 Hz: no period
    EXPECT_NEAR(t.value(0, QStringLiteral("TachoMin")).toDouble(), 1480, 0.05);

    p.type = MeasurementType::Bearing;
    t = values(calculated(p));
    // Bearing records fill a single row of bearing fields; dBm comes out as 25 with these
    // parameters.
    EXPECT_EQ(t.value(0, QStringLiteral("dBm")).toInt(), 25);
    EXPECT_EQ(visibleNames(t), QStringList({"Date", "N", "D", "dBi", "dBm", "dBc"}));

    p.type = MeasurementType::SlideBearing;
    // Slide-bearing values are strings: numbers in text form, or "not detected" for conditions
    // that are not reported.
    MeasurementRow slide = MeasurementGenerator::generate(p);
    t = values(decodedRow(slide));
    EXPECT_EQ(t.value(0, QStringLiteral("slbFin_Excess")).toString(), QStringLiteral("1.25"));
    EXPECT_EQ(t.value(0, QStringLiteral("slbTear")).toString(), QStringLiteral("not detected")); // equal to its level
    EXPECT_EQ(t.value(0, QStringLiteral("slbGrip")).toString(), QStringLiteral("not detected"));
}

TEST(ValueTable, OldBalancingLayout)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Balance;
    // Old layout with 2 planes × 3 points gives 6 rows, ordered by plane and then by point.
    p.planes = 2;
    p.points = 3;
    const DecodedMeasurement m = calculated(p);
    const MeasurementTable t = values(m);
    ASSERT_EQ(t.rowCount(), 6);
    const int P = 2, N = 3;
    // pair(k) is the generator's value pair for slot k of the old layout; the index formulas below
    // locate each block from the plane and point counts.
    auto pair = [](int k) { return MeasurementGenerator::balancingOldPair(k); };
    // Row of plane 1, point 2.
    EXPECT_FLOAT_EQ(t.value(1, QStringLiteral("ADValue")).toFloat(), pair(P * P + P + 2 * N + 2).first);
    // The AP0 angle uses the second member of slot P² + PN + P + 2N + 2 = 20.
    EXPECT_FLOAT_EQ(t.value(1, QStringLiteral("AP0Angle")).toFloat(), pair(P * P + P * N + P + 2 * N + 2).second);
    // The residual vibration slot is P² + 2PN + 2P + 3N + 2 = 4 + 12 + 4 + 9 + 2 = 31.
    EXPECT_FLOAT_EQ(t.value(1, QStringLiteral("RestVibValue")).toFloat(),
                    pair(P * P + 2 * P * N + 2 * P + 3 * N + 2).first);
    // The trial weight for plane 1 comes from slot 2, ahead of the per-point blocks.
    EXPECT_FLOAT_EQ(t.value(1, QStringLiteral("TrWeightValue")).toFloat(), pair(2).first);
    // Plane 2 rows carry no plane-1 blocks.
    for (int r = 3; r < 6; ++r) {
        // Rows 3 to 5 belong to plane 2 and leave every plane-1-only block empty.
        EXPECT_EQ(t.value(r, QStringLiteral("PlaneNo")).toInt(), 2);
        for (const char *f : {"AOCValue", "AOValue", "AP0Value", "RestVibValue", "QRValue", "PValue"})
            EXPECT_FALSE(t.value(r, QString::fromLatin1(f)).isValid()) << f;
    }
    // Plane 2, point 2 (row 4) takes AP1 from slot P² + PN + P + 3N + N + 2 = 4 + 6 + 2 + 9 + 3 +
    // 2 = 26.
    EXPECT_FLOAT_EQ(t.value(4, QStringLiteral("AP1Value")).toFloat(), pair(P * P + P * N + P + 3 * N + N + 2).first);
    // PValue is filled for plane 1 rows but stays hidden.
    EXPECT_FALSE(t.isVisible(QStringLiteral("PValue")));
    const MeasurementTable s = summary(m);
    EXPECT_EQ(s.value(0, QStringLiteral("PlaneCount")).toInt(), 2);
    // The summary row carries the plane count and the Frqc value from the record.
    EXPECT_FLOAT_EQ(s.value(0, QStringLiteral("Frqc")).toFloat(), 24.75f);
}

TEST(ValueTable, NewBalancingLayout)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Balance;
    p.planes = 2;
    p.points = 2;
    p.newBalancingLayout = true;
    // New layout with 2 planes × 2 points: 4 rows; row 2 is plane 2, point 1.
    const MeasurementTable t = values(calculated(p));
    ASSERT_EQ(t.rowCount(), 4);
    // Plane 2, point 1 (row 2): AD at 666 + 16F + 8L, AP1 at 602 + 32F + 8L, trial weight at 766 + 160L + 4F.
    EXPECT_FLOAT_EQ(t.value(2, QStringLiteral("ADValue")).toFloat(), (666 + 32 + 8) / 10.0f);
    EXPECT_FLOAT_EQ(t.value(2, QStringLiteral("ADAngle")).toFloat(), (666 + 32 + 8 + 4) / 10.0f);
    EXPECT_FLOAT_EQ(t.value(2, QStringLiteral("AP1Value")).toFloat(), (602 + 64 + 8) / 10.0f);
    EXPECT_FLOAT_EQ(t.value(2, QStringLiteral("TrWeightValue")).toFloat(), (766 + 160 + 8) / 10.0f);
    // The trial-weight angle block starts 80 bytes after the value block (846 = 766 + 80).
    EXPECT_FLOAT_EQ(t.value(2, QStringLiteral("TrWeightAngle")).toFloat(), (846 + 160 + 8) / 10.0f);
    // QRValue appears on the first plane-1 row only, and is empty for plane 2.
    EXPECT_FLOAT_EQ(t.value(0, QStringLiteral("QRValue")).toFloat(), 59.4f);
    EXPECT_FALSE(t.value(2, QStringLiteral("QRValue")).isValid());
}

TEST(ValueTable, BalancingCountsBeyondDataAreReported)
{
    // Both layouts are checked with the same oversized counts.
    for (bool fresh : {false, true}) {
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Balance;
        p.newBalancingLayout = fresh;
        MeasurementRow row = MeasurementGenerator::generate(p);
        // Header bytes 2 and 3 hold the point and plane counts; 200 × 150 is more than the
        // record's data can hold.
        row.header[2] = char(200); // points
        row.header[3] = char(150); // planes
        DecodedMeasurement m = decodedRow(row);
        // The decoder flags the record but keeps the counts: the table still lists 150 × 200 =
        // 30000 rows.
        EXPECT_TRUE(m.hasIssue(MeasIssue::BalancingBeyondData));
        const MeasurementTable t = values(m);
        EXPECT_EQ(t.rowCount(), fresh ? 150 * 200 : 150 * 200);
        // The last row lies past the data, so its AP1Value has no value instead of being read out
        // of range.
        EXPECT_FALSE(t.value(t.rowCount() - 1, QStringLiteral("AP1Value")).isValid());
    }
}

TEST(Alignment, RoundingAndUnits)
{
    // With units 0 and kind 1 the value keeps three decimals (1.235); units 2 gives two (1.23).
    // With the flag set, kind 2 gives two and kind 5 three.
    EXPECT_DOUBLE_EQ(AlignmentFormat::alignmentRound(0, 1, false, 1.23456), 1.235);
    EXPECT_DOUBLE_EQ(AlignmentFormat::alignmentRound(2, 1, false, 1.23456), 1.23);
    EXPECT_DOUBLE_EQ(AlignmentFormat::alignmentRound(0, 2, true, 1.23456), 1.23);
    EXPECT_DOUBLE_EQ(AlignmentFormat::alignmentRound(2, 5, true, 1.23456), 1.235);
    const struct {
        int units, kind;
        const char *text;
    } cases[] = {{0, 1, "mm"},   {0, 2, "mm"},        {0, 3, "1/100 mm"},  {0, 4, "mm/m"}, {0, 9, "mm"}, {2, 1, "inch"},
                 {2, 2, "mils"}, {2, 3, "mils/inch"}, {2, 4, "mils/inch"}, {2, 7, "inch"}, {1, 1, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(AlignmentFormat::alignmentUnitText(c.units, c.kind), QString::fromLatin1(c.text))
            << c.units << c.kind;
}

TEST(Alignment, FixedProgramsListTheirRowsInOrder)
{
    const struct {
        int program;
        QStringList texts;
    } cases[] = {
        {1,
         {"S-M", "S-center", "S-front feet", "S-rear feet",
          "Horizontal offset:", "Horizontal angular:", "Vertical offset:", "Vertical angular:"}},
        {2,
         {"S-M", "S-center", "S-front feet", "S-rear feet", "Soft foots Result", "F1 (left front foot)",
          "F2 (right front foot)", "F3 (left rear foot)", "F4 (right rear foot)"}},
        {3,
         {"S-M", "S-center", "S-flange", "S-bolts", "S-diameter",
          "3-9 offset:", "3-9 angular:", "6-12 offset:", "6-12 angular:"}},
        {5, {"S-M", "F1-F2"}},
        {6, {"M1-M2 position", "Horizont", "Vertical"}},
    };
    // Programs 1, 2, 3, 5 and 6 each list a fixed sequence of row labels with the same four
    // visible columns.
    for (const auto &c : cases) {
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Alignment;
        p.program = c.program;
        const DecodedMeasurement m = calculated(p);
        // The decoder must recover the program number from the generated header before the layout
        // can be chosen.
        ASSERT_EQ(m.alignmentProgram, c.program);
        const MeasurementTable t = values(m);
        QStringList texts;
        for (int r = 0; r < t.rowCount(); ++r)
            texts << t.value(r, QStringLiteral("AlText")).toString();
        EXPECT_EQ(texts, c.texts) << c.program;
        EXPECT_EQ(visibleNames(t), QStringList({"Date", "AlText", "AlValue", "AlUnit"}));
    }
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Alignment;
    p.program = 1;
    MeasurementTable t = values(calculated(p));
    // Row 4 of program 1 is the first result row ("Horizontal offset:").
    EXPECT_DOUBLE_EQ(t.value(4, QStringLiteral("AlValue")).toDouble(), 1.119); // f32 at 119, three decimals
    EXPECT_EQ(t.value(4, QStringLiteral("AlUnit")).toString(), QStringLiteral("mm"));
    // The angular row uses a different unit from the offset row above it.
    EXPECT_EQ(t.value(5, QStringLiteral("AlUnit")).toString(), QStringLiteral("1/100 mm"));
    // Only the offset row carries an image offset; the angular row has none.
    EXPECT_TRUE(t.value(4, QStringLiteral("AlNeedImage")).toBool());
    EXPECT_EQ(t.value(4, QStringLiteral("AlImageOffset")).toInt(), 3);
    EXPECT_FALSE(t.value(5, QStringLiteral("AlImageOffset")).isValid());
    // Inch records show every value with two decimals.
    p.units = 2;
    // Switching the record to inch units rounds every row to two decimals and changes the offset
    // unit to mils.
    t = values(calculated(p));
    for (int r = 0; r < t.rowCount(); ++r) {
        const double v = t.value(r, QStringLiteral("AlValue")).toDouble();
        EXPECT_DOUBLE_EQ(v, std::round(v * 100) / 100) << r;
    }
    EXPECT_EQ(t.value(4, QStringLiteral("AlUnit")).toString(), QStringLiteral("mils"));

    p.units = 0;
    p.program = 5;
    // Program 5's summary lists two correction rows; the second is the vertical angular one.
    const MeasurementTable s = summary(calculated(p));
    ASSERT_EQ(s.rowCount(), 2);
    EXPECT_EQ(s.value(1, QStringLiteral("AlText")).toString(), QStringLiteral("Vertical angular:"));
    EXPECT_DOUBLE_EQ(s.value(1, QStringLiteral("AlCorF2")).toDouble(), 1.147);
}

TEST(Alignment, RawSixSectionImagesAreNormalisedOnDecoding)
{
    // A row that came from another source holds the container as the instrument writes it
    // (in host order): six section lengths, the data right after them at 14.
    for (const int program : {1, 4, 8}) {
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Alignment;
        p.program = program;
        const MeasurementRow normalised = MeasurementGenerator::generate(p);
        MeasurementRow raw = normalised;
        // The raw header is 14 bytes: a u16 section count of 6 at offset 0, then six u16 lengths
        // from offset 2.
        raw.header = QByteArray(14, '\0');
        LeBytes::setU16(raw.header, 0, 6);
        // Five sections of 4000 bytes plus a last one sized so the lengths add up to the
        // normalised header minus its first 34 bytes, which are the bytes appended below.
        const quint16 lengths[] = {4000, 4000, 4000, 4000, 4000, quint16(normalised.header.size() - 34 - 20000)};
        for (int i = 0; i < 6; ++i)
            LeBytes::setU16(raw.header, 2 + 2 * i, lengths[i]);
        raw.header += normalised.header.mid(34);

        DecodedMeasurement expected = decodedRow(normalised);
        DecodedMeasurement m = decodedRow(raw);
        // Both records go through computeMeasurementValues before their tables are compared.
        computeMeasurementValues(expected, false, false);
        computeMeasurementValues(m, false, false);
        EXPECT_EQ(m.alignmentProgram, program);
        // Decoding the raw form must raise no issues at all.
        EXPECT_EQ(m.issues, 0) << program;
        const MeasurementTable want = values(expected);
        const MeasurementTable got = values(m);
        ASSERT_GT(want.rowCount(), 0) << program;
        ASSERT_EQ(got.rowCount(), want.rowCount()) << program;
        // Only AlText and AlValue are compared, row by row.
        for (int r = 0; r < want.rowCount(); ++r)
            for (const char *field : {"AlText", "AlValue"})
                EXPECT_EQ(got.value(r, QLatin1String(field)), want.value(r, QLatin1String(field))) << program << r;
    }
}

TEST(Alignment, BoreCentrelineIntervalsAndSummary)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Alignment;
    p.program = 4;
    MeasurementRow row = MeasurementGenerator::generate(p);
    // Intervals are f32 values 4 bytes apart starting at offset 53; 53 + 8 is the interval after
    // point 2.
    LeBytes::setF32(row.header, 53 + 4 * 2, 20000.0f); // interval after point 2
    const DecodedMeasurement m = decodedRow(row);
    const MeasurementTable t = values(m);
    EXPECT_EQ(t.value(0, QStringLiteral("AlText")).toString(), QStringLiteral("Total length"));
    // Intervals after points 1..5: 110 + 20000 + 130 + 140 + 150.
    EXPECT_EQ(t.value(0, QStringLiteral("AlStrValue")).toString(), QStringLiteral(" 20530.000"));
    // Row 1 gives the point count, formatted as a right-aligned integer in ten places.
    EXPECT_EQ(t.value(1, QStringLiteral("AlStrValue")).toString(), QStringLiteral("         5"));
    const int tol = 4;
    EXPECT_EQ(t.value(tol, QStringLiteral("AlText")).toString(), QStringLiteral("Tolerance"));
    // The tolerance row is an editable field of type 6 and carries its format string and a pointer
    // into the record.
    EXPECT_EQ(t.value(tol, QStringLiteral("FieldType")).toInt(), 6);
    EXPECT_EQ(t.value(tol, QStringLiteral("Format")).toString(), QStringLiteral("%10.3f"));
    EXPECT_EQ(t.value(tol, QStringLiteral("AlStrValue")).toString(), QStringLiteral("     0.600"));
    EXPECT_EQ(visibleNames(t), QStringList({"Date", "AlText", "AlStrValue"}));

    const MeasurementTable s = summary(m);
    // The summary has 6 + 4 rows here.
    ASSERT_EQ(s.rowCount(), 6 + 4);
    // The 20000 interval adds nothing to the summary distance (110 + 0 + 130 before point 4).
    EXPECT_DOUBLE_EQ(s.value(3, QStringLiteral("AlDist")).toDouble(), 240.0);
    EXPECT_EQ(s.value(0, QStringLiteral("AlRef")).toString(), QStringLiteral("Fixed ref. 1"));
    EXPECT_EQ(s.value(5, QStringLiteral("AlRef")).toString(), QStringLiteral("Fixed ref. 2"));
    // The last summary row is the peak-to-peak row, with a vertical value of 0.075.
    EXPECT_EQ(s.value(9, QStringLiteral("AlNum")).toString(), QStringLiteral("Pk-Pk"));
    EXPECT_DOUBLE_EQ(s.value(9, QStringLiteral("AlVer")).toDouble(), 0.075);

    // Editing the tolerance writes the record's DATA.
    DecodedMeasurement e = m;
    // The tolerance row's FieldPointer selects the field to edit; the encoded record's data then
    // holds exactly that f32.
    ASSERT_TRUE(setAlignmentValue(e, t.value(tol, QStringLiteral("FieldPointer")).toInt(), 0.25f));
    EXPECT_FLOAT_EQ(MeasurementDecoder::encode(e).data.size() == 4 ? LeBytes::f32(MeasurementDecoder::encode(e).data, 0)
                                                                   : -1,
                    0.25f);
    // A pointer of 0 is rejected and setAlignmentValue returns false.
    EXPECT_FALSE(setAlignmentValue(e, 0, 1.0f));
}

TEST(Alignment, StraightnessSplicesSkipPoints)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Alignment;
    // Program 7 with two bore splices.
    p.program = 7;
    p.boreSplices = 2;
    const DecodedMeasurement m = calculated(p);
    const MeasurementTable t = values(m);
    // The last row reports the splice count.
    EXPECT_EQ(t.value(t.rowCount() - 1, QStringLiteral("AlText")).toString(), QStringLiteral("Splices"));
    EXPECT_EQ(t.value(t.rowCount() - 1, QStringLiteral("AlStrValue")).toString(), QStringLiteral("         2"));
    // Point 3 lies in a splice: its interval is not counted.
    EXPECT_EQ(t.value(1, QStringLiteral("AlStrValue")).toString(), QStringLiteral("         4"));
    const MeasurementTable s = summary(m);
    // In the summary, point 3 is marked "3o" and repeats the vertical value of point 2.
    EXPECT_EQ(s.value(2, QStringLiteral("AlNum")).toString(), QStringLiteral("3o"));
    EXPECT_DOUBLE_EQ(s.value(2, QStringLiteral("AlVer")).toDouble(), s.value(1, QStringLiteral("AlVer")).toDouble());
}

TEST(Alignment, FlatnessGridAndExtremes)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Alignment;
    p.program = 8;
    p.flatColumns = 4;
    p.flatRows = 3;
    MeasurementRow row = MeasurementGenerator::generate(p);
    // Grid readings are f32 values at 160 × column + 4 × row − 77: column 4, row 3 is at 575 and
    // column 1, row 1 at 87.
    LeBytes::setF32(row.header, 160 * 4 + 4 * 3 - 77, 5.0f);  // largest at column 4, row 3
    LeBytes::setF32(row.header, 160 * 1 + 4 * 1 - 77, -5.0f); // smallest at column 1, row 1
    const DecodedMeasurement m = decodedRow(row);
    const FlatnessGrid g(m.header);
    // Extremes report positions as row and column; here the +5 reading wins at row 3, column 4.
    const FlatnessGrid::Extremes e = g.extremes();
    EXPECT_EQ(e.largest, 5.0);
    EXPECT_EQ(e.largestRow, 3);
    EXPECT_EQ(e.largestColumn, 4);
    EXPECT_EQ(e.smallestColumn, 1);
    // Column 4 sits at 1200.
    EXPECT_DOUBLE_EQ(g.columnPosition(4), 1200.0);

    const MeasurementTable t = values(m);
    QStringList texts;
    for (int r = 0; r < t.rowCount(); ++r)
        texts << t.value(r, QStringLiteral("AlText")).toString();
    // Program 8 lists eleven fixed rows, from the plane shape to the standard deviation.
    EXPECT_EQ(texts,
              QStringList({"Plane shape", "X: Distance & no. of Columns", "Y: Distance & no. of Rows", "Readings",
                           "Offset", "Max.", "Min.", "Pk-Pk", "Tolerance", "Avg. value", "Standard deviation"}));
    EXPECT_EQ(t.value(1, QStringLiteral("AlStrValue")).toString(), QStringLiteral("1200.00 (4 columns) Regular grid"));
    EXPECT_EQ(t.value(3, QStringLiteral("AlStrValue")).toString(), QStringLiteral("3 ref. points (1;2),(3;1),(2;3)"));
    // Max. appends its position as (row;column) after the %10.3f value.
    EXPECT_EQ(t.value(5, QStringLiteral("AlStrValue")).toString(), QStringLiteral("     5.000(3;4)"));
    // Pk-Pk is 5 − (−5) = 10.
    EXPECT_EQ(t.value(7, QStringLiteral("AlStrValue")).toString(), QStringLiteral("    10.000"));
    // The tolerance row points to offset 19608, the target for setAlignmentValue.
    EXPECT_EQ(t.value(8, QStringLiteral("FieldPointer")).toInt(), 19608);

    MeasurementTable s = summary(m);
    // The summary has a header row followed by one row per grid row: 1 + 3 = 4.
    ASSERT_EQ(s.rowCount(), 4);
    EXPECT_TRUE(s.isVisible(QStringLiteral("AlX4")));
    // Column fields are named AlX1, AlX2, … and labelled with the bare column number.
    EXPECT_EQ(s.field(s.fieldIndex(QStringLiteral("AlX2"))).label(), QStringLiteral("2"));
    EXPECT_EQ(s.value(0, QStringLiteral("AlYPos")).toString(), QStringLiteral("Position"));
    // Rectangular planes list the rows from the top: the first grid row is row 3.
    EXPECT_EQ(s.value(1, QStringLiteral("AlNum")).toString(), QStringLiteral("3"));
    EXPECT_EQ(s.value(1, QStringLiteral("AlX4")).toString(), QStringLiteral("5.000"));
    // (2;2) has no reading: an empty cell, and left out of the extremes.
    EXPECT_EQ(s.value(2, QStringLiteral("AlX2")).toString(), QString());
    // Missing cells must not count as the largest reading.
    EXPECT_NE(e.largest, 10000000.0);

    // Circular planes number their rows D1, D2, … and label the columns in degrees.
    p.flatCircular = true;
    s = summary(calculated(p));
    EXPECT_EQ(s.value(1, QStringLiteral("AlNum")).toString(), QStringLiteral("D1"));
    EXPECT_TRUE(s.value(0, QStringLiteral("AlX2")).toString().endsWith(QStringLiteral("°")));
}

TEST(Alignment, ShortImagesAreReportedAndReadSafely)
{
    // Every program 1 to 8 has its header cut to 60 bytes.
    for (int program = 1; program <= 8; ++program) {
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Alignment;
        p.program = program;
        MeasurementRow row = MeasurementGenerator::generate(p);
        row.header = row.header.left(60);
        const DecodedMeasurement m = decodedRow(row);
        // The decoder flags the short image, and building both tables must still finish; their
        // contents are not checked.
        EXPECT_TRUE(m.hasIssue(MeasIssue::AlignmentImageShort)) << program;
        values(m);
        summary(m);
    }
}

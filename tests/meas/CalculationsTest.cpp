/*
 * Tests the measurement calculations against values worked out by hand in each test: decibel
 * conversion, correction coefficients and their ini storage, then spectra, waveforms, third-octave
 * bands and averages. Most tests build MeasurementGenerator::Params and either pass them to
 * calculated() or generate a row, patch header or data bytes through LeBytes, decode it with
 * decodedRow and compute it with calculateValues or computeMeasurementValues. singleLine is the
 * usual starting point. Import tests feed little-endian 16-bit words to convertRawOnImport and
 * read f64 values back after the 256-byte prefix of the returned data.
 */
#include "MeasTestUtil.h"

#include "base/IniFile.h"
#include "meas/CoefficientTables.h"
#include "meas/LeBytes.h"
#include "meas/TKoeffsRec.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Builds an FFT record with one peak. The state code picks the integrator, and the integrator
// picks the stored quantity. The defaults, 400 lines over 1000 Hz, give 2.5 Hz per line.
MeasurementGenerator::Params singleLine(int state, int line, double value, int lines = 400, int fmax = 1000)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Fft;
    p.lines = lines;
    p.maxFrequency = fmax;
    p.integrator = Integrator::fromCode(state);
    // The stored quantity is taken from the integrator so that the record stores the quantity its
    // state implies.
    p.quantity = p.integrator.storedQuantity();
    p.firstLine = 1;
    p.peaks = {{line, value}};
    return p;
}

} // namespace

TEST(Coefficients, DecibelExamplesHold)
{
    const CoefficientTables t = CoefficientTables::defaults();
    // 1 mm/s velocity = 20*log10(1 / 0.00005) = 86.02 dB.
    EXPECT_NEAR(t.toDecibel(1, 1.0), 86.0206, 1e-4);
    EXPECT_EQ(std::lround(t.toDecibel(1, 1.0)), 86);
    EXPECT_NEAR(t.fromDecibel(1, t.toDecibel(1, 1.0)), 1.0, 1e-12);
    EXPECT_NEAR(t.toDecibel(2, 0.0001), 0.0, 1e-12); // displacement uses factor 10
    EXPECT_NEAR(t.toDecibel(2, 0.001), 10.0, 1e-12);
    // No logarithm of 0 or of a negative value.
    EXPECT_EQ(t.toDecibel(0, 0.0), 0.0);
    EXPECT_EQ(t.toDecibel(0, -1.0), 0.0);
    // A unit index beyond the tables also gives 0 dB.
    EXPECT_EQ(t.toDecibel(7, 1.0), 0.0);
    // The expected values fit 0.1 + 0.9·((x − 20)/20)^4 between the limits 20 and 40. For example,
    // x = 30 gives 0.1 + 0.9·0.0625 = 0.15625, and x = 25 gives 0.1 + 0.9·625/160000. Below 20 the
    // value stays 0.1, and from 40 on it stays 1.0.
    EXPECT_DOUBLE_EQ(t.correctionCoefficient(30), 0.15625);
    const struct {
        double x, c;
    } curve[] = {{0, 0.1}, {20, 0.1}, {40, 1.0}, {100, 1.0}, {25, 0.1 + 0.9 * 625.0 / 160000.0}};
    for (const auto &c : curve)
        EXPECT_DOUBLE_EQ(t.correctionCoefficient(c.x), c.c) << c.x;
    CoefficientTables one = t;
    // With a single limit and a single coefficient there is no curve to interpolate, and the
    // expected result at 30 is 0.
    one.ccLimits = {20};
    one.ccCoefficients = {0.1};
    EXPECT_EQ(one.correctionCoefficient(30), 0.0);
}

TEST(Coefficients, DefaultsAreWrittenOnlyForMissingGroups)
{
    TempHome home;
    // The ini holds decibel group 1 with two values and current index 2, empty groups 2 and 3, and
    // only LowFreqLevel2. Every other key must come from the defaults.
    home.write(QStringLiteral("Orvanta.ini"),
               "[Coefficients]\r\nDCCounts1=2\r\nDCCurrent1=2\r\nDCValues01=20\r\nDCValues02=40\r\n"
               "DCCounts2=0\r\nDCCounts3=0\r\nLowFreqLevel2=12\r\n");
    ASSERT_TRUE(ensureDefaultCoefficients());
    const IniFile ini(home.file(QStringLiteral("Orvanta.ini")));
    EXPECT_EQ(ini.value(QStringLiteral("Coefficients"), QStringLiteral("ZLValues01")).toDouble(), 0.0003136);
    EXPECT_EQ(ini.value(QStringLiteral("Coefficients"), QStringLiteral("ZLValues21")).toDouble(), 0.0001);
    EXPECT_EQ(ini.value(QStringLiteral("Coefficients"), QStringLiteral("CCLimits2")).toDouble(), 40.0);
    EXPECT_EQ(ini.value(QStringLiteral("Coefficients"), QStringLiteral("LowFreqLevel1")).toDouble(), 2.0);
    // Present groups keep the user's values.
    EXPECT_EQ(ini.value(QStringLiteral("Coefficients"), QStringLiteral("LowFreqLevel2")).toDouble(), 12.0);
    EXPECT_EQ(ini.value(QStringLiteral("Coefficients"), QStringLiteral("DCValues02")).toDouble(), 40.0);

    LoadCoefficients();
    // decibelFactor(0) reads group 1: its current index 2 selects DCValues02 = 40.
    EXPECT_EQ(currentCoefficients().decibelFactor(0), 40.0); // current index 2
    EXPECT_EQ(currentCoefficients().decibelFactor(1), 0.0);  // count 0: empty list reads as 0
    // Worked: with factor 40, ten times the zero level 0.0003136 gives 40·log10(10) = 40 dB.
    EXPECT_NEAR(ToDecibel(0, 0.0003136 * 10), 40.0, 1e-9);
    EXPECT_EQ(currentCoefficients().lowFrequencyLimit(1), 12.0);
    freeCoefficients();
    // After freeCoefficients the loaded tables are gone, and ToDecibel is back to the default
    // 86.02 dB for 1 mm/s.
    EXPECT_NEAR(ToDecibel(1, 1.0), 86.0206, 1e-4);
}

TEST(Coefficients, StoredTablesReadBack)
{
    TempHome home;
    CoefficientTables t = CoefficientTables::defaults();
    t.zeroLevels[1].values = {0.00005, 0.001};
    // Current index 2 selects the second value, so zeroLevel(1) must read back 0.001.
    t.zeroLevels[1].current = 2;
    IniFile ini(home.file(QStringLiteral("Orvanta.ini")));
    t.writeTo(ini);
    ASSERT_TRUE(ini.save());
    const CoefficientTables back = CoefficientTables::fromIni(IniFile(home.file(QStringLiteral("Orvanta.ini"))));
    EXPECT_EQ(back.zeroLevel(1), 0.001);
    EXPECT_EQ(back.zeroLevel(0), 0.0003136);
    EXPECT_EQ(back.ccLimits, t.ccLimits);
}

// A single line of known value checked against an independent computation.
TEST(Calculations, SingleLineSpectrumMatchesIndependentIntegration)
{
    const int line = 40;
    const double delta = 1000.0 / 400.0, f = line * delta, w = 2 * kPi * f;
    const struct {
        int state;
        double a, v, d;
    } cases[] = {
        {0, 3.0, 3.0 * 1000 / w, 3.0 * 1e6 / (w * w)},
        {1, 3.0 * w / 1000, 3.0, 3.0 * 1000 / w},
        {2, 3.0 * w * w / 1e6, 3.0 * w / 1000, 3.0},
    };
    for (const auto &c : cases) {
        MeasurementGenerator::Params p = singleLine(c.state, line, 3.0);
        p.overallLevel = 99; // the file's own figure replaces the computed one for its quantity
        DecodedMeasurement m = calculated(p);
        ASSERT_EQ(m.x.size(), 400);
        EXPECT_DOUBLE_EQ(m.x[line], f);
        EXPECT_NEAR(m.y[0][line], c.a, 1e-12 * c.a) << c.state;
        EXPECT_NEAR(m.y[1][line], c.v, 1e-12 * c.v) << c.state;
        EXPECT_NEAR(m.y[2][line], c.d, 1e-12 * c.d) << c.state;
        for (int u = 0; u < 3; ++u) {
            // Only the stored quantity's overall figure is replaced by 99; the other two keep the
            // integrated line value.
            const double expect = u == Quantities::index(m.quantity) ? 99.0 : (u == 0 ? c.a : (u == 1 ? c.v : c.d));
            EXPECT_NEAR(m.rms[u], expect, 1e-12 * expect) << c.state << ' ' << u;
        }
        // A tolerance of 0 demands an exact zero on the neighbouring line.
        EXPECT_NEAR(m.y[0][line + 1], 0.0, 0.0);
    }
}

TEST(Calculations, OverallRmsOfSeveralLinesAndAnalyserPeaks)
{
    MeasurementGenerator::Params p = singleLine(0, 10, 3.0);
    p.peaks.append({20, 4.0});
    p.fileRecord = false;
    p.level = 1000;
    p.sensitivity = 2.0;
    DecodedMeasurement m = calculated(p);
    // Two lines of 3 and 4 give an overall RMS of sqrt(9 + 16) = 5.
    EXPECT_NEAR(m.rms[0], 5.0, 1e-12);
    // Analyser records: peak acceleration from Level, sensitivity, gain and window constants.
    const WindowConstants wc = WindowConstants::forWindow(1);
    EXPECT_NEAR(m.peakAcceleration, 1000.0 / 2.0 / (1.0 / wc.d) / wc.c / 241.5546875, 1e-9);
    // Version tag 11.3 scales the stored values by 0.7071.
    MeasurementRow row = MeasurementGenerator::generate(p);
    // 11 * 256 + 3 puts 11 in the high byte and 3 in the low byte of the little-endian word at
    // offset 62.
    LeBytes::setU16(row.header, 62, 11 * 256 + 3);
    DecodedMeasurement tagged = decodedRow(row);
    calculateValues(tagged, false);
    EXPECT_NEAR(tagged.y[0][10], 3.0 * 0.7071, 1e-12);
}

TEST(Calculations, ZeroSensitivityGainAndSamplePeriodGiveZerosAndSaySo)
{
    MeasurementGenerator::Params p = singleLine(0, 10, 3.0);
    p.fileRecord = false;
    p.level = 1000;
    p.sensitivity = 0;
    DecodedMeasurement m = calculated(p);
    EXPECT_EQ(m.peakAcceleration, 0.0);
    // Zero sensitivity yields a zero peak, not a division result, and the record is flagged with
    // ZeroSensitivity.
    EXPECT_TRUE(m.hasIssue(MeasIssue::ZeroSensitivity));

    MeasurementRow row = MeasurementGenerator::generate(p);
    LeBytes::setU16(row.header, 10, 0); // SamplePeriod
    DecodedMeasurement z = decodedRow(row);
    EXPECT_TRUE(z.hasIssue(MeasIssue::ZeroSamplePeriod));
    // With a zero sample period, even this call leaves the axis empty and builds no third-octave
    // record.
    calculateValues(z, true);
    EXPECT_TRUE(z.x.isEmpty());
    EXPECT_FALSE(z.thirdOctave);

    // Zero gain in a raw analyser row: the values become 0 instead of infinities.
    MeasurementGenerator::Params raw = singleLine(0, 10, 300);
    raw.fileRecord = false;
    raw.legacy = true;
    MeasurementRow rr = MeasurementGenerator::generate(raw);
    // Zeroing the first 256 data bytes clears the calibration words, which yields the ZeroGain
    // flag checked below.
    rr.data.replace(0, 256, QByteArray(256, '\0'));
    DecodedMeasurement g = decodedRow(rr);
    computeMeasurementValues(g, false, false);
    EXPECT_TRUE(g.hasIssue(MeasIssue::ZeroGain));
    for (double v : g.y[0])
        EXPECT_TRUE(std::isfinite(v));
}

TEST(Calculations, LegacyRowsAreConvertedLikeAnImport)
{
    MeasurementGenerator::Params p = singleLine(1, 12, 500);
    p.fileRecord = false;
    p.legacy = true;
    p.sensitivity = 4.0;
    DecodedMeasurement m = decodedRow(MeasurementGenerator::generate(p));
    computeMeasurementValues(m, false, false);
    // Raw word / S / (G / d) / I1 with G = I1 = 1 in the generated calibration.
    const WindowConstants wc = WindowConstants::forWindow(1);
    EXPECT_NEAR(m.y[1][12], 500.0 / 4.0 / (1.0 / wc.d), 1e-9);

    // Type 3 raw: mantissa / 2^exponent per band, bands before FirstLine + 1 left at 0.
    MeasurementGenerator::Params t;
    t.type = MeasurementType::ThirdOctave;
    t.legacy = true;
    // With FirstLine 2, bands before 3 stay 0, so band 1 is dropped and band 5 keeps its 1.25.
    t.firstLine = 2;
    t.peaks = {{1, 0.5}, {5, 1.25}};
    DecodedMeasurement b = decodedRow(MeasurementGenerator::generate(t));
    computeMeasurementValues(b, false, false);
    ASSERT_EQ(b.bands.size(), 34);
    EXPECT_EQ(b.bands[1], 0.0);
    EXPECT_DOUBLE_EQ(b.bands[5], 1.25);
}

TEST(Calculations, NoiseReductionProtectsTheLowLines)
{
    // Maximum 400 Hz, minimum 10 Hz: lines 1-15 keep values above 7, later lines above 2.
    EXPECT_EQ(noiseProtectedBand(400, 10), 15);
    EXPECT_EQ(noiseProtectedBand(400, 2), 4);
    EXPECT_EQ(noiseProtectedBand(777, 10), 4);
    const struct {
        int line;
        double raw, kept;
    } cases[] = {{1, 7, 0}, {15, 7, 0}, {15, 8, 8}, {16, 7, 7}, {16, 2, 0}, {200, 3, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(noiseReducedValue(c.line, c.raw, 400, 10), c.kept) << c.line << ' ' << c.raw;
}

TEST(Calculations, ImportOfAnalyserWords)
{
    MeasurementGenerator::Params p = singleLine(2, 5, 0);
    p.fileRecord = false;
    p.maxFrequency = 400;
    DecodedMeasurement m = decodedRow(MeasurementGenerator::generate(p));
    // The comment's figure I2 = 2 is the divisor applied below.
    m.koeffs.setWord(20, 16384 * 2); // I2 = 2
    QByteArray raw;
    // 400 words, all zero except word 4, which holds 100. Each converted value takes 8 bytes after
    // the 256-byte prefix.
    for (int i = 0; i < 400; ++i)
        LeBytes::appendU16(raw, quint16(i == 4 ? 100 : 0));
    const WindowConstants wc = WindowConstants::forWindow(1);
    const double s = m.sensitivity;
    const ImportedValues iv = convertRawOnImport(m, raw, false, QStringLiteral("090101000"));
    ASSERT_EQ(iv.data.size(), 256 + 8 * 400);
    const double expect = 100.0 / s / (1.0 / wc.d) / 2.0;
    EXPECT_NEAR(LeBytes::f64(iv.data, 256 + 8 * 4), expect, 1e-12);
    // Second integration on new firmware recomputes Level.
    EXPECT_TRUE(iv.levelSet);
    EXPECT_EQ(iv.level, quint16(std::nearbyint((1.0 / wc.d) * s * 2.82842712 * expect * wc.c)));
    // The same row with the "071231000" string gets no recomputed Level. Together with the checks
    // below, this places the firmware threshold between "071231999" and "080101000".
    EXPECT_FALSE(convertRawOnImport(m, raw, false, QStringLiteral("071231000")).levelSet);
    EXPECT_TRUE(isNewFirmware(QStringLiteral("080101000")));
    EXPECT_FALSE(isNewFirmware(QStringLiteral("071231999")));
}

TEST(Calculations, WaveformLevelsAndTimeAxis)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Signal;
    p.lines = 1000;
    p.quantity = Quantity::Acceleration;
    // A sample period of 200 becomes 200e-6 s per sample on the axis. At 250 Hz one period lasts 4
    // ms, which is 20 samples.
    p.samplePeriod = 200;
    p.signalAmplitude = 2.0;
    p.signalFrequency = 250; // 20 samples per period
    DecodedMeasurement m = calculated(p);
    ASSERT_EQ(m.x.size(), 1000);
    EXPECT_NEAR(m.x[1], 200e-6, 1e-15); // seconds
    EXPECT_NEAR(m.waveMax, 2.0, 1e-9);
    EXPECT_NEAR(m.waveMin, -2.0, 1e-9);
    EXPECT_NEAR(m.wavePeakToPeak, 4.0, 1e-9);
}

TEST(Calculations, WaveformExtremesStartAtTheFirstSample)
{
    // An all-positive signal has its smallest sample as minimum, not 0 (and likewise for
    // an all-negative maximum).
    const QVector<QVector<double>> cases = {{3.0, 1.5, 2.0, 4.0}, {-3.0, -1.5, -2.0, -4.0}};
    for (const QVector<double> &samples : cases) {
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Signal;
        p.lines = int(samples.size());
        p.quantity = Quantity::Acceleration;
        p.samplePeriod = 200;
        MeasurementRow row = MeasurementGenerator::generate(p);
        // The generated samples, 8 bytes each, are cut off and replaced by the case's own values,
        // so the extremes come only from them.
        row.data.chop(8 * samples.size());
        for (double v : samples)
            LeBytes::appendF64(row.data, v);
        DecodedMeasurement m = decodedRow(row);
        calculateValues(m, false);
        const double mn = *std::min_element(samples.cbegin(), samples.cend());
        const double mx = *std::max_element(samples.cbegin(), samples.cend());
        EXPECT_DOUBLE_EQ(m.waveMin, mn);
        EXPECT_DOUBLE_EQ(m.waveMax, mx);
        EXPECT_DOUBLE_EQ(m.minimum[0], mn);
        EXPECT_DOUBLE_EQ(m.maximum[0], mx);
        EXPECT_DOUBLE_EQ(m.wavePeakToPeak, mx - mn);
    }
}

TEST(Calculations, ThirdOctaveConversionPutsALineIntoItsBand)
{
    // 3200 lines over 1000 Hz, 1 m/s^2 at 100 Hz (line 320) and 0.5 at 315 Hz (line 1008).
    MeasurementGenerator::Params p = singleLine(0, 320, 1.0, 3200, 1000);
    p.peaks.append({1008, 0.5});
    DecodedMeasurement m = calculated(p, true);
    ASSERT_TRUE(m.thirdOctave);
    const DecodedMeasurement &t = *m.thirdOctave;
    EXPECT_EQ(t.type, MeasurementType::ThirdOctave);
    EXPECT_EQ(t.droppedBands, 0);
    // Independent band search: the centre whose widened band holds the line.
    auto bandOf = [&t](double f) {
        for (int i = 0; i < t.x.size(); ++i)
            if (std::fabs(t.x[i] - f) < 1e-9)
                return i;
        return -1;
    };
    const int b100 = bandOf(100), b315 = bandOf(315);
    ASSERT_GE(b100, 0);
    ASSERT_GE(b315, 0);
    EXPECT_DOUBLE_EQ(t.bands[b100], 1.0);
    EXPECT_DOUBLE_EQ(t.bands[b315], 0.5);
    // 320 Hz is not a band centre, so a lookup by the line frequency must fail.
    EXPECT_EQ(bandOf(320), -1);
    for (int i = 0; i < t.bands.size(); ++i) {
        if (i != b100 && i != b315) {
            EXPECT_EQ(t.bands[i], 0.0) << t.x[i];
        }
    }
    // The two bands combine to an RMS of sqrt(1² + 0.5²) = sqrt(1.25).
    EXPECT_NEAR(t.rms[0], std::sqrt(1.25), 1e-12);
    EXPECT_EQ(t.y[1], t.bands);
    // Bands above the spectrum's range are dropped without counting as resolution gaps.
    EXPECT_DOUBLE_EQ(t.x.last(), 1000);
}

TEST(Calculations, LowResolutionConversionReportsEmptyBands)
{
    // At 2.5 Hz per line, some bands get no line at all, and they are counted in droppedBands.
    DecodedMeasurement m = calculated(singleLine(0, 40, 1.0, 400, 1000), true);
    ASSERT_TRUE(m.thirdOctave);
    EXPECT_GT(m.thirdOctave->droppedBands, 0);
    // An 800-line spectrum of 400 Hz keeps no band above 400 Hz.
    DecodedMeasurement n = calculated(singleLine(0, 40, 1.0, 800, 400), true);
    EXPECT_LE(n.thirdOctave->x.last(), 400.0);
}

TEST(Calculations, AveragingTwoSpectra)
{
    MeasurementGenerator::Params a = singleLine(1, 30, 2.0);
    MeasurementGenerator::Params b = singleLine(1, 30, 4.0);
    b.peaks.append({31, 1.0});
    const DecodedMeasurement ma = calculated(a), mb = calculated(b);
    MeasurementGenerator::Params c = a;
    c.type = MeasurementType::ThirdOctave;
    const DecodedMeasurement third = calculated(c);
    const QVector<DecodedMeasurement> mean = averageSpectra({&ma, &third, &mb}, 0);
    ASSERT_EQ(mean.size(), 2);
    const DecodedMeasurement &g = mean[0];
    EXPECT_EQ(g.name, QStringLiteral("Average data, arithmetic mean, FFT(400), MM/S"));
    EXPECT_DOUBLE_EQ(g.y[1][30], 3.0);
    EXPECT_DOUBLE_EQ(g.y[1][31], 0.5);
    EXPECT_NEAR(g.rms[1], std::sqrt(9.0 + 0.25), 1e-12);
    const QVector<DecodedMeasurement> rms = averageSpectra({&ma, &mb}, 1);
    EXPECT_NEAR(rms[0].y[1][30], std::sqrt((4.0 + 16.0) / 2), 1e-12);
    EXPECT_NEAR(rms[0].y[1][31], std::sqrt(0.5), 1e-12);
}

TEST(Calculations, ShortWaveformsShowOnlyTheSamplesTheyHold)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Signal;
    p.legacy = true;
    p.lines = 2048;
    MeasurementRow row = MeasurementGenerator::generate(p);
    LeBytes::setU16(row.header, 20, 60000); // announces 61 million samples
    DecodedMeasurement m = decodedRow(row);
    EXPECT_TRUE(m.hasIssue(MeasIssue::DataShort));
    computeMeasurementValues(m, false, false);
    // The decoded count stays at the 2048 samples actually present, and the DataShort flag
    // survives the computation.
    EXPECT_EQ(m.x.size(), 2048);
    EXPECT_TRUE(m.hasIssue(MeasIssue::DataShort));

    p.legacy = false;
    row = MeasurementGenerator::generate(p);
    // The non-legacy row loses 48 samples of 8 bytes, so 2000 remain on the axis.
    row.data.chop(8 * 48);
    DecodedMeasurement d = decodedRow(row);
    calculateValues(d, false);
    EXPECT_EQ(d.x.size(), 2000);
}

TEST(Calculations, LinesWithoutStoredValuesAreZero)
{
    // 350 stored lines round to 400: lines 350..399 exist but hold nothing.
    MeasurementGenerator::Params p = singleLine(0, 349, 2.0, 350, 875);
    // With no noise floor, lines that hold no stored value must be exactly zero.
    p.noiseFloor = 0;
    const DecodedMeasurement m = calculated(p);
    ASSERT_EQ(m.x.size(), 400);
    // 875 Hz over the rounded 400 lines is 2.1875 Hz per line.
    EXPECT_DOUBLE_EQ(m.x[399], 399 * 875.0 / 400);
    for (int i = 350; i < 400; ++i) {
        EXPECT_EQ(m.y[0][i], 0.0);
        EXPECT_EQ(m.y[1][i], 0.0);
        EXPECT_EQ(m.y[2][i], 0.0);
    }
    EXPECT_EQ(m.y[0][0], 0.0);
    EXPECT_EQ(m.minimum[0], 0.0);
    EXPECT_EQ(m.maximum[0], 2.0);
}

TEST(Calculations, LineZeroOfASpectrumHasNoInfiniteIntegral)
{
    MeasurementGenerator::Params p = singleLine(0, 0, 5.0);
    p.firstLine = 0;
    p.peaks.append({4, 1.0});
    const DecodedMeasurement m = calculated(p);
    EXPECT_EQ(m.y[0][0], 5.0);
    EXPECT_EQ(m.y[1][0], 0.0);
    EXPECT_EQ(m.y[2][0], 0.0);
    for (int u = 0; u < 3; ++u)
        EXPECT_TRUE(std::isfinite(m.rms[u])) << u;
}

TEST(Calculations, ImportOfWaveformWords)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Signal;
    p.legacy = true;
    p.lines = 1024;
    p.sensitivity = 2.0;
    DecodedMeasurement m = decodedRow(MeasurementGenerator::generate(p));
    QByteArray raw;
    for (int j = 0; j < 1024; ++j)
        LeBytes::appendU16(raw, quint16(32736 + (j == 7 ? 500 : 0)));
    const ImportedValues iv = convertRawOnImport(m, raw, false, QString());
    ASSERT_EQ(iv.data.size(), 256 + 8 * 1024);
    const WindowConstants wc = WindowConstants::forWindow(m.window);
    // (word - 32736) / S / G / (c / d) / 241.55468 for a linear channel, G = 1 here.
    EXPECT_NEAR(LeBytes::f64(iv.data, 256 + 8 * 7), 500.0 / 2.0 / 1.0 / (wc.c / wc.d) / 241.55468, 1e-9);
    EXPECT_EQ(LeBytes::f64(iv.data, 256 + 8 * 8), 0.0);
}

TEST(Calculations, SpectraOfFewLinesKeepTheirLevels)
{
    // Counts below 100 do not round to whole hundreds (50 would round to 0 lines).
    const struct {
        int lines, expected;
    } cases[] = {{25, 25}, {50, 50}, {51, 100}, {150, 200}, {250, 200}, {450, 400}};
    for (const auto &c : cases) {
        MeasurementGenerator::Params p = singleLine(0, 10, 3.0, c.lines, 625);
        p.overallLevel = 3.0;
        const DecodedMeasurement m = calculated(p);
        const double delta = 625.0 / c.expected;
        EXPECT_EQ(m.x.size(), c.expected) << c.lines;
        EXPECT_EQ(m.rms[0], 3.0) << c.lines;
        EXPECT_NEAR(m.rms[1], 3.0 * 1000 / (2 * kPi * 10 * delta), 1e-9) << c.lines;
        EXPECT_DOUBLE_EQ(m.x.value(1), delta) << c.lines;
    }
}

/*
 * Checks the binary record format end to end. It covers ScaledWord number encoding, half-to-even
 * rounding, and the 74-byte first-cluster header with its bit fields. It also covers the
 * frequencies and line counts MeasurementDecoder derives, short and unknown records, and bearing
 * state. Finally it runs a decode-then-encode round trip over the generator's catalogue and reads
 * the instrument memory image through TNodes and TCluster.
 */
#include "MeasTestUtil.h"

#include "base/Texts.h"
#include "meas/LeBytes.h"
#include "meas/Rounding.h"
#include "meas/ScaledWord.h"
#include "meas/TCluster.h"
#include "meas/TNodes.h"

#include <gtest/gtest.h>

TEST(ScaledWord, EncodesAndDecodesAsTheLayoutSays)
{
    // A value reads as mantissa / 2^exponent, so 1.0 is normalised to 32768 / 2^15.
    const ScaledWord one = ScaledWord::encode(1.0);
    EXPECT_EQ(one.mantissa, 32768);
    EXPECT_EQ(one.exponent, 15);
    // Zero and negative inputs both encode as mantissa 0 with exponent 32 and read back as exactly
    // 0.
    for (double x : {0.0, -3.0}) {
        const ScaledWord z = ScaledWord::encode(x);
        EXPECT_EQ(z.mantissa, 0);
        EXPECT_EQ(z.exponent, 32);
        EXPECT_EQ(z.value(), 0.0);
    }
    // Values at or above 32768 need no exponent; the mantissa is rounded half to even.
    EXPECT_EQ(ScaledWord::encode(40000.5).mantissa, 40000);
    EXPECT_EQ(ScaledWord::encode(40001.5).mantissa, 40002);
    EXPECT_EQ(ScaledWord::encode(40000.5).exponent, 0);
    for (double x : {0.00005, 1.25, 20.0, 1480.0, 12345.678})
        EXPECT_NEAR(ScaledWord::encode(x).value(), x, x / 32768.0) << x;
}

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    const struct {
        double x;
        int expected;
    } cases[] = {{4.5, 4}, {5.5, 6}, {-4.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {3.5001, 4}};
    for (const auto &c : cases)
        EXPECT_EQ(Rounding::toInt(c.x), c.expected) << c.x;
    // NaN converts to 0, and a value too large for int saturates at its maximum instead of
    // overflowing.
    EXPECT_EQ(Rounding::toInt(std::nan("")), 0);
    EXPECT_EQ(Rounding::toInt(1e300), std::numeric_limits<int>::max());
}

TEST(RecordFormat, HeaderFieldsSurviveEncodeAndDecode)
{
    TFirstClusterRec h;
    // 0xA6 sets bit 7, the value 1 in the 0x60 field, the value 1 in the 0x1C field, and bit 1.
    // The test reads these back as an internal trigger, start mode 1, low-pass code 1 and
    // averaging on.
    h.ModeFlags = 0xA6;
    h.setQuantity(Quantity::Displacement);
    h.setIntegrator(Integrator::Envelope);
    h.setWindow(2);
    h.setEnvelopeCarrierCode(5);
    h.setLineCountCode(4);
    // 0xD9 sets bits 7, 6, 4, 3 and 0. From them the test expects time-domain averaging, a manual
    // amplifier and recorded phase.
    h.StateFlags = 0xD9;
    h.Level = 0xBEEF;
    h.SamplePeriod = 100;
    h.FirstLine = 3;
    h.AmpCode = 6;
    h.PhaseMarkers[9] = {-90, 14};
    h.TriggerLevel = -5;
    h.SynchroK = 1.5f;
    h.OverallLevel = 2.25f;
    const QByteArray b = h.toBytes();
    ASSERT_EQ(b.size(), 74);
    // Both forms are checked: the word reads back whole, and its low byte 0xEF sits first, at
    // offset 4.
    EXPECT_EQ(LeBytes::u16(b, 4), 0xBEEF); // little-endian at the documented offset
    EXPECT_EQ(quint8(b[4]), 0xEF);
    EXPECT_EQ(LeBytes::i16(b, 58), -90);
    EXPECT_EQ(LeBytes::u16(b, 60), 14);
    const TFirstClusterRec r = TFirstClusterRec::fromBytes(b);
    EXPECT_EQ(r.quantity(), Quantity::Displacement);
    EXPECT_EQ(r.integrator(), Integrator::Envelope);
    EXPECT_EQ(r.window(), 2);
    EXPECT_EQ(r.envelopeCarrierCode(), 5);
    EXPECT_EQ(r.lineCountCode(), 4);
    EXPECT_EQ(r.startMode(), 1);
    EXPECT_TRUE(r.triggerInternal());
    EXPECT_TRUE(r.averagingOn());
    EXPECT_EQ(r.lowPassFrequency(), 4000); // code 1
    EXPECT_TRUE(r.averagingTimeDomain());
    EXPECT_TRUE(r.amplifierManual());
    EXPECT_TRUE(r.phaseRecorded());
    EXPECT_EQ(r.TriggerLevel, -5);
    EXPECT_FLOAT_EQ(r.OverallLevel, 2.25f);
    // A short buffer reads as zeros instead of past its end.
    EXPECT_EQ(TFirstClusterRec::fromBytes(b.left(5)).Level, 0);
}

TEST(RecordFormat, DerivedFrequenciesAndLineCounts)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Fft;
    // With maxFrequency 0 and the word at header offset 64 cleared, the decoder derives the
    // maximum frequency from the sample period instead.
    p.fileRecord = false;
    p.maxFrequency = 0;
    p.samplePeriod = 100;
    MeasurementRow row = MeasurementGenerator::generate(p);
    LeBytes::setU16(row.header, 64, 0);
    DecodedMeasurement m = decodedRow(row);
    EXPECT_EQ(m.maxFrequency, 3906); // 390625 / 100
    EXPECT_EQ(m.minFrequency, 2);    // high-pass code 0

    for (int code = 0; code <= 4; ++code) {
        // Bits 4 to 6 of header byte 2 hold the line-count code. Each code step doubles the
        // 400-line base, so 0 gives 400 and 4 gives 6400.
        row.header[2] = char((quint8(row.header[2]) & ~0x70) | (code << 4));
        EXPECT_EQ(decodedRow(row).count, 400 << code);
    }
    // Explicit count 0 with the values flag clear means 800 lines.
    MeasurementGenerator::Params q;
    q.type = MeasurementType::Fft;
    MeasurementRow r2 = MeasurementGenerator::generate(q);
    // Clears the explicit count word at offset 20, and all of byte 3, whose bit 0 is the values
    // flag.
    LeBytes::setU16(r2.header, 20, 0);
    r2.header[3] = 0;
    EXPECT_EQ(decodedRow(r2).count, 800);
    // High-pass code 1 selects the second low-frequency limit.
    r2.header[1] = char(quint8(r2.header[1]) | 0x80);
    EXPECT_EQ(decodedRow(r2).minFrequency, 10);
}

TEST(RecordFormat, ShortDataClearsTheValuesFlagAndKeepsWhatIsThere)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Fft;
    p.peaks = {{3, 7.0}};
    MeasurementRow row = MeasurementGenerator::generate(p);
    // Removes 800 bytes, that is 100 eight-byte values, so 300 stored values are expected to
    // remain.
    row.data.chop(8 * 100);
    DecodedMeasurement m = decodedRow(row);
    EXPECT_TRUE(m.hasIssue(MeasIssue::DataShort));
    EXPECT_FALSE(m.head.valuesPresent());
    // The decoder clears bit 0 of byte 3 in its own header copy, so the record no longer claims
    // full values.
    EXPECT_EQ(quint8(m.header[3]) & 1, 0);
    EXPECT_EQ(m.storedDoubleCount(), 300);
    calculateValues(m, false);
    // A peak inside the stored part keeps its value, while a line past that part reads as 0.
    EXPECT_DOUBLE_EQ(m.y[0][3], 7.0);
    EXPECT_DOUBLE_EQ(m.y[0][350], 0.0);

    // Not even a calibration block.
    row.data = row.data.left(100);
    DecodedMeasurement m2 = decodedRow(row);
    EXPECT_TRUE(m2.hasIssue(MeasIssue::DataShort));
    EXPECT_EQ(m2.storedDoubleCount(), 0);
}

TEST(RecordFormat, UnknownTypesAreErrorRecordsWithoutValues)
{
    // Each type here, with header and data made of filler bytes, must be marked UnknownType. It
    // must also give no values even after calculation and be named an error record.
    for (int type : {5, 12, 200, -1}) {
        MeasurementRow row;
        row.type = type;
        row.header = QByteArray(74, '\x11');
        row.data = QByteArray(1000, '\x22');
        DecodedMeasurement m = decodedRow(row);
        EXPECT_TRUE(m.hasIssue(MeasIssue::UnknownType));
        EXPECT_EQ(m.valueSize(), 0);
        calculateValues(m, true);
        EXPECT_TRUE(m.x.isEmpty());
        EXPECT_EQ(Texts::dataTypeName(type), QStringLiteral("Error record"));
    }
}

TEST(RecordFormat, BearingStateFollowsTheLevelDifferences)
{
    const struct {
        int dbi, dbm, dbc, state;
    } cases[] = {{10, 49, 20, 2}, {10, 50, 20, 3}, {10, 29, 29, 1}, {10, 30, 10, 2}, {10, 10, 50, 3}, {-5, 15, -5, 2}};
    for (const auto &c : cases) {
        QByteArray h(74, '\0');
        LeBytes::setU16(h, 4, quint16(qint16(c.dbi)));
        LeBytes::setU16(h, 6, quint16(qint16(c.dbm)));
        LeBytes::setU16(h, 8, quint16(qint16(c.dbc)));
        EXPECT_EQ(MeasurementDecoder::bearingState(h), c.state) << c.dbi << ' ' << c.dbm << ' ' << c.dbc;
    }
}

TEST(RecordFormat, EveryCatalogueRowSurvivesEncodeAfterDecode)
{
    for (const MeasurementRow &row : MeasurementGenerator::catalogue()) {
        const DecodedMeasurement m = decodedRow(row);
        // Every catalogue row must decode with no issue flags and encode back to the same header
        // and data bytes.
        EXPECT_EQ(m.issues, 0u) << qPrintable(row.name);
        const MeasurementRow back = MeasurementDecoder::encode(m);
        EXPECT_EQ(back.header, row.header) << qPrintable(row.name);
        EXPECT_EQ(back.data, row.data) << qPrintable(row.name);
    }
}

TEST(InstrumentMemory, ClustersAndNodeEntries)
{
    // A memory page of node entries followed by two clusters. Node entries are 16 bytes each,
    // entry n starting at 16 · (n - 1), so entry 5 is at offset 64.
    QByteArray image(TCluster::PageSize + 2 * TCluster::Size, '\0');
    // Route 1 and its point 5.
    image[0] = 0;
    image[1] = 1;
    image.replace(2, 14, QByteArray("ROUTE A       "));
    image[16 * 4] = 5;
    image[16 * 4 + 1] = 1;
    const TNodes nodes(image);
    EXPECT_TRUE(nodes.entry(1).isRoute());
    EXPECT_EQ(nodes.entry(1).name, QByteArray("ROUTE A       "));
    EXPECT_TRUE(nodes.entry(5).isPoint());
    EXPECT_FALSE(nodes.entry(240).isUsed());

    const int off = TCluster::PageSize;
    // Bytes 6 to 11 of a first cluster hold year, month, day, hour, minute and second. Here they
    // are 99-12-31 23:59:58, and the year is read as 1999.
    const char first[12] = {5, 1, 1, 0, 3, 4, 99, 12, 31, 23, 59, 58};
    image.replace(off, 12, QByteArray(first, 12));
    TCluster c = TCluster::fromImage(image, off);
    EXPECT_TRUE(c.isValidFirstCluster());
    EXPECT_EQ(c.dateTime(), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
    // A two-digit year of 24 reads as 2024, so the century depends on the value.
    image[off + 6] = 24;
    EXPECT_EQ(TCluster::fromImage(image, off).dateTime().date().year(), 2024);
    // 00:00:00 is not a valid time of a measurement.
    image[off + 9] = image[off + 10] = image[off + 11] = 0;
    EXPECT_FALSE(TCluster::fromImage(image, off).isValidFirstCluster());
    // A cluster beyond the image reads as empty.
    EXPECT_EQ(TCluster::fromImage(image, image.size() - 10).raw.size(), TCluster::Size);
}

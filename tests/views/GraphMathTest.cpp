/*
 * Tests the graph helpers: cursor rounding and clamping, the band level, where the cursor cross is
 * drawn, harmonic, subharmonic and sideband markers, and which line a double click picks for each
 * measurement type. The same tests cover the APFC phase scale, the tacho reading of a header and
 * the PRN export. The PRN tests check one formatted line against a hand-built header, and check
 * that a failed write raises a FileError naming the path and leaves no file. The lines() helper
 * builds an X axis that starts at 0 Hz.
 */
#include "base/OrvantaError.h"
#include "meas/DecodedMeasurement.h"
#include "meas/LeBytes.h"
#include "views/GraphCursor.h"
#include "views/GraphMath.h"
#include "views/GraphSource.h"
#include "views/PrnExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QVector<double> lines(int n, double width)
{
    QVector<double> x(n);
    for (int j = 0; j < n; ++j)
        x[j] = j * width;
    return x;
}

} // namespace

TEST(GraphCursor, HalfDownIndexAndTheEndsOfTheSpectrum)
{
    struct Case {
        double position;
        int index;
    };
    for (const Case &c : {Case {2.5, 2}, Case {2.51, 3}, Case {2.49, 2}, Case {0, 0}, Case {9.6, 9}}) {
        GraphCursor cursor;
        cursor.reset(10);
        cursor.setPosition(c.position);
        EXPECT_EQ(cursor.index(), c.index) << c.position;
    }
    GraphCursor cursor;
    cursor.reset(10);
    ASSERT_TRUE(cursor.setPosition(9));
    // Past the last line the cursor stays; below 0 it stops at 0.
    EXPECT_FALSE(cursor.moveBy(1));
    EXPECT_EQ(cursor.position(), 9);
    EXPECT_TRUE(cursor.moveBy(-20));
    EXPECT_EQ(cursor.position(), 0);
    // With harmonics on, the step is 1 over the count, so 4 gives 0.25. A count of 0 and harmonics
    // off both give a whole step.
    EXPECT_EQ(GraphCursor::harmonicStep(true, 4), 0.25);
    EXPECT_EQ(GraphCursor::harmonicStep(true, 0), 1.0);
    EXPECT_EQ(GraphCursor::harmonicStep(false, 4), 1.0);
    // No lines: nothing to select.
    cursor.reset(0);
    EXPECT_FALSE(cursor.setPosition(0.5));
    EXPECT_FALSE(cursor.moveBy(1));
}

TEST(GraphMath, BandLevelIsTheRootOfSquaresAndZeroRightToLeft)
{
    const QVector<double> x = lines(5, 10); // 0 10 20 30 40
    const QVector<double> y = {1, 2, 2, 1, 7};
    // 10 to 30 Hz takes the levels 2, 2 and 1, so the result is √(4 + 4 + 1) = 3. The 7 at 40 Hz
    // is outside.
    EXPECT_DOUBLE_EQ(GraphMath::bandLevel(x, y, 10, 30), 3.0);
    EXPECT_DOUBLE_EQ(GraphMath::bandLevel(x, y, 30, 10), 0.0);
    EXPECT_DOUBLE_EQ(GraphMath::bandLevel(x, y, 41, 50), 0.0);
}

TEST(GraphMath, CursorCrossSitsMidStepButNotPastTheEnd)
{
    // The cross sits half a step past the position, 10 + 10/2 = 15. At 98 the cross would pass the
    // end of 100, so 95 is expected.
    EXPECT_DOUBLE_EQ(GraphMath::cursorX(10, 0, 100, 10, false), 15);
    EXPECT_DOUBLE_EQ(GraphMath::cursorX(98, 0, 100, 10, false), 95);
    EXPECT_DOUBLE_EQ(GraphMath::cursorX(10, 0, 100, 10, true), 10);
    EXPECT_DOUBLE_EQ(GraphMath::cursorX(0, 5, 100, 0, false), 5);
}

TEST(GraphMath, HarmonicsSubHarmonicsAndSidebands)
{
    GraphMath::MarkerInput in;
    in.x = lines(10, 10); // 10 Hz lines, half a line = 5 Hz
    in.levels = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    in.plotted = in.levels;
    in.maxX = 100;
    in.firstLine = 1;
    in.cursor = 3;
    in.harmonics = true;
    in.harmonicCount = 4; // lines 4, 7, 10, 13 -> the last on line 10 (index 9)
    auto m = GraphMath::markers(in);
    ASSERT_EQ(m.size(), 4);
    EXPECT_EQ(m[0].kind, GraphMath::MarkerKind::Harmonic);
    EXPECT_EQ(m[1].kind, GraphMath::MarkerKind::SecondHarmonic);
    EXPECT_DOUBLE_EQ(m[0].x, 35);
    EXPECT_DOUBLE_EQ(m[0].y, 3);
    EXPECT_DOUBLE_EQ(m[2].y, 9);
    EXPECT_DOUBLE_EQ(m[3].y, 9); // passed N: drawn on line N
    EXPECT_DOUBLE_EQ(m[3].x, 95);

    in.harmonics = false;
    in.subHarmonics = true;
    in.subHarmonicCount = 2; // c/1 = 3, c/2 = 1.5 -> 1
    m = GraphMath::markers(in);
    ASSERT_EQ(m.size(), 2);
    EXPECT_DOUBLE_EQ(m[1].y, 1);

    in.subHarmonics = false;
    in.sidebands = true;
    in.sidebandHz = 20; // two lines
    in.sidebandCount = 3;
    m = GraphMath::markers(in);
    // Lower at 1 (-1 and -3 are outside), upper at 5, 7, 9.
    ASSERT_EQ(m.size(), 4);
    EXPECT_EQ(m[0].kind, GraphMath::MarkerKind::LowerSideband);
    EXPECT_DOUBLE_EQ(m[0].y, 1);
    EXPECT_EQ(m[3].kind, GraphMath::MarkerKind::UpperSideband);
    EXPECT_DOUBLE_EQ(m[3].y, 9);

    // A spectrum whose lines all sit at 0 Hz has no line width: no sidebands, no division.
    in.x = QVector<double>(10, 0.0);
    EXPECT_TRUE(GraphMath::markers(in).isEmpty());
    // A step of 0 is returned instead of dividing by a zero line width.
    EXPECT_EQ(GraphMath::sidebandStep(in.x, 1, 20), 0);
    in.x.clear();
    EXPECT_TRUE(GraphMath::markers(in).isEmpty());
}

TEST(GraphMath, DoubleClickLinePerTypeAndZeroHeaders)
{
    struct Case {
        MeasurementType type;
        int maxFrequency;
        double width; // of the X values
        double click;
        int line;
    };
    const Case cases[] = {
        {MeasurementType::Fft, 1000, 2.5, 50.1, 20},     // 400 lines of 2.5 Hz
        {MeasurementType::Fft, 1000, 2.5, 3.75, 2},      // 1.5 lines: halves to even
        {MeasurementType::Fft, 0, 0, 50, 1},             // no end frequency: the first valid line
        {MeasurementType::Signal, 0, 0.001, 0.0105, 10}, // 10.5 samples: halves to even
        {MeasurementType::Signal, 0, 0, 0.5, 1},         // sampling interval 0
        {MeasurementType::Apfc, 0, 10, 75, 6},           // nearest(75 / (3990 / 400)) - 2
        {MeasurementType::ThirdOctave, 0, 0, 0, 1},
        {MeasurementType::Tacho, 0, 1, 5, -1},
    };
    for (const Case &c : cases) {
        DecodedMeasurement m;
        m.type = c.type;
        m.maxFrequency = c.maxFrequency;
        m.head.FirstLine = 1;
        m.x = lines(400, c.width);
        m.xMin = m.x.first();
        m.xMax = m.x.last();
        EXPECT_EQ(GraphMath::lineAt(m, c.click), c.line) << MeasurementTypes::code(c.type) << " " << c.click;
    }
    DecodedMeasurement third;
    third.type = MeasurementType::ThirdOctave;
    third.x = {25, 31.5, 40, 50, 63};
    // For third octaves the nearer band centre wins: 44 lies closer to 40 (index 2) and 46 closer
    // to 50 (index 3). Empty bands give -1.
    EXPECT_EQ(GraphMath::lineAt(third, 44), 2);
    EXPECT_EQ(GraphMath::lineAt(third, 46), 3);
    third.x.clear();
    EXPECT_EQ(GraphMath::lineAt(third, 46), -1);
}

TEST(GraphMath, ApfcPhaseScaleIsOneWithoutDisplacementMaximum)
{
    DecodedMeasurement m;
    m.maximum[0] = 4;
    m.maximum[2] = 0;
    // A zero displacement maximum would divide by zero, so the scale falls back to 1. Otherwise it
    // is maximum[0] / maximum[2].
    EXPECT_EQ(GraphMath::apfcPhaseScale(m), 1.0);
    m.maximum[2] = 180;
    EXPECT_DOUBLE_EQ(GraphMath::apfcPhaseScale(m), 4.0 / 180);
}

TEST(GraphSource, TachoReadingOfAHeader)
{
    QByteArray h(74, '\0');
    LeBytes::setU16(h, 2, 6000);
    h[4] = 2;
    // 6000 in the word at offset 2 with 2 in byte 4 reads as 1500. An empty header reads as 0.
    EXPECT_DOUBLE_EQ(DatabaseGraphSource::tachoReading(h), 1500);
    EXPECT_DOUBLE_EQ(DatabaseGraphSource::tachoReading(QByteArray()), 0);
}

TEST(PrnExport, LineOfAKnownRecord)
{
    DecodedMeasurement m;
    m.header = QByteArray(74, '\0');
    m.header[0] = char(0xA6); // bit 7: 1, bits 2-4: 1, bits 5-6: 1, bit 1: 1
    m.header[1] = char(0x0E); // bits 0-1: 2, bits 2-3: 3
    LeBytes::setU16(m.header, 4, 12);
    LeBytes::setU16(m.header, 6, 34);
    LeBytes::setU16(m.header, 8, 8);
    LeBytes::setU16(m.header, 10, 2500); // 2.500
    LeBytes::setU16(m.header, 12, 1000); // 1000 / 2^3 = 125
    m.header[14] = 3;
    m.header[15] = 0x02; // the count is explicit: 5 / 2 = 2.5 -> 2
    LeBytes::setU16(m.header, 16, 1);
    LeBytes::setU16(m.header, 18, 4); // gain K[2] / 2^K[11] = 3 / 2
    LeBytes::setU16(m.header, 20, 5);
    m.koeffs.setWord(2, 3);
    m.koeffs.setWord(11, 1);
    m.x = {0, 2.5};
    const QString expected = QStringLiteral("2 12 34 8  125.00000    1.50000 1 2 1 1 2 1 1 3      2.500 "
                                            "    0.0000     2.5000     0.1000     1.2500 ");
    // After the header fields come the X values and then the given levels, each in a fixed-width
    // column.
    EXPECT_EQ(PrnExport::line(m, {0.1, 1.25}), expected);
    // Without the explicit-count bit the word counts kilo-values.
    m.header[15] = 0;
    // 5 kilo-values are 5 × 1024 = 5120.
    EXPECT_TRUE(PrnExport::line(m, {0.1, 1.25}).contains(QStringLiteral(" 1 5120 1 1 2 ")));
}

TEST(PrnExport, FailedWriteLeavesNoFileAndNamesIt)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("g.prn"));
    PrnExport::write(good, QStringLiteral("1 "));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // write appends a newline to the text.
    EXPECT_EQ(f.readAll(), QByteArray("1 \n"));
    // A folder that cannot hold the file: a plain file stands where the folder should be.
    const QString bad = good + QStringLiteral("/x.prn");
    try {
        PrnExport::write(bad, QStringLiteral("1 "));
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_TRUE(e.message().contains(bad)) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(bad));
    // The failed write leaves the folder holding only the file written first.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("g.prn")});
}

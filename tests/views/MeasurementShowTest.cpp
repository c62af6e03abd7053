/*
 * Checks that showMeasurement renders every generated catalogue row as text and as CSV. It also
 * checks the CSV header and one peak row of an FFT, the row of its third-octave form, and that a
 * truncated record yields notes instead of output alone.
 */
#include "views/MeasurementShow.h"

#include "meas/MeasurementGenerator.h"
#include "meas/TableText.h"

#include <gtest/gtest.h>

TEST(MeasurementShow, EveryCatalogueRowRendersAsTextAndCsv)
{
    for (const MeasurementRow &row : MeasurementGenerator::catalogue()) {
        MeasurementShowOptions o;
        const MeasurementShowResult text = showMeasurement(row, o);
        EXPECT_TRUE(text.text.contains(QStringLiteral("Measure date"))) << qPrintable(row.name);
        // A template row has no values section; every other row has one.
        EXPECT_EQ(text.text.contains(QStringLiteral("Values:")), !row.isTemplate) << qPrintable(row.name);
        // Notes stay empty for intact rows; any note is printed to help find the row.
        EXPECT_TRUE(text.notes.isEmpty()) << qPrintable(row.name) << qPrintable(text.notes.join(QLatin1Char(' ')));
        o.style = TableText::Style::Csv;
        // With properties and summary off, the CSV must begin with data rather than a '#' line.
        o.properties = o.summary = false;
        const MeasurementShowResult csv = showMeasurement(row, o);
        EXPECT_FALSE(csv.text.startsWith(QLatin1Char('#'))) << qPrintable(row.name);
    }
}

TEST(MeasurementShow, CsvOfAnFftAndItsThirdOctave)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Fft;
    p.lines = 3200;
    p.peaks = {{320, 1.0}};
    MeasurementShowOptions o;
    o.style = TableText::Style::Csv;
    o.summary = o.properties = false;
    const QStringList lines = showMeasurement(MeasurementGenerator::generate(p), o).text.split(QLatin1Char('\n'));
    // The header names date, frequency, the three quantities with their units, and phase.
    EXPECT_EQ(lines[0], QStringLiteral("Date,F(Hz),A(M/S^2),V(mm/S),S(uM),Phase"));
    // 1 m/s^2 at 100 Hz: 1000/(2 pi 100) mm/s and 10^6/(2 pi 100)^2 um.
    EXPECT_EQ(lines[320], QStringLiteral(",100,1,1.5915,2.533,"));
    o.thirdOctave = true;
    const MeasurementShowResult t = showMeasurement(MeasurementGenerator::generate(p), o);
    EXPECT_TRUE(t.text.contains(QStringLiteral("\n,100,1\n"))) << qPrintable(t.text);
    // A damaged record says what is wrong.
    MeasurementRow bad = MeasurementGenerator::generate(p);
    // Cutting 100 bytes from the data damages the record; the result must then carry at least one
    // note.
    bad.data.chop(100);
    EXPECT_FALSE(showMeasurement(bad, o).notes.isEmpty());
}

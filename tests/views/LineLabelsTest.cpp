#include "views/LineLabels.h"

#include <QSet>

#include <gtest/gtest.h>

// A mask made from geometry: the five catalogue lines and their harmonics lines, at 600 rpm
// (10 Hz), up to 100 Hz.
TEST(LineLabels, GeometryLinesAndHarmonicsGetTheirShortNames)
{
    LinearMask mask;
    const double coefficients[] = {3.5, 5.5, 2.25, 0.375, 1};
    for (int k = 1; k <= 5; ++k)
        mask.lines << LinearMaskLine::make(LinearMask::lineName(k), coefficients[k - 1], false, true);
    for (int k = 1; k <= 5; ++k)
        mask.lines << LinearMaskLine::make(LinearMask::lineName(k + 5), coefficients[k - 1], true, true);
    const QVector<LinearMask::Drawn> drawn = mask.drawnLines(600, 0, 100);
    const QVector<QString> labels = LineLabels::drawn(mask, drawn, 600);
    ASSERT_EQ(labels.size(), drawn.size());
    // Lines of different kinds may share a frequency (2 x 35 = 7 x 10): each is named.
    QSet<QString> named;
    for (qsizetype i = 0; i < drawn.size(); ++i)
        named.insert(QString::number(drawn[i].hz) + QLatin1Char(' ') + labels[i]);
    const struct {
        double hz;
        const char *label;
    } cases[] = {
        {35, "BPFO"},   {70, "2xBPFO"},   {55, "BPFI"}, {22.5, "BSF"}, {45, "2xBSF"}, {3.75, "FTF"},
        {7.5, "2xFTF"}, {37.5, "10xFTF"}, {10, "1x"},   {20, "2x"},    {90, "9x"},    {100, "10x"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(named.contains(QString::number(c.hz) + QLatin1Char(' ') + QLatin1String(c.label)))
            << c.hz << " " << c.label;
}

// Lines of a user's own mask keep their names; a line at the rotation frequency is "1x".
TEST(LineLabels, OwnLinesKeepTheirNames)
{
    const struct {
        QString name;
        double coefficient;
        bool harmonics;
        int h;
        const char *label;
    } cases[] = {
        {QStringLiteral("Gear mesh"), 23, false, 1, "Gear mesh"},
        {QStringLiteral("Gear mesh"), 23, true, 3, "3xGear mesh"},
        {QStringLiteral("shaft"), 1, false, 1, "1x"},
        {QStringLiteral("shaft"), 1, true, 4, "4x"},
        {QStringLiteral(" Blade pass "), 7, false, 1, "Blade pass"},
    };
    for (const auto &c : cases) {
        const LinearMaskLine line = LinearMaskLine::make(c.name, c.coefficient, c.harmonics, true);
        EXPECT_EQ(LineLabels::harmonic(c.h, LineLabels::of(line)).toStdString(), c.label) << c.name.toStdString();
    }
}

// A defect type's lines are named by the frequency their base is.
TEST(LineLabels, DefectLinesAreNamedByTheirBaseFrequency)
{
    DefectFormula::Inputs bearing;
    bearing.rotation = 24.75;
    bearing.outerRace = 88.1;
    bearing.innerRace = 134.6;
    bearing.rollingElement = 57.3;
    bearing.cage = 9.8;
    const struct {
        double hz;
        int h;
        const char *label;
    } cases[] = {
        {24.75, 1, "1x"}, {49.5, 2, "2x"},       {88.1, 1, "BPFO"}, {3 * 88.1, 3, "3xBPFO"}, {134.6, 1, "BPFI"},
        {57.3, 1, "BSF"}, {2 * 9.8, 2, "2xFTF"}, {100, 1, "1"},     {300, 2, "2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LineLabels::defectLine(c.hz, c.h, bearing).toStdString(), c.label) << c.hz;
    // Without a bearing (all 0) only the harmonic number is left.
    EXPECT_EQ(LineLabels::defectLine(50, 2, DefectFormula::Inputs()).toStdString(), "2");
}

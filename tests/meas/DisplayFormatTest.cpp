/*
 * Compares DisplayFormat's text output with fixed expected strings. The cases cover formatFloat
 * with picture patterns, formatDateTime with day, month, year, hour, minute and second codes, a
 * sprintf that takes a list of values, and floatToText. Every expected string is literal, so any
 * change in rounding, padding or separators shows up directly.
 */
#include "meas/DisplayFormat.h"

#include <gtest/gtest.h>

TEST(DisplayFormat, NumberPatterns)
{
    const struct {
        double v;
        const char *pattern;
        const char *text;
    } cases[] = {
        {1.23456, "0.###", "1.235"},
        {2.0, "0.###", "2"},
        {0.125, "0.##", "0.13"},
        {-0.0004, "0.###", "0"},
        {1234.5, "####0.00", "1234.50"},
        {0.5, "####0.00", "0.50"},
        {1234567.891, ",##0.0###", "1,234,567.891"},
        {12.3, ",##0.0###", "12.3"},
        {-1234.5, ",##0.0###", "-1,234.5"},
        {270, "##0°", "270°"},
        {-90, "##0°", "-90°"},
        {68, "0.", "68"},
        {19.5, "0.", "20"},
        {20.5, "0.", "21"},
        {0.000012345, "#0.#####", "0.00001"},
        {4.25, "#0.##### ", "4.25 "},
        {0.5, "#.##", ".5"},
        {999.9996, "0.###", "1000"},
        {1.005, "0.00", "1.01"},
        {100, "######0.####", "100"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DisplayFormat::formatFloat(c.v, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.text))
            << c.v << ' ' << c.pattern;
}

TEST(DisplayFormat, DatesTextsAndDefaults)
{
    const QDateTime t(QDate(2024, 3, 5), QTime(7, 8, 9));
    // In these patterns "mm" is the month and "nn" the minutes.
    EXPECT_EQ(DisplayFormat::formatDateTime(t, QStringLiteral("dd.mm.yy hh:nn:ss")),
              QStringLiteral("05.03.24 07:08:09"));
    EXPECT_EQ(DisplayFormat::formatDateTime(t, QStringLiteral("dd.mm.yyyy hh:nn:ss")),
              QStringLiteral("05.03.2024 07:08:09"));
    // An invalid date and time gives empty text.
    EXPECT_EQ(DisplayFormat::formatDateTime(QDateTime(), QStringLiteral("dd")), QString());

    // %f without a precision prints two decimals.
    EXPECT_EQ(DisplayFormat::sprintf(QStringLiteral("%f (%d columns)"), {12.5, 4}),
              QStringLiteral("12.50 (4 columns)"));
    EXPECT_EQ(DisplayFormat::sprintf(QStringLiteral("%10.3f"), {1.5}), QStringLiteral("     1.500"));
    EXPECT_EQ(DisplayFormat::sprintf(QStringLiteral("%10d"), {42}), QStringLiteral("        42"));
    EXPECT_EQ(DisplayFormat::sprintf(QStringLiteral("%10.3f(%d;%d)"), {-0.25, 2, 3}),
              QStringLiteral("    -0.250(2;3)"));
    EXPECT_EQ(DisplayFormat::sprintf(QStringLiteral("%s-%s 100%%"), {QStringLiteral("a"), QStringLiteral("b")}),
              QStringLiteral("a-b 100%"));
    // A format longer than its arguments gives empty values instead of reading past them.
    EXPECT_EQ(DisplayFormat::sprintf(QStringLiteral("%d %s"), {}), QStringLiteral("0 "));

    EXPECT_EQ(DisplayFormat::floatToText(24.75), QStringLiteral("24.75"));
    EXPECT_EQ(DisplayFormat::floatToText(0.1), QStringLiteral("0.1"));
    // Small values come out in E notation, and NaN prints as "NAN".
    EXPECT_EQ(DisplayFormat::floatToText(1.5e-5), QStringLiteral("1.5E-5"));
    EXPECT_EQ(DisplayFormat::formatFloat(std::nan(""), QStringLiteral("0.#")), QStringLiteral("NAN"));
}

/*
 * Checks that Cp1251 turns each byte from 1 to 255, except 0x98, into exactly one character and
 * back unchanged. It also checks that fromUnicode returns false for characters the page lacks, and
 * still encodes text made only of characters it has.
 */
#include "db/archive/Cp1251.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1251, EveryAssignedByteRoundTrips)
{
    QByteArray all;
    // Byte 0 is left out, and 0x98 is skipped because it decodes to U+FFFD, which fromUnicode
    // refuses in the second test.
    for (int b = 1; b < 256; ++b)
        if (b != 0x98)
            all.append(char(b));
    const QString text = Cp1251::toUnicode(all);
    ASSERT_EQ(text.size(), all.size());
    QByteArray back;
    ASSERT_TRUE(Cp1251::fromUnicode(text, &back));
    EXPECT_EQ(back, all);
    // Spot checks against the code page chart.
    EXPECT_EQ(Cp1251::toUnicode(QByteArray("\xC0\xFF\xA8\xB8\xB9\x88\x80")), QString::fromUtf8("АяЁё№€Ђ"));
    EXPECT_EQ(Cp1251::toUnicode(QByteArray("\x98")), QString(QChar(0xFFFD)));
}

TEST(Cp1251, CharactersOutsideThePageAreRefused)
{
    QByteArray out;
    EXPECT_FALSE(Cp1251::fromUnicode(QString::fromUtf8("数据"), &out));
    EXPECT_FALSE(Cp1251::fromUnicode(QString(QChar(0xFFFD)), &out));
    EXPECT_FALSE(Cp1251::fromUnicode(QString::fromUtf8("é"), &out)); // Latin-1, not in this page
    EXPECT_TRUE(Cp1251::fromUnicode(QString::fromUtf8("Данные №1"), &out));
    EXPECT_EQ(out, QByteArray("\xC4\xE0\xED\xED\xFB\xE5 \xB9"
                              "1"));
}

} // namespace

/*
 * Checks the text catalogue through Language, a shared instance whose active language is switched
 * by number (2 gives the English texts, 1 the Russian), and Texts, which gives names of data
 * types, devices and alignment programs by number and catalogue texts by identifier. It also
 * checks that an Orvanta.SIL override in the home replaces built-in texts only when it loads, and
 * that reload rereads it while keeping the active language. Finally it checks that the source
 * texts of the Russian translation file contain no Cyrillic and none of a list of misspellings.
 */
#include "base/Language.h"
#include "base/Texts.h"
#include "support/TempHome.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(Texts, DataTypeNames)
{
    Language::instance().setLanguage(2);
    struct Case {
        int type;
        const char *name;
    } cases[] = {{0, "Data"},        {1, "Tachometer"},    {4, "FFT"},          {5, "Error record"},
                 {11, "Termometer"}, {12, "Error record"}, {-1, "Error record"}};
    for (const Case &c : cases)
        EXPECT_EQ(Texts::dataTypeName(c.type), QString::fromUtf8(c.name)) << c.type;
}

TEST(Texts, DeviceNames)
{
    Language::instance().setLanguage(2);
    // The expected names are exact, including the trailing hyphen for kind 9.
    EXPECT_EQ(Texts::getDeviceName(9, true), QStringLiteral("R622(A)-2-"));
    EXPECT_EQ(Texts::getDeviceName(10, true), QStringLiteral("R622(B)-2"));
    EXPECT_EQ(Texts::getDeviceName(11, false), QStringLiteral("Quavermat 512K-2"));
    EXPECT_EQ(Texts::getDeviceName(8, false), QStringLiteral("ZMR-LA 3 Laser alignment system"));
    EXPECT_EQ(Texts::getDeviceName(12, true), QStringLiteral("Folder"));
    EXPECT_EQ(Texts::alignmentProgramName(2), QStringLiteral("Horizontal Soft foot"));
    // A program number with no name gives an empty string.
    EXPECT_TRUE(Texts::alignmentProgramName(9).isEmpty());
    // The trailing space is part of the catalogue text.
    EXPECT_EQ(Texts::text(QStringLiteral("STRERRORSLISTCRC")), QStringLiteral("CRC error "));
}

TEST(Texts, EveryCatalogueTextHasRussianTranslation)
{
    TempHome home;
    Language::instance().setLanguage(1);
    QStringList untranslated;
    // In Russian mode, a text equal to its English source counts as untranslated.
    for (const QString &id : Texts::identifiers()) {
        const QString en = Texts::english(id);
        // Texts that are the same in both languages (units, model names, symbols).
        const bool modelName = en.contains(QRegularExpression(QStringLiteral("^[0-9][0-9A-Za-z]*$")));
        // Skipped as language-neutral: texts of a digit followed by letters and digits only, texts
        // of capitals, digits and symbols only, and texts starting with '%'.
        if (modelName || en.contains(QRegularExpression(QStringLiteral("^[-+%0-9A-Z()/. *^_]*$")))
            || en.startsWith(QLatin1Char('%')))
            continue;
        if (Texts::text(id) == en)
            untranslated << id;
    }
    // The active language is shared by every test in the process, so English is restored.
    Language::instance().setLanguage(2);
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(QLatin1Char(' ')).toStdString();
}

TEST(Texts, CorruptOverrideFileKeepsBuiltInTexts)
{
    TempHome home;
    home.write(QStringLiteral("Orvanta.SIL"), "this is not a translation");
    Language::instance().create();
    // A file that is not a valid translation leaves overrideLoaded false and the built-in texts in
    // place.
    EXPECT_FALSE(Language::instance().overrideLoaded());
    EXPECT_EQ(Texts::dataTypeName(1), QStringLiteral("Tachometer"));
}

TEST(Texts, OverrideFileWinsForItsLanguage)
{
    TempHome home;
    // OVERRIDE_QM is a path defined by the build, copied in as the override file.
    QFile::copy(QStringLiteral(OVERRIDE_QM), home.file(QStringLiteral("Orvanta.SIL")));
    Language::instance().create();
    ASSERT_TRUE(Language::instance().overrideLoaded());
    Language::instance().setLanguage(2);
    EXPECT_EQ(Texts::dataTypeName(1), QStringLiteral("Rev counter"));
    EXPECT_EQ(Texts::dataTypeName(2), QStringLiteral("Bearing"));
    Language::instance().setLanguage(1);
    // The same override also supplies the Russian text for language 1.
    EXPECT_EQ(Texts::dataTypeName(1), QStringLiteral("Тахометр"));
    QFile::remove(home.file(QStringLiteral("Orvanta.SIL")));
    // With the file gone, reload falls back to the built-in texts.
    Language::instance().reload();
    EXPECT_EQ(Language::instance().active(), 1) << "reload keeps the active language";
    Language::instance().setLanguage(2);
    EXPECT_EQ(Texts::dataTypeName(1), QStringLiteral("Tachometer"));
}

// The English interface is the source text of every translation: a Russian word there shows
// through in English, and a misspelling is printed in every report.
TEST(Texts, EnglishSourceTextsAreEnglish)
{
    QFile ts(QStringLiteral(ORVANTA_SOURCE_DIR "/translations/orvanta_ru.ts"));
    ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ts.readAll());
    // Captures each source text of the .ts XML; the character class stops at the first '<'.
    static const QRegularExpression source(QStringLiteral("<source>([^<]*)</source>"));
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    static const char *const misspelt[] = {"Reoute",      "Lubri cation", "recomendation", "Koefficient", "Recieved",
                                           "successfuly", "Chanel",       "Threshould",    "m/c^2",       "‡",
                                           "resourse"};
    int sources = 0;
    for (auto it = source.globalMatch(text); it.hasNext(); ++sources) {
        const QString s = it.next().captured(1);
        EXPECT_FALSE(cyrillic.match(s).hasMatch()) << s.toStdString();
        for (const char *word : misspelt)
            EXPECT_FALSE(s.contains(QString::fromUtf8(word))) << s.toStdString();
    }
    // The floor on the number of sources keeps an empty or wrongly parsed file from passing with
    // no checks made.
    EXPECT_GT(sources, 1000);
}

/*
 * Exercises the settings layer against a temporary home. loadSettings fills the shared record
 * returned by settings(), falling back to defaults and writing corrections of out-of-range values
 * back to the file. saveSettings writes the whole Settings section. Other helpers keep their own
 * sections of the same Orvanta.ini (bearing defaults, tab pages, summary heights, report options)
 * without touching Settings. Before reloading, tests reset the shared record with SettingsRecord
 * {}, so a passing round trip cannot come from leftover values.
 */
#include "base/IniFile.h"
#include "base/Settings.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

TEST(Settings, DefaultsWithoutFile)
{
    TempHome home;
    loadSettings();
    const SettingsRecord &s = settings();
    EXPECT_EQ(s.DataFolder, home.path() + QStringLiteral("Data/"));
    EXPECT_EQ(s.BackupFolder, home.path() + QStringLiteral("Backups/"));
    EXPECT_EQ(s.ActiveLanguage, 2);
    EXPECT_EQ(s.ComPort, 1);
    EXPECT_EQ(s.BaudRate, 9600);
    EXPECT_TRUE(s.OpenMeasByClick);
    // Loading alone writes nothing when no value needs correcting.
    EXPECT_FALSE(home.read(QStringLiteral("Orvanta.ini")).size()) << "nothing is written for defaults";
}

TEST(Settings, LanguageOutOfRangeIsCorrectedInFile)
{
    TempHome home;
    // Besides the out-of-range language, the file holds a line without '=' and a line with an
    // empty key, which loading must get past.
    home.write(QStringLiteral("Orvanta.ini"), "[Settings]\r\nActiveLanguage=7\r\nthis is garbage\r\n=\r\n");
    loadSettings();
    EXPECT_EQ(settings().ActiveLanguage, 2);
    // The correction is written back: the file itself now says 2.
    EXPECT_EQ(IniFile(home.file(QStringLiteral("Orvanta.ini")))
                  .readInt(QStringLiteral("Settings"), QStringLiteral("ActiveLanguage"), 0),
              2);
}

TEST(Settings, SaveWritesWholeSectionAndRoundTrips)
{
    TempHome home;
    loadSettings();
    settings().ShowDeleted = true;
    settings().AnotherFolder = QStringLiteral("/data/other folder");
    settings().BaudRate = 57600;
    ASSERT_TRUE(saveSettings());
    const IniFile ini(home.file(QStringLiteral("Orvanta.ini")));
    // The saved section holds exactly 24 keys, and IsFirstStart is not among them.
    EXPECT_EQ(ini.keys(QStringLiteral("Settings")).size(), 24);
    EXPECT_FALSE(ini.contains(QStringLiteral("Settings"), QStringLiteral("IsFirstStart")));
    // Resets the shared record, so the values checked below can only come from the file.
    settings() = SettingsRecord {};
    loadSettings();
    EXPECT_TRUE(settings().ShowDeleted);
    EXPECT_EQ(settings().AnotherFolder, QStringLiteral("/data/other folder"));
    EXPECT_EQ(settings().BaudRate, 57600);
}

// The severity limits are kept once changed; back at the chart's the key goes again.
TEST(Settings, SeverityLimitsAreKeptOnceChanged)
{
    TempHome home;
    loadSettings();
    const QString changed = QStringLiteral("1/2/3;1/2/3;1/2/3;1/2/30");
    // The first pass saves a changed value, which must appear as a key. The second saves an empty
    // string, after which the key must be gone and an empty value must read back.
    for (const QString &text : {changed, QString()}) {
        settings().SeverityLimits = text;
        ASSERT_TRUE(saveSettings());
        EXPECT_EQ(IniFile(home.file(QStringLiteral("Orvanta.ini")))
                      .contains(QStringLiteral("Settings"), QStringLiteral("SeverityLimits")),
                  !text.isEmpty());
        settings() = SettingsRecord {};
        loadSettings();
        EXPECT_EQ(settings().SeverityLimits, text);
    }
}

TEST(Settings, DeviceKindMask)
{
    struct Case {
        bool com, usb, folders;
        QSet<int> expected;
    } cases[] = {
        {false, false, false, {}},
        {true, false, false, {1, 11}},
        {false, true, false, {2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14}},
        {false, false, true, {12}},
    };
    // The three switches map to disjoint sets of device kinds, and all switches off gives the
    // empty set.
    for (const Case &c : cases)
        EXPECT_EQ(deviceKindMaskFor(c.com, c.usb, c.folders), c.expected);
    TempHome home;
    // Loading derives DeviceKindMask from the port switches: COM off drops kinds 1 and 11, and USB
    // on keeps kind 13.
    home.write(QStringLiteral("Orvanta.ini"), "[Settings]\r\nUseCOMPorts=0\r\nUseUSBPorts=1\r\n");
    loadSettings();
    EXPECT_FALSE(settings().DeviceKindMask.contains(1));
    EXPECT_FALSE(settings().DeviceKindMask.contains(11));
    EXPECT_TRUE(settings().DeviceKindMask.contains(13));
}

TEST(Settings, OwnSectionsKeepOtherSections)
{
    TempHome home;
    home.write(QStringLiteral("Orvanta.ini"), "[Settings]\r\nComPort=3\r\n");
    BearingDefaults b;
    b.dBm2 = 33.5;
    ASSERT_TRUE(writeBearingSettings(b));
    setTabPage(4, 3, false, QStringLiteral("Spectrum"));
    setSummaryHeight(4, 120);
    EXPECT_DOUBLE_EQ(readBearingSettings().dBm2, 33.5);
    // A field not set on b reads back as 1.
    EXPECT_EQ(readBearingSettings().PointsToRound, 1);
    // tabPage returns its fallback when nothing is stored for that combination, and the true flag
    // addresses a different entry from false.
    EXPECT_EQ(tabPage(4, 3, false, QStringLiteral("Data")), QStringLiteral("Spectrum"));
    EXPECT_EQ(tabPage(4, 3, true, QStringLiteral("Data")), QStringLiteral("Data"));
    EXPECT_EQ(summaryHeight(4, 50), 120);
    // Key 5 was never set, so the fallback 50 comes back.
    EXPECT_EQ(summaryHeight(5, 50), 50);
    // Options never stored for this report read as the defaults: FilterUnit -1 and ColCount 1.
    ReportOptions o = readReportOptions(QStringLiteral("frmRep"));
    EXPECT_EQ(o.FilterUnit, -1);
    EXPECT_EQ(o.ColCount, 1);
    o.InDecibels = true;
    writeReportOptions(QStringLiteral("frmRep"), o);
    EXPECT_TRUE(readReportOptions(QStringLiteral("frmRep")).InDecibels);
    // The ComPort=3 written before these helpers ran is still there after them.
    EXPECT_EQ(IniFile(home.file(QStringLiteral("Orvanta.ini")))
                  .readInt(QStringLiteral("Settings"), QStringLiteral("ComPort"), 0),
              3);
}

// Report options that a hand-edited settings file put out of range read as the defaults.
TEST(Settings, ReportOptionsOutOfRangeFallBackToDefaults)
{
    TempHome home;
    IniFile ini(home.file(QStringLiteral("Orvanta.ini")));
    const QString s = QStringLiteral("ReportSettings");
    // Keys are the report name followed by the option name, in the ReportSettings section.
    ini.writeInt(s, QStringLiteral("rpt400Orientation"), 7);
    ini.writeInt(s, QStringLiteral("rpt400ColCount"), 0);
    ini.writeInt(s, QStringLiteral("rpt400FilterUnit"), 9);
    ini.setValue(s, QStringLiteral("rpt400FilterValue"), QStringLiteral("-5"));
    ini.writeInt(s, QStringLiteral("rpt400AverageMethod"), 2);
    // A valid value of another report stays as written, so the fallback applies per value.
    ini.writeInt(s, QStringLiteral("rpt1_3BeasColCount"), 5);
    ASSERT_TRUE(ini.save());
    const ReportOptions o = readReportOptions(QStringLiteral("rpt400"));
    EXPECT_EQ(o.Orientation, 0);
    EXPECT_EQ(o.ColCount, 1);
    EXPECT_EQ(o.FilterUnit, -1);
    EXPECT_EQ(o.FilterValue, 0);
    EXPECT_EQ(o.AverageMethod, 0);
    EXPECT_EQ(readReportOptions(QStringLiteral("rpt1_3Beas")).ColCount, 5);
}

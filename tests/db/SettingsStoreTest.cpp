/*
 * Tests of SettingsStore, each run inside its own TempHome. The folder check uses a table of cases
 * with stubbed DatabaseFolderChecks and a ScriptedPrompt, comparing the field it returns and every
 * question text asked. Another test sends edited settings, coefficient tables and backup plans
 * through store and load, resetting the in-memory globals in between so load must read the file.
 * The last shows that a failed store leaves the coefficient tables in use unchanged.
 */
#include "ScriptedPrompt.h"

#include "base/HomeFolder.h"
#include "base/IniFile.h"
#include "db/DatabaseFolderChecks.h"
#include "db/SettingsStore.h"
#include "db/archive/BackupPlans.h"
#include "support/TempHome.h"

#include <QDir>
#include <gtest/gtest.h>

using SettingsStore::FolderField;

// Each row: the folders, what the database checks say, the answers given; the field to
// correct and the questions asked.
TEST(SettingsStore, FolderChecksAskAndNameTheFieldToCorrect)
{
    // The home folder exists and serves as a usable backup folder; missing is a path under it that
    // only a Yes answer to the create question brings into being.
    TempHome home;
    const QString existing = home.path();
    const QString missing = home.file(QStringLiteral("NewBackups"));
    struct Case {
        const char *what;
        QString backup, data, another;
        bool usable;
        bool upgradeFails;
        std::deque<UserPrompt::Button> answers;
        FolderField field;
        QStringList texts;
        bool backupCreated;
    };
    // Asked once per folder without program data. In the "twice" row, Ok on the data folder goes
    // on to the additional folder, and Cancel there makes AnotherFolder the field to correct.
    const QString notData = QStringLiteral("Selected folder does not contain program data");
    const Case cases[] = {
        {"all fine",
         existing,
         QStringLiteral("/d/a"),
         QStringLiteral("/d/b"),
         true,
         false,
         {},
         FolderField::None,
         {},
         false},
        {"missing backup, No",
         missing,
         {},
         {},
         true,
         false,
         {UserPrompt::No},
         FolderField::BackupFolder,
         {QStringLiteral("The folder %1 you choose does not exists!\r\nDo you want create it?").arg(missing)},
         false},
        {"missing backup, Yes",
         missing,
         {},
         {},
         true,
         false,
         {UserPrompt::Yes},
         FolderField::None,
         {QStringLiteral("The folder %1 you choose does not exists!\r\nDo you want create it?").arg(missing)},
         true},
        {"same folders whatever the case",
         existing,
         QStringLiteral("/data/Plant"),
         QStringLiteral("/DATA/plant/"),
         true,
         false,
         {},
         FolderField::AnotherFolder,
         {QStringLiteral("Additional data and data folders must differ!")},
         false},
        {"blank folders never match",
         existing,
         QStringLiteral(" "),
         QString(),
         true,
         false,
         {},
         FolderField::None,
         {},
         false},
        {"no database, Cancel",
         existing,
         QStringLiteral("/d/a"),
         QString(),
         false,
         false,
         {UserPrompt::Cancel},
         FolderField::DataFolder,
         {notData},
         false},
        {"no database twice, Ok then Cancel",
         existing,
         QStringLiteral("/d/a"),
         QStringLiteral("/d/b"),
         false,
         false,
         {UserPrompt::Ok, UserPrompt::Cancel},
         FolderField::AnotherFolder,
         {notData, notData},
         false},
        {"upgrade fails, Ok",
         existing,
         QStringLiteral("/d/a"),
         QString(),
         true,
         true,
         {UserPrompt::Ok},
         FolderField::None,
         {QStringLiteral("The database (/d/a) is not accessible!")},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removed before every row, so backupCreated shows only what this row's answer did.
        QDir(missing).removeRecursively();
        DatabaseFolderChecks checks;
        // The usable flag comes from the row. needsUpgrade always returns true, so every folder
        // that reaches the upgrade step runs the stub, and only upgradeFails rows see the "not
        // accessible" text.
        checks.isUsable = [&c](const QString &, DatabaseRole) { return c.usable; };
        checks.needsUpgrade = [](const QString &) { return true; };
        checks.upgrade = [&c](const QString &) { return !c.upgradeFails; };
        SettingsRecord r;
        r.BackupFolder = c.backup;
        r.DataFolder = c.data;
        r.AnotherFolder = c.another;
        // With its script used up, the prompt answers No to confirmations and warnings and Ok to
        // anything else, so a row with no answers must raise no question.
        ScriptedPrompt prompt;
        prompt.answers = c.answers;
        EXPECT_EQ(SettingsStore::checkFolders(r, checks, prompt), c.field);
        EXPECT_EQ(prompt.texts, c.texts);
        EXPECT_EQ(QDir(missing).exists(), c.backupCreated);
    }
}

TEST(SettingsStore, StoreWritesRecordTablesAndPlansAndLoadReadsThemBack)
{
    TempHome home;
    EditableSettings edited = SettingsStore::load();
    edited.record.ShowDeleted = true;
    edited.record.BaudRate = 57600;
    edited.coefficients.zeroLevels[1].values = {0.00005, 0.00001};
    edited.coefficients.zeroLevels[1].current = 2;
    // The curve comes back sorted by its limit.
    SettingsStore::setCorrectionCurve(edited.coefficients, {{30, 3}, {10, 1}, {20, 2}});
    EXPECT_EQ(edited.coefficients.ccLimits, (QVector<double> {10, 20, 30}));
    EXPECT_EQ(edited.coefficients.ccCoefficients, (QVector<double> {1, 2, 3}));
    BackupPlan plan;
    plan.Method = BackupPlan::EveryWeek;
    plan.NumberOfFiles = 3;
    edited.plans = {plan};
    QString error;
    ASSERT_TRUE(SettingsStore::store(edited, &error)) << error.toStdString();
    // store also updates the settings and coefficient tables in use, not just the file.
    EXPECT_TRUE(settings().ShowDeleted);
    EXPECT_EQ(currentCoefficients().zeroLevels[1].current, 2);

    // Resetting the globals to defaults and reloading makes the checks below read what store
    // wrote, not what is still in memory.
    settings() = SettingsRecord();
    SetCoefficients(CoefficientTables::defaults());
    loadSettings();
    const EditableSettings back = SettingsStore::load();
    EXPECT_EQ(back.record.BaudRate, 57600);
    EXPECT_TRUE(back.record.ShowDeleted);
    EXPECT_EQ(back.coefficients.ccLimits, (QVector<double> {10, 20, 30}));
    EXPECT_EQ(back.coefficients.zeroLevels[1].current, 2);
    ASSERT_EQ(back.plans.size(), 1);
    EXPECT_EQ(back.plans[0].Method, int(BackupPlan::EveryWeek));
    EXPECT_EQ(back.plans[0].NumberOfFiles, 3);
}

TEST(SettingsStore, AFileThatCannotBeWrittenKeepsTheTablesInUse)
{
    TempHome home;
    EditableSettings edited = SettingsStore::load();
    const QVector<double> inUse = currentCoefficients().zeroLevels[0].values;
    edited.coefficients.zeroLevels[0].values = {0.5};
    // The settings file's place is taken by a folder.
    QDir().mkpath(HomeFolder::settingsFile());
    QString error;
    // A settings path taken by a folder cannot be written, so store must fail and fill in the
    // error text.
    EXPECT_FALSE(SettingsStore::store(edited, &error));
    EXPECT_FALSE(error.isEmpty());
    // The edited value 0.5 must not reach the tables in use when the file was not written.
    EXPECT_EQ(currentCoefficients().zeroLevels[0].values, inUse);
}

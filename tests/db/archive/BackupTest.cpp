// Backup plans: the [Backup] keys, names, periods, which archives a run keeps, and restore.
#include "ArchiveFixture.h"
#include "ReferenceArchive.h"

#include "base/HomeFolder.h"
#include "base/IniFile.h"
#include "base/OrvantaError.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "db/RestoreOperation.h"
#include "db/archive/BackupDatabaseAccess.h"
#include "db/archive/BackupPlans.h"
#include "db/archive/BackupRunner.h"
#include "db/archive/BackupSchedule.h"
#include "db/archive/TZLBArchive.h"
#include "support/TempHome.h"

namespace {

// weekId gives year*100 + week. Weeks run Monday to Sunday, and week 1 starts on the first of
// January however short it is.
TEST(BackupSchedule, WeekNumbers)
{
    struct Case {
        QDate date;
        int week;
    };
    // In a year that starts on a Saturday, its first two days make week 1 and the next Monday
    // begins week 2, so the last week of December becomes 53.
    const Case cases[] = {
        {QDate(2024, 1, 1), 202401}, // a Monday: the first week has seven days
        {QDate(2024, 1, 7), 202401},   {QDate(2024, 1, 8), 202402},
        {QDate(2023, 1, 1), 202301},                                // a Sunday: a first week of one day
        {QDate(2023, 1, 2), 202302},   {QDate(2022, 1, 1), 202201}, // a Saturday
        {QDate(2022, 1, 2), 202201},   {QDate(2022, 1, 3), 202202},
        {QDate(2022, 12, 26), 202253}, {QDate(2022, 12, 31), 202253},
        {QDate(2026, 12, 12), 202650}, {QDate(2026, 12, 14), 202651},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BackupSchedule::weekId(c.date), c.week) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(BackupSchedule, NamesAndPeriods)
{
    // archiveName uses the last folder name, even with a trailing slash, then the method letter
    // and the time as yyyyMMddhhmmss, for example 14:05:07 ends in 140507.
    const QDateTime t(QDate(2026, 3, 9), QTime(14, 5, 7));
    EXPECT_EQ(BackupSchedule::archiveName(QStringLiteral("/srv/orvanta/Data/"), 1, t),
              QStringLiteral("Data_d_20260309140507.z"));
    // Methods 0 to 4 map to s, d, w, m and n in that order. The runs below show EveryDay as d,
    // EveryWeek as w and manual backups as n.
    const char *letters = "sdwmn";
    for (int m = 0; m < 5; ++m)
        EXPECT_EQ(BackupSchedule::methodLetter(m), QString(QLatin1Char(letters[m])));
    // Only an exact folder name, the plan's letter and the .z extension match.
    EXPECT_TRUE(BackupSchedule::isPlanArchive(QStringLiteral("Data_d_20260309140507.z"), QStringLiteral("/x/Data"), 1));
    EXPECT_FALSE(
        BackupSchedule::isPlanArchive(QStringLiteral("Data_w_20260309140507.z"), QStringLiteral("/x/Data"), 1));
    EXPECT_FALSE(
        BackupSchedule::isPlanArchive(QStringLiteral("Data2_d_20260309140507.z"), QStringLiteral("/x/Data"), 1));
    EXPECT_FALSE(
        BackupSchedule::isPlanArchive(QStringLiteral("Data_d_20260309140507.zip"), QStringLiteral("/x/Data"), 1));

    struct Case {
        int method;
        const char *a;
        const char *b;
        bool same;
    };
    // Method 1 compares calendar days, 2 compares weeks as weekId counts them, 3 compares months
    // and 0 compares whole stamps to the second. Method 4 never matches, and neither does a stamp
    // that cannot be parsed.
    const Case cases[] = {
        {1, "20260309000000", "20260309235959", true},  {1, "20260309235959", "20260310000000", false},
        {2, "20260309000000", "20260315235959", true},  // Monday to Sunday
        {2, "20260308120000", "20260309120000", false}, // Sunday, Monday
        {2, "20251231120000", "20260101120000", false}, // a week never spans two years
        {3, "20260301000000", "20260331235959", true},  {3, "20250301000000", "20260301000000", false},
        {0, "20260309140507", "20260309140507", true},  {0, "20260309140507", "20260309140508", false},
        {4, "20260309140507", "20260309140508", false}, {1, "garbage-stamp!", "20260309140507", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BackupSchedule::samePeriod(c.method, QLatin1String(c.a), QLatin1String(c.b)), c.same)
            << c.method << ' ' << c.a << ' ' << c.b;
}

TEST(BackupPlans, SectionKeysRoundTrip)
{
    IniFile ini;
    // Keys carry the plan number from 1, and Folders<plan>_<n> flags each database role. StartAt
    // reads as day.month.year, so 12.03.2026 is the twelfth of March. Plan 2 shows the defaults
    // for absent keys.
    ini.parse(QStringLiteral("[Backup]\nPlanCount=2\nMethod1=1\nFolders1_0=1\nFolders1_2=1\nOverwrite1=1\n"
                             "AtDifferentFolder1=1\nDifferentFolder1=/mnt/backup\nStartAt1=12.03.2026 08:30:00\n"
                             "Period1=3\nMethod2=3\n"));
    const QVector<BackupPlan> plans = BackupPlans::read(ini);
    ASSERT_EQ(plans.size(), 2);
    EXPECT_EQ(plans[0].Method, 1);
    EXPECT_TRUE(plans[0].Folders[0]);
    EXPECT_FALSE(plans[0].Folders[1]);
    EXPECT_TRUE(plans[0].Folders[2]);
    EXPECT_TRUE(plans[0].Overwrite);
    EXPECT_TRUE(plans[0].AtDifferentFolder);
    EXPECT_EQ(plans[0].DifferentFolder, QStringLiteral("/mnt/backup"));
    EXPECT_EQ(plans[0].StartAt, QDateTime(QDate(2026, 3, 12), QTime(8, 30)));
    EXPECT_EQ(plans[0].Period, 3);
    // NumberOfFiles is not given, so both plans get the default of five copies.
    EXPECT_EQ(plans[0].NumberOfFiles, 5);
    EXPECT_EQ(plans[1].Method, 3);
    EXPECT_EQ(plans[1].NumberOfFiles, 5);
    // Without a StartAt key the time stays invalid.
    EXPECT_FALSE(plans[1].StartAt.isValid());

    IniFile out;
    // The target already has a third plan and another section. write replaces the whole plan list,
    // dropping Method3, and leaves other sections alone.
    out.parse(QStringLiteral("[Backup]\nPlanCount=3\nMethod3=2\n[Settings]\nBackupFolder=/b/\n"));
    BackupPlans::write(out, plans);
    EXPECT_FALSE(out.contains(QStringLiteral("Backup"), QStringLiteral("Method3")));
    EXPECT_EQ(out.value(QStringLiteral("Settings"), QStringLiteral("BackupFolder")), QStringLiteral("/b/"));
    // Every key of the first plan is written, false folder flags included.
    for (const char *k : {"PlanCount", "Method1", "StartAt1", "Period1", "AtDifferentFolder1", "DifferentFolder1",
                          "Folders1_0", "Folders1_1", "Folders1_2", "NumberOfFiles1", "Overwrite1", "Method2"})
        EXPECT_TRUE(out.contains(QStringLiteral("Backup"), QLatin1String(k))) << k;
    const QVector<BackupPlan> again = BackupPlans::read(out);
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again[0].StartAt, plans[0].StartAt);
    EXPECT_EQ(again[0].DifferentFolder, plans[0].DifferentFolder);
    EXPECT_EQ(again[1].Folders[2], false);
}

TEST(BackupPlans, DecisionKeepsTheNumberOfCopies)
{
    // Six old archives plus the new one with five copies allowed: the new archive is due and the
    // two oldest go, 6 + 1 - 5 = 2.
    const QStringList six = {"D_s_20260101000000.z", "D_s_20260102000000.z", "D_s_20260103000000.z",
                             "D_s_20260104000000.z", "D_s_20260105000000.z", "D_s_20260106000000.z"};
    BackupSchedule::Decision d = BackupSchedule::decide(six, QStringLiteral("D_s_20260107000000.z"), 0, 5, false);
    EXPECT_TRUE(d.makeNew);
    EXPECT_EQ(d.toDelete, QStringList({six[0], six[1]}));

    // A same-period archive kept: nothing new, the list is only trimmed.
    d = BackupSchedule::decide(six, QStringLiteral("D_d_20260106120000.z"), 1, 5, false);
    EXPECT_FALSE(d.makeNew);
    // The newest old archive is from the same day as the new name, so nothing is made. Six
    // archives against five allowed means only the oldest goes.
    EXPECT_EQ(d.toDelete, QStringList({six[0]}));
    // With overwrite, the same-day archive is replaced by the new one. The count stays 6 - 1 + 1 =
    // 6, so again only the oldest is deleted.
    d = BackupSchedule::decide(six, QStringLiteral("D_d_20260106120000.z"), 1, 5, true);
    EXPECT_TRUE(d.makeNew);
    EXPECT_EQ(d.replaced, six[5]);
    EXPECT_EQ(d.toDelete, QStringList({six[0]}));
    // With no archives yet, a new one is made and nothing is deleted.
    d = BackupSchedule::decide({}, QStringLiteral("D_d_20260106120000.z"), 1, 5, false);
    EXPECT_TRUE(d.makeNew);
    EXPECT_TRUE(d.toDelete.isEmpty());
}

// Records what backup and restore ask of the database modules.
class FakeDatabases : public BackupDatabaseAccess
{
public:
    // closed records role indexes in the order closeTables is called. complete lists cleaned
    // folders that count as whole databases.
    QList<int> closed;
    QStringList complete;
    void closeTables(DatabaseRole role) override { closed << DatabaseRoles::index(role); }
    // The asked folder is cleaned so that it matches the cleaned paths the tests add to complete.
    bool isCompleteDatabase(const QString &folder) override { return complete.contains(QDir::cleanPath(folder)); }
};

// Answers questions from a script and records them.
class ScriptedPrompt : public UserPrompt
{
public:
    QStringList asked;
    // Every question gets this one answer, Ok unless a case sets another.
    Button answer = Ok;
    Button ask(Kind, const QString &text, int) override
    {
        asked << text;
        return answer;
    }
};

class BackupRunTest : public ArchiveFixture
{
protected:
    // The clock lambda in runner() reads now at each call, so changing now also affects runners
    // made earlier. This fixes the stamps in archive names.
    QDateTime now {QDate(2026, 3, 9), QTime(10, 0, 0)};

    // The expected archives hold only the three files directly in the folder, never the text file
    // in sub.
    QString makeDatabase(const QString &name)
    {
        write(name + QStringLiteral("/Factory.DAT"), text(400));
        write(name + QStringLiteral("/Factory.BLB"), noise(2000));
        write(name + QStringLiteral("/config.dat"), QByteArray());
        write(name + QStringLiteral("/sub/ignored.txt"), "not in the backup");
        return path(name);
    }

    QStringList archives(const QString &folder) const
    {
        return QDir(folder).entryList({QStringLiteral("*.z")}, QDir::Files, QDir::Name);
    }

    BackupRunner runner()
    {
        BackupRunner r;
        r.clock = [this] { return now; };
        return r;
    }
};

TEST_F(BackupRunTest, DailyPlanRunThreeTimesOnOneDay)
{
    const QString db = makeDatabase(QStringLiteral("Data"));
    // Without Overwrite, the first archive of the day is kept and later runs make nothing. With
    // it, each run replaces the day's archive by one stamped with its own time, so one archive
    // shows after every run.
    for (bool overwrite : {false, true}) {
        const QString backups = path(overwrite ? QStringLiteral("over") : QStringLiteral("keep"));
        QDir().mkpath(backups);
        BackupPlan plan;
        plan.Method = BackupPlan::EveryDay;
        plan.Folders[0] = true;
        plan.Overwrite = overwrite;
        QStringList seen;
        for (int run = 0; run < 3; ++run) {
            now = QDateTime(QDate(2026, 3, 9), QTime(9 + run, 15, 0));
            BackupRunner r = runner();
            // Only Folders[0] is set, so only the Working database is backed up. The empty
            // Additional folder plays no part.
            r.runPlans({plan}, {{DatabaseRole::Working, db}, {DatabaseRole::Additional, QString()}}, backups);
            seen << archives(backups);
        }
        if (overwrite)
            EXPECT_EQ(seen,
                      QStringList({"Data_d_20260309091500.z", "Data_d_20260309101500.z", "Data_d_20260309111500.z"}));
        else
            EXPECT_EQ(seen,
                      QStringList({"Data_d_20260309091500.z", "Data_d_20260309091500.z", "Data_d_20260309091500.z"}));
    }
}

TEST_F(BackupRunTest, SixArchivesWithFiveCopies)
{
    const QString db = makeDatabase(QStringLiteral("Data"));
    const QString backups = path(QStringLiteral("backups"));
    QStringList old;
    // Six old archives of method s, one per day. With the new one and five copies, the two oldest
    // go.
    for (int i = 1; i <= 6; ++i)
        old << write(QStringLiteral("backups/Data_s_2026030") + QString::number(i) + QStringLiteral("120000.z"), "old");
    // An archive of another database and one of another plan share the folder and must be neither
    // counted nor deleted.
    write(QStringLiteral("backups/Other_s_20260301120000.z"), "another database");
    write(QStringLiteral("backups/Data_d_20260301120000.z"), "another plan");
    BackupPlan plan; // every start, five copies
    plan.Folders[0] = true;
    BackupRunner r = runner();
    r.runPlans({plan}, {{DatabaseRole::Working, db}}, backups);
    EXPECT_EQ(archives(backups),
              QStringList({"Data_d_20260301120000.z", "Data_s_20260303120000.z", "Data_s_20260304120000.z",
                           "Data_s_20260305120000.z", "Data_s_20260306120000.z", "Data_s_20260309100000.z",
                           "Other_s_20260301120000.z"}));
    // deleted() reports the full paths of the removed archives.
    EXPECT_EQ(r.deleted(), QStringList({old[0], old[1]}));

    // The new archive: every file directly in the folder, at maximum compression.
    ReferenceArchive::Archive ref;
    QString why;
    ASSERT_TRUE(ReferenceArchive::read(read(backups + QStringLiteral("/Data_s_20260309100000.z")), &ref, &why))
        << qPrintable(why);
    QList<QByteArray> names;
    for (const auto &e : ref.entries)
        names << e.name;
    // Entries come in case-sensitive name order, so config.dat follows both Factory files.
    EXPECT_EQ(names, QList<QByteArray>({"Factory.BLB", "Factory.DAT", "config.dat"}));
    // The text table is compressed at fcMaximum. The noise blob, entry 0, is stored.
    EXPECT_EQ(ref.entries[1].level, int(fcMaximum));
    EXPECT_TRUE(ref.entries[0].stored);
}

TEST_F(BackupRunTest, MissingDatabaseFolderKeepsTheOldArchives)
{
    const QString backups = path(QStringLiteral("backups"));
    for (int i = 1; i <= 5; ++i)
        write(QStringLiteral("backups/Gone_s_2026030") + QString::number(i) + QStringLiteral("120000.z"), "old");
    BackupPlan plan;
    // Folders[2] selects the Additional role, whose folder does not exist.
    plan.Folders[2] = true;
    QStringList logged;
    BackupRunner r = runner();
    r.OnErrorLogged = [&](const QString &m) { logged << m; };
    r.runPlans({plan}, {{DatabaseRole::Additional, path(QStringLiteral("Gone"))}}, backups);
    // The run only logs the missing folder. None of the five old archives is deleted.
    EXPECT_EQ(archives(backups).size(), 5);
    EXPECT_EQ(logged, QStringList({QStringLiteral("Folder %1 does not exist!").arg(path(QStringLiteral("Gone")))}));
}

// A folder without the plants' table is no database: neither a plan nor a manual backup
// makes an archive of it (restore would refuse one, and it would push good ones out).
TEST_F(BackupRunTest, FolderWithoutADatabaseMakesNoArchive)
{
    const struct {
        const char *what;
        QStringList files;
    } cases[] = {
        {"empty", {}},
        {"other files", {QStringLiteral("filters"), QStringLiteral("Workshop.DAT"), QStringLiteral("sub/Factory.DAT")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // &c - cases is the case's index, so the cases get the folders Empty_0 and Empty_1.
        const QString name = QStringLiteral("Empty_") + QString::number(&c - cases);
        QDir().mkpath(path(name));
        // sub/Factory.DAT shows that a table one folder down does not make a database.
        for (const QString &f : c.files)
            write(name + QLatin1Char('/') + f, "x");
        const QString backups = path(name + QStringLiteral("_backups"));
        // Five old archives named for this folder with letter s. Deleting any of them would show
        // the folder had been counted as a database.
        for (int i = 1; i <= 5; ++i)
            write(QFileInfo(backups).fileName() + QLatin1Char('/') + name + QStringLiteral("_s_2026030")
                      + QString::number(i) + QStringLiteral("120000.z"),
                  "old");
        BackupPlan plan;
        plan.Folders[0] = true;
        QStringList logged;
        BackupRunner r = runner();
        r.OnErrorLogged = [&](const QString &m) { logged << m; };
        r.runPlans({plan}, {{DatabaseRole::Working, path(name)}}, backups);
        // The plan run and the manual run each log the same message, hence two copies.
        r.runManual(backups, {{DatabaseRole::Working, path(name)}}, backups);
        // Neither run created or removed an archive.
        EXPECT_TRUE(r.made().isEmpty());
        EXPECT_TRUE(r.deleted().isEmpty());
        EXPECT_EQ(archives(backups).size(), 5);
        EXPECT_EQ(logged,
                  QStringList(2, QStringLiteral("Folder %1 holds no database: no archive is made.").arg(path(name))));
    }
}

TEST_F(BackupRunTest, PlanFolderAndManualBackup)
{
    const QString work = makeDatabase(QStringLiteral("Work"));
    const QString extra = makeDatabase(QStringLiteral("Extra"));
    const QString common = path(QStringLiteral("common"));
    QDir().mkpath(common);

    BackupPlan plan;
    plan.Method = BackupPlan::EveryWeek;
    // Only the Additional database Extra is selected. It goes to the plan's own folder, which the
    // run creates two levels deep, and nothing goes to common.
    plan.Folders[2] = true;
    plan.AtDifferentFolder = true;
    plan.DifferentFolder = path(QStringLiteral("own/deeper"));
    BackupRunner r = runner();
    r.runPlans({plan}, {{DatabaseRole::Working, work}, {DatabaseRole::Additional, extra}}, common);
    EXPECT_EQ(archives(path(QStringLiteral("own/deeper"))), QStringList({"Extra_w_20260309100000.z"}));
    EXPECT_TRUE(archives(common).isEmpty());

    // A folder that cannot be made (below a file) falls back to the common folder.
    plan.DifferentFolder = write(QStringLiteral("afile"), "x") + QStringLiteral("/sub");
    BackupRunner r2 = runner();
    r2.runPlans({plan}, {{DatabaseRole::Working, work}, {DatabaseRole::Additional, extra}}, common);
    // The fallback archive carries the same name and stamp as the one in the plan's own folder.
    EXPECT_EQ(archives(common), QStringList({"Extra_w_20260309100000.z"}));

    // Manual: both databases of the list, tables closed first, letter "n".
    FakeDatabases dbs;
    // dbs records the tables the runner closes.
    BackupRunner manual(nullptr, &dbs);
    manual.clock = [this] { return now; };
    // The manual target does not exist beforehand. Both databases are archived with letter n.
    manual.runManual(path(QStringLiteral("manual")), {{DatabaseRole::Working, work}, {DatabaseRole::Additional, extra}},
                     common);
    EXPECT_EQ(dbs.closed, QList<int>({0, 2}));
    EXPECT_EQ(archives(path(QStringLiteral("manual"))),
              QStringList({"Extra_n_20260309100000.z", "Work_n_20260309100000.z"}));
}

TEST_F(BackupRunTest, StartupRunReadsTheSettingsFile)
{
    TempHome home;
    const QString db = makeDatabase(QStringLiteral("Data"));
    const QString backups = path(QStringLiteral("startup-backups"));
    // The settings file written into the temporary home supplies the backup folder and the plans
    // that runStartupPlans reads.
    home.write(QStringLiteral("Orvanta.ini"),
               QStringLiteral("[Settings]\nBackupFolder=%1\n[Backup]\nPlanCount=1\nMethod1=3\nFolders1_0=1\n"
                              "NumberOfFiles1=2\n")
                   .arg(backups)
                   .toUtf8());
    BackupRunner r = runner();
    r.runStartupPlans({{DatabaseRole::Working, db}});
    // Method 3 is monthly, so the first startup run makes an m archive.
    EXPECT_EQ(archives(backups), QStringList({"Data_m_20260309100000.z"}));
    // Later the same month: nothing new.
    now = now.addDays(10);
    BackupRunner again = runner();
    // Ten days later is still the same month, so the month counts as covered.
    again.runStartupPlans({{DatabaseRole::Working, db}});
    EXPECT_EQ(archives(backups), QStringList({"Data_m_20260309100000.z"}));
}

class RestoreTest : public BackupRunTest
{
protected:
    // One plan run with the default method, letter s. Returns the new archive's path, or an empty
    // string when none was made.
    QString backupOf(const QString &db)
    {
        BackupRunner r = runner();
        BackupPlan plan;
        plan.Folders[0] = true;
        QDir().mkpath(path(QStringLiteral("backups")));
        r.runPlans({plan}, {{DatabaseRole::Working, db}}, path(QStringLiteral("backups")));
        return r.made().value(0);
    }
};

TEST_F(RestoreTest, QuestionsAndTargets)
{
    TempHome home;
    const QString db = makeDatabase(QStringLiteral("Data"));
    const QString archive = backupOf(db);
    ASSERT_FALSE(archive.isEmpty());
    // withSlash gives DataFolder the trailing slash that settings keep.
    settings().DataFolder = HomeFolder::withSlash(db);
    settings().AnotherFolder.clear();

    struct Case {
        const char *what;
        RestoreRequest request;
        bool complete; // the target holds a database
        UserPrompt::Button answer;
        bool restored;
        QStringList asked;
    };
    const QString fresh = path(QStringLiteral("fresh"));
    // work holds an unrelated file that every case checks survives. Each pass rebuilds work with
    // it and an old Factory.DAT.
    const QString work = write(QStringLiteral("work/unrelated.txt"), "stays"), workDir = path(QStringLiteral("work"));
    // Archive paths may come wrapped in double quotes, as the first and third cases pass them.
    const Case cases[] = {
        {"missing archive",
         {QStringLiteral("\"%1\"").arg(path(QStringLiteral("none.z"))), workDir, DatabaseRole::Working, false, {}},
         false,
         UserPrompt::Ok,
         false,
         {QStringLiteral("File %1 does not exist!").arg(path(QStringLiteral("none.z")))}},
        {"missing target",
         {archive, path(QStringLiteral("nowhere")), DatabaseRole::Working, false, {}},
         false,
         UserPrompt::Ok,
         false,
         {QStringLiteral("Folder %1 does not exist!").arg(path(QStringLiteral("nowhere")))}},
        {"empty folder asks nothing",
         {QStringLiteral("\"%1\"").arg(archive), workDir, DatabaseRole::Working, false, {}},
         false,
         UserPrompt::Ok,
         true,
         {}},
        {"database there, cancelled",
         {archive, workDir, DatabaseRole::Working, false, {}},
         true,
         UserPrompt::Cancel,
         false,
         {QStringLiteral("There are data in folder %1 already!\r\nIt will be deleted!").arg(workDir)}},
        {"database there, confirmed",
         {archive, workDir, DatabaseRole::Working, false, {}},
         true,
         UserPrompt::Ok,
         true,
         {QStringLiteral("There are data in folder %1 already!\r\nIt will be deleted!").arg(workDir)}},
        {"new folder is created",
         {archive, QString(), DatabaseRole::None, true, fresh},
         false,
         UserPrompt::Ok,
         true,
         {}},
        {"new folder that cannot be made stops",
         {archive, workDir, DatabaseRole::Working, true, path(QStringLiteral("work/unrelated.txt/x"))},
         false,
         UserPrompt::Ok,
         false,
         {QStringLiteral("Folder %1 does not exist!").arg(path(QStringLiteral("work/unrelated.txt/x")))}},
    };
    for (const Case &c : cases) {
        // Each pass restores work and removes fresh, so one restore cannot carry over into the
        // next case.
        QDir(workDir).removeRecursively();
        write(QStringLiteral("work/unrelated.txt"), "stays");
        write(QStringLiteral("work/Factory.DAT"), "old table");
        QDir(fresh).removeRecursively();
        FakeDatabases dbs;
        // Only a target counted as complete leads to the delete question. A folder with files but
        // not complete asks nothing.
        if (c.complete)
            dbs.complete << QDir::cleanPath(workDir);
        ScriptedPrompt prompt;
        prompt.answer = c.answer;
        // RestoreOperation asks through prompt and closes tables through dbs.
        RestoreOperation op(prompt, nullptr, &dbs);
        EXPECT_EQ(op.run(c.request), c.restored) << c.what;
        EXPECT_EQ(prompt.asked, c.asked) << c.what;
        // With createNew the archive goes to fresh, otherwise into work.
        const QString target = c.request.createNew ? fresh : workDir;
        if (c.restored) {
            EXPECT_EQ(read(target + QStringLiteral("/Factory.DAT")), text(400)) << c.what;
            EXPECT_EQ(read(target + QStringLiteral("/config.dat")), QByteArray()) << c.what;
            // sub/ignored.txt was never archived, so it must not appear.
            EXPECT_FALSE(QFile::exists(target + QStringLiteral("/sub/ignored.txt"))) << c.what;
        } else {
            EXPECT_EQ(read(workDir + QStringLiteral("/Factory.DAT")), QByteArray("old table")) << c.what;
        }
        // The unrelated file survives every case, even a confirmed restore into work.
        EXPECT_EQ(read(work), QByteArray("stays")) << c.what;
        // Tables are closed only when restoring into an existing folder, and only for the Working
        // role, index 0.
        EXPECT_EQ(dbs.closed, c.restored && !c.request.createNew ? QList<int> {0} : QList<int> {}) << c.what;
    }
}

TEST_F(RestoreTest, NewFolderForTheWorkingDatabaseUpdatesTheSettings)
{
    TempHome home;
    const QString db = makeDatabase(QStringLiteral("Data"));
    const QString archive = backupOf(db);
    loadSettings();
    settings().DataFolder = HomeFolder::withSlash(db);
    ScriptedPrompt prompt;
    RestoreOperation op(prompt);
    RestoreRequest request {archive, db, DatabaseRole::Working, true, path(QStringLiteral("Restored"))};
    ASSERT_TRUE(op.run(request));
    // The restore moves DataFolder to the new folder with a trailing slash.
    EXPECT_EQ(settings().DataFolder, path(QStringLiteral("Restored/")));
    // Reloading shows the new folder was saved to the settings file, not only kept in memory.
    loadSettings();
    EXPECT_EQ(settings().DataFolder, path(QStringLiteral("Restored/")));
}

TEST_F(RestoreTest, DamagedArchiveTouchesNothing)
{
    const QString db = makeDatabase(QStringLiteral("Data"));
    const QString archive = backupOf(db);
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Cutting one byte damages the archive. run is expected to throw the corruption error without
    // closing tables or touching work.
    f.resize(f.size() - 1);
    f.close();
    write(QStringLiteral("work/Factory.DAT"), "old table");
    FakeDatabases dbs;
    ScriptedPrompt prompt;
    RestoreOperation op(prompt, nullptr, &dbs);
    QString error;
    try {
        op.run({archive, path(QStringLiteral("work")), DatabaseRole::Working, false, {}});
    } catch (const OrvantaError &e) {
        error = e.message();
    }
    EXPECT_EQ(error, QStringLiteral("The archive file appears to be corrupted"));
    EXPECT_EQ(read(path(QStringLiteral("work/Factory.DAT"))), QByteArray("old table"));
    EXPECT_TRUE(dbs.closed.isEmpty());
}

// A folder whose Config table cannot be read is no database this program knows: it is
// never written over, whatever the answer to a question would be.
TEST_F(RestoreTest, AnUnreadableDatabaseIsNotWrittenOver)
{
    const QString archive = backupOf(makeDatabase(QStringLiteral("Data")));
    write(QStringLiteral("work/Factory.DAT"), "old table");
    // Config.DAT exists, but its bytes are not a readable table.
    write(QStringLiteral("work/Config.DAT"), "cut short");
    FakeDatabases dbs;
    // The target counts as complete, so the question is reached. Even with Ok, nothing is written
    // and no table is closed.
    dbs.complete << QDir::cleanPath(path(QStringLiteral("work")));
    ScriptedPrompt prompt;
    prompt.answer = UserPrompt::Ok;
    RestoreOperation op(prompt, nullptr, &dbs);
    EXPECT_FALSE(op.run({archive, path(QStringLiteral("work")), DatabaseRole::Working, false, {}}));
    ASSERT_EQ(prompt.asked.size(), 1);
    // The one question asked must say that the folder cannot be read.
    EXPECT_TRUE(prompt.asked.first().contains(QStringLiteral("cannot read"))) << qPrintable(prompt.asked.first());
    EXPECT_EQ(read(path(QStringLiteral("work/Factory.DAT"))), QByteArray("old table"));
    EXPECT_EQ(read(path(QStringLiteral("work/Config.DAT"))), QByteArray("cut short"));
    EXPECT_TRUE(dbs.closed.isEmpty());
}

// A restore that is refused or fails leaves the folder it made for the database behind
// neither empty nor filled; an archive without a database is no backup of one.
TEST_F(RestoreTest, RefusedRestoresLeaveNoFolderAndNoFiles)
{
    const QString archive = backupOf(makeDatabase(QStringLiteral("Data")));
    const QString notes = path(QStringLiteral("notes.z"));
    {
        // An archive of a single text file, which holds no database.
        TZLBArchive a;
        a.create(notes);
        a.addFiles({write(QStringLiteral("notes/readme.txt"), text(300))});
        a.close();
    }
    const QString damaged = path(QStringLiteral("damaged.z"));
    QFile::copy(archive, damaged);
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(f.size() - 1);
    f.close();

    // A new folder whose parent does not exist yet. It must not remain after any case.
    const QString fresh = path(QStringLiteral("fresh/db"));
    const QString work = path(QStringLiteral("work"));
    write(QStringLiteral("work/keep.txt"), "stays");
    const QString refused = QStringLiteral("The archive %1 holds no database.").arg(notes);
    struct Case {
        const char *what;
        RestoreRequest request;
        QStringList asked;
        bool throws;
    };
    const Case cases[] = {
        {"no database, new folder", {notes, QString(), DatabaseRole::None, true, fresh}, {refused}, false},
        {"no database, existing folder", {notes, work, DatabaseRole::Working, false, {}}, {refused}, false},
        {"damaged archive, new folder", {damaged, QString(), DatabaseRole::None, true, fresh}, {}, true},
    };
    for (const Case &c : cases) {
        // New fakes for each case, so asked and closed show only that case's calls.
        FakeDatabases dbs;
        ScriptedPrompt prompt;
        RestoreOperation op(prompt, nullptr, &dbs);
        bool threw = false;
        // A case may return false or throw. threw records which, and it is compared with throws.
        try {
            EXPECT_FALSE(op.run(c.request)) << c.what;
        } catch (const OrvantaError &) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws) << c.what;
        EXPECT_EQ(prompt.asked, c.asked) << c.what;
        EXPECT_FALSE(QFileInfo::exists(fresh)) << c.what;
        // work still holds only keep.txt, so no archive file got into it.
        EXPECT_EQ(QDir(work).entryList(QDir::Files), QStringList {QStringLiteral("keep.txt")}) << c.what;
        EXPECT_TRUE(dbs.closed.isEmpty()) << c.what;
    }
}

} // namespace

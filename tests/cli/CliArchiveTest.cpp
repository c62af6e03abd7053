// orvanta-cli's archive, backup and restore commands against the reference implementation.
#include "db/archive/ArchiveFixture.h"
#include "db/archive/ReferenceArchive.h"

#include "support/ProgramRun.h"
#include <QCoreApplication>

namespace {

// Runs the built orvanta-cli with a "home" folder under the fixture's scratch paths as its home,
// so each test's settings and outputs stay apart; the helpers path, write, read, text and noise
// come from ArchiveFixture.
class CliArchiveTest : public ArchiveFixture
{
protected:
    // The tool is found relative to the test binary's own folder, not the working directory, so
    // the tests find it wherever they are started from.
    void SetUp() override
    {
        // The tool is built beside the tests (build/src/orvanta-cli).
        m_cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/orvanta-cli");
        // A missing tool skips every test of this fixture instead of failing it.
        if (!QFileInfo(m_cli).isExecutable())
            GTEST_SKIP() << "orvanta-cli is not built";
        // The home folder has to exist before the first run, because cli hands its path to
        // runProgramAt.
        QDir().mkpath(path(QStringLiteral("home")));
    }

    // Every run shares one home folder, which lets BackupAndRestore put Orvanta.ini there with
    // settingsFile and expect "backup run" to act on it.
    ProgramRun cli(const QStringList &args) { return runProgramAt(m_cli, args, path(QStringLiteral("home"))); }

    void settingsFile(const QString &text) { write(QStringLiteral("home/Orvanta.ini"), text.toUtf8()); }

    QString m_cli;
};

TEST_F(CliArchiveTest, CreatedArchiveReadsWithReferenceReader)
{
    // Two inputs, one of them in a subfolder, so that --recurse has something to descend into and
    // --paths gives the two entries different stored paths.
    const QString a = write(QStringLiteral("in/Measurements.DAT"), text(5000));
    const QString b = write(QStringLiteral("in/sub/Pictures.BLB"), noise(4000));
    const QString archive = path(QStringLiteral("made.z"));
    const ProgramRun r = cli({QStringLiteral("archive"), QStringLiteral("create"), archive, path(QStringLiteral("in")),
                              QStringLiteral("--recurse"), QStringLiteral("--level"), QStringLiteral("maximum"),
                              QStringLiteral("--paths")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    ReferenceArchive::Archive ref;
    QString why;
    ASSERT_TRUE(ReferenceArchive::read(read(archive), &ref, &why)) << qPrintable(why);
    ASSERT_EQ(ref.entries.size(), 2);
    EXPECT_EQ(ref.entries[0].content, text(5000));
    // The level name "maximum" has to come out as level 3 in the entry the reference reader sees.
    EXPECT_EQ(ref.entries[0].level, 3);
    EXPECT_TRUE(ref.entries[0].path.endsWith("\\in\\"));
    EXPECT_EQ(ref.entries[1].content, noise(4000));
    // The noise entry is expected to be stored rather than compressed, while the text entry
    // carries level 3.
    EXPECT_TRUE(ref.entries[1].stored);
    EXPECT_TRUE(ref.entries[1].path.endsWith("\\in\\sub\\"));

    // "best" is not an accepted level name, so this is a usage error, exit 2, and not a failure of
    // the archive.
    EXPECT_EQ(cli({QStringLiteral("archive"), QStringLiteral("create"), archive, a, QStringLiteral("--level"),
                   QStringLiteral("best")})
                  .exitCode,
              2);
}

TEST_F(CliArchiveTest, ReferenceArchiveListsTestsAndExtracts)
{
    QVector<ReferenceArchive::Entry> v(2);
    v[0].name = "Routes.DAT";
    v[0].path = "\\Data\\";
    v[0].content = text(700);
    v[1].name = "Routes.BLB";
    // This entry has no path, so even an extract with --with-paths writes it at the top of the
    // target folder.
    v[1].content = noise(50);
    const QByteArray bytes = ReferenceArchive::write(v, 1, true);
    const QString archive = write(QStringLiteral("ref.z"), bytes);

    // list shows each entry's stored path and name and ends with the entry count.
    ProgramRun r = cli({QStringLiteral("archive"), QStringLiteral("list"), archive});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("\\Data\\Routes.DAT"))) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains(QStringLiteral("2 entries"))) << qPrintable(r.out);
    r = cli({QStringLiteral("archive"), QStringLiteral("test"), archive});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.out);

    // Without --with-paths, extraction writes every entry flat into the target folder.
    r = cli({QStringLiteral("archive"), QStringLiteral("extract"), archive, path(QStringLiteral("flat"))});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(read(path(QStringLiteral("flat/Routes.DAT"))), text(700));
    EXPECT_EQ(read(path(QStringLiteral("flat/Routes.BLB"))), noise(50));
    r = cli({QStringLiteral("archive"), QStringLiteral("extract"), archive, path(QStringLiteral("deep")),
             QStringLiteral("--with-paths")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(read(path(QStringLiteral("deep/Data/Routes.DAT"))), text(700));

    // A damaged entry (CRC fixed so that the archive opens) fails the test.
    QByteArray bad = ReferenceArchive::write(v, 1, false);
    // Writes the value 1 as 32 bits at a fixed offset from the first entry's start; fixCrc then
    // brings the archive's own check back in line, so the archive still opens and only "archive
    // test" can find the damage.
    ReferenceArchive::put32(bad, ReferenceArchive::plainEntryAt(bad, 0) + 524, 1);
    ReferenceArchive::fixCrc(bad);
    r = cli({QStringLiteral("archive"), QStringLiteral("test"), write(QStringLiteral("bad.z"), bad)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("FAILED \\Data\\Routes.DAT: File (0) is corrupt"))) << qPrintable(r.out);

    // Dropping the last byte of a good archive is enough for list to refuse the whole file with
    // exit 1.
    r = cli({QStringLiteral("archive"), QStringLiteral("list"), write(QStringLiteral("cut.z"), bytes.chopped(1))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("The archive file appears to be corrupted"))) << qPrintable(r.err);
}

TEST_F(CliArchiveTest, BackupAndRestore)
{
    // A real database, unpacked from the template archive by the database module.
    if (cli({QStringLiteral("db"), QStringLiteral("create"), path(QStringLiteral("Data")), QStringLiteral("--yes")})
            .exitCode
        != 0)
        GTEST_SKIP() << "no template archive to create a database from";
    // The table as the template made it, compared against the copies that restore brings back.
    const QByteArray table = read(path(QStringLiteral("Data/Factory.DAT")));
    // One backup plan (PlanCount=1) over Data/ into Backups/; the plan's other keys are given as
    // the tool reads them and need no change here.
    settingsFile(QStringLiteral("[Settings]\nDataFolder=%1\nBackupFolder=%2\n[Backup]\nPlanCount=1\nMethod1=0\n"
                                "Folders1_0=1\nNumberOfFiles1=5\n")
                     .arg(path(QStringLiteral("Data/")), path(QStringLiteral("Backups/"))));
    ProgramRun r = cli({QStringLiteral("backup"), QStringLiteral("run")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // The planned run names its archive Data_s_*.z; exactly one must appear.
    const QStringList made = QDir(path(QStringLiteral("Backups"))).entryList({QStringLiteral("Data_s_*.z")});
    ASSERT_EQ(made.size(), 1) << qPrintable(r.out);

    r = cli({QStringLiteral("backup"), QStringLiteral("now"), QStringLiteral("--to"), path(QStringLiteral("manual"))});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // "backup now" uses the pattern Data_n_*.z instead, in the folder given by --to.
    const QStringList manual = QDir(path(QStringLiteral("manual"))).entryList({QStringLiteral("Data_n_*.z")});
    ASSERT_EQ(manual.size(), 1);
    const QString archive = path(QStringLiteral("manual/")) + manual.first();

    // Into a new folder: nothing to ask.
    r = cli({QStringLiteral("restore"), archive, path(QStringLiteral("Copy"))});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(read(path(QStringLiteral("Copy/Factory.DAT"))), table);

    // Over the working database: only with --yes.
    write(QStringLiteral("Data/Factory.DAT"), "changed");
    // Restoring over a folder that holds a database is refused without --yes, and the warning goes
    // to stderr while the changed file stays untouched.
    r = cli({QStringLiteral("restore"), archive, path(QStringLiteral("Data"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("It will be deleted!"))) << qPrintable(r.err);
    EXPECT_EQ(read(path(QStringLiteral("Data/Factory.DAT"))), QByteArray("changed"));
    r = cli({QStringLiteral("restore"), archive, path(QStringLiteral("Data")), QStringLiteral("--yes")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(read(path(QStringLiteral("Data/Factory.DAT"))), table);
}

} // namespace

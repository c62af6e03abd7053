// Every command that changes a database is killed (SIGKILL) right after each call of it
// that commits something to the disk (renames, links and unlinks: SQLite's commits, files
// put in place, marks removed), one run per call, until a run gets to its end. After each
// kill the database is opened as the user would next open it; it must then hold exactly
// the state from before the command or the one after it, never a mix, `db check` must
// call it sound, and a destination that was an empty folder must take the command again.
#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include "FolderGenerator.h"

#include "db/UnfinishedOperation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <ostream>

namespace {

// Under the sanitizers every program runs several times slower: there the kill tests take
// every third call (the plain build takes every one).
#if defined(__SANITIZE_ADDRESS__)
constexpr int KillStride = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int KillStride = 3;
#else
constexpr int KillStride = 1;
#endif
#else
constexpr int KillStride = 1;
#endif

// What the commands work on: a source and a destination database, an empty folder, an
// archive of the source and a picture in the destination.
struct Folders {
    QString root;
    QString source() const { return root + QStringLiteral("/source"); }
    QString destination() const { return root + QStringLiteral("/destination"); }
    QString empty() const { return root + QStringLiteral("/empty"); }
    QString archive() const { return root + QStringLiteral("/source.z"); }
    QString instrumentFiles() const { return root + QStringLiteral("/drive"); }
};

struct KillCase {
    const char *name;
    std::function<QStringList(const Folders &)> args;
    // The folder the command changes.
    std::function<QString(const Folders &)> changed;
};

void PrintTo(const KillCase &c, std::ostream *out) { *out << c.name; }

void copyFolder(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(file, target)) << qPrintable(file);
    }
}

// The rows of every table file in the folder (dates left out: a run stamps the time it
// ran). A folder without table files gives the empty fingerprint.
QByteArray fingerprint(const QString &folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.DAT"), QStringLiteral("*.BLB")}, QDir::Files, QDir::Name);
    for (const QString &f : files) {
        hash.addData(f.toUtf8());
        sqlite3 *db = nullptr;
        const QByteArray path = QDir(folder).filePath(f).toUtf8();
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            ADD_FAILURE() << "cannot open " << path.constData();
            continue;
        }
        QStringList tables;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const QString &t : std::as_const(tables)) {
            const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t).toUtf8();
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
                ADD_FAILURE() << sqlite3_errmsg(db) << " in " << path.constData();
                continue;
            }
            hash.addData(t.toUtf8());
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    if (QByteArray(sqlite3_column_name(st, c)).toUpper().contains("DATE"))
                        continue;
                    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(st, c));
                    hash.addData(QByteArray(bytes, sqlite3_column_bytes(st, c)));
                    hash.addData(QByteArrayView("|"));
                }
                hash.addData(QByteArrayView("\n"));
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
    }
    return hash.result().toHex();
}

// A 1 x 1 BMP file, 24 bits a pixel.
QByteArray oneRedPixel()
{
    QByteArray b("BM");
    const auto le32 = [&b](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xff));
    };
    le32(58); // file size
    le32(0);
    le32(54);                        // pixels' offset
    le32(40);                        // info header
    le32(1);                         // width
    le32(1);                         // height
    b.append("\x01\x00\x18\x00", 4); // planes, bits
    le32(0);                         // no compression
    le32(4);
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    b.append("\x00\x00\xff\x00", 4); // blue, green, red and the row's padding
    return b;
}

class KillPointsTest : public ::testing::TestWithParam<KillCase>
{
protected:
    ProgramRun cli(const QStringList &args, const QStringList &environment = QStringList())
    {
        return runProgram(QStringLiteral("orvanta-cli"), args, home.path(), QString(), 120000, environment);
    }

    // The folders every run starts from.
    void SetUp() override
    {
        pristine.root = home.file(QStringLiteral("pristine"));
        work.root = home.file(QStringLiteral("work"));
        InstrumentFixtures::FolderParams params;
        params.count = 8;
        params.filesPerPoint = 2;
        params.pointsPerRoute = 2;
        params.routesPerWorkshop = 1;
        params.workshopsPerPlant = 2;
        QString error;
        ASSERT_TRUE(InstrumentFixtures::writeInstrumentFolder(pristine.instrumentFiles(), params, nullptr, &error))
            << qPrintable(error);
        for (const QString &db : {pristine.source(), pristine.destination()})
            ASSERT_EQ(cli({QStringLiteral("db"), QStringLiteral("create"), QStringLiteral("--db"), db,
                           QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--yes")})
                          .exitCode,
                      0);
        ProgramRun r = cli({QStringLiteral("import"), pristine.source(), QStringLiteral("--from"),
                            pristine.instrumentFiles(), QStringLiteral("--on-conflict"), QStringLiteral("skip")});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        // The destination has the same plant with other measurements, so that merging and
        // transferring write over rows as well as add them.
        params.seed = 2;
        params.count = 4;
        const QString other = home.file(QStringLiteral("other-drive"));
        ASSERT_TRUE(InstrumentFixtures::writeInstrumentFolder(other, params, nullptr, &error)) << qPrintable(error);
        r = cli({QStringLiteral("import"), pristine.destination(), QStringLiteral("--from"), other,
                 QStringLiteral("--on-conflict"), QStringLiteral("skip")});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        const QString bmp = home.file(QStringLiteral("picture.bmp"));
        home.write(QStringLiteral("picture.bmp"), oneRedPixel());
        r = cli(
            {QStringLiteral("picture"), QStringLiteral("add"), QStringLiteral("--db"), pristine.destination(), bmp});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        QStringList files;
        for (const QString &f : QDir(pristine.source()).entryList(QDir::Files))
            files << QDir(pristine.source()).filePath(f);
        r = cli(QStringList {QStringLiteral("archive"), QStringLiteral("create"), pristine.archive()} + files);
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        QDir().mkpath(pristine.empty());
        r = cli({QStringLiteral("tree"), QStringLiteral("--db"), pristine.source()});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        plant = r.out.section(QLatin1Char('\n'), 0, 0).trimmed();
        ASSERT_FALSE(plant.isEmpty());
    }

    void startOver()
    {
        QDir(work.root).removeRecursively();
        copyFolder(pristine.root, work.root);
    }

    TempHome home;
    Folders pristine, work;
    QString plant; // the first plant of the source (and of the destination)
};

TEST_P(KillPointsTest, AKilledCommandLeavesTheOldStateOrTheNewOne)
{
    const KillCase &c = GetParam();
    // Plant names come from the generated folders: the commands name the first one.
    const auto args = [&] {
        QStringList a = c.args(work);
        a.replaceInStrings(QStringLiteral("{plant}"), plant);
        return a;
    };
    startOver();
    const QByteArray before = fingerprint(c.changed(work));
    ProgramRun r = cli(args());
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.out + r.err);
    const QByteArray after = fingerprint(c.changed(work));
    ASSERT_NE(before, after) << "the command changed nothing";

    int kills = 0;
    for (int n = 1;; n += KillStride) {
        ASSERT_LT(n, 2000) << "the command never ends";
        SCOPED_TRACE(n);
        startOver();
        const QString folder = c.changed(work);
        r = cli(args(), {QStringLiteral("LD_PRELOAD=" KILLING_FS), QStringLiteral("ORVANTA_KILL_AFTER=%1").arg(n)});
        if (r.exitCode == 0)
            break; // it ended before its n-th call
        ASSERT_EQ(r.exitCode, -1) << "not killed: " << qPrintable(r.out + r.err);
        ++kills;
        // The next opening finishes what the command left.
        cli({QStringLiteral("tree"), QStringLiteral("--db"), folder});
        EXPECT_FALSE(QFile::exists(UnfinishedOperation::markFile(folder)));
        EXPECT_FALSE(QFile::exists(UnfinishedOperation::undoFolder(folder)));
        const QByteArray now = fingerprint(folder);
        EXPECT_TRUE(now == before || now == after) << "a mix of old and new";
        if (now == before && before == fingerprint(QString())) {
            EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty())
                << qPrintable(QDir(folder).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')));
        }
        if (now != fingerprint(QString())) {
            const ProgramRun check = cli({QStringLiteral("db"), QStringLiteral("check"), folder});
            EXPECT_EQ(check.exitCode, 0) << qPrintable(check.out + check.err);
        }
        if (now == before && before == fingerprint(QString())) {
            // Into the folder left empty again, the command runs as the first time.
            r = cli(args());
            EXPECT_EQ(r.exitCode, 0) << qPrintable(r.out + r.err);
            EXPECT_EQ(fingerprint(folder), after);
        }
        if (HasFailure())
            return;
    }
    EXPECT_GT(kills * KillStride, 3);
}

// The state a killed import leaves is not "ok" for db check: it names the unfinished
// operation until an opening, or db check --repair, undoes it.
TEST_F(KillPointsTest, DbCheckReportsAnUnfinishedOperation)
{
    const QStringList import {QStringLiteral("import"),        work.destination(),
                              QStringLiteral("--from"),        work.instrumentFiles(),
                              QStringLiteral("--on-conflict"), QStringLiteral("replace")};
    startOver();
    const QByteArray before = fingerprint(work.destination());
    // Killed at the first call after which the import has committed its measurements (their
    // journal is kept for the undo).
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 2000) << "no kill left the import half done";
        startOver();
        const ProgramRun r =
            cli(import, {QStringLiteral("LD_PRELOAD=" KILLING_FS), QStringLiteral("ORVANTA_KILL_AFTER=%1").arg(n)});
        ASSERT_EQ(r.exitCode, -1) << "the import ended before a table was committed";
        const QDir kept(UnfinishedOperation::undoFolder(work.destination()));
        if (QFile::exists(UnfinishedOperation::markFile(work.destination()))
            && !kept.entryList({QStringLiteral("*Measurements.*-journal")}, QDir::Files).isEmpty())
            break;
    }
    ProgramRun check = cli({QStringLiteral("db"), QStringLiteral("check"), work.destination()});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.out.contains(QStringLiteral("unfinished: the import begun at"))) << qPrintable(check.out);
    EXPECT_NE(fingerprint(work.destination()), before) << "db check without --repair changed the database";

    check = cli({QStringLiteral("db"), QStringLiteral("check"), QStringLiteral("--repair"), work.destination()});
    EXPECT_EQ(check.exitCode, 0) << qPrintable(check.out + check.err);
    EXPECT_TRUE(check.out.contains(QStringLiteral("undone: the database is as it was before the import")))
        << qPrintable(check.out);
    EXPECT_EQ(fingerprint(work.destination()), before);
    check = cli({QStringLiteral("db"), QStringLiteral("check"), work.destination()});
    EXPECT_EQ(check.exitCode, 0) << qPrintable(check.out);
    EXPECT_FALSE(check.out.contains(QStringLiteral("unfinished")));
}

const KillCase killCases[] = {
    {"import",
     [](const Folders &f) {
         return QStringList {QStringLiteral("import"),        f.destination(),
                             QStringLiteral("--from"),        f.instrumentFiles(),
                             QStringLiteral("--on-conflict"), QStringLiteral("replace")};
     },
     [](const Folders &f) { return f.destination(); }},
    {"merge",
     [](const Folders &f) {
         return QStringList {
             QStringLiteral("merge"),  QStringLiteral("--db"), f.destination(), QStringLiteral("--from"), f.source(),
             QStringLiteral("{plant}")};
     },
     [](const Folders &f) { return f.destination(); }},
    {"transfer_into_a_database",
     [](const Folders &f) {
         return QStringList {QStringLiteral("transfer"), QStringLiteral("--from"), f.source(),
                             QStringLiteral("--db"),     f.destination(),          QStringLiteral("--yes")};
     },
     [](const Folders &f) { return f.destination(); }},
    {"transfer_into_an_empty_folder",
     [](const Folders &f) {
         return QStringList {QStringLiteral("transfer"),
                             QStringLiteral("--from"),
                             f.source(),
                             QStringLiteral("--db"),
                             f.empty(),
                             QStringLiteral("--lang"),
                             QStringLiteral("en"),
                             QStringLiteral("--yes")};
     },
     [](const Folders &f) { return f.empty(); }},
    {"restore",
     [](const Folders &f) {
         return QStringList {QStringLiteral("restore"), f.archive(), QStringLiteral("--db"), f.destination(),
                             QStringLiteral("--yes")};
     },
     [](const Folders &f) { return f.destination(); }},
    {"picture_link_with_marker",
     [](const Folders &f) {
         return QStringList {
             QStringLiteral("picture"),  QStringLiteral("link"),   QStringLiteral("--db"),     f.destination(),
             QStringLiteral("{plant}"),  QStringLiteral("1"),      QStringLiteral("--marker"), QStringLiteral("10,12"),
             QStringLiteral("--remark"), QStringLiteral("Bearing")};
     },
     [](const Folders &f) { return f.destination(); }},
};

INSTANTIATE_TEST_SUITE_P(Commands, KillPointsTest, ::testing::ValuesIn(killCases),
                         [](const ::testing::TestParamInfo<KillCase> &info) { return std::string(info.param.name); });

} // namespace

/*
 * Drives the command-line program against a temporary home and checks what the import commands
 * print and what the database tree shows afterwards. Each test creates a database with "db create
 * --yes", runs "import" or "import-buffer" into it, then lists it with "tree" to see where each
 * measurement landed and under which name. The tests cover folder imports, memory images, route
 * files judged exactly as "routes read" judges them, and a source folder that does not exist.
 */
#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include "FolderGenerator.h"
#include "InstrumentFixtures.h"
#include "MemoryImageFixture.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace InstrumentFixtures;

namespace {

// Runs the program with the given arguments, handing it the temporary home's path, and returns the
// run with its exit code and its captured out and err texts.
ProgramRun cli(const TempHome &home, const QStringList &args)
{
    return runProgram(QStringLiteral("orvanta-cli"), args, home.path());
}

} // namespace

// A folder with every file kind and layout imports into the names the files give; the
// same folder again adds nothing; a file that cannot be read is reported and the others
// still come in.
TEST(ImportCommands, EveryLayoutImportsOnceWithItsNames)
{
    TempHome home;
    const QString from = home.file(QStringLiteral("drive"));
    const QString db = home.file(QStringLiteral("db"));
    QString error;
    FolderSummary summary;
    ASSERT_TRUE(writeEveryLayout(from, &summary, &error)) << error.toStdString();
    // One empty file is added next to the generated ones, so the report counts one extra file
    // found and exactly one unreadable.
    ASSERT_TRUE(writeFile(from + QStringLiteral("/PLANT/SHOP/ROUTE/Small/empty.tac"), QByteArray(), &error));
    ASSERT_EQ(cli(home, {QStringLiteral("db"), QStringLiteral("create"), db, QStringLiteral("--yes")}).exitCode, 0);

    // The database is new, so "skip" has nothing to skip yet and the report must show 0 skipped
    // and 0 replaced.
    ProgramRun r = cli(home, {QStringLiteral("import"), db, QStringLiteral("--from"), from,
                              QStringLiteral("--on-conflict"), QStringLiteral("skip")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The empty file adds 1 to the files found but nothing to the placed count.
    EXPECT_TRUE(r.out.contains(QStringLiteral("%1 files found, %2 placed, 0 skipped, 0 replaced, 1 unreadable")
                                   .arg(summary.files + 1)
                                   .arg(summary.measurements + 3))) // the templates of both route files
        << r.out.toStdString();
    // The unreadable file is named on err while the run still exits with 0.
    EXPECT_TRUE(r.err.contains(QStringLiteral("empty.tac: the file is empty"))) << r.err.toStdString();

    r = cli(home, {QStringLiteral("tree"), db});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Each line is checked as a substring of the tree; indentation grows by two spaces per level,
    // plant, workshop, route, point, then measurement.
    const char *const want[] = {
        "Завод\n  SHOP\n    ROUTE\n      Alignment\n",
        "        bore - Alignment - BoreCenterline\n",
        "        flat-circ - Alignment - Flatness(Circular)\n",
        "        softfoot - Alignment - Horizontal Soft foot\n",
        "        spindle - Alignment - Spindle\n",
        "        straight7 - Alignment - Straightness\n",
        "        new1104 - Balancing\n",
        "        complex - FFT Int1 (400)\n",
        "        one of two - FFT Int1 (100) A\n",
        "        two - FFT Envelope (100) B\n",
        "        s800 - FFT Lin (800)\n",
        "        Spectrum [template]\n",
        "        Shock pulse [template]\n",
        "        truncated - Time function F(t) A\n",
        "        wide - Time function F(t) A\n",
        "        termo - Termometer\n",
    };
    for (const char *line : want)
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(line))) << line << "\nin:\n" << r.out.toStdString();
    // The B measurement must not appear under the name of the A one.
    EXPECT_FALSE(r.out.contains(QStringLiteral("one of two - FFT Int1 (100) B")));

    // Everything is there already: without a terminal the question cannot be asked.
    r = cli(home, {QStringLiteral("import"), db, QStringLiteral("--from"), from});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("give --on-conflict"))) << r.err.toStdString();
    r = cli(home, {QStringLiteral("import"), db, QStringLiteral("--from"), from, QStringLiteral("--on-conflict"),
                   QStringLiteral("skip")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The second run with "skip" places nothing and skips every measurement the first run placed,
    // templates included.
    EXPECT_TRUE(r.out.contains(QStringLiteral(" 0 placed, %1 skipped").arg(summary.measurements + 3)))
        << r.out.toStdString();
}

TEST(ImportCommands, MemoryImageTwiceAddsNothingAndNamesRoutesWithoutPath)
{
    TempHome home;
    MemoryImageFixture img;
    // Route A gets a plant and workshop path further down; route B never gets one.
    const int a = img.route(QStringLiteral("Маршрут А"));
    const int pa = img.point(a, QStringLiteral("Точка"));
    const int b = img.route(QStringLiteral("Без пути"));
    const int pb = img.point(b, QStringLiteral("P"));
    img.routePath(a, QStringLiteral("Завод"), QStringLiteral("Цех"));
    for (const auto &[point, route] : {std::pair {pa, a}, std::pair {pb, b}}) {
        // Both measurements get the same time and the same 400-line spectrum, so they differ only
        // in point and route.
        MemoryImageFixture::Measurement m {point, route, 4};
        m.time = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
        m.header = MemoryImageFixture::spectrumHeader(400, 1000);
        m.data = MemoryImageFixture::spectrumRaw(400);
        img.measurement(m);
    }
    home.write(QStringLiteral("image.buf"), img.bytes());
    const QString db = home.file(QStringLiteral("db"));
    ASSERT_EQ(cli(home, {QStringLiteral("db"), QStringLiteral("create"), db, QStringLiteral("--yes")}).exitCode, 0);
    // Kept in one list so that the second run is exactly the same command as the first.
    const QStringList args {QStringLiteral("import-buffer"),  db,
                            QStringLiteral("--file"),         home.file(QStringLiteral("image.buf")),
                            QStringLiteral("--new-firmware"), QStringLiteral("yes")};
    ProgramRun r = cli(home, args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("2 placed, 0 skipped"))) << r.out.toStdString();
    // The route without a path is named in quotes on a line of its own on err, and the import
    // still succeeds.
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"Без пути\"\n"))) << r.err.toStdString();
    r = cli(home, args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("0 placed, 2 skipped"))) << r.out.toStdString();
    r = cli(home, {QStringLiteral("tree"), db});
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("Завод\n  Цех\n    Маршрут А\n      Точка\n        2024/05/06 07:08:09 - FFT Lin (400)\n")))
        << r.out.toStdString();
    // The route that has no path is placed under the default names Plant and Workshop.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Plant\n  Workshop\n    Без пути\n      P\n"))) << r.out.toStdString();
}

// Route files are judged by one reader and one check: bytes that "routes read" refuses
// are not imported either, with the same message (random bytes used to give plants with
// binary names, and so did a route header followed by binary entries under a wrong check
// word). A sound file still comes in.
TEST(ImportCommands, RoutesOnlyRefusesWhatRoutesReadRefuses)
{
    // The fixed seed makes the random bytes the same on every run.
    QByteArray random(2000, '\0');
    QRandomGenerator rng(12);
    for (char &c : random)
        c = char(rng.bounded(256));
    RouteEntry entry;
    entry.path = QStringLiteral("Plant/Shop/Route/Point");
    entry.name = QStringLiteral("Spectrum");
    const QByteArray sound = routesSrc({entry, entry}, 2);
    QByteArray binaryPaths = sound;
    // A hundred bytes from offset 256 on are overwritten while the length and the check word stay,
    // so the expected refusal is the check-word mismatch.
    for (int i = 256; i < 256 + 100; ++i)
        binaryPaths[i] = random[i];
    const struct {
        const char *name;
        QByteArray bytes;
        QString readError;   // routes read, after the file's path
        QString importError; // import, after "routes.src"
    } cases[] = {
        {"random", random, QStringLiteral(" is not a route file"), QStringLiteral(": not a route file")},
        {"binary paths", binaryPaths, QStringLiteral(": the check word does not match the contents"),
         QStringLiteral(": the check word does not match the contents")},
        {"cut", sound.left(256 + 334 + 10), QStringLiteral(": the file ends inside entry 2 of 2"),
         QStringLiteral(": the file ends inside entry 2 of 2")},
        {"trailing", sound + QByteArray(6, 'x'), QStringLiteral(": 6 bytes follow the check word"),
         QStringLiteral(": 6 bytes follow the check word")},
        {"sound", sound, QString(), QString()},
    };
    // Each case gets its own home and database, so no case sees another case's import.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        home.write(QStringLiteral("drive/routes.src"), c.bytes);
        const QString file = home.file(QStringLiteral("drive/routes.src"));
        const QString db = home.file(QStringLiteral("db"));
        ASSERT_EQ(cli(home, {QStringLiteral("db"), QStringLiteral("create"), db, QStringLiteral("--yes")}).exitCode, 0);
        ProgramRun r = cli(home, {QStringLiteral("routes"), QStringLiteral("read"), file});
        // Only the sound file may leave "routes read" with exit code 0 and nothing on err.
        EXPECT_EQ(r.exitCode, c.readError.isEmpty() ? 0 : 1);
        EXPECT_TRUE(c.readError.isEmpty() ? r.err.isEmpty() : r.err.contains(file + c.readError))
            << r.err.toStdString();

        // This is the positional form, source folder first and then the database; the exit code is
        // not checked here.
        r = cli(home,
                {QStringLiteral("import"), home.file(QStringLiteral("drive")), db, QStringLiteral("--routes-only")});
        // A refused file must place nothing, be counted as unreadable, and carry the same text
        // that "routes read" gave, now after "routes.src".
        if (!c.importError.isEmpty()) {
            EXPECT_TRUE(r.out.contains(QStringLiteral("0 placed")) && r.out.contains(QStringLiteral("1 unreadable")))
                << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("routes.src") + c.importError)) << r.err.toStdString();
        }
        r = cli(home, {QStringLiteral("tree"), db});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Both entries share one path, so a sound import shows that single plant, workshop, route
        // and point chain.
        if (c.importError.isEmpty()) {
            EXPECT_TRUE(r.out.contains(QStringLiteral("Plant\n  Shop\n    Route\n      Point\n")))
                << r.out.toStdString();
            continue;
        }
        // A refused file leaves the database with nothing to list at all.
        EXPECT_TRUE(r.out.trimmed().isEmpty()) << r.out.toStdString();
    }
}

// A source folder that is not there is a failure to report (exit 1), not a wrong command line.
TEST(ImportCommands, MissingSourceFolderIsAFailure)
{
    TempHome home;
    const QString db = home.file(QStringLiteral("db"));
    const QString missing = home.file(QStringLiteral("no-such-drive"));
    // The "--from" form and the positional form must both treat the missing folder the same way.
    for (const QStringList &args : {QStringList {QStringLiteral("import"), db, QStringLiteral("--from"), missing},
                                    QStringList {QStringLiteral("import"), missing, db}}) {
        const ProgramRun r = cli(home, args);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(missing)) << r.err.toStdString();
        // With no usage text printed, the missing folder is reported as a failure to run, not as a
        // wrong command line.
        EXPECT_FALSE(r.err.contains(QStringLiteral("Usage:"))) << r.err.toStdString();
    }
}

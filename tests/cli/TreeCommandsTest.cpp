#include "cli/ProgramRun.h"
#include "db/TableFilter.h"
#include "db/TdmData.h"
#include "filters/FilterFile.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

// A name with line breaks or terminal control sequences would break the tree's lines or
// drive the terminal: text output shows such characters escaped.
TEST(TreeCommands, ControlCharactersInNamesAreShownEscaped)
{
    TempHome home;
    const auto cli = [](const TempHome &h, const QStringList &args) {
        return runProgram(QStringLiteral("orvanta-cli"), args, h.path());
    };
    const QString db = home.file(QStringLiteral("db"));
    ASSERT_EQ(cli(home, {QStringLiteral("db"), QStringLiteral("create"), db, QStringLiteral("--yes")}).exitCode, 0);
    const struct {
        QString name;
        const char *shown;
    } cases[] = {
        {QStringLiteral("Line\nbreak"), "Line\\nbreak"},
        {QStringLiteral("Tab\tand\rreturn"), "Tab\\tand\\rreturn"},
        {QStringLiteral("Esc\x1b[31mred\x7f"), "Esc\\x1b[31mred\\x7f"},
        {QStringLiteral("Завод №1 \\ back"), "Завод №1 \\ back"},
    };
    for (const auto &c : cases) {
        const ProgramRun r = cli(home, {QStringLiteral("node"), QStringLiteral("add"), db, c.name});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(),
                  QStringLiteral("added 0:%1 %2\n").arg(&c - cases + 1).arg(QString::fromUtf8(c.shown)).toStdString());
    }
    const ProgramRun r = cli(home, {QStringLiteral("tree"), db});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList want;
    for (const auto &c : cases)
        want << QString::fromUtf8(c.shown);
    want.sort();
    QStringList got = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    got.sort();
    EXPECT_EQ(got.join(QLatin1Char('|')).toStdString(), want.join(QLatin1Char('|')).toStdString());
}

// --filters applies the enabled filters of the folder's "filters" file, as the window does.
TEST(TreeCommands, FiltersOfTheFolderNarrowTheTree)
{
    TempHome home;
    const QString folder = home.path() + QStringLiteral("Data/");
    const auto cli = [&home](const QStringList &args) {
        return runProgram(QStringLiteral("orvanta-cli"), args, home.path());
    };
    ASSERT_EQ(cli({QStringLiteral("demo"), folder}).exitCode, 0);
    TreeFilter f = TreeFilter::anchoredAt(0, 0, 1,
                                          {std::pair {1, QStringLiteral("North plant")},
                                           {-1, QString()},
                                           {-1, QString()},
                                           {-1, QString()},
                                           {-1, QString()}});
    f.levels[3].active = true;
    f.levels[3].nameOn = true;
    f.levels[3].name = QStringLiteral("fan");
    f.levels[3].nameCompare = LevelFilter::AtTheBegin;
    ASSERT_TRUE(FilterFile::save(FilterFile::pathIn(folder), {f}));
    const ProgramRun all = cli({QStringLiteral("tree"), folder});
    const ProgramRun filtered = cli({QStringLiteral("tree"), folder, QStringLiteral("--filters")});
    ASSERT_EQ(filtered.exitCode, 0) << filtered.err.toStdString();
    EXPECT_TRUE(all.out.contains(QStringLiteral("Pump 1 bearing")));
    EXPECT_FALSE(filtered.out.contains(QStringLiteral("Pump 1 bearing")));
    EXPECT_TRUE(filtered.out.contains(QStringLiteral("    Fan 2 rotor\n")));
    EXPECT_TRUE(filtered.out.contains(QStringLiteral("Daily route")));

    // A filter anchored at a node that no longer exists takes no part, as in the window.
    TreeFilter gone = f;
    gone.id = 999;
    gone.title = QStringLiteral("Gone plant");
    ASSERT_TRUE(FilterFile::save(FilterFile::pathIn(folder), {gone}));
    const ProgramRun skipped = cli({QStringLiteral("tree"), folder, QStringLiteral("--filters")});
    ASSERT_EQ(skipped.exitCode, 0) << skipped.err.toStdString();
    EXPECT_EQ(skipped.out, all.out);
    EXPECT_TRUE(skipped.err.contains(QStringLiteral("\"Gone plant\" is anchored at a node that no longer exists")))
        << skipped.err.toStdString();
}

// transfer: the demo database into an empty folder needs --yes to create it, then the
// trees agree; a second run with --rename adds every measurement again under "_1" names.
TEST(TreeCommands, TransferCopiesTheDemoIntoAnEmptyFolder)
{
    TempHome home;
    const QString source = home.path() + QStringLiteral("Data/"), target = home.path() + QStringLiteral("Copy/");
    const auto cli = [&home](const QStringList &args) {
        return runProgram(QStringLiteral("orvanta-cli"), args, home.path());
    };
    ASSERT_EQ(cli({QStringLiteral("demo"), source}).exitCode, 0);
    ProgramRun r = cli({QStringLiteral("transfer"), source, target});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Destination DB is empty."))) << r.err.toStdString();
    r = cli({QStringLiteral("transfer"), source, target, QStringLiteral("--yes")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(cli({QStringLiteral("tree"), target}).out, cli({QStringLiteral("tree"), source}).out);
    r = cli({QStringLiteral("transfer"), source, target, QStringLiteral("--rename"), QStringLiteral("--yes")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString twice = cli({QStringLiteral("tree"), target}).out;
    EXPECT_TRUE(twice.contains(QStringLiteral("North plant\n"))) << twice.toStdString();
    EXPECT_TRUE(twice.contains(QStringLiteral("North plant_1\n"))) << twice.toStdString();
    EXPECT_EQ(cli({QStringLiteral("transfer"), source, source, QStringLiteral("--yes")}).exitCode, 1);

    // --merge keeps the nodes of the same name and adds the measurements under "_1" names;
    // --masks none and --without take those parts out of a copy.
    const QString merged = home.path() + QStringLiteral("Merged/");
    ASSERT_EQ(cli({QStringLiteral("transfer"), source, merged, QStringLiteral("--yes"), QStringLiteral("--masks"),
                   QStringLiteral("none"), QStringLiteral("--without"), QStringLiteral("pictures,report-settings")})
                  .exitCode,
              0);
    r = cli({QStringLiteral("transfer"), source, merged, QStringLiteral("--merge")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString mergedTree = cli({QStringLiteral("tree"), merged}).out;
    EXPECT_EQ(mergedTree.count(QStringLiteral("North plant\n")), 1) << mergedTree.toStdString();
    EXPECT_FALSE(mergedTree.contains(QStringLiteral("North plant_1")));
    EXPECT_TRUE(mergedTree.contains(QStringLiteral("        Tachometer_1\n"))) << mergedTree.toStdString();
    TdmData copy;
    copy.setDataFolder(merged);
    ASSERT_TRUE(copy.openTablesChecked());
    // The template's catalogue masks are there, the demo's own bearing is not.
    EXPECT_FALSE(copy.tbMasks.locate(QStringLiteral("Name"), QStringLiteral("6205 motor DE")));
    EXPECT_EQ(copy.tbPictures.count(TableFilter()), 0);
    copy.closeTables();
    for (const QStringList &bad : {QStringList {QStringLiteral("--merge"), QStringLiteral("--rename")},
                                   QStringList {QStringLiteral("--masks"), QStringLiteral("some")},
                                   QStringList {QStringLiteral("--without"), QStringLiteral("trends")}})
        EXPECT_EQ(cli(QStringList {QStringLiteral("transfer"), source, merged} + bad).exitCode, 2)
            << bad.join(' ').toStdString();
    // The destination's backups served their transfers and are gone.
    EXPECT_EQ(QDir(home.path() + QStringLiteral("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
}

// A transfer killed at any moment leaves the destination either as it was or complete: the
// copy writes inside one transaction per table, which the next opening rolls back.
TEST(TreeCommands, TransferKilledLeavesTheDestinationAsBeforeOrComplete)
{
    TempHome home;
    const QString source = home.path() + QStringLiteral("Data/"), target = home.path() + QStringLiteral("Copy/");
    const auto cli = [&home](const QStringList &args) {
        return runProgram(QStringLiteral("orvanta-cli"), args, home.path());
    };
    ASSERT_EQ(cli({QStringLiteral("demo"), source}).exitCode, 0);
    ASSERT_EQ(cli({QStringLiteral("transfer"), source, target, QStringLiteral("--yes")}).exitCode, 0);
    const auto files = [](const QString &dir) {
        QMap<QString, QByteArray> out;
        for (const QString &name : QDir(dir).entryList(QDir::Files)) {
            QFile f(dir + name);
            if (f.open(QIODevice::ReadOnly))
                out.insert(name, f.readAll());
        }
        return out;
    };
    const auto restore = [&](const QMap<QString, QByteArray> &saved) {
        for (const QString &name : QDir(target).entryList(QDir::Files))
            QFile::remove(target + name);
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            QFile f(target + it.key());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
    };
    const QMap<QString, QByteArray> saved = files(target);
    const QString before = cli({QStringLiteral("tree"), target}).out;
    ASSERT_EQ(
        cli({QStringLiteral("transfer"), source, target, QStringLiteral("--rename"), QStringLiteral("--yes")}).exitCode,
        0);
    const QString complete = cli({QStringLiteral("tree"), target}).out;
    ASSERT_NE(before, complete);

    for (int delay : {30, 90, 180, 400}) {
        restore(saved);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANTA_HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), home.path() + QStringLiteral("tmp"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ORVANTA_BIN_DIR "/orvanta-cli"),
                {QStringLiteral("transfer"), source, target, QStringLiteral("--rename"), QStringLiteral("--yes")});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(delay);
        p.kill();
        p.waitForFinished();
        const ProgramRun after = cli({QStringLiteral("tree"), target});
        ASSERT_EQ(after.exitCode, 0) << after.err.toStdString();
        EXPECT_TRUE(after.out == before || after.out == complete) << "killed after " << delay << " ms:\n"
                                                                  << after.out.toStdString();
        EXPECT_EQ(cli({QStringLiteral("db"), QStringLiteral("check"), target}).exitCode, 0) << delay;
    }
}

// node class shows a node's machine class, its own or inherited, and sets it; a measurement
// takes its point's and a class outside I..IV is a usage error.
TEST(TreeCommands, MachineClassIsShownInheritedAndSet)
{
    TempHome home;
    const QString folder = home.path() + QStringLiteral("Data/");
    const auto cli = [&home, &folder](const QStringList &args) {
        return runProgram(QStringLiteral("orvanta-cli"),
                          QStringList {QStringLiteral("node"), QStringLiteral("class"), QStringLiteral("--db"), folder}
                              + args,
                          home.path());
    };
    ASSERT_EQ(runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("demo"), folder}, home.path()).exitCode, 0);
    const struct {
        QStringList args;
        int exitCode;
        const char *out;
    } cases[] = {
        {{QStringLiteral("--id"), QStringLiteral("3:1")},
         0,
         "3:1 North plant/Pump house/Daily route/Motor DE horizontal: not set\n"},
        {{QStringLiteral("North plant"), QStringLiteral("--set"), QStringLiteral("ii")}, 0, "0:1 North plant: II\n"},
        {{QStringLiteral("--id"), QStringLiteral("3:1")},
         0,
         "3:1 North plant/Pump house/Daily route/Motor DE horizontal: II (from above)\n"},
        {{QStringLiteral("--id"), QStringLiteral("3:1"), QStringLiteral("--set"), QStringLiteral("IV")},
         0,
         "3:1 North plant/Pump house/Daily route/Motor DE horizontal: IV\n"},
        {{QStringLiteral("--id"), QStringLiteral("3:1"), QStringLiteral("--set"), QStringLiteral("none")},
         0,
         "3:1 North plant/Pump house/Daily route/Motor DE horizontal: II (from above)\n"},
        {{QStringLiteral("--id"), QStringLiteral("3:1"), QStringLiteral("--set"), QStringLiteral("V")}, 2, ""},
        {{QStringLiteral("--id"), QStringLiteral("4:1"), QStringLiteral("--set"), QStringLiteral("I")}, 1, ""},
    };
    for (const auto &c : cases) {
        const ProgramRun r = cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(), c.out) << c.args.join(' ').toStdString();
    }
}

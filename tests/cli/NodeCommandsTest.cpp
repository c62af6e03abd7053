// The tree commands of orvanta-cli, run as a user runs them, against real folders.
#include "db/DbSchema.h"
#include "db/tree/TreeFixture.h"
#include "support/TempHome.h"

#include "support/ProgramRun.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh TempHome holding two empty databases, D and E, and runs the built
// orvanta-cli against them as separate processes, so the tests check exit codes and printed text
// rather than the calls behind them.
class NodeCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The CLI is looked up next to the test binary's directory; when it has not been built,
        // the test is skipped rather than failed.
        cli = QCoreApplication::applicationDirPath() + "/../src/orvanta-cli";
        if (!QFileInfo::exists(cli))
            GTEST_SKIP() << "orvanta-cli is not built";
        // Both folders are created and given a database of the current schema before any step
        // runs, because every command in these tests expects an existing database.
        for (const char *name : {"D", "E"}) {
            QDir().mkpath(home.path() + name);
            DbSchema::createDatabase(home.path() + name, DbSchema::currentVersion());
        }
        d = home.path() + "D";
        e = home.path() + "E";
    }
    // Every run uses the test's home, the default working directory and a 60 second limit.
    ProgramRun run(const QStringList &args) { return runProgramAt(cli, args, home.path(), QString(), 60000); }
    // Runs every step, checking its exit code and that its output contains a text.
    void script(const QVector<std::tuple<QStringList, int, QString>> &steps)
    {
        // Failures use EXPECT, so a wrong step is reported and later steps still run against
        // whatever state it left. An empty expected text matches any output, since
        // QString::contains of an empty string is true.
        for (const auto &[args, code, text] : steps) {
            const ProgramRun r = run(args);
            EXPECT_EQ(r.exitCode, code) << qPrintable(args.join(' ')) << "\n" << qPrintable(r.out + r.err);
            EXPECT_TRUE((r.out + r.err).contains(text)) << qPrintable(args.join(' ')) << "\n"
                                                        << qPrintable(r.out + r.err);
        }
    }
    // A nonzero exit is recorded as a failure, but the output is still returned so the comparison
    // that follows shows what was printed.
    QString tree(const QString &folder, const QStringList &flags = {})
    {
        const ProgramRun r = run(QStringList {"tree", folder} + flags);
        EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
        return r.out;
    }

    TempHome home;
    QString cli, d, e;
};

TEST_F(NodeCommandsTest, BuildingCopyingAndRenamingNodes)
{
    // The steps depend on their order, because each ID comes from the steps before it. The first
    // copy gets 3:2 and the name Pump1 because Pump already holds the name. The renaming copy
    // becomes Pump2 at 3:3. The --yes copy updates 3:1 in place. Exit code 2 marks a malformed
    // argument, such as "9" for LEVEL:ID or an unknown --on-clash value, while 1 marks a request
    // the tree refuses.
    script({
        {{"node", "add", d, "Plant"}, 0, "added 0:1 Plant"},
        {{"node", "add", d, "Plant/Shop"}, 0, "added 1:1 Plant/Shop"},
        {{"node", "add", d, "Plant/Shop/Route"}, 0, "added 2:1"},
        {{"node", "add", d, "--parent", "2:1", "--name", "Pump"}, 0, "added 3:1 Plant/Shop/Route/Pump"},
        {{"node", "add", d, "Plant/Shop/Route/Pump"}, 1, "Duplicate names on same level not allowed"},
        {{"node", "add", d, "Plant/Nowhere/Route"}, 1, "No node has the path \"Plant/Nowhere\""},
        {{"node", "add", d, "Plant/Shop/Route/Pump/M"}, 1, "Measurements are not added by hand"},
        {{"node", "add", d, "--parent", "9", "--name", "x"}, 2, "LEVEL:ID"},
        {{"node", "copy", d, "Plant/Shop/Route/Pump", "Plant/Shop/Route"}, 0, "copied to 3:2 Plant/Shop/Route/Pump1"},
        {{"node", "copy", d, "--id", "3:1", "--to", "2:1", "--on-clash", "rename"}, 0, "Pump2"},
        {{"node", "copy", d, "--id", "3:1", "--to", "2:1", "--yes"},
         0,
         "copied to 3:1 Plant/Shop/Route/Pump (1 updated)"},
        {{"node", "copy", d, "--id", "3:1", "--to", "2:1", "--on-clash", "sometimes"}, 2, "--on-clash"},
        {{"node", "copy", d, "--id", "3:1", "--to", "1:1"}, 1, "cannot be copied"},
        {{"node", "rename", d, "--id", "3:2", "Pump"}, 1, "Duplicate names"},
        {{"node", "rename", d, "--id", "3:2", "Motor"}, 0, "renamed 3:2 Plant/Shop/Route/Motor"},
        {{"node", "add", d, "Plant/Shop/Route 2"}, 0, "added 2:2"},
        {{"node", "move", d, "Plant/Shop/Route/Motor", "Plant/Shop/Route 2"}, 0, "moved 3:2 Plant/Shop/Route 2/Motor"},
        {{"node", "move", d, "--id", "3:2", "--to", "2:2"}, 1, "cannot be moved"},
    });
    // With --ids, each level is indented by two more spaces and the node's LEVEL:ID follows the
    // name in parentheses.
    EXPECT_EQ(tree(d, {"--ids"}),
              "Plant  (0:1)\n  Shop  (1:1)\n    Route  (2:1)\n      Pump  (3:1)\n      Pump2  (3:3)\n"
              "    Route 2  (2:2)\n      Motor  (3:2)\n");
    // Two nodes of one path (moving allows it): the command names them and asks for an ID.
    script(
        {{{"node", "add", d, "Plant/Shop/Route 2/Pump2"}, 0, "added 3:4"},
         {{"node", "move", d, "--id", "3:4", "--to", "2:1"}, 0, "moved"},
         {{"node", "rename", d, "Plant/Shop/Route/Pump2", "X"}, 1, "names 2 nodes (3:3, 3:4); address one with --id"}});
}

TEST_F(NodeCommandsTest, RecycleBinMergeAndAttributes)
{
    // The nodes are added in this order, so A is 3:1 and B is 3:2, which is why the delete below
    // can name B by ID and A by path in one call.
    for (const char *p : {"P", "P/S", "P/S/R", "P/S/R/A", "P/S/R/B"})
        ASSERT_EQ(run({"node", "add", d, QString(p)}).exitCode, 0);
    // Deleting only marks nodes, so tree hides them unless --deleted is given. Purging 2:1 removes
    // B, the one node still marked under R. Merging into E is refused until E has a P to merge
    // into. The attribute steps show that a kind may be given by number ("3" prints as Site), that
    // --remove ignores case, and that an unknown kind is a usage error (exit 2).
    script({
        {{"node", "delete", d, "P/S/R/A", "--id", "3:2"}, 0, "2 marked deleted"},
        {{"tree", d}, 0, "P\n  S\n    R\n"},
        {{"tree", d, "--deleted"}, 0, "      A [deleted]\n      B [deleted]\n"},
        {{"node", "restore", d, "P/S/R/A"}, 0, "1 restored"},
        {{"node", "purge", d, "--id", "2:1", "--backup"}, 0, "1 removed for good"},
        {{"tree", d}, 0, "P\n  S\n    R\n      A\n"},
        {{"merge", d, "P/S", e}, 1, "cannot be merged"},
        {{"node", "add", e, "P"}, 0, "added"},
        {{"merge", d, "P/S", e, "P"}, 0, "merged into 1:1 P/S (3 added)"},
        {{"node", "merge", e, "--from", d, "P"}, 0, "merged into 0:1 P (4 updated)"},
        {{"merge", d, "P", d}, 1, "same folder"},
        {{"attr", d, "P/S", "--set", "Company=Works", "--set", "3=Site 9"}, 0, "Company\tWorks\nSite\tSite 9\n"},
        {{"attr", d, "P/S", "--remove", "company"}, 0, "Site\tSite 9\n"},
        {{"attr", d, "P/S", "--set", "Colour=red"}, 2, "unknown attribute kind"},
    });
    // After both merges, E holds the same tree as D.
    EXPECT_EQ(tree(e), "P\n  S\n    R\n      A\n");
    // The --backup purge left a D.dbk folder beside D, holding Measurements.DAT.
    EXPECT_TRUE(QFileInfo::exists(home.path() + "D.dbk/Measurements.DAT"));
    // The whole database, without a backup.
    run({"node", "delete", d, "P"});
    // Once the root is marked deleted, db remove-deleted empties the tree, so tree prints nothing
    // at all.
    script({{{"db", "remove-deleted", d}, 0, "1 removed for good"}});
    EXPECT_EQ(tree(d), "");
    // A folder without a database exits with 1, while a call with no folder at all is a usage
    // error (exit 2).
    script({{{"tree", home.path() + "nothing"}, 1, "No database"}, {{"tree"}, 2, "missing arguments"}});
}

// orvanta-cli show finds a measurement by path whatever its name holds: parentheses (the
// names of spectra, "complex - FFT Int1 (400)"), slashes (the dated names of the
// analyser's memory); a point whose name looks like a descriptor does not hide it.
TEST_F(NodeCommandsTest, ShowFindsMeasurementsWhoseNamesHoldParenthesesAndSlashes)
{
    // The three measurements are added in this order and are the first rows of their level, so
    // name i gets measurement ID i + 1 below.
    const QStringList names {"complex - FFT Int1 (400)", "2024/03/05 10:20:30 - Bearing", "x"};
    {
        TdmData m;
        m.setDataFolder(d + "/");
        ASSERT_TRUE(m.openTablesChecked());
        // Each row gets a 74-byte header whose bytes 4 and 6 differ per measurement (10 and 30 for
        // the first, 11 and 31 for the next), so their show outputs differ.
        auto add = [&](int level, int pid, const QString &name, int level4 = 0) {
            // Bearing levels that tell the measurements apart in the output.
            QByteArray header(74, '\0');
            header[4] = char(level4);
            header[6] = char(level4 + 20);
            return addTreeRow(m, level, pid, name, 2, false, header).id;
        };
        // The nested calls build P, S and R at levels 0 to 2, each one using the ID returned by
        // its parent's call.
        const int route = add(2, add(1, add(0, 0, "P"), "S"), "R");
        const int point = add(3, route, "Pt");
        add(3, route, "Pt (x"); // "P/S/R/Pt (x (x))" could also mean this point's "x)"
        for (int i = 0; i < names.size(); ++i)
            add(4, point, names.at(i), 10 + i);
        m.closeTables();
    }
    // Each measurement is shown by ID first. Then both path forms, "point/name" and "point
    // (name)", must print exactly the same text.
    for (int i = 0; i < names.size(); ++i) {
        const ProgramRun byId = run({"show", d, "--id", QString::number(i + 1)});
        ASSERT_EQ(byId.exitCode, 0) << qPrintable(byId.err);
        for (const QString &path : {"P/S/R/Pt/" + names.at(i), "P/S/R/Pt (" + names.at(i) + ")"}) {
            const ProgramRun r = run({"show", d, path});
            EXPECT_EQ(r.exitCode, 0) << qPrintable(path + "\n" + r.err);
            EXPECT_EQ(r.out, byId.out) << qPrintable(path);
        }
    }
    // This check proves the outputs differ from one measurement to another, so the equalities
    // above cannot pass because every show prints the same thing.
    EXPECT_NE(run({"show", d, "--id", "1"}).out, run({"show", d, "--id", "2"}).out);
    // A near miss in the parenthesised name finds nothing, and a point's own path is not a
    // measurement.
    script({{{"show", d, "P/S/R/Pt (complex - FFT Int1 (401))"}, 1, "No measurement has the path"},
            {{"show", d, "P/S/R/Pt"}, 1, "No measurement has the path"}});
}

} // namespace

#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include "db/TdmData.h"
#include "db/tree/LevelTypes.h"

#include <gtest/gtest.h>

namespace {

ProgramRun diagnose(const TempHome &home, const QString &folder, const QString &id, bool csv = true)
{
    QStringList args = {QStringLiteral("diagnose"), QStringLiteral("--db"), folder, QStringLiteral("--id"), id};
    if (csv)
        args << QStringLiteral("--format") << QStringLiteral("csv");
    return runProgram(QStringLiteral("orvanta-cli"), args, home.path());
}

// The demo's envelope spectrum (ID 5) on the motor point, whose bearing is linked and whose
// tachometer value is set: every built-in defect type is listed, the outer-race ones high.
TEST(DiagnoseCommand, LevelsOfTheDemoEnvelopeAndAFaultyFormula)
{
    TempHome home;
    const QString folder = home.path() + QStringLiteral("Data/");
    ASSERT_EQ(runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("demo"), folder}, home.path()).exitCode, 0);
    ProgramRun r = diagnose(home, folder, QStringLiteral("5"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 12) << r.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("ltype,name,level,thresholds_reached,threshold_percent,recommendation"));
    const QStringList outer = lines[4].split(QLatin1Char(','));
    EXPECT_EQ(outer.value(1), QStringLiteral("Outer ring wear"));
    EXPECT_GT(outer.value(2).toDouble(), 30) << lines[4].toStdString();
    EXPECT_EQ(outer.value(3), QStringLiteral("3"));
    EXPECT_EQ(outer.value(5), QStringLiteral("Heavy wear of the outer raceway. Replace the bearing now."));

    // An ordinary spectrum without a spectrum mask reads 0 and says why.
    r = diagnose(home, folder, QStringLiteral("4"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("-4,Outer ring wear,0.00,0,")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("no spectrum mask"))) << r.err.toStdString();

    // A formula the evaluator rejects is named on stderr; the other types are still read.
    {
        TdmData db;
        db.setDataFolder(folder);
        db.openTablesChecked();
        LevelTypeStore store(db);
        LevelType bad;
        bad.ltype = store.nextDefectType();
        EXPECT_EQ(bad.ltype, -12);
        bad.name = QStringLiteral("Broken");
        bad.lines = {{QStringLiteral("twice"), QStringLiteral("2*[Fout]+"), 0}};
        store.store(bad);
        db.closeTables();
    }
    r = diagnose(home, folder, QStringLiteral("5"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"Broken\", line 1 \"twice\""))) << r.err.toStdString();
    // Its thresholds are all 0, which every level reaches.
    EXPECT_TRUE(r.out.contains(QStringLiteral("-12,Broken,0.00,3,100.0,"))) << r.out.toStdString();
    lines = r.out.trimmed().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 13);

    // Text output, and what is not an FFT spectrum or not a measurement.
    r = diagnose(home, folder, QStringLiteral("5"), false);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Rotation speed 1485.00 rpm, refined"))) << r.out.toStdString();
    EXPECT_NE(diagnose(home, folder, QStringLiteral("6")).exitCode, 0); // 1/3 octave
    EXPECT_NE(diagnose(home, folder, QStringLiteral("99999")).exitCode, 0);
    EXPECT_EQ(runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("diagnose"), QStringLiteral("--db"), folder},
                         home.path())
                  .exitCode,
              2);
}

} // namespace

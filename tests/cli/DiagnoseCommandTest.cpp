#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include "base/ProgressReporter.h"
#include "db/TdmData.h"
#include "db/tree/LevelTypes.h"
#include "db/tree/NodeRef.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "reports/DefectFrequencyReport.h"
#include "reports/ReportSelection.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The demo database made in home; empty when orvanta-cli demo fails.
QString demoFolder(const TempHome &home)
{
    const QString folder = home.path() + QStringLiteral("Data/");
    return runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("demo"), folder}, home.path()).exitCode == 0
               ? folder
               : QString();
}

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
    const QString folder = demoFolder(home);
    ASSERT_FALSE(folder.isEmpty());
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

    // Only the outer-race types speak on the envelope spectrum, whose one fault is the
    // outer-race tone (its 1x line and sidebands are no fault of their own).
    for (int row = 1; row < lines.size(); ++row) {
        const QStringList cells = lines[row].split(QLatin1Char(','));
        const bool outer = cells.value(0) == QLatin1String("-2") || cells.value(0) == QLatin1String("-4")
                           || cells.value(0) == QLatin1String("-5");
        EXPECT_EQ(cells.value(3) != QLatin1String("0"), outer) << lines[row].toStdString();
    }

    // An ordinary spectrum without a spectrum mask is read against its middle line, and
    // says so: its 1x line (imbalance) and the outer-race tone speak.
    r = diagnose(home, folder, QStringLiteral("4"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("no spectrum mask"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("middle line"))) << r.err.toStdString();
    const QStringList fft = r.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(fft.size(), 12) << r.out.toStdString();
    EXPECT_TRUE(fft[3].startsWith(QStringLiteral("-3,"))) << fft[3].toStdString();
    EXPECT_NE(fft[3].split(QLatin1Char(',')).value(3), QStringLiteral("0")) << fft[3].toStdString();
    EXPECT_GT(fft[4].split(QLatin1Char(',')).value(2).toDouble(), 0) << fft[4].toStdString();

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
    // Its thresholds are all 0, which every level reaches: past the last one, no percentage.
    EXPECT_TRUE(r.out.contains(QStringLiteral("-12,Broken,0.00,3,past the last threshold,"))) << r.out.toStdString();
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

// Where a level means nothing the recommendation says why instead of the text of the
// lowest range ("No sign of ... Continue routine monitoring"): types whose formula gives
// no number for the demo's bearing, then the same spectrum with its values gone. The
// sound types are judged as before.
TEST(DiagnoseCommand, NoValuesAndFormulasWithoutANumberAreNotJudged)
{
    TempHome home;
    const QString folder = demoFolder(home);
    ASSERT_FALSE(folder.isEmpty());
    const struct {
        const char *name;
        const char *formula;
    } bad[] = {{"Not a number", "SQRT(-[Fout])"}, {"Infinite", "[Fin]/0"}};
    {
        TdmData db;
        db.setDataFolder(folder);
        db.openTablesChecked();
        LevelTypeStore store(db);
        for (const auto &b : bad) {
            LevelType t;
            t.ltype = store.nextDefectType();
            t.name = QString::fromLatin1(b.name);
            t.dbm[0] = 10, t.dbm[1] = 20, t.dbm[2] = 30;
            t.dbmText[0] = QStringLiteral("No sign of trouble. Continue routine monitoring.");
            t.lines = {{QStringLiteral("f"), QString::fromLatin1(b.formula), 0}};
            store.store(t);
        }
        db.closeTables();
    }
    ProgramRun r = diagnose(home, folder, QStringLiteral("5"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 14) << r.out.toStdString();
    for (const auto &b : bad) {
        const QString row = lines.filter(QString::fromLatin1(b.name)).value(0);
        EXPECT_TRUE(
            row.contains(QStringLiteral(",,,,\"Not judged: the formula gives no number (defect type \"\"%1\"\")")
                             .arg(QString::fromLatin1(b.name))))
            << row.toStdString();
    }
    EXPECT_GT(lines[4].split(QLatin1Char(',')).value(2).toDouble(), 30) << "outer ring wear still judged";
    EXPECT_FALSE(r.out.contains(QStringLiteral("No sign of trouble")));

    // The spectrum's values gone: nothing is judged, and stderr says so.
    {
        TdmData db;
        db.setDataFolder(folder);
        db.openTablesChecked();
        ASSERT_TRUE(TreeNodes::gotoRow(db.tbMeas, 5));
        db.tbMeas.edit();
        db.tbMeas.setBlob("DATA", QByteArray());
        db.tbMeas.post();
        db.closeTables();
    }
    for (bool csv : {true, false}) {
        r = diagnose(home, folder, QStringLiteral("5"), csv);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("The spectrum has no values"))) << r.err.toStdString();
        EXPECT_EQ(r.out.count(QStringLiteral("No values: the spectrum has no values")), 13) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("No sign of"), Qt::CaseInsensitive)) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("Continue routine monitoring"))) << r.out.toStdString();
    }
}

} // namespace

// The characteristic-frequency report of the demo's FFT spectra: the velocity spectrum
// (no spectrum mask: read against its middle line) and the envelope spectrum both have
// levels where they have peaks, and each says its reference.
TEST(DefectFrequencyReportOnTheDemo, FftSpectraWithoutAMaskAreReadAgainstTheMiddleLine)
{
    TempHome home;
    const QString folder = demoFolder(home);
    ASSERT_FALSE(folder.isEmpty());
    TdmData module;
    module.setDataFolder(folder);
    module.openTables();
    TreeContext tree(module);
    NullProgress progress;
    const QVector<DefectFrequencyReport::Spectrum> spectra = DefectFrequencyReport::build(
        tree, ReportSelection::collect(tree, {NodeRef(NodeLevel::Measurement, 4), NodeRef(NodeLevel::Measurement, 5)}),
        false, 0, progress);
    ASSERT_EQ(spectra.size(), 2);
    for (const DefectFrequencyReport::Spectrum &s : spectra) {
        SCOPED_TRACE(s.measurementId);
        EXPECT_TRUE(s.middleLine);
        double highest = 0;
        QStringList speaking;
        for (const DefectFrequencyReport::Line &l : s.lines)
            if (l.kind) {
                highest = std::max(highest, l.level);
                if (l.level > 0)
                    speaking << l.name;
            }
        EXPECT_GT(highest, 20) << "an all-zero table for a spectrum with peaks";
        // The outer-race tone is on both spectra.
        EXPECT_TRUE(speaking.contains(QStringLiteral("Outer ring wear")))
            << speaking.join(QLatin1Char('|')).toStdString();
    }
}

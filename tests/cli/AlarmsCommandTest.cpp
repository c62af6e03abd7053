#include "cli/ProgramRun.h"
#include "support/DemoMasks.h"
#include "support/TempHome.h"

#include "db/TdmData.h"
#include "db/tree/MaskStore.h"
#include "meas/CoefficientTables.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The demo database in folder, its FFT spectrum ID 4 with masks 5 % and 20 % below its A
// and V levels: state 3 from V, the worse one.
void demoWithMasks(const TempHome &home, const QString &folder)
{
    ASSERT_EQ(runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("demo"), folder}, home.path()).exitCode, 0);
    TdmData db;
    db.setDataFolder(folder);
    db.openTablesChecked();
    ASSERT_TRUE(maskBelowDemoSpectrum4(db, 1 / 1.05, 1 / 1.2));
}

TEST(AlarmsCommand, ListsSpectraAboveTheirMasks)
{
    TempHome home;
    const QString folder = home.path() + QStringLiteral("Data/");
    demoWithMasks(home, folder);
    ProgramRun r = runProgram(
        QStringLiteral("orvanta-cli"),
        {QStringLiteral("alarms"), QStringLiteral("--db"), folder, QStringLiteral("--format"), QStringLiteral("csv")},
        home.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    // The point's other velocity spectra of the same range are held to the same masks; its
    // envelope spectrum of that range is not (velocity masks are no envelope masks).
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("envelope"))) << r.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("path,date,state,parameter,excess_percent,machine_class,velocity_rms_mm_s,"
                                       "severity_zone"));
    EXPECT_TRUE(lines.contains(QStringLiteral("North plant/Pump house/Daily route/Motor DE horizontal "
                                              "(2024/04/01 09:20:00 - FFT V),2024-04-01 09:20,3,V,20.0,,,")))
        << r.out.toStdString();

    r = runProgram(
        QStringLiteral("orvanta-cli"),
        {QStringLiteral("alarms"), QStringLiteral("--db"), folder, QStringLiteral("--state"), QStringLiteral("2")},
        home.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.trimmed().isEmpty()) << r.out.toStdString();

    r = runProgram(
        QStringLiteral("orvanta-cli"),
        {QStringLiteral("alarms"), QStringLiteral("--db"), folder, QStringLiteral("--state"), QStringLiteral("4")},
        home.path());
    EXPECT_EQ(r.exitCode, 2);
}

// --update stores the states of a database whose spectra were never opened: the tree
// shows them carried up; then the list narrows to the latest spectra and to a subtree,
// and goes to CSV and PDF.
TEST(AlarmsCommand, UpdateStoresStatesAndTheListNarrowsAndPrints)
{
    TempHome home;
    const QString folder = home.path() + QStringLiteral("Data/");
    demoWithMasks(home, folder);
    const auto run = [&](QStringList args) {
        args.prepend(QStringLiteral("alarms"));
        args << QStringLiteral("--db") << folder;
        return runProgram(QStringLiteral("orvanta-cli"), args, home.path());
    };
    ProgramRun r = run({QStringLiteral("--update")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Four velocity spectra of the point go above the V mask (the demo stored the states of
    // everything else when it was made): their point goes to 3.
    EXPECT_EQ(r.out, QStringLiteral("4 of 36 measurements updated, 1 points updated\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("Alarm states\n")) && r.err.contains(QStringLiteral("36/36\n")))
        << r.err.toStdString();
    r = run({QStringLiteral("--update")});
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("0 of "))) << r.out.toStdString();
    {
        TdmData db;
        db.setDataFolder(folder);
        ASSERT_TRUE(db.openTablesChecked());
        ASSERT_TRUE(db.tbMeas.locate(QStringLiteral("ID"), 4));
        EXPECT_EQ(db.tbMeas.value(QStringLiteral("ALARM")).toInt(), 3);
        const int point = db.tbMeas.value(QStringLiteral("PID")).toInt();
        ASSERT_TRUE(db.tbLocation.locate(QStringLiteral("ID"), point));
        EXPECT_EQ(db.tbLocation.value(QStringLiteral("ALARM")).toInt(), 3);
    }

    const struct {
        QStringList args;
        int rows; // CSV rows below the headings
    } cases[] = {
        {{}, 4},
        {{QStringLiteral("--latest")}, 1},
        {{QStringLiteral("--id"), QStringLiteral("North plant/Pump house/Daily route/Motor DE horizontal")}, 4},
        {{QStringLiteral("--id"), QStringLiteral("4")}, 1},
        {{QStringLiteral("--id"), QStringLiteral("5")}, 0},
    };
    for (const auto &c : cases) {
        r = run(c.args + QStringList {QStringLiteral("--format"), QStringLiteral("csv")});
        ASSERT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString() << r.err.toStdString();
        const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size() - 1, c.rows) << c.args.join(' ').toStdString() << r.out.toStdString();
    }
    r = run({QStringLiteral("--latest"), QStringLiteral("--format"), QStringLiteral("csv")});
    EXPECT_TRUE(r.out.contains(QStringLiteral("(2024/04/01 09:20:00 - FFT V),2024-04-01 09:20,3,V,20.0")))
        << r.out.toStdString();

    const QString pdf = home.path() + QStringLiteral("exceptions.pdf");
    r = run({QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("--out"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    EXPECT_TRUE(r.err.contains(QStringLiteral("Exception report: 1 pages"))) << r.err.toStdString();

    // PDF needs a file; a file goes with PDF only.
    EXPECT_EQ(run({QStringLiteral("--format"), QStringLiteral("pdf")}).exitCode, 2);
    EXPECT_EQ(run({QStringLiteral("--out"), pdf}).exitCode, 2);
}

// A machine class without masks: `node class --set` stores the severity zones of the
// spectra below as their states (carried up to the point), the list shows them with an
// empty mask excess, and removing the class takes the alarm back.
TEST(AlarmsCommand, MachineClassPutsSpectraInAlarmByTheirZone)
{
    TempHome home;
    const QString folder = home.path() + QStringLiteral("Data/");
    ASSERT_EQ(runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("demo"), folder}, home.path()).exitCode, 0);
    const auto run = [&](QStringList args) { return runProgram(QStringLiteral("orvanta-cli"), args, home.path()); };
    const auto pointState = [&] {
        TdmData db;
        db.setDataFolder(folder);
        EXPECT_TRUE(db.openTablesChecked());
        EXPECT_TRUE(db.tbMeas.locate(QStringLiteral("ID"), 4));
        const int point = db.tbMeas.value(QStringLiteral("PID")).toInt();
        EXPECT_TRUE(db.tbLocation.locate(QStringLiteral("ID"), point));
        return db.tbLocation.value(QStringLiteral("ALARM")).toInt();
    };
    const QString motor = QStringLiteral("North plant/Pump house/Daily route/Motor DE horizontal");
    EXPECT_EQ(pointState(), 1);

    // Spectrum 4 lies at 3.29 mm/s: zone C of class I, B of class III. The point's legacy
    // acceleration spectrum ("FFT raw", 79 mm/s) is in zone D of every class.
    const struct {
        QString machineClass;
        int pointState;
        QString line; // the CSV line of spectrum 4 (empty: not listed)
    } cases[] = {
        {QStringLiteral("I"), 3,
         motor + QStringLiteral(" (2024/04/01 09:20:00 - FFT V),2024-04-01 09:20,2,,,I,3.29,C")},
        {QStringLiteral("III"), 3, QString()},
        {QStringLiteral("none"), 1, QString()},
    };
    for (const auto &c : cases) {
        ProgramRun r = run({QStringLiteral("node"), QStringLiteral("class"), QStringLiteral("--db"), folder,
                            QStringLiteral("North plant"), QStringLiteral("--set"), c.machineClass});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(pointState(), c.pointState) << c.machineClass.toStdString();
        r = run({QStringLiteral("alarms"), QStringLiteral("--db"), folder, QStringLiteral("--format"),
                 QStringLiteral("csv"), QStringLiteral("--id"), QStringLiteral("4")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.mid(1), c.line.isEmpty() ? QStringList() : QStringList {c.line})
            << c.machineClass.toStdString() << r.out.toStdString();
        // What was stored on the way agrees with a full evaluation.
        r = run({QStringLiteral("alarms"), QStringLiteral("--db"), folder, QStringLiteral("--update")});
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("0 of 36 measurements updated, 0 points")))
            << c.machineClass.toStdString() << r.out.toStdString();
    }
}

} // namespace

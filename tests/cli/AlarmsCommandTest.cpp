#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include "db/TdmData.h"
#include "db/tree/MaskStore.h"
#include "meas/CoefficientTables.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"

#include <gtest/gtest.h>

namespace {

// The demo's FFT spectrum ID 4 gets masks 5 % and 20 % below its A and V levels: state 3
// from V, the worse one.
TEST(AlarmsCommand, ListsSpectraAboveTheirMasks)
{
    TempHome home;
    const QString folder = home.path() + QStringLiteral("Data/");
    ASSERT_EQ(runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("demo"), folder}, home.path()).exitCode, 0);
    {
        TdmData db;
        db.setDataFolder(folder);
        db.openTablesChecked();
        ASSERT_TRUE(db.tbMeas.locate(QStringLiteral("ID"), 4));
        MeasurementRow row;
        row.type = db.tbMeas.value(QStringLiteral("TYPE")).toInt();
        row.header = db.tbMeas.blob(QStringLiteral("HEADER"));
        row.data = db.tbMeas.blob(QStringLiteral("DATA"));
        const int point = db.tbMeas.value(QStringLiteral("PID")).toInt();
        ASSERT_EQ(row.type, 4);
        DecodedMeasurement m = MeasurementDecoder::decode(row, CoefficientTables::defaults());
        computeMeasurementValues(m, false, false);
        const auto scaled = [&](int p, double factor) {
            QVector<QPointF> pts;
            for (qsizetype i = 0; i < m.y[p].size(); ++i)
                pts << QPointF(m.x.value(i), m.y[p][i] > 0 ? m.y[p][i] * factor : 1.0);
            return pts;
        };
        MaskStore store(db);
        store.storeSpectrumMask(scaled(0, 1 / 1.05), m, point, 0, 0, QStringLiteral("A"));
        store.storeSpectrumMask(scaled(1, 1 / 1.2), m, point, 1, 0, QStringLiteral("V"));
    }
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
    EXPECT_EQ(lines[0], QStringLiteral("path,date,state,parameter,excess_percent"));
    EXPECT_TRUE(lines.contains(QStringLiteral("North plant/Pump house/Daily route/Motor DE horizontal "
                                              "(2024/04/01 09:20:00 - FFT V),2024-04-01 09:20,3,V,20.0")))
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

} // namespace

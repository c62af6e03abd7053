/*
 * Runs the command-line demo command into a temporary home, then opens the database it wrote and
 * checks the FFT spectra stored on one motor point. Each non-template FFT row of that point is
 * decoded and its values computed. Velocity rows must peak near the running speed at a plausible
 * overall level on at least three dates, and an envelope row must peak at the outer-race tone.
 */
#include "cli/ProgramRun.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "support/TempHome.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The frequency of the strongest line of a computed spectrum in quantity u.
double strongestLineHz(const DecodedMeasurement &m, int u)
{
    int best = 0;
    for (int j = 1; j < m.y[u].size(); ++j)
        if (m.y[u][j] > m.y[u][best])
            best = j;
    // The index is mapped to a frequency through the shared x axis; QVector::value gives 0 rather
    // than failing if the index is past its end.
    return m.x.value(best);
}

} // namespace

TEST(DemoCommand, TheMotorHasMachineSpectraOnSeveralDates)
{
    TempHome home;
    const QString folder = home.file(QStringLiteral("Data/"));
    ASSERT_EQ(runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("demo"), folder}, home.path()).exitCode, 0);
    TdmData db;
    db.setDataFolder(folder);
    ASSERT_TRUE(db.openTablesChecked());
    TreeContext ctx(db);
    const QVector<NodeRef> motor =
        TreeNodes(ctx).findByPath(QStringLiteral("North plant/Pump house/Daily route/Motor DE horizontal"));
    ASSERT_EQ(motor.size(), 1);

    namespace M = DbColumns::Measurements;
    // A set, so several velocity rows on the same day count as one date.
    QSet<QDate> velocityDates;
    bool envelope = false;
    DbTable &t = db.tbMeas;
    for (t.first(); !t.eof(); t.next()) {
        // Only FFT rows that belong to the motor and are not templates are examined; every other
        // row of the table is skipped.
        if (t.value(M::PID).toLongLong() != motor.first().id
            || t.value(M::TYPE).toInt() != MeasurementTypes::code(MeasurementType::Fft)
            || t.value(M::IS_TEMPLATE).toBool())
            continue;
        // Only the fields the decoder reads are filled in from the current table row.
        MeasurementRow row;
        row.type = MeasurementTypes::code(MeasurementType::Fft);
        row.name = t.value(M::Name).toString();
        row.creationDate = t.value(M::CREATION_DATE).toDateTime();
        row.header = t.blob(M::HEADER);
        row.data = t.blob(M::DATA);
        DecodedMeasurement m = MeasurementDecoder::decode(row);
        // Computes the derived values, among them the rms used below, before anything is checked.
        computeMeasurementValues(m, false, false);
        SCOPED_TRACE(row.name.toStdString());
        if (row.name.endsWith(QLatin1String(" V"))) {
            // Velocity: 1x running speed (24.75 Hz) strongest, a few mm/s overall.
            velocityDates << row.creationDate.date();
            // The peak may sit within 1.25 Hz of 24.75 Hz, so from 23.5 to 26.0 Hz.
            EXPECT_NEAR(strongestLineHz(m, 1), 24.75, 1.25);
            EXPECT_GT(m.rms[1], 1.0);
            EXPECT_LT(m.rms[1], 10.0);
        } else if (row.name.endsWith(QLatin1String(" envelope"))) {
            envelope = true;
            // 3.58 × 24.75 = 88.605 Hz, so the accepted peak lies between about 87.36 and 89.86
            // Hz.
            EXPECT_NEAR(strongestLineHz(m, 0), 3.58 * 24.75, 1.25); // the outer-race tone
        }
    }
    // At least three distinct days must carry a velocity spectrum, and at least one envelope
    // spectrum must have been found.
    EXPECT_GE(velocityDates.size(), 3);
    EXPECT_TRUE(envelope);
    db.closeTables();
}

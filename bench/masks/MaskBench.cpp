// The mask alarm of one 6400-line FFT spectrum whose point carries masks for A, V and S:
// finding and loading the masks from the tables and comparing, against the floor of the
// comparison alone over masks already in memory. Target: under 5 ms per spectrum.
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/tree/MaskAlarm.h"
#include "db/tree/MaskStore.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/MeasurementGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 200;
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Data/");
    QDir().mkpath(folder);
    DbSchema::createDatabase(folder, DbSchema::currentVersion());
    TdmData db;
    db.SetDataFolder(folder);
    db.OpenTables();
    int pid = 0;
    for (int level = 0; level < 4; ++level) {
        DbTable *t = db.levelTable(level);
        t->append();
        if (level)
            t->setValue(QStringLiteral("PID"), pid);
        t->setValue(QStringLiteral("NAME"), QStringLiteral("n"));
        t->post();
        pid = t->value(QStringLiteral("ID")).toInt();
    }
    MeasurementGenerator::Params p;
    p.type = 4;
    p.lines = 6400;
    p.peaks = {{100, 2.0}, {2000, 1.0}};
    DecodedMeasurement m = MeasurementDecoder::decode(MeasurementGenerator::generate(p));
    ComputeMeasurementValues(m, false, false);
    MaskStore store(db);
    QVector<QPointF> masks[3];
    for (int q = 0; q < 3; ++q) {
        for (qsizetype i = 0; i < m.y[q].size(); ++i)
            masks[q] << QPointF(m.x.value(i), m.y[q][i] * 0.95 + 1e-6);
        store.storeSpectrumMask(masks[q], m, pid, q, 0, QStringLiteral("mask"));
    }

    QElapsedTimer timer;
    int state = 0;
    timer.start();
    for (int r = 0; r < runs; ++r)
        state += MaskAlarm::Evaluate(db, pid, m);
    const double alarmMs = timer.nsecsElapsed() / 1e6 / runs;
    double excess = 0;
    timer.restart();
    for (int r = 0; r < runs; ++r)
        for (int q = 0; q < 3; ++q)
            excess += MaskAlarm::Excess(m.y[q], masks[q]);
    const double floorMs = timer.nsecsElapsed() / 1e6 / runs;
    std::printf("mask alarm, 6400 lines, 3 masks: %.3f ms (state %d)\n", alarmMs, state / runs);
    std::printf("floor (comparison only):         %.3f ms (%.0f)\n", floorMs, excess > 0 ? 1.0 : 0.0);
    std::printf("ratio: %.1f; target under 5 ms: %s\n", alarmMs / floorMs, alarmMs < 5 ? "met" : "MISSED");
    return 0;
}

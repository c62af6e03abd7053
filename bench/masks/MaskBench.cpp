// Mask benchmarks. "spectrum": the mask alarm of one 6400-line FFT spectrum whose point
// carries masks for A, V and S (finding and loading the masks from the tables and comparing)
// against the comparison alone over masks already in memory; target under 5 ms. "link" and
// "decode" serve bench/masks/rows, which times `orvanta-cli alarms` on the bench database
// against decoding and calculating the same spectra without masks.
#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/DbStatement.h"
#include "db/TdmData.h"
#include "db/tree/MaskAlarm.h"
#include "db/tree/MaskStore.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/MeasurementGenerator.h"
#include "meas/MeasurementRow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include "BenchRows.h"

int oneSpectrum(int repetitions)
{
    const int runs = 200;
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Data/");
    QDir().mkpath(folder);
    DbSchema::createDatabase(folder, DbSchema::currentVersion());
    TdmData db;
    db.setDataFolder(folder);
    db.openTables();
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
    p.type = MeasurementType::Fft;
    p.lines = 6400;
    p.peaks = {{100, 2.0}, {2000, 1.0}};
    DecodedMeasurement m = MeasurementDecoder::decode(MeasurementGenerator::generate(p));
    computeMeasurementValues(m, false, false);
    MaskStore store(db);
    QVector<QPointF> masks[3];
    for (int q = 0; q < 3; ++q) {
        for (qsizetype i = 0; i < m.y[q].size(); ++i)
            masks[q] << QPointF(m.x.value(i), m.y[q][i] * 0.95 + 1e-6);
        store.storeSpectrumMask(masks[q], m, pid, q, 0, QStringLiteral("mask"));
    }

    std::vector<double> alarm, compare;
    int state = 0;
    double excess = 0;
    for (int rep = 0; rep < repetitions; ++rep) {
        QElapsedTimer timer;
        timer.start();
        for (int r = 0; r < runs; ++r)
            state += MaskAlarm::Evaluate(db, pid, m);
        alarm.push_back(timer.nsecsElapsed() / 1e6 / runs);
        timer.restart();
        for (int r = 0; r < runs; ++r)
            for (int q = 0; q < 3; ++q)
                excess += MaskAlarm::Excess(m.y[q], masks[q]);
        compare.push_back(timer.nsecsElapsed() / 1e6 / runs);
    }
    BenchRows::print("masks.alarm", "mask alarm of a 6400-line FFT with 3 linked masks (find, load, compare)", "ms",
                     "<5", alarm);
    BenchRows::print("masks.alarmratio", "the same / comparison alone over masks in memory", "ms", "-", alarm, compare);
    std::fprintf(stderr, "state %d, excess %s\n", state / (runs * repetitions), excess > 0 ? "above" : "none");
    return 0;
}

// Links a spectrum mask to every point of a database (for A, V and S: the point's first
// FFT spectrum raised by 20 %), so that `orvanta-cli alarms` compares every spectrum.
int linkMasks(const QString &folder)
{
    TdmData db;
    db.setDataFolder(folder);
    db.openTables();
    namespace M = DbColumns::Measurements;
    QHash<int, int> firstOfPoint;
    {
        DbStatement st = db.tbMeas.connection().prepare(
            QStringLiteral("SELECT \"%1\", \"%2\" FROM %3 WHERE \"%4\" = 4 ORDER BY \"%1\"")
                .arg(M::ID, M::PID, TreeReader::sqlTable(db.tbMeas), M::TYPE));
        while (st.step())
            if (!firstOfPoint.contains(int(st.columnInt(1))))
                firstOfPoint.insert(int(st.columnInt(1)), int(st.columnInt(0)));
    }
    MaskStore store(db);
    // One transaction, not a commit per mask: the scale database has 20,000 points.
    db.tbMasks.startTransaction();
    db.tbMaskLinks.startTransaction();
    for (auto it = firstOfPoint.cbegin(); it != firstOfPoint.cend(); ++it) {
        TreeNodes::gotoRow(db.tbMeas, it.value());
        MeasurementRow row;
        row.id = it.value();
        row.type = 4;
        row.header = db.tbMeas.blob(M::HEADER);
        row.data = db.tbMeas.blob(M::DATA);
        DecodedMeasurement m = MeasurementDecoder::decode(row);
        computeMeasurementValues(m, false, false);
        for (int q = 0; q < 3; ++q) {
            QVector<QPointF> mask;
            for (qsizetype i = 0; i < m.y[q].size(); ++i)
                mask << QPointF(m.x.value(i), m.y[q][i] * 1.2 + 1e-6);
            store.storeSpectrumMask(mask, m, it.key(), q, 0, QStringLiteral("limits"));
        }
    }
    db.tbMasks.commit();
    db.tbMaskLinks.commit();
    std::fprintf(stderr, "%lld points got masks\n", static_cast<long long>(firstOfPoint.size()));
    return 0;
}

// The floor of `orvanta-cli alarms`: reading, decoding and calculating every non-template
// spectrum of the database, without masks.
int decodeAll(const QString &folder)
{
    TdmData db;
    db.setDataFolder(folder);
    db.openTables();
    namespace M = DbColumns::Measurements;
    DbStatement st = db.tbMeas.connection().prepare(
        QStringLiteral("SELECT \"%1\", \"%2\", \"%3\", \"%4\" FROM %5 WHERE \"%2\" IN (3, 4) "
                       "AND COALESCE(\"%6\", 0) = 0 ORDER BY \"%1\"")
            .arg(M::ID, M::TYPE, M::HEADER, M::DATA, TreeReader::sqlTable(db.tbMeas), M::IS_TEMPLATE));
    double sum = 0;
    while (st.step()) {
        MeasurementRow row;
        row.id = int(st.columnInt(0));
        row.type = int(st.columnInt(1));
        row.header = st.columnBlob(2);
        row.data = st.columnBlob(3);
        DecodedMeasurement m = MeasurementDecoder::decode(row);
        computeMeasurementValues(m, false, false);
        sum += m.y[1].value(0);
    }
    std::printf("%g\n", sum);
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("link") && argc > 2)
        return linkMasks(QString::fromLocal8Bit(argv[2]));
    if (mode == QLatin1String("decode") && argc > 2)
        return decodeAll(QString::fromLocal8Bit(argv[2]));
    if (mode == QLatin1String("spectrum"))
        return oneSpectrum(argc > 2 ? qMax(1, atoi(argv[2])) : 5);
    std::fprintf(stderr, "usage: bench_masks spectrum [repetitions] | link FOLDER | decode FOLDER\n");
    return 2;
}

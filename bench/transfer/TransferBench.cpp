// A database transfer against copying the same rows inside one database: a route of 200
// points with 25 measurements each (5,000 rows of a 74-byte HEADER and 1.6 to 4.8 KB of
// DATA) transferred into an empty database (DatabaseTransfer, every option on), against
// SubtreeCopier::copySubtree of that route beside itself, alternating.
//   bench_transfer WORK-FOLDER RUNS
#include "BenchDatabase.h"
#include "BenchRows.h"

#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/tree/DatabaseTransfer.h"
#include "db/tree/SubtreeCopier.h"
#include "db/tree/TreeContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// Makes the folder, creates a database of the current schema version in it and opens its tables;
// each run passes a folder inside its own new temporary directory.
void openNew(TdmData &m, const QString &folder)
{
    QDir().mkpath(folder);
    DbSchema::createDatabase(folder, DbSchema::currentVersion());
    m.setDataFolder(folder);
    m.openTables();
}

// The route to move: returns its ID; shop gets the workshop's.
int makeSource(TdmData &m, int *shop)
{
    // A fixed seed gives every run the same blob sizes and bytes, so runs compare like with like.
    QRandomGenerator rng(7);
    const int plant = BenchDatabase::add(m, 0, 0, QStringLiteral("Plant"));
    *shop = BenchDatabase::add(m, 1, plant, QStringLiteral("Shop"));
    const int route = BenchDatabase::add(m, 2, *shop, QStringLiteral("Route"));
    // Only the measurement table is put in a transaction here; the plant, shop, route and point
    // rows are posted through add without one.
    m.tbMeas.startTransaction();
    for (int p = 0; p < 200; ++p) {
        const int point = BenchDatabase::add(m, 3, route, QStringLiteral("Point %1").arg(p));
        for (int k = 0; k < 25; ++k) {
            // DATA is 1,600 plus a value below 3,200, so 1,600 to 4,799 bytes; only every second
            // byte is random and the rest stay zero.
            QByteArray header(74, '\0'), data(1600 + int(rng.bounded(3200)), '\0');
            for (auto &b : header)
                b = char(rng.bounded(256));
            for (int i = 0; i < data.size(); i += 2)
                data[i] = char(rng.bounded(256));
            namespace M = DbColumns::Measurements;
            m.tbMeas.append();
            m.tbMeas.setValue(DbColumns::PID, point);
            m.tbMeas.setValue(M::Name, QStringLiteral("FFT %1").arg(k));
            m.tbMeas.setValue(M::TYPE, 4);
            // Measurement k is stamped k hours after the base time, so the 25 of a point span 24
            // hours.
            m.tbMeas.setValue(M::CREATION_DATE, QDateTime(QDate(2023, 1, 1), QTime(8, 0)).addSecs(3600 * k));
            m.tbMeas.setBlob(M::HEADER, header);
            m.tbMeas.setBlob(M::DATA, data);
            m.tbMeas.post();
        }
    }
    m.tbMeas.commit();
    return route;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    std::vector<double> transfer, copy;
    for (int r = 0; r < runs; ++r) {
        // Each run gets its own temporary directory, removed when dir leaves scope at the end of
        // the run, so every transfer writes into an empty destination.
        QTemporaryDir dir(work + QStringLiteral("/orvanta-bench-transfer.XXXXXX"));
        TdmData source, destination;
        openNew(source, dir.path() + QStringLiteral("/Source/"));
        int shop = 0;
        const int route = makeSource(source, &shop);
        openNew(destination, dir.path() + QStringLiteral("/Destination/"));

        QElapsedTimer t;
        t.start();
        // The whole source database is transferred with a default-constructed TransferOptions.
        DatabaseTransfer(source, destination, TransferOptions()).run();
        transfer.push_back(t.nsecsElapsed() / 1e9);

        // The copy runs after the transfer, so the transfer reads the source before the copy has
        // added its second route.
        TreeContext ctx(source);
        t.restart();
        // The route is copied under its own shop, beside the original, with the Rename mode.
        SubtreeCopier(ctx).copySubtree(NodeRef(2, route), NodeRef(1, shop), SubtreeCopier::Rename);
        copy.push_back(t.nsecsElapsed() / 1e9);
    }
    // Prints the transfer times against the copy times, one value of each per run.
    BenchRows::print("transfer.route",
                     "transfer of a route of 5,000 measurements into an empty database / copying it within one", "s",
                     "2x", transfer, copy);
    return 0;
}

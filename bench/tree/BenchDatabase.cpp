/*
 * Builds the benchmark database: plants, workshops, routes and points with random FFT measurement
 * rows, plus a separate route to copy. generate makes a fresh folder database, opens it and hands
 * it to fill, which writes all levels inside one transaction per table and returns the copy
 * route's ID. add, also used by other benchmarks, posts a single tree row. A fixed random seed
 * makes every fill write the same bytes.
 */
#include "BenchDatabase.h"

#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"

#include <QDir>
#include <QRandomGenerator>

namespace BenchDatabase {

namespace {

// Measurement k of a point is named and timed by k, k hours after the base time, with a 74-byte
// random HEADER and DATA of 1,600 to 4,799 bytes whose odd bytes stay zero.
Measurement makeMeasurement(QRandomGenerator &rng, int k)
{
    Measurement m;
    m.name = QStringLiteral("FFT %1").arg(k);
    m.created = QDateTime(QDate(2023, 1, 1), QTime(8, 0)).addSecs(3600 * k);
    m.header = QByteArray(74, '\0');
    for (auto &b : m.header)
        b = char(rng.bounded(256));
    m.data = QByteArray(1600 + int(rng.bounded(3200)), '\0');
    for (int i = 0; i < m.data.size(); i += 2)
        m.data[i] = char(rng.bounded(256));
    return m;
}

} // namespace

int add(TdmData &m, int level, int pid, const QString &name)
{
    // Level 0 rows get no PID; the new row's ID is read back only after post.
    DbTable *t = m.levelTable(level);
    t->append();
    if (level)
        t->setValue(DbColumns::PID, pid);
    t->setValue(DbColumns::NAME, name);
    t->post();
    return t->value(DbColumns::ID).toInt();
}

int generate(const QString &folder, std::vector<Measurement> *copyRows)
{
    QDir().mkpath(folder);
    DbSchema::createDatabase(folder, DbSchema::currentVersion());
    TdmData m;
    m.setDataFolder(folder);
    m.openTables();
    return fill(m, copyRows);
}

int fill(TdmData &m, std::vector<Measurement> *copyRows)
{
    // Seed 42 makes a folder database and a server database filled alike hold equal rows.
    QRandomGenerator rng(42);
    for (DbTable *t : {&m.tbFactory, &m.tbWorkShop, &m.tbRoute, &m.tbLocation, &m.tbMeas})
        t->startTransaction();
    // When keep is not null, it receives each measurement after its row is posted, in order.
    auto addPoint = [&](int route, const QString &name, std::vector<Measurement> *keep) {
        const int point = add(m, 3, route, name);
        for (int k = 0; k < kMeasPerPoint; ++k) {
            Measurement r = makeMeasurement(rng, k);
            m.tbMeas.append();
            m.tbMeas.setValue(DbColumns::Measurements::PID, point);
            m.tbMeas.setValue(DbColumns::Measurements::TYPE, 4);
            m.tbMeas.setValue(DbColumns::Measurements::Name, r.name);
            m.tbMeas.setValue(DbColumns::Measurements::CREATION_DATE, r.created);
            m.tbMeas.setValue(DbColumns::Measurements::ALARM, 1);
            m.tbMeas.setBlob(DbColumns::Measurements::HEADER, r.header);
            m.tbMeas.setBlob(DbColumns::Measurements::DATA, r.data);
            m.tbMeas.post();
            if (keep)
                keep->push_back(std::move(r));
        }
    };
    for (int p = 0; p < kPlants; ++p) {
        const int plant = add(m, 0, 0, QStringLiteral("Plant %1").arg(p));
        for (int w = 0; w < kWorkshopsPerPlant; ++w) {
            // Each workshop gets exactly one route, always named Route.
            const int route =
                add(m, 2, add(m, 1, plant, QStringLiteral("Workshop %1").arg(w)), QStringLiteral("Route"));
            for (int l = 0; l < kPointsPerRoute; ++l)
                addPoint(route, QStringLiteral("Point %1").arg(l), nullptr);
        }
    }
    // The copy source is written after the regular plants; copyRows collects its 200 x 25
    // measurements.
    const int plant = add(m, 0, 0, QStringLiteral("Copy plant"));
    const int shop = add(m, 1, plant, QStringLiteral("Copy shop"));
    const int route = add(m, 2, shop, QStringLiteral("Copy route"));
    for (int l = 0; l < kCopyPoints; ++l)
        addPoint(route, QStringLiteral("Point %1").arg(l), copyRows);
    // An empty workshop of the copy plant, the target under which benchmarks copy the route.
    add(m, 1, plant, QStringLiteral("Copy target"));
    // One commit per table at the end; nothing is committed midway.
    for (DbTable *t : {&m.tbFactory, &m.tbWorkShop, &m.tbRoute, &m.tbLocation, &m.tbMeas})
        t->commit();
    return route;
}

} // namespace BenchDatabase

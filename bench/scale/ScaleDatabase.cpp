#include "ScaleDatabase.h"

#include "tree/BenchDatabase.h"

#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "meas/MeasurementGenerator.h"

#include <QDir>

#include <array>
#include <cstdio>
#include <vector>

namespace ScaleDatabase {

namespace {

using BenchDatabase::add;

constexpr int kPlants = 8, kWorkshops = 5, kRoutes = 5;
constexpr int kHeavyMeasurements = 2000;
// The route the copy benchmark copies: 1,000 points of 50 records.
constexpr int kLargeRoutePoints = 1000;

// The kinds of a point's visits, in the proportions of a vibration route: velocity spectra
// most, envelope spectra for the bearings, fine acceleration spectra now and then, the
// running speed at every visit of a driven machine.
std::vector<MeasurementRow> recordKinds()
{
    std::vector<MeasurementRow> kinds;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        MeasurementGenerator::Params v;
        v.name = QStringLiteral("FFT V");
        v.lines = 400;
        v.maxFrequency = 1000;
        v.quantity = Quantity::Velocity;
        v.integrator = Integrator(Integrator::First);
        v.noiseFloor = 0.02;
        v.peaks = {{10, 1.5 + seed}, {20, 0.6}, {36, 0.3 * seed}};
        v.seed = seed;
        kinds.push_back(MeasurementGenerator::generate(v));
    }
    for (unsigned seed = 1; seed <= 2; ++seed) {
        MeasurementGenerator::Params e;
        e.name = QStringLiteral("FFT envelope");
        e.lines = 800;
        e.maxFrequency = 500;
        e.quantity = Quantity::Acceleration;
        e.integrator = Integrator(Integrator::Envelope);
        e.envelopeCarrierCode = 2;
        e.noiseFloor = 0.01;
        e.peaks = {{143, 0.4 * seed}};
        e.seed = seed;
        kinds.push_back(MeasurementGenerator::generate(e));
    }
    MeasurementGenerator::Params a;
    a.name = QStringLiteral("FFT A");
    a.lines = 1600;
    a.maxFrequency = 5000;
    a.quantity = Quantity::Acceleration;
    a.integrator = Integrator(Integrator::Linear);
    a.noiseFloor = 0.05;
    kinds.push_back(MeasurementGenerator::generate(a));
    MeasurementGenerator::Params t;
    t.type = MeasurementType::Tacho;
    t.name = QStringLiteral("Tachometer");
    t.rpm = 1485;
    kinds.push_back(MeasurementGenerator::generate(t));
    return kinds;
}

// The kind of visit k of a point: of every ten, six velocity, two envelope, one
// acceleration spectrum and one tachometer reading.
int kindOf(int k)
{
    static const std::array<int, 10> order {0, 4, 1, 6, 2, 5, 3, 0, 1, 7};
    return order[k % 10];
}

} // namespace

Figures generate(const QString &folder, qint64 measurements)
{
    QDir().mkpath(folder);
    DbSchema::createDatabase(folder, DbSchema::currentVersion());
    TdmData m;
    m.setDataFolder(folder);
    m.openTables();
    const std::vector<MeasurementRow> kinds = recordKinds();
    Figures f;
    const int routes = kPlants * kWorkshops * kRoutes;
    const int perPoint = 50;
    const qint64 regular = std::max<qint64>(0, measurements - kHeavyMeasurements - kLargeRoutePoints * perPoint);
    // The points spread over the routes, the first ones taking one more where they do not
    // divide evenly.
    const qint64 points = std::max<qint64>(routes, regular / perPoint);
    int routeIndex = 0;
    const QDateTime start(QDate(2016, 1, 4), QTime(8, 0));

    for (DbTable *t : {&m.tbFactory, &m.tbWorkShop, &m.tbRoute, &m.tbLocation, &m.tbMeas})
        t->startTransaction();
    auto addMeasurement = [&](int point, int k, int visitDays) {
        const MeasurementRow &r = kinds[size_t(kindOf(k))];
        DbTable &t = m.tbMeas;
        t.append();
        t.setValue(DbColumns::Measurements::PID, point);
        t.setValue(DbColumns::Measurements::TYPE, r.type);
        t.setValue(DbColumns::Measurements::Name, r.name);
        t.setValue(DbColumns::Measurements::CREATION_DATE, start.addDays(visitDays).addSecs(60 * (k % 10)));
        t.setValue(DbColumns::Measurements::ALARM, 0);
        t.setBlob(DbColumns::Measurements::HEADER, r.header);
        t.setBlob(DbColumns::Measurements::DATA, r.data);
        t.post();
        ++f.measurements;
    };
    // Commits every so often, so that the journal stays small.
    auto checkpoint = [&] {
        if (f.measurements % 20000 != 0)
            return;
        for (DbTable *t : {&m.tbFactory, &m.tbWorkShop, &m.tbRoute, &m.tbLocation, &m.tbMeas}) {
            t->commit();
            t->startTransaction();
        }
        std::fprintf(stderr, "\r%lld of %lld measurements", static_cast<long long>(f.measurements),
                     static_cast<long long>(measurements));
    };
    for (int p = 0; p < kPlants; ++p) {
        const int plant = add(m, 0, 0, QStringLiteral("Plant %1").arg(p + 1));
        ++f.plants;
        for (int w = 0; w < kWorkshops; ++w) {
            const int shop = add(m, 1, plant, QStringLiteral("Workshop %1").arg(w + 1));
            for (int r = 0; r < kRoutes; ++r) {
                const int route = add(m, 2, shop, QStringLiteral("Route %1").arg(r + 1));
                if (!f.firstRoute)
                    f.firstRoute = route;
                const int pointsHere = int(points / routes + (routeIndex++ < points % routes ? 1 : 0));
                for (int l = 0; l < pointsHere; ++l) {
                    const int point = add(m, 3, route, QStringLiteral("Point %1").arg(l + 1));
                    ++f.points;
                    // Five visits a year for ten years, ten records a visit.
                    for (int k = 0; k < perPoint; ++k) {
                        addMeasurement(point, k, 73 * (k / 10));
                        checkpoint();
                    }
                }
            }
        }
    }
    // A point monitored weekly for forty years' worth of records.
    const int plant = add(m, 0, 0, QStringLiteral("Test bench"));
    const int route = add(m, 2, add(m, 1, plant, QStringLiteral("Bench hall")), QStringLiteral("Weekly route"));
    f.heavyPoint = add(m, 3, route, QStringLiteral("Heavy point"));
    ++f.points;
    for (int k = 0; k < kHeavyMeasurements; ++k) {
        addMeasurement(f.heavyPoint, k, 7 * (k / 10));
        checkpoint();
    }
    // A route ten times the others' size, as a site merging its lines would have.
    f.largeRouteShop = add(m, 1, plant, QStringLiteral("Assembly hall"));
    f.largeRoute = add(m, 2, f.largeRouteShop, QStringLiteral("Large route"));
    for (int l = 0; l < kLargeRoutePoints; ++l) {
        const int point = add(m, 3, f.largeRoute, QStringLiteral("Point %1").arg(l + 1));
        ++f.points;
        for (int k = 0; k < perPoint; ++k) {
            addMeasurement(point, k, 73 * (k / 10));
            checkpoint();
        }
    }
    for (DbTable *t : {&m.tbFactory, &m.tbWorkShop, &m.tbRoute, &m.tbLocation, &m.tbMeas})
        t->commit();
    std::fprintf(stderr, "\n");
    return f;
}

} // namespace ScaleDatabase

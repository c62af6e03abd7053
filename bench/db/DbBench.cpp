// Measures the table engine side by side with bare SQLite on the same files:
//   (a) walking the five tree tables level by level, as the tree loader does, against one
//       bare "SELECT ID, PID, NAME" per table;
//   (b) appending the measurement rows (with their HEADER and DATA blobs) against bare
//       prepared INSERTs in batches of the same size;
//   (c) opening a database: every table with verification.
// The database has 200 plants, 400 workshops, 400 routes, 2,000 points and 50,000
// measurements with a 74-byte HEADER and a DATA blob of 1.6 to 4.8 KB.
//
// usage: bench_db [work folder] [runs]
#include "base/OrvantaError.h"
#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/SqliteDb.h"
#include "db/TdmData.h"

#include "BenchDatabase.h"
#include "BenchRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// The tree is 200 plants × 2 workshops × 1 route × 5 points, which gives 2,000 points, and 25
// measurements per point give 50,000 rows.
constexpr int kPlants = 200;
constexpr int kWorkshopsPerPlant = 2;
constexpr int kRoutesPerWorkshop = 1;
constexpr int kPointsPerRoute = 5;
constexpr int kMeasPerPoint = 25;
// This is the rows per transaction in both append paths, so 50,000 rows make 100 commits each.
constexpr int kBatch = 500;

// One measurement row, built once and appended with the same values by both the engine and bare
// SQLite.
struct Measurement {
    int pid;
    int type;
    QString name;
    QDateTime created;
    QByteArray header;
    QByteArray data;
};

std::vector<Measurement> makeMeasurements(const std::vector<int> &points)
{
    // The fixed seed makes every run produce the same rows.
    QRandomGenerator rng(42);
    std::vector<Measurement> rows;
    rows.reserve(points.size() * kMeasPerPoint);
    const QDateTime start(QDate(2023, 1, 1), QTime(8, 0));
    for (int point : points)
        for (int k = 0; k < kMeasPerPoint; ++k) {
            Measurement m;
            m.pid = point;
            m.type = MeasurementTypes::code(MeasurementType::Fft);
            m.name = QStringLiteral("FFT %1").arg(k);
            // The k-th measurement of every point is k hours after the start, so the 25 dates
            // repeat for each point.
            m.created = start.addSecs(3600 * k);
            m.header = QByteArray(74, '\0');
            for (auto &b : m.header)
                b = char(rng.bounded(256));
            // DATA is 1600..4799 bytes long. Only the even bytes are random and the odd ones stay
            // zero.
            m.data = QByteArray(1600 + int(rng.bounded(3200)), '\0');
            for (int i = 0; i < m.data.size(); i += 2)
                m.data[i] = char(rng.bounded(256));
            rows.push_back(std::move(m));
        }
    return rows;
}

// Processor time of this process in seconds (the appends wait for the disk; their
// processor time shows the engine's own cost apart from that wait).
double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// The short walks are judged by their fastest sample, the rest by medians.
double fastest(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

// For an even count this returns the upper of the two middle values: with four samples, the third
// smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The tree levels 0..3 through the module; returns the IDs of the points.
std::vector<int> buildTree(TdmData &m)
{
    std::vector<int> points;
    // The returned ID becomes the parent of the next level down, so points end up under their
    // route, routes under their workshop, and so on.
    auto add = [&](int level, int pid, const QString &name) { return BenchDatabase::add(m, level, pid, name); };
    // Each level table inserts its rows inside one transaction, committed after all 3,000 tree
    // rows are in.
    for (DbTable *t : {&m.tbFactory, &m.tbWorkShop, &m.tbRoute, &m.tbLocation})
        t->startTransaction();
    for (int p = 0; p < kPlants; ++p) {
        const int plant = add(0, 0, QStringLiteral("Plant %1").arg(p));
        for (int w = 0; w < kWorkshopsPerPlant; ++w) {
            const int shop = add(1, plant, QStringLiteral("Workshop %1").arg(w));
            for (int r = 0; r < kRoutesPerWorkshop; ++r) {
                const int route = add(2, shop, QStringLiteral("Route %1").arg(r));
                for (int l = 0; l < kPointsPerRoute; ++l)
                    points.push_back(add(3, route, QStringLiteral("Point %1").arg(l)));
            }
        }
    }
    for (DbTable *t : {&m.tbFactory, &m.tbWorkShop, &m.tbRoute, &m.tbLocation})
        t->commit();
    return points;
}

// (b) ours: the module's Measurements table, with its events, in batches.
double appendWithEngine(TdmData &m, const std::vector<Measurement> &rows)
{
    QElapsedTimer t;
    t.start();
    DbTable &meas = m.tbMeas;
    // The fields are looked up once, before the loop, so the per-row work is only append, setValue
    // and post.
    DbField pid = meas.fieldByName(DbColumns::Measurements::PID);
    DbField type = meas.fieldByName(DbColumns::Measurements::TYPE);
    DbField name = meas.fieldByName(DbColumns::Measurements::Name);
    DbField created = meas.fieldByName(DbColumns::Measurements::CREATION_DATE);
    DbField alarm = meas.fieldByName(DbColumns::Measurements::ALARM);
    DbField header = meas.fieldByName(DbColumns::Measurements::HEADER);
    DbField data = meas.fieldByName(DbColumns::Measurements::DATA);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Transactions open at i = 0, 500, 1000 and so on. They commit at i = 499, 999 and so on,
        // or at the last row, so a final partial batch is also committed.
        if (i % kBatch == 0)
            meas.startTransaction();
        const Measurement &r = rows[i];
        meas.append();
        pid.setValue(r.pid);
        type.setValue(r.type);
        name.setValue(r.name);
        created.setValue(r.created);
        // ALARM 1 matches the bare side, which binds 1 to parameter 3.
        alarm.setValue(1);
        header.setValue(r.header);
        data.setValue(r.data);
        meas.post();
        if (i % kBatch == kBatch - 1 || i + 1 == rows.size())
            meas.commit();
    }
    return t.nsecsElapsed() / 1e9;
}

// OK, DONE and ROW count as success. Any other code prints SQLite's message and ends the process
// with status 1.
void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Opens table.DAT as the main database. With blobs, it also attaches table.BLB as schema blb,
// which the blob INSERTs address as blb.HEADER and blb.DATA.
sqlite3 *openBare(const QString &folder, const QString &table, bool blobs)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open((folder + table + QStringLiteral(".DAT")).toUtf8().constData(), &db), db);
    if (blobs) {
        const QByteArray attach =
            QStringLiteral("ATTACH DATABASE '%1' AS blb").arg(folder + table + QStringLiteral(".BLB")).toUtf8();
        check(sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr), db);
    }
    return db;
}

// (b) floor: prepared INSERTs of the same values into the same files, same batches.
double appendBare(const QString &folder, const std::vector<Measurement> &rows)
{
    QElapsedTimer t;
    t.start();
    sqlite3 *db = openBare(folder, QStringLiteral("Measurements"), true);
    sqlite3_stmt *row = nullptr, *header = nullptr, *data = nullptr;
    // The row INSERT gives no ID, so the new row's ID comes from sqlite3_last_insert_rowid after
    // the step.
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO Measurements (PID, TYPE, ALARM, CREATION_DATE, MODIFICATION_DATE, Name) "
                             "VALUES (?, ?, ?, ?, ?, ?)",
                             -1, &row, nullptr),
          db);
    check(sqlite3_prepare_v2(db, "INSERT INTO blb.HEADER (RID, V) VALUES (?, ?)", -1, &header, nullptr), db);
    check(sqlite3_prepare_v2(db, "INSERT INTO blb.DATA (RID, V) VALUES (?, ?)", -1, &data, nullptr), db);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i % kBatch == 0)
            check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        const Measurement &r = rows[i];
        const QByteArray created = r.created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toUtf8();
        // MODIFICATION_DATE takes the clock on every row, so formatting it is part of the measured
        // time; created formats as, for example, 2023-01-01T08:00:00.000.
        const QByteArray now =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toUtf8();
        const QByteArray name = r.name.toUtf8();
        sqlite3_bind_int(row, 1, r.pid);
        sqlite3_bind_int(row, 2, r.type);
        sqlite3_bind_int(row, 3, 1);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because the QByteArrays end with this
        // iteration.
        sqlite3_bind_text(row, 4, created.constData(), int(created.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(row, 5, now.constData(), int(now.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(row, 6, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(row), db);
        sqlite3_reset(row);
        // The HEADER and DATA rows carry the measurement's rowid as RID.
        const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
        sqlite3_bind_int64(header, 1, id);
        sqlite3_bind_blob(header, 2, r.header.constData(), int(r.header.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(header), db);
        sqlite3_reset(header);
        sqlite3_bind_int64(data, 1, id);
        sqlite3_bind_blob(data, 2, r.data.constData(), int(r.data.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(data), db);
        sqlite3_reset(data);
        // Same batch edges as appendWithEngine, so both sides commit 100 times.
        if (i % kBatch == kBatch - 1 || i + 1 == rows.size())
            check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
    sqlite3_finalize(row);
    sqlite3_finalize(header);
    sqlite3_finalize(data);
    sqlite3_close(db);
    return t.nsecsElapsed() / 1e9;
}

// (a) ours: level by level, each child table restricted to its parent, in index order.
long walkLevel(TdmData &m, int level, int pid, DbField *ids, DbField *names)
{
    // Recursion from level 0 down to level 4. Each call for level > 0 narrows that level's table
    // to the children of pid, so sibling calls reuse one table with a new range. The count
    // includes the row itself and everything below it.
    DbTable *t = m.levelTable(level);
    long visited = 0;
    if (level > 0)
        t->setRange({pid});
    for (t->first(); !t->eof(); t->next()) {
        // The fields for a level belong to that level's table and read its current row.
        const int id = ids[level].asInteger();
        const QString name = names[level].asString();
        ++visited;
        // Every row must carry a name; an empty one aborts the benchmark.
        if (name.isEmpty())
            std::abort();
        // Measurements (level 4) are counted but not descended into.
        if (level < 4)
            visited += walkLevel(m, level + 1, id, ids, names);
    }
    return visited;
}

// With project, each table loads only ID, PID and the name (ID and NAME at level 0), matching what
// the floor reads. Without it, every field is loaded, which gives the db.walkall row.
double walkWithEngine(TdmData &m, long *visited, bool project)
{
    QElapsedTimer t;
    t.start();
    // The loader names the fields it reads (here the floor's ID, PID and NAME).
    if (project)
        for (int level = 0; level <= 4; ++level)
            m.levelTable(level)->setLoadedFields(
                level == 0 ? QStringList {DbColumns::ID, DbColumns::NAME}
                           : QStringList {DbColumns::ID, DbColumns::PID,
                                          level == 4 ? DbColumns::Measurements::Name : DbColumns::NAME});
    std::vector<DbField> ids, names;
    for (int level = 0; level <= 4; ++level) {
        ids.push_back(m.levelTable(level)->fieldByName(DbColumns::ID));
        names.push_back(m.levelTable(level)->fieldByName(level == 4 ? DbColumns::Measurements::Name : DbColumns::NAME));
    }
    *visited = walkLevel(m, 0, 0, ids.data(), names.data());
    // Clears the parent ranges on levels 1..4 so the tables are left unrestricted afterwards;
    // level 0 never had a range.
    for (int level = 1; level <= 4; ++level)
        m.levelTable(level)->cancelRange();
    return t.nsecsElapsed() / 1e9;
}

// (a) floor: one bare SELECT ID, PID, NAME per table on the same files.
double walkBare(const QString &folder, long *visited)
{
    QElapsedTimer t;
    t.start();
    *visited = 0;
    const char *tables[] = {"Factory", "Workshop", "Routes", "Location", "Measurements"};
    for (int level = 0; level < 5; ++level) {
        sqlite3 *db = openBare(folder, QString::fromLatin1(tables[level]), false);
        // Level 0 selects a literal 0 for PID so that every query returns three columns; the
        // measurements table spells its name column Name.
        const QByteArray sql =
            level == 0   ? QByteArray("SELECT ID, 0, NAME FROM Factory")
            : level == 4 ? QByteArray("SELECT ID, PID, Name FROM Measurements")
                         : QStringLiteral("SELECT ID, PID, NAME FROM %1").arg(QLatin1String(tables[level])).toUtf8();
        sqlite3_stmt *st = nullptr;
        check(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), db);
        // A whole-table scan with no WHERE or ORDER BY. Each table's connection is opened and
        // closed inside the timing.
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int id = sqlite3_column_int(st, 0);
            const int pid = sqlite3_column_int(st, 1);
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)),
                                                   sqlite3_column_bytes(st, 2));
            // PID takes part in the check so that both numeric columns are read, not only ID.
            if (name.isEmpty() || id + pid < 0)
                std::abort();
            // main requires this count to equal the engine's walk, so the parent-by-parent walk
            // must reach exactly the rows that the whole-table scans see.
            ++*visited;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    return t.nsecsElapsed() / 1e9;
}

// For reference: the walk's own queries (one per parent, all columns, in index order)
// with bare SQLite, to tell the engine's overhead from the cost of the access pattern.
long rangeWalkBare(sqlite3 **dbs, sqlite3_stmt **st, int level, int pid)
{
    // Mirrors walkLevel with one prepared statement per level. The IDs are collected and the
    // statement reset before descending, so each level's statement is stepped to the end and
    // rewound before its children are queried.
    long visited = 0;
    sqlite3_stmt *s = st[level];
    if (level > 0)
        sqlite3_bind_int(s, 1, pid);
    std::vector<int> ids;
    while (sqlite3_step(s) == SQLITE_ROW) {
        // Decodes every text column into a QString, matching the cost of reading every non-blob
        // field.
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                (void)QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                        sqlite3_column_bytes(s, c));
        ids.push_back(sqlite3_column_int(s, 0));
        ++visited;
    }
    sqlite3_reset(s);
    if (level < 4)
        for (int id : ids)
            visited += rangeWalkBare(dbs, st, level + 1, id);
    (void)dbs;
    return visited;
}

double walkRangesBare(const QString &folder, long *visited)
{
    QElapsedTimer t;
    t.start();
    const char *tables[] = {"Factory", "Workshop", "Routes", "Location", "Measurements"};
    sqlite3 *dbs[5];
    sqlite3_stmt *st[5];
    for (int level = 0; level < 5; ++level) {
        dbs[level] = openBare(folder, QString::fromLatin1(tables[level]), false);
        QStringList cols;
        // The column list comes from the schema with the blobs left out. Level 0 runs once,
        // ordered by ID; deeper levels run once per parent with WHERE PID = ? ORDER BY PID, ID.
        const TableDef def = DbSchema::table(QString::fromLatin1(tables[level]));
        for (const FieldDef &f : def.fields())
            if (!f.isBlob())
                cols << f.name;
        const QByteArray sql =
            level == 0
                ? QStringLiteral("SELECT %1 FROM Factory ORDER BY ID").arg(cols.join(QStringLiteral(", "))).toUtf8()
                : QStringLiteral("SELECT %1 FROM %2 WHERE PID = ? ORDER BY PID, ID")
                      .arg(cols.join(QStringLiteral(", ")), QLatin1String(tables[level]))
                      .toUtf8();
        check(sqlite3_prepare_v2(dbs[level], sql.constData(), -1, &st[level], nullptr), dbs[level]);
    }
    *visited = rangeWalkBare(dbs, st, 0, 0);
    for (int level = 0; level < 5; ++level) {
        sqlite3_finalize(st[level]);
        sqlite3_close(dbs[level]);
    }
    return t.nsecsElapsed() / 1e9;
}

// Times building a module and opening all of its tables with verification; a failure ends the
// process with status 1.
double openChecked(const QString &folder)
{
    QElapsedTimer t;
    t.start();
    TdmData m;
    m.setDataFolder(folder);
    if (!m.openTablesChecked()) {
        std::fprintf(stderr, "the database did not open\n");
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e9;
}

// Converts seconds to milliseconds, for example 0.0123 s to 12.3.
std::vector<double> scaled(std::vector<double> v, double f)
{
    for (double &x : v)
        x *= f;
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The scratch folder sits under the given work folder or the system temporary folder.
    // QTemporaryDir fills in the XXXXXX and removes the folder when main returns.
    QTemporaryDir scratch(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bench_db-XXXXXX")
                                   : QDir::tempPath() + QStringLiteral("/bench_db-XXXXXX"));
    // The run count is at least 1; a non-numeric argument reads as 0 and becomes 1.
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    // ORVANTA_HOME is set before any module is built, so every module in the run uses the scratch
    // home.
    qputenv("ORVANTA_HOME", (scratch.path() + QStringLiteral("/home")).toUtf8());
    try {
        // Append and opening times get one sample per run, and the four walk series get seven per
        // run.
        std::vector<double> ours, bare, oursCpu, bareCpu, walkOurs, walkAll, walkBareT, walkRanges, opening;
        long visitedOurs = 0, visitedBare = 0;
        std::vector<Measurement> rows;
        for (int run = 0; run < runs; ++run) {
            const QString a = scratch.path() + QStringLiteral("/a%1/").arg(run);
            const QString b = scratch.path() + QStringLiteral("/b%1/").arg(run);
            TdmData ma, mb;
            // Each run makes two databases from the template: a for the engine, b for bare SQLite.
            // Neither append then sees the other's rows.
            if (!ma.createFromTemplate(a, 2, true) || !mb.createFromTemplate(b, 2, true)) {
                std::fprintf(stderr, "the template archive was not found\n");
                return 1;
            }
            ma.setDataFolder(a);
            ma.openTables();
            mb.setDataFolder(b);
            mb.openTables();
            // Both get the same tree. The rows carry the point IDs returned for a and are written
            // unchanged into b as well.
            const std::vector<int> points = buildTree(ma);
            buildTree(mb);
            // b is closed before appendBare opens its files directly.
            mb.closeTables();
            // The rows are built on the first run only, outside any timing, and every later run
            // appends the same data.
            if (rows.empty())
                rows = makeMeasurements(points);
            // Alternate which one writes first.
            auto timedBare = [&]() {
                const double c = cpuSeconds();
                bare.push_back(appendBare(b, rows));
                bareCpu.push_back(cpuSeconds() - c);
            };
            auto timedOurs = [&]() {
                const double c = cpuSeconds();
                ours.push_back(appendWithEngine(ma, rows));
                oursCpu.push_back(cpuSeconds() - c);
            };
            // Odd runs write bare first and even runs write with the engine first; with the
            // default three runs, the engine goes first twice.
            if (run % 2) {
                timedBare();
                timedOurs();
            } else {
                timedOurs();
                timedBare();
            }
            // a is closed before the walks reopen its folder through fresh modules.
            ma.closeTables();
            // Warm the file cache both ways once, then measure; the engine's walk starts
            // from freshly opened tables, so reading ahead is part of what is measured.
            walkBare(a, &visitedBare);
            // An untimed open, which only warms the cache for the timed one at the end of the run.
            openChecked(a);
            {
                TdmData warm;
                warm.setDataFolder(a);
                warm.openTablesChecked();
                walkWithEngine(warm, &visitedOurs, true);
                // BENCH_DB_PROFILE_WALK=n repeats the engine's walk n times (for a profiler).
                for (int i = qEnvironmentVariableIntValue("BENCH_DB_PROFILE_WALK"); i > 0; --i) {
                    for (int level = 0; level <= 4; ++level)
                        warm.levelTable(level)->refresh(); // drops what was read ahead
                    walkWithEngine(warm, &visitedOurs, true);
                }
            }
            // The walks are short: each is repeated and interleaved with the floor.
            for (int rep = 0; rep < 7; ++rep) {
                {
                    // Each engine walk gets a freshly opened module, so none starts from rows that
                    // an earlier walk read ahead. The four kinds of walk take turns seven times.
                    TdmData walker;
                    walker.setDataFolder(a);
                    walker.openTablesChecked();
                    walkOurs.push_back(walkWithEngine(walker, &visitedOurs, true));
                }
                {
                    TdmData walker;
                    walker.setDataFolder(a);
                    walker.openTablesChecked();
                    walkAll.push_back(walkWithEngine(walker, &visitedOurs, false));
                }
                walkBareT.push_back(walkBare(a, &visitedBare));
                // The per-parent walk's count is not compared with the others.
                long visitedRanges = 0;
                walkRanges.push_back(walkRangesBare(a, &visitedRanges));
            }
            // Opening is timed once per run, after the walks have warmed the files.
            opening.push_back(openChecked(a));
            // b is always removed. The last run's a stays until the scratch folder goes away.
            QDir(b).removeRecursively();
            if (run + 1 < runs)
                QDir(a).removeRecursively();
        }
        // Both counts hold the last walk of each kind. A mismatch ends the program before any
        // result is printed.
        if (visitedOurs != visitedBare) {
            std::fprintf(stderr, "the walks visited %ld and %ld rows\n", visitedOurs, visitedBare);
            return 1;
        }
        std::printf("rows visited by each walk: %ld; measurements appended: %zu; runs: %d (walks: fastest of %zu; "
                    "the rest: medians)\n",
                    visitedOurs, rows.size(), runs, walkOurs.size());
        // The walks report the fastest of all 7 × runs samples; appends and opening report
        // medians.
        std::printf("(a) tree walk      engine %7.4f s   bare SELECT %7.4f s   ratio %.2fx (target <= 1.5x)\n",
                    fastest(walkOurs), fastest(walkBareT), fastest(walkOurs) / fastest(walkBareT));
        std::printf("    every field read into the cursor: %.4f s (%.2fx); one bare query per parent: %.4f s\n",
                    fastest(walkAll), fastest(walkAll) / fastest(walkBareT), fastest(walkRanges));
        std::printf("(b) append         engine %7.3f s   bare INSERT %7.3f s   ratio %.2fx (target <= 1.5x)\n",
                    median(ours), median(bare), median(ours) / median(bare));
        std::printf("    processor time     engine %7.3f s   bare INSERT %7.3f s   ratio %.2fx\n", median(oursCpu),
                    median(bareCpu), median(oursCpu) / median(bareCpu));
        std::printf("(c) open, verified %7.3f s for %lld tables (target < 0.3 s)\n", median(opening),
                    static_cast<long long>(TdmData().tables().size()));
        // Walk samples are converted to milliseconds; the append and open rows stay in seconds.
        BenchRows::print("db.walk", "(a) tree walk through the engine / bare SELECT per table", "ms", "1.5x",
                         scaled(walkOurs, 1e3), scaled(walkBareT, 1e3));
        BenchRows::print("db.walkall", "(a) same walk reading every field / bare SELECT", "ms", "-",
                         scaled(walkAll, 1e3), scaled(walkBareT, 1e3));
        BenchRows::print("db.append", "(b) append 50,000 measurements, wall / bare INSERTs", "s", "1.5x", ours, bare);
        BenchRows::print("db.appendcpu", "(b) same, processor time / bare INSERTs", "s", "-", oursCpu, bareCpu);
        BenchRows::print("db.open", "(c) open 18 tables with verification", "s", "<0.3", opening);
    } catch (const OrvantaError &e) {
        std::fprintf(stderr, "bench_db: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

// Measures the tree operations side by side with bare SQLite on the same files:
//   (a) loading the tree (TreeLoader) against one bare "SELECT ID, PID, NAME" per table;
//   (b) copying a route of 200 points and 5,000 measurements inside one database
//       (SubtreeCopier::copySubtree) against bare INSERTs of the same rows in one
//       transaction per file;
//   (c) merging that route into a second database (mergeSubtree), same floor;
//   (d) removing 50,000 deleted measurements for good (RecycleBin::removeDeletedBelow)
//       against bare DELETEs of the same rows, their blobs and their recycle-bin rows.
// The database has the shape of bench_db's: 180 plants with 2 workshops, 1 route, 5 points
// and 25 measurements each (45,000), plus one route of 200 points with 25 measurements
// each (5,000) to copy: 50,000 measurements with a 74-byte HEADER and 1.6 to 4.8 KB of DATA.
//
// usage: bench_tree [work folder] [runs] [phases, e.g. "bd"; default "abcd"]
#include "base/OrvantaError.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/tree/RecycleBin.h"
#include "db/tree/SubtreeCopier.h"
#include "db/tree/TreeLoader.h"
#include "db/tree/TreeReader.h"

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
#include <vector>

namespace {

using namespace BenchDatabase;

// Takes the samples by value so the sort leaves the caller's vector in run order. For an even
// count it returns the upper of the two middle values: {1, 2, 3, 4} gives index 2, which is 3.
// main calls it only on vectors that a phase has filled.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// sqlite3_step reports success as SQLITE_DONE or SQLITE_ROW, and the other calls report it as
// SQLITE_OK, so all three pass. Any other code prints the connection's message and ends the
// process with status 1, so a floor never goes on timing a half-written file.
void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Each table lives in its own file, FOLDER + TABLE + ".DAT", so folder must end in a slash, as
// every path built in main does. With blobs, the companion ".BLB" file is attached as blb, so blob
// rows can be written on the same connection and inside the same transaction as their parent rows.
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

// Runs a statement that needs no result rows; a failure ends the process through check.
void exec(sqlite3 *db, const char *sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }

// Removes the destination first so every phase starts from a fresh copy of the source rather than
// from what an earlier phase left behind.
void copyFolder(TdmData &m, const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    m.copyDatabaseFiles(from, to, QString(), DbSchema::currentVersion());
}

// Points the module at the folder and opens its tables with checks. A failure ends the benchmark
// with status 1, since every later timing would depend on those tables.
void openModule(TdmData &m, const QString &folder)
{
    m.setDataFolder(folder);
    if (!m.openTablesChecked()) {
        std::fprintf(stderr, "the database in %s did not open\n", qPrintable(folder));
        std::exit(1);
    }
}

// (a) floor: one bare SELECT ID, PID, NAME per table.
double loadBare(const QString &folder, long *visited)
{
    // The timer also covers opening and closing each file, so this floor pays for connection setup
    // just as the engine's load does.
    QElapsedTimer t;
    t.start();
    *visited = 0;
    // The five levels in tree order. Factory has no PID column, so its query selects a constant 0
    // instead, which keeps the same three-column shape for the loop below.
    const char *tables[] = {"Factory", "Workshop", "Routes", "Location", "Measurements"};
    for (int level = 0; level < 5; ++level) {
        sqlite3 *db = openBare(folder, QString::fromLatin1(tables[level]), false);
        const QByteArray sql =
            level == 0 ? QByteArray("SELECT ID, 0, NAME FROM Factory")
                       : QStringLiteral("SELECT ID, PID, NAME FROM %1").arg(QLatin1String(tables[level])).toUtf8();
        sqlite3_stmt *st = nullptr;
        check(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), db);
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Each name is decoded and each ID and PID is read, so the loop does the same column
            // work the engine must do, not just a row count.
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)),
                                                   sqlite3_column_bytes(st, 2));
            if (name.isEmpty() || sqlite3_column_int(st, 0) + sqlite3_column_int(st, 1) < 0)
                std::abort();
            // Counts rows across all five tables; main compares this total with the engine's tree
            // size.
            ++*visited;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // QElapsedTimer::elapsed is in milliseconds; dividing by 1000 gives seconds, the unit of every
    // tree row printed.
    return t.elapsed() / 1000.0;
}

double loadEngine(TdmData &m, long *visited)
{
    QElapsedTimer t;
    t.start();
    // Loads the whole tree with a default TreeScope. Its size is reported so main can check that
    // both loads saw the same number of rows.
    const LoadedTree tree = TreeLoader(m).load(TreeScope());
    *visited = tree.size();
    return t.elapsed() / 1000.0;
}

// (b), (c) floor: the route, its points and their measurements appended with bare
// prepared INSERTs, one transaction per file.
double appendBare(const QString &folder, int shop, const std::vector<Measurement> &rows)
{
    QElapsedTimer t;
    t.start();
    // One timestamp, formatted once, fills every modification date and the creation dates of the
    // route and its points.
    const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toUtf8();
    sqlite3 *routes = openBare(folder, QStringLiteral("Routes"), true);
    sqlite3 *points = openBare(folder, QStringLiteral("Location"), true);
    sqlite3 *meas = openBare(folder, QStringLiteral("Measurements"), true);
    // Opens one transaction per file; without it every INSERT would commit on its own and the
    // floor would measure journal syncs instead of inserts.
    for (sqlite3 *db : {routes, points, meas})
        exec(db, "BEGIN");
    // All five statements are prepared once and rebound for each row.
    sqlite3_stmt *r = nullptr, *p = nullptr, *row = nullptr, *header = nullptr, *data = nullptr;
    check(sqlite3_prepare_v2(routes,
                             "INSERT INTO Routes (PID, NAME, CREATION_DATE, MODIFICATION_DATE) VALUES (?, ?, ?, ?)", -1,
                             &r, nullptr),
          routes);
    check(sqlite3_prepare_v2(points,
                             "INSERT INTO Location (PID, NAME, CREATION_DATE, MODIFICATION_DATE) VALUES (?, ?, ?, ?)",
                             -1, &p, nullptr),
          points);
    check(sqlite3_prepare_v2(meas,
                             "INSERT INTO Measurements (PID, TYPE, ALARM, CREATION_DATE, MODIFICATION_DATE, Name) "
                             "VALUES (?, ?, ?, ?, ?, ?)",
                             -1, &row, nullptr),
          meas);
    // The blob rows go through the attached blb schema on the measurements connection, keyed by
    // RID, the ID of the measurement just inserted.
    check(sqlite3_prepare_v2(meas, "INSERT INTO blb.HEADER (RID, V) VALUES (?, ?)", -1, &header, nullptr), meas);
    check(sqlite3_prepare_v2(meas, "INSERT INTO blb.DATA (RID, V) VALUES (?, ?)", -1, &data, nullptr), meas);
    // Binds parent and name, then sets both dates to now, steps, resets and returns the new row ID
    // so that children can use it as their PID. SQLITE_TRANSIENT makes SQLite copy the bytes,
    // which matters because the point name is a temporary QByteArray.
    auto node = [&](sqlite3 *db, sqlite3_stmt *st, int pid, const QByteArray &name) {
        sqlite3_bind_int(st, 1, pid);
        sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, now.constData(), int(now.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, now.constData(), int(now.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
        return int(sqlite3_last_insert_rowid(db));
    };
    // The route hangs under the workshop passed in as shop, the same node the engine copies into.
    const int route = node(routes, r, shop, "Copy route");
    int point = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // A new point opens every kMeasPerPoint rows. With 25, for example, rows 0 to 24 go under
        // "Point 0" and row 25 opens "Point 1".
        if (i % kMeasPerPoint == 0)
            point = node(points, p, route, QStringLiteral("Point %1").arg(i / kMeasPerPoint).toUtf8());
        const Measurement &m = rows[i];
        const QByteArray created = m.created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toUtf8();
        const QByteArray name = m.name.toUtf8();
        sqlite3_bind_int(row, 1, point);
        sqlite3_bind_int(row, 2, 4);
        sqlite3_bind_int(row, 3, 1);
        sqlite3_bind_text(row, 4, created.constData(), int(created.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(row, 5, now.constData(), int(now.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(row, 6, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(row), meas);
        sqlite3_reset(row);
        // The row ID is read right after the step and before the next insert on this connection,
        // which would replace it.
        const sqlite3_int64 id = sqlite3_last_insert_rowid(meas);
        sqlite3_bind_int64(header, 1, id);
        sqlite3_bind_blob(header, 2, m.header.constData(), int(m.header.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(header), meas);
        sqlite3_reset(header);
        sqlite3_bind_int64(data, 1, id);
        sqlite3_bind_blob(data, 2, m.data.constData(), int(m.data.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(data), meas);
        sqlite3_reset(data);
    }
    // Statements are finalized before their connections close; sqlite3_close refuses with
    // SQLITE_BUSY while prepared statements remain.
    for (sqlite3_stmt *st : {r, p, row, header, data})
        sqlite3_finalize(st);
    // Each file commits and closes separately, so the three files are not updated as one atomic
    // unit.
    for (sqlite3 *db : {routes, points, meas}) {
        exec(db, "COMMIT");
        sqlite3_close(db);
    }
    return t.elapsed() / 1000.0;
}

// (d) floor: the measurements, their blobs and their dependants deleted by ID with bare
// DELETEs, one transaction per file.
double purgeBare(const QString &folder, const std::vector<int> &ids)
{
    QElapsedTimer t;
    t.start();
    struct Target {
        const char *table;
        bool blobs;
        QStringList deletes;
    };
    // Measurement rows are deleted first, then one DELETE per blob field that the schema lists for
    // Measurements. This way the floor follows the fields the schema declares, not a fixed list.
    QStringList measDeletes {QStringLiteral("DELETE FROM main.Measurements WHERE ID IN (SELECT k FROM temp.ids)")};
    const TableDef measurements = DbSchema::table(QStringLiteral("Measurements"));
    for (const FieldDef &f : measurements.fields())
        if (f.isBlob())
            measDeletes << QStringLiteral("DELETE FROM blb.%1 WHERE RID IN (SELECT k FROM temp.ids)").arg(f.name);
    // One entry per file: measurements and their blobs, then the rows of other tables that refer
    // to those IDs through their node-type and node-ID columns.
    const Target targets[] = {
        {"Measurements", true, measDeletes},
        {"PictureLinks",
         true,
         {QStringLiteral("DELETE FROM main.PictureLinks WHERE PTYPE = 4 AND PID IN (SELECT k FROM temp.ids)")}},
        {"Alarms",
         false,
         {QStringLiteral("DELETE FROM main.Alarms WHERE PTYPE = 4 AND PID IN (SELECT k FROM temp.ids)")}},
        {"ReportsData",
         true,
         {QStringLiteral("DELETE FROM main.ReportsData WHERE NODE_TYPE = 4 AND NODE_ID IN (SELECT k FROM temp.ids)")}},
        {"DeletedNodes",
         false,
         {QStringLiteral("DELETE FROM main.DeletedNodes WHERE TYPE = 4 AND ID IN (SELECT k FROM temp.ids)")}},
    };
    for (const Target &target : targets) {
        sqlite3 *db = openBare(folder, QString::fromLatin1(target.table), target.blobs);
        // The IDs are loaded once per connection into a temp table, so each DELETE is a single IN
        // (SELECT) rather than 50,000 statements. As a primary key, a duplicate ID fails the
        // insert with a constraint error and ends the process through check.
        exec(db, "CREATE TEMP TABLE ids (k INTEGER PRIMARY KEY)");
        exec(db, "BEGIN");
        sqlite3_stmt *ins = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO temp.ids (k) VALUES (?)", -1, &ins, nullptr), db);
        for (int id : ids) {
            sqlite3_bind_int(ins, 1, id);
            check(sqlite3_step(ins), db);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        for (const QString &sql : target.deletes)
            exec(db, sql.toUtf8().constData());
        exec(db, "COMMIT");
        // Closing the connection also drops its temp table.
        sqlite3_close(db);
    }
    return t.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The scratch folder goes under the given work folder or the system temp folder. QTemporaryDir
    // removes it when main returns.
    QTemporaryDir scratch(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bench_tree-XXXXXX")
                                   : QDir::tempPath() + QStringLiteral("/bench_tree-XXXXXX"));
    // A missing or non-numeric count gives atoi 0, which is raised to 1; the default is 3 runs.
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    // Any phase letter found in the argument runs that phase, in the order a, b, c, d.
    const QString phases = argc > 3 ? QString::fromLatin1(argv[3]) : QStringLiteral("abcd");
    // Set before any module is created, so everything under ORVANTA_HOME stays inside the scratch
    // folder.
    qputenv("ORVANTA_HOME", (scratch.path() + QStringLiteral("/home")).toUtf8());
    try {
        const QString generated = scratch.path() + QStringLiteral("/generated/");
        std::vector<Measurement> copyRows;
        std::fprintf(stderr, "generating the database...\n");
        // Fills copyRows with the rows of the route to copy and returns that route's ID, which the
        // copy and merge phases use as a level-2 node.
        const int copyRoute = generate(generated, &copyRows);
        const QString a = scratch.path() + QStringLiteral("/a/");
        const QString b = scratch.path() + QStringLiteral("/b/");
        std::vector<double> load, loadFloor, copy, merge, appendFloor, purge, purgeFloor;
        long visitedOurs = 0, visitedBare = 0;
        // Used only to copy database files between folders; it is never opened.
        TdmData files;
        for (int run = 0; run < runs; ++run) {
            std::fprintf(stderr, "run %d\n", run + 1);
            // (a) on the generated database, warmed once.
            if (phases.contains(QLatin1Char('a'))) {
                TdmData m;
                openModule(m, generated);
                // The first engine load and the first bare load only warm caches; only the second
                // pair is recorded.
                loadEngine(m, &visitedOurs);
                loadBare(generated, &visitedBare);
                load.push_back(loadEngine(m, &visitedOurs));
                loadFloor.push_back(loadBare(generated, &visitedBare));
            }
            int copyTarget = 0;
            {
                TdmData m;
                openModule(m, generated);
                TreeReader r(m);
                // Finds the level-0 node "Copy plant" under parent 0, then its level-1 child "Copy
                // target", taking the first match each time. The scoped module is closed before
                // the folders are copied.
                copyTarget = r.findByName(1, r.findByName(0, 0, QStringLiteral("Copy plant")).first(),
                                          QStringLiteral("Copy target"))
                                 .first();
            }
            // (b) and its floor on copies of the generated database.
            if (phases.contains(QLatin1Char('b'))) {
                // Both copies are made before timing starts, so the engine writes into a and the
                // floor into b from the same state.
                copyFolder(files, generated, a);
                copyFolder(files, generated, b);
                TdmData m;
                openModule(m, a);
                TreeContext ctx(m);
                QElapsedTimer t;
                t.start();
                // Copies the route under the target workshop; an invalid result ends the benchmark
                // with status 1.
                if (!SubtreeCopier(ctx)
                         .copySubtree(NodeRef(2, copyRoute), NodeRef(1, copyTarget), SubtreeCopier::Rename)
                         .isValid())
                    return 1;
                copy.push_back(t.elapsed() / 1000.0);
                m.closeTables();
                appendFloor.push_back(appendBare(b, copyTarget, copyRows));
            }
            // (c) into a second database.
            if (phases.contains(QLatin1Char('c'))) {
                // b is copied again because phase b's floor has already written into it.
                copyFolder(files, generated, b);
                TdmData source, target;
                openModule(source, generated);
                openModule(target, b);
                TreeContext from(source), into(target);
                QElapsedTimer t;
                t.start();
                if (!SubtreeCopier(into)
                         .mergeSubtree(from, NodeRef(2, copyRoute), false, NodeRef(1, copyTarget))
                         .isValid())
                    return 1;
                merge.push_back(t.elapsed() / 1000.0);
                // When phase b is skipped, the merge still needs a floor, so one is measured here
                // on a fresh copy in a.
                if (!phases.contains(QLatin1Char('b'))) {
                    copyFolder(files, generated, a);
                    appendFloor.push_back(appendBare(a, copyTarget, copyRows));
                }
            }
            // (d) every measurement marked deleted, then removed for good.
            if (!phases.contains(QLatin1Char('d')))
                continue;
            copyFolder(files, generated, a);
            std::vector<int> ids;
            {
                TdmData m;
                openModule(m, a);
                QVector<NodeRef> all;
                // Collects every level-4 row and keeps its plain ID for the bare floor.
                for (const TreeRow &r : TreeReader(m).allRows(4)) {
                    all.append(r.ref());
                    ids.push_back(r.id);
                }
                TreeContext ctx(m);
                RecycleBin bin(ctx);
                // Marking the rows deleted happens before any timer starts; only the final removal
                // is measured.
                bin.deleteNodes(all);
                m.closeTables();
            }
            // b is copied from a after the marking, so the bare DELETEs start from the same
            // deleted state as the engine.
            copyFolder(files, a, b);
            {
                TdmData m;
                openModule(m, a);
                TreeContext ctx(m);
                QElapsedTimer t;
                t.start();
                RecycleBin(ctx).removeDeletedBelow(0, NodeLevel::None);
                purge.push_back(t.elapsed() / 1000.0);
                // The purge must leave no level-4 rows; otherwise the benchmark ends with status 1
                // rather than reporting a timing.
                if (TreeReader(m).rowCount(4) != 0)
                    return 1;
            }
            purgeFloor.push_back(purgeBare(b, ids));
        }
        // Both counts stay 0 when phase a is skipped, so this check holds trivially then.
        if (visitedOurs != visitedBare) {
            std::fprintf(stderr, "the loads saw %ld and %ld rows\n", visitedOurs, visitedBare);
            return 1;
        }
        std::printf("rows: %ld; measurements copied: %zu; runs: %d (medians)\n", visitedOurs, copyRows.size(), runs);
        if (!load.empty())
            std::printf("(a) load tree      engine %7.3f s   bare SELECT %7.3f s   ratio %.2fx\n", median(load),
                        median(loadFloor), median(load) / median(loadFloor));
        if (!copy.empty())
            std::printf("(b) copy subtree   engine %7.3f s   bare INSERT %7.3f s   ratio %.2fx (target <= 2x)\n",
                        median(copy), median(appendFloor), median(copy) / median(appendFloor));
        // The merge ratio uses the append floor, which comes from phase b or from phase c's own
        // floor.
        if (!merge.empty() && !appendFloor.empty())
            std::printf("(c) merge subtree  engine %7.3f s   bare INSERT %7.3f s   ratio %.2fx (target <= 2x)\n",
                        median(merge), median(appendFloor), median(merge) / median(appendFloor));
        if (!purge.empty())
            std::printf("(d) remove deleted engine %7.3f s   bare DELETE %7.3f s   ratio %.2fx (target <= 2x)\n",
                        median(purge), median(purgeFloor), median(purge) / median(purgeFloor));
        BenchRows::print("tree.load", "(a) load the tree, TreeLoader / bare SELECT per table", "s", "-", load,
                         loadFloor);
        BenchRows::print("tree.copy", "(b) copy 5,000 measurements / bare INSERTs", "s", "2x", copy, appendFloor);
        BenchRows::print("tree.merge", "(c) merge them into another database / bare INSERTs", "s", "2x", merge,
                         appendFloor);
        BenchRows::print("tree.purge", "(d) remove 50,000 deleted measurements / bare DELETEs", "s", "2x", purge,
                         purgeFloor);
    } catch (const OrvantaError &e) {
        std::fprintf(stderr, "bench_tree: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

// The table engine on a server database against the same on a database folder, on the
// same data (bench/tree's database of 50,000 measurements, written into both through the
// table engine), alternately, wall time:
//   (a) opening the database and loading its tree down to the points, as the window does
//       (TdmData::openTablesChecked, TreeLoader::load to NodeLevel::Point);
//   (b) selecting a point: TreeLoader::measurementsOf on each of the 200 points of the copy
//       route (25 measurements each), the median of the selections of a repetition;
//   (c) copying the route of 200 points and 5,000 measurements under another workshop of
//       the same database (SubtreeCopier::copySubtree, as `orvanta-cli node copy` does);
// and what every statement and every opening costs on the server: the round trip of the
// simplest statement, and starting a session.
//
// usage: bench_server URI WORK-FOLDER [runs]
//   URI: an address whose schema does not exist yet (it is made and filled here).
#include "base/OrvantaError.h"
#include "db/TdmData.h"
#include "db/server/PgConnection.h"
#include "db/server/ServerSchema.h"
#include "db/server/ServerSession.h"
#include "db/server/ServerUri.h"
#include "db/tree/SubtreeCopier.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeLoader.h"
#include "db/tree/TreeReader.h"

#include "../tree/BenchDatabase.h"
#include "BenchRows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void openModule(TdmData &m, const QString &database)
{
    m.setDataFolder(database);
    if (!m.openTablesChecked())
        throw DatabaseError(QStringLiteral("the database did not open"), database);
}

// One database of the comparison: its address and the nodes the phases use.
struct Side {
    QString database;
    int copyRoute = 0;
    int copyTarget = 0;
    QVector<int> copyPoints;
    int otherPoint = 0; // a point of another route
};

void findNodes(Side &side)
{
    TdmData m;
    openModule(m, side.database);
    TreeReader r(m);
    const int plant = r.findByName(0, 0, QStringLiteral("Copy plant")).first();
    side.copyTarget = r.findByName(1, plant, QStringLiteral("Copy target")).first();
    for (const TreeRow &row : r.allRows(3)) {
        if (row.pid == side.copyRoute)
            side.copyPoints.append(row.id);
        else if (!side.otherPoint)
            side.otherPoint = row.id;
    }
}

// (a) a fresh module, as a window opening the database; returns the nodes loaded.
double loadTree(const Side &side, qsizetype *nodes)
{
    QElapsedTimer t;
    t.start();
    TdmData m;
    openModule(m, side.database);
    const LoadedTree tree = TreeLoader(m).load(TreeScope(), nullptr, NodeLevel::Point);
    *nodes = tree.size();
    return t.nsecsElapsed() / 1e9;
}

// (b) the median of selecting each point of the copy route once, after a point of another
// route (on a server the first point of a route reads the route's measurements, which the
// others use: *first is its time).
double selectPoints(TdmData &m, const Side &side, qsizetype *rows, double *first = nullptr)
{
    TreeLoader loader(m);
    std::vector<double> each;
    *rows = 0;
    loader.measurementsOf(side.otherPoint, TreeScope());
    for (int point : side.copyPoints) {
        QElapsedTimer t;
        t.start();
        *rows += loader.measurementsOf(point, TreeScope()).size();
        each.push_back(t.nsecsElapsed() / 1e9);
    }
    if (first && !each.empty())
        *first = each.front();
    return median(each);
}

// What every statement on the server costs at least: the median of 1,000 "SELECT 1".
double roundTrip(const QString &uri)
{
    PgConnection connection(ServerUri::parse(uri));
    std::vector<double> each;
    for (int i = 0; i < 1000; ++i) {
        QElapsedTimer t;
        t.start();
        connection.exec(QStringLiteral("SELECT 1"));
        each.push_back(t.nsecsElapsed() / 1e3);
    }
    return median(each);
}

// What opening a server database pays before its first table's statement: the session of
// the thread made (connection, schema, session function, LISTEN) and ended; median of 20.
double sessionStart(const QString &uri)
{
    const ServerUri address = ServerUri::parse(uri);
    std::vector<double> each;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        ServerSession::forAddress(address).reset();
        each.push_back(t.nsecsElapsed() / 1e9);
    }
    return median(each);
}

// (c)
double copyRoute(const Side &side)
{
    TdmData m;
    openModule(m, side.database);
    TreeContext ctx(m);
    QElapsedTimer t;
    t.start();
    if (!SubtreeCopier(ctx)
             .copySubtree(NodeRef(2, side.copyRoute), NodeRef(1, side.copyTarget), SubtreeCopier::Rename)
             .isValid())
        throw DatabaseError(QStringLiteral("the copy failed"), side.database);
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_server URI WORK-FOLDER [runs]\n");
        return 2;
    }
    const QString uri = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir scratch(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/bench_server-XXXXXX"));
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 3;
    qputenv("ORVANTA_HOME", (scratch.path() + QStringLiteral("/home")).toUtf8());
    try {
        Side folder, server;
        folder.database = scratch.path() + QStringLiteral("/folder/");
        server.database = uri;
        std::fprintf(stderr, "writing the database into a folder and into the server...\n");
        QElapsedTimer t;
        t.start();
        folder.copyRoute = BenchDatabase::generate(folder.database, nullptr);
        const double writeFolder = t.nsecsElapsed() / 1e9;
        t.restart();
        {
            PgConnection connection(ServerUri::parse(uri));
            ServerSchema::create(connection);
        }
        {
            TdmData m;
            m.setDataFolder(uri);
            m.openTables();
            server.copyRoute = BenchDatabase::fill(m, nullptr);
        }
        const double writeServer = t.nsecsElapsed() / 1e9;
        std::fprintf(stderr, "written in %.1f s (folder) and %.1f s (server)\n", writeFolder, writeServer);
        findNodes(folder);
        findNodes(server);

        std::vector<double> load[2], select[2], selectFirst[2], copy[2], trip, session;
        qsizetype nodes[2] = {0, 0}, rows[2] = {0, 0};
        const Side *sides[2] = {&server, &folder};
        for (int i = 0; i < 2; ++i) // warm once
            loadTree(*sides[i], &nodes[i]);
        for (int run = 0; run < runs; ++run) {
            std::fprintf(stderr, "run %d\n", run + 1);
            for (int i = 0; i < 2; ++i)
                load[i].push_back(loadTree(*sides[i], &nodes[i]));
            trip.push_back(roundTrip(uri));
            session.push_back(sessionStart(uri));
        }
        for (int i = 0; i < 2; ++i) {
            TdmData m;
            openModule(m, sides[i]->database);
            selectPoints(m, *sides[i], &rows[i]);
            for (int run = 0; run < runs; ++run) {
                double first = 0;
                select[i].push_back(selectPoints(m, *sides[i], &rows[i], &first));
                selectFirst[i].push_back(first);
            }
        }
        // Last: every repetition adds two copies to each database.
        for (int run = 0; run < runs; ++run)
            for (int i = 0; i < 2; ++i)
                copy[i].push_back(copyRoute(*sides[i]));
        if (nodes[0] != nodes[1] || rows[0] != rows[1] || rows[0] != 5000) {
            std::fprintf(stderr, "the server and the folder differ: %lld and %lld nodes, %lld and %lld measurements\n",
                         qlonglong(nodes[0]), qlonglong(nodes[1]), qlonglong(rows[0]), qlonglong(rows[1]));
            return 1;
        }
        std::printf("tree nodes to the points: %lld; runs: %d (medians, server / folder)\n", qlonglong(nodes[0]), runs);
        std::printf("(a) open + load tree  %8.4f s  %8.4f s  %.2fx\n", median(load[0]), median(load[1]),
                    median(load[0]) / median(load[1]));
        std::printf("(b) select a point    %8.6f s  %8.6f s  %.2fx\n", median(select[0]), median(select[1]),
                    median(select[0]) / median(select[1]));
        std::printf("(c) copy 5,000        %8.4f s  %8.4f s  %.2fx\n", median(copy[0]), median(copy[1]),
                    median(copy[0]) / median(copy[1]));
        BenchRows::print("server.load", "(a) open the database and load the tree to the points, server / folder", "s",
                         "2x", load[0], load[1]);
        BenchRows::print("server.select", "(b) select a point of 25 measurements (measurementsOf), server / folder",
                         "s", "2x", select[0], select[1]);
        BenchRows::print("server.selectfirst",
                         "(b) the first point of the route (its route's measurements read), server / folder", "s", "-",
                         selectFirst[0], selectFirst[1]);
        BenchRows::print("server.copy", "(c) copy a route of 5,000 measurements (copySubtree), server / folder", "s",
                         "2x", copy[0], copy[1]);
        BenchRows::print("server.trip", "one statement's round trip on the server (SELECT 1), median of 1,000", "us",
                         "-", trip);
        BenchRows::print("server.session",
                         "starting a session on the server (connection, schema, LISTEN), median of 20", "s", "-",
                         session);
        std::printf("note\tThe 50,000-measurement database was written through the table engine in %.1f s into "
                    "the server and %.1f s into the folder.\n",
                    writeServer, writeFolder);
    } catch (const OrvantaError &e) {
        std::fprintf(stderr, "bench_server: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

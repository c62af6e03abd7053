// loadTree of the 50,000-measurement bench database with two enabled filters (one on the
// names of points, one on the measurement parameters, both accepting every row so that the
// trees compare like for like) against the unfiltered load: bench_filters WORK-FOLDER RUNS.
#include "BenchDatabase.h"
#include "BenchRows.h"

#include "db/TdmData.h"
#include "db/tree/TreeLoader.h"
#include "filters/FilterMatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTemporaryDir dir(work + QStringLiteral("/orvanta-bench-filters.XXXXXX"));
    const QString folder = dir.path() + QStringLiteral("/Data/");
    std::fprintf(stderr, "generating the bench database...\n");
    BenchDatabase::generate(folder, nullptr);
    TdmData db;
    db.setDataFolder(folder);
    db.openTables();

    std::array<std::pair<int, QString>, TreeFilter::Levels> path;
    for (auto &p : path)
        p = {-1, QString()};
    path[0] = {1, QStringLiteral("Plant 0")};
    TreeFilter names = TreeFilter::anchoredAt(0, 0, 1, path);
    names.levels[3].active = true;
    names.levels[3].nameOn = true;
    names.levels[3].nameCompare = LevelFilter::InTheMiddle;
    names.levels[3].name = QStringLiteral("o"); // every point name has one
    TreeFilter params = TreeFilter::anchoredAt(0, 0, 1, path);
    params.levels[4].active = true;
    params.levels[4].paramsOn = true;
    params.levels[4].quantityOn = true;
    params.levels[4].quantities = 0b1111; // the random headers hold all four codes

    std::vector<double> ours, floor, namesOnly;
    qsizetype plain = 0, filtered = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        plain = TreeLoader(db).load(TreeScope()).size();
        floor.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        // A fresh matcher each time: the window makes one per load.
        auto matcher = std::make_shared<FilterMatcher>(db, QVector<TreeFilter> {names, params});
        filtered = TreeLoader(db).load(FilterMatcher::scope(matcher, false)).size();
        ours.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        auto byName = std::make_shared<FilterMatcher>(db, QVector<TreeFilter> {names});
        TreeLoader(db).load(FilterMatcher::scope(byName, false));
        namesOnly.push_back(t.nsecsElapsed() / 1e6);
    }
    std::fprintf(stderr, "%lld nodes unfiltered, %lld filtered\n", static_cast<long long>(plain),
                 static_cast<long long>(filtered));
    BenchRows::print("filters.load", "LoadTree, 50,000 measurements, two filters / no filter", "ms", "1.2x", ours,
                     floor);
    BenchRows::print("filters.names", "LoadTree, 50,000 measurements, the name filter alone / no filter", "ms", "1.2x",
                     namesOnly, floor);
    return 0;
}

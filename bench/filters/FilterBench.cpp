// loadTree of the 50,000-measurement bench database with two enabled filters (one on the
// names of points, one on the measurement parameters, both accepting every row so that the
// trees compare like for like) against the unfiltered load, the first such load after the
// tables were opened (when the headers are read and decoded), and the load of filter files
// of 100,000 sections and of a count of two thousand million: bench_filters WORK-FOLDER RUNS.
#include "BenchDatabase.h"
#include "BenchRows.h"

#include "db/TdmData.h"
#include "db/tree/TreeLoader.h"
#include "filters/FilterFile.h"
#include "filters/FilterMatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Milliseconds of FilterFile::load for a file of the given text, once per run.
std::vector<double> fileLoads(const QString &path, const QByteArray &text, int runs)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    f.close();
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        FilterFile::load(path);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return ms;
}

// A count of filters each with its level sections, all empty but the anchor level.
QByteArray manySections(int filters)
{
    QByteArray text = "[FilterCommon]\r\nCount=" + QByteArray::number(filters) + "\r\n";
    for (int n = 1; n <= filters; ++n) {
        text += "[Filter_" + QByteArray::number(n) + "]\r\nLevel=0\r\n";
        for (int level = 0; level < TreeFilter::Levels; ++level)
            text += "[Filter_" + QByteArray::number(n) + '_' + QByteArray::number(level) + "]\r\n";
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTemporaryDir dir(work + QStringLiteral("/orvanta-bench-filters.XXXXXX"));
    const QString folder = dir.path() + QStringLiteral("/Data/");

    // The filters file sits in the database folder: its load is linear in the file, and a
    // count the file cannot hold costs nothing.
    const QString filterPath = dir.path() + QStringLiteral("/filters");
    BenchRows::print("filters.file", "FilterFile::load, 100,000 sections", "ms", "<1000",
                     fileLoads(filterPath, manySections(100000 / (TreeFilter::Levels + 1)), runs));
    BenchRows::print("filters.count", "FilterFile::load, Count=2000000000 in 33 bytes", "ms", "<10",
                     fileLoads(filterPath, "[FilterCommon]\r\nCount=2000000000\r\n", runs));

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

    // The first filtered load after the tables were opened reads and decodes every header;
    // later ones take the parameters kept for the session.
    std::vector<double> first, firstFloor;
    for (int r = 0; r < runs; ++r) {
        db.closeTables();
        db.openTables();
        QElapsedTimer t;
        t.start();
        TreeLoader(db).load(TreeScope());
        firstFloor.push_back(t.nsecsElapsed() / 1e6);
        db.closeTables();
        db.openTables();
        t.restart();
        auto matcher = std::make_shared<FilterMatcher>(db, QVector<TreeFilter> {names, params});
        TreeLoader(db).load(FilterMatcher::scope(matcher, false));
        first.push_back(t.nsecsElapsed() / 1e6);
    }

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
    BenchRows::print("filters.first",
                     "LoadTree, 50,000 measurements, two filters / no filter, first load after opening", "ms", "-",
                     first, firstFloor);
    BenchRows::print("filters.names", "LoadTree, 50,000 measurements, the name filter alone / no filter", "ms", "1.2x",
                     namesOnly, floor);
    return 0;
}

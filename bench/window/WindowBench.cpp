// Measures the main window on the 50,000-measurement database of the tree benchmark:
//   (a) loadTree of the working tree from closed tables (checking and opening them, the
//       walk with progress, building the view's model) against the core's bare
//       level-by-level walk of the same tables from closed tables (opening them without
//       checks, TreeLoader without progress);
//   (b) selecting another node: from the selection change to the data panel drawn,
//       for points and for measurements, median and worst of many selections, and the
//       CPU time (every thread) of the worst one: far below its wall time, the worst
//       selection waited for a core rather than worked.
//
// usage: bench_window [work folder] [runs]
#include "app/MainWindow.h"
#include "db/TdmData.h"
#include "db/tree/TreeLoader.h"
#include "db/tree/ui/NodeTreeModel.h"

#include "BenchDatabase.h"
#include "BenchRows.h"
#include "BenchWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The floor: opening the module's tables (no checks) and the core's walk.
double coreWalk(const QString &folder)
{
    TdmData m;
    QElapsedTimer t;
    t.start();
    m.setDataFolder(folder);
    m.openTables();
    const LoadedTree tree = TreeLoader(m).load(TreeScope());
    const double ms = t.nsecsElapsed() / 1e6;
    if (tree.size() < 50000)
        std::abort();
    return ms;
}

// CPU time of the process so far (every thread: Qt hands large fills to its own threads).
double cpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Every node of a level, in tree order.
void collect(NodeTreeModel *model, const QModelIndex &parent, int level, QVector<QModelIndex> &out)
{
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        if (model->level(i) == level)
            out << i;
        else if (model->level(i) < level)
            collect(model, i, level, out);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir scratch(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bench_window-XXXXXX")
                                   : QDir::tempPath() + QStringLiteral("/bench_window-XXXXXX"));
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const QString home = scratch.path() + QStringLiteral("/home/");
    QDir().mkpath(home);
    qputenv("ORVANTA_HOME", home.toUtf8());
    const QString data = home + QStringLiteral("Data/");
    std::fprintf(stderr, "generating the database...\n");
    BenchDatabase::generate(data, nullptr);

    BenchWindow::prepare(data);
    MainWindow form;
    BenchWindow::show(form);

    std::vector<double> load, floor;
    coreWalk(data); // warm the page cache once
    for (int run = 0; run < runs; ++run) {
        floor.push_back(coreWalk(data));
        QElapsedTimer t;
        t.start();
        form.module(DatabaseRole::Working)->closeTables();
        form.loadTree(DatabaseRole::Working, false);
        QApplication::processEvents();
        load.push_back(t.nsecsElapsed() / 1e6);
    }
    NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
    std::printf("(a) LoadTree of %d nodes: %.1f ms, core walk %.1f ms, ratio %.2fx (target <= 2x)\n",
                model->nodeCount(), median(load), median(floor), median(load) / median(floor));
    // The same after every table file changed: the checks before opening run again.
    std::vector<double> changed;
    for (int run = 0; run < runs; ++run) {
        for (const QFileInfo &f : QDir(data).entryInfoList(QDir::Files)) {
            QFile file(f.filePath());
            if (file.open(QIODevice::ReadWrite))
                file.setFileTime(QDateTime::currentDateTime().addSecs(run + 1), QFileDevice::FileModificationTime);
        }
        QElapsedTimer t;
        t.start();
        form.module(DatabaseRole::Working)->closeTables();
        form.loadTree(DatabaseRole::Working, false);
        QApplication::processEvents();
        changed.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("(a') LoadTree after the files changed: %.1f ms, ratio %.2fx\n", median(changed),
                median(changed) / median(floor));
    BenchRows::print("window.load", "(a) LoadTree from closed tables / core walk", "ms", "2x", load, floor);
    BenchRows::print("window.loadchanged", "(a') LoadTree after every file changed / core walk", "ms", "-", changed,
                     floor);

    QTreeView *tree = form.tree(DatabaseRole::Working);
    QRandomGenerator rng(7);
    for (int level : {3, 4}) {
        QVector<QModelIndex> nodes;
        collect(model, QModelIndex(), level, nodes);
        std::vector<double> select, cpu, medians, worst, worstCpu;
        for (int i = 0; i < 60 * runs; ++i) {
            const QModelIndex target = nodes.at(int(rng.bounded(nodes.size())));
            QElapsedTimer t;
            const double cpu0 = cpuMs();
            t.start();
            tree->setCurrentIndex(target);
            form.repaint();
            QApplication::processEvents();
            select.push_back(t.nsecsElapsed() / 1e6);
            cpu.push_back(cpuMs() - cpu0);
            if (select.size() % 60 == 0) {
                const std::vector<double> last(select.end() - 60, select.end());
                medians.push_back(median(last));
                const auto w = std::max_element(last.begin(), last.end());
                worst.push_back(*w);
                worstCpu.push_back(cpu[select.size() - 60 + std::size_t(w - last.begin())]);
            }
        }
        const bool point = level == 3;
        BenchRows::print(point ? "window.selpoint" : "window.selmeas",
                         point ? "(b) select a point, median of 60" : "(b) select a measurement, median of 60", "ms",
                         "<20", medians);
        BenchRows::print(point ? "window.selpointworst" : "window.selmeasworst",
                         point ? "(b) select a point, worst of 60" : "(b) select a measurement, worst of 60", "ms",
                         "<50", worst);
        BenchRows::print(point ? "window.selpointworstcpu" : "window.selmeasworstcpu",
                         point ? "(b) select a point, CPU time of the worst"
                               : "(b) select a measurement, CPU time of the worst",
                         "ms", "-", worstCpu);
        std::sort(select.begin(), select.end());
        std::printf("(b) selecting a %s: median %.1f ms, worst %.1f ms (target < 50 ms)\n",
                    level == 3 ? "point" : "measurement", median(select), select.back());
    }
    return 0;
}

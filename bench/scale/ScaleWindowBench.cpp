// The main window on the large database (bench/scale/rows), driven as a user drives it:
//   select  selecting the point of 2,000 measurements, from the selection change to the
//           window repainted, after selecting its route (so that every selection changes
//           the node shown): worst and median of 60 a repetition;
//   expand  "Expand" on a route of 95 points: the route and every point below it
//           expanded, from the command to the window repainted; collapsed again between
//           repetitions.
// The nodes are found by their names through the view's model, so the bench does not
// depend on how the model reads its rows.
//
// usage: bench_scale_window DATA-FOLDER RUNS   (ORVANTA_HOME names the home folder)
#include "app/MainWindow.h"

#include "BenchRows.h"
#include "BenchWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The node at the end of a path of names from the top of the view, each step expanded so
// that a model reading its rows on demand has them.
QModelIndex findPath(QTreeView *view, const QStringList &names)
{
    QAbstractItemModel *model = view->model();
    QModelIndex parent;
    for (const QString &name : names) {
        if (parent.isValid()) {
            view->expand(parent);
            QApplication::processEvents();
        }
        while (model->canFetchMore(parent))
            model->fetchMore(parent);
        QModelIndex found;
        for (int r = 0; r < model->rowCount(parent) && !found.isValid(); ++r) {
            const QModelIndex i = model->index(r, 0, parent);
            if (i.data(Qt::DisplayRole).toString() == name)
                found = i;
        }
        if (!found.isValid()) {
            std::fprintf(stderr, "bench_scale_window: no node \"%s\" in the tree\n", qPrintable(names.join(u'/')));
            std::exit(1);
        }
        parent = found;
    }
    return parent;
}

double selectMs(MainWindow &form, QTreeView *view, const QModelIndex &node)
{
    QElapsedTimer t;
    t.start();
    view->setCurrentIndex(node);
    form.repaint();
    QApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_scale_window DATA-FOLDER RUNS\n");
        return 2;
    }
    const int runs = std::max(1, atoi(argv[2]));
    BenchWindow::prepare(QString::fromLocal8Bit(argv[1]));
    MainWindow form;
    BenchWindow::show(form);
    QTreeView *view = form.tree(DatabaseRole::Working);

    const QStringList heavyPath {QStringLiteral("Test bench"), QStringLiteral("Bench hall"),
                                 QStringLiteral("Weekly route"), QStringLiteral("Heavy point")};
    const QModelIndex heavy = findPath(view, heavyPath);
    const QModelIndex heavyRoute = heavy.parent();
    std::vector<double> worst, medians;
    for (int run = 0; run < runs; ++run) {
        std::vector<double> times;
        for (int i = 0; i < 60; ++i) {
            selectMs(form, view, heavyRoute);
            times.push_back(selectMs(form, view, heavy));
        }
        worst.push_back(*std::max_element(times.begin(), times.end()));
        medians.push_back(median(times));
    }
    BenchRows::print("scale.selheavyworst", "select the point of 2,000 measurements, worst of 60", "ms", "<50", worst);
    BenchRows::print("scale.selheavy", "select the point of 2,000 measurements, median of 60", "ms", "-", medians);

    const QModelIndex route =
        findPath(view, {QStringLiteral("Plant 1"), QStringLiteral("Workshop 1"), QStringLiteral("Route 1")});
    std::vector<double> expand;
    int shown = 0;
    for (int run = 0; run < runs; ++run) {
        view->setCurrentIndex(route);
        form.expandSelected(false);
        form.repaint();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        form.expandSelected(true);
        form.repaint();
        QApplication::processEvents();
        expand.push_back(t.nsecsElapsed() / 1e6);
        shown = 0;
        for (int r = 0; r < view->model()->rowCount(route); ++r)
            shown += view->model()->rowCount(view->model()->index(r, 0, route));
    }
    std::fprintf(stderr, "the route shows %d measurements below %d points\n", shown, view->model()->rowCount(route));
    BenchRows::print("scale.expandroute", "\"Expand\" on a route of 95 points (4,750 measurements)", "ms", "<100",
                     expand);
    return 0;
}

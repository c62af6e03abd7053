// Draws the screenshots of the user manual into a folder: the main window with the demo
// plant, the data panel showing a spectrum, the graph window and the manual window. The
// home folder ($ORVANTA_HOME) must hold the demo database in Data/.
#include "app/MainWindow.h"
#include "app/ui/ManualWindow.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "meas/CoefficientTables.h"
#include "views/ui/Chart.h"
#include "views/ui/DataPanel.h"
#include "views/ui/GraphWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <functional>

namespace {

// Lets the windows lay out and draw.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool save(QWidget *w, const QString &folder, const QString &name)
{
    wait(300);
    const QString path = QDir(folder).filePath(name);
    if (!w->grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: manual-shots FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    loadSettings();
    Language::instance().create();
    SetCoefficients(CoefficientTables::defaults());

    MainWindow form;
    form.resize(1200, 760);
    form.show();
    wait(500);
    NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
    QTreeView *tree = form.tree(DatabaseRole::Working);
    // The first FFT spectrum of the demo plant, with its branch open.
    QModelIndex fft;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int r = 0; r < model->rowCount(parent) && !fft.isValid(); ++r) {
            const QModelIndex i = model->index(r, 0, parent);
            if (model->level(i) == 4 && model->info(i).type == MeasurementType::Fft && !model->info(i).isTemplate)
                fft = i;
            walk(i);
        }
    };
    walk({});
    if (!fft.isValid()) {
        std::fprintf(stderr, "the demo database has no spectrum: run orvanta-cli demo --db $ORVANTA_HOME/Data\n");
        return 1;
    }
    for (QModelIndex p = fft.parent(); p.isValid(); p = p.parent())
        tree->expand(p);
    tree->setCurrentIndex(fft);
    form.dataPanel()->setCurrentWidget(form.dataPanel()->findChild<QWidget *>(QStringLiteral("tsSpectr")));
    bool ok = save(&form, folder, QStringLiteral("main-window.png"));
    ok = save(form.dataPanel(), folder, QStringLiteral("data-panel.png")) && ok;

    // The graph window runs until it is closed: it is drawn and closed from within.
    bool graphShot = false;
    QTimer::singleShot(1000, &form, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<GraphWindow *>(w); g && g->isVisible()) {
                g->resize(1100, 700);
                graphShot = save(g, folder, QStringLiteral("graph-window.png"));
                g->close();
            }
    });
    form.action(QStringLiteral("acOpenGraph"))->trigger();
    if (!graphShot)
        std::fprintf(stderr, "the graph window did not open\n");
    ok = ok && graphShot;

    ManualWindow *manual = ManualWindow::showPage(&form, QStringLiteral("getting-started.md"));
    manual->resize(1000, 650);
    ok = save(manual, folder, QStringLiteral("manual-window.png")) && ok;
    return ok ? 0 : 1;
}

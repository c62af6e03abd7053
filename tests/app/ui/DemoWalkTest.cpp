/*
 * Loads the demo database into a real main window and walks the whole working tree once per
 * language row, failing if any critical message box appears. A 10 ms timer answers every visible
 * message box with its first button while the walk runs, and sorts critical texts into errors and
 * the rest into others. The tree is flattened first. Then each non-placeholder node is selected
 * and each visible data page is opened in turn. Every non-template measurement must fill the Data
 * grid, and the type codes seen must cover 1 to 11 except 5.
 */
#include "app/MainWindow.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

// Clicks through every node of the demo database (every measurement type) and every page
// the data panel offers for it, in both languages: nothing may fail or raise an error.
class DemoWalkTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_home = std::make_unique<WindowTestHome>(); }
    void cleanup()
    {
        // Language 2 is the value the English row uses; restoring it keeps a Russian row from
        // leaking into the next test.
        Language::instance().setLanguage(2);
        m_home.reset();
    }

    void everyNodeAndPageShowsWithoutErrors_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("thirdOctave");
        QTest::newRow("English") << 2 << false;
        QTest::newRow("Russian, 1/3 octave conversion") << 1 << true;
    }
    void everyNodeAndPageShowsWithoutErrors()
    {
        QFETCH(int, language);
        QFETCH(bool, thirdOctave);
        // The demo is written into the home's Data folder before the window is built, so the
        // window opens it when constructed.
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.resize(1200, 800);
        form.show();
        Language::instance().setLanguage(language);
        settings().ConvertTo_1_3 = thirdOctave;
        settings().OpenMeasByClick = true;

        // Boxes are answered at once; errors are collected.
        QStringList errors, others;
        QTimer poll;
        // Runs inside whatever modal loop a selection or page switch opens, so boxes raised
        // mid-walk are answered and the walk can go on.
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    (box->icon() == QMessageBox::Critical ? errors : others) << box->text();
                    box->buttons().first()->click();
                }
        });
        // Stopped only after the walk, so boxes raised by the last node are still seen before
        // errors is checked.
        poll.start(10);

        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        QTreeView *tree = form.tree(DatabaseRole::Working);
        QTabWidget *pages = form.dataPanel();
        QVector<QModelIndex> nodes;
        std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            for (int r = 0; r < model->rowCount(parent); ++r) {
                const QModelIndex i = model->index(r, 0, parent);
                nodes << QPersistentModelIndex(i);
                walk(i);
            }
        };
        // An invalid index is the invisible root, so the recursion collects every row at every
        // depth, placeholders included; they are skipped below.
        walk({});
        QSet<int> types;
        int measurements = 0;
        for (const QModelIndex &node : std::as_const(nodes)) {
            if (model->isPlaceholder(node))
                continue;
            // OpenMeasByClick is on, so selecting the node is enough for the data panel to load
            // it.
            tree->setCurrentIndex(node);
            if (model->level(node) == NodeLevel::Measurement) {
                ++measurements;
                types << MeasurementTypes::code(model->info(node).type);
            }
            // Only visible tabs are opened; processEvents lets each page fill before the next one
            // replaces it.
            for (int p = 0; p < pages->count(); ++p)
                if (pages->isTabVisible(p)) {
                    pages->setCurrentIndex(p);
                    QCoreApplication::processEvents();
                }
            // A measurement that is not a template has values on its Data page.
            if (model->level(node) == NodeLevel::Measurement && !model->info(node).isTemplate) {
                auto *grid = form.findChild<QTableView *>(QStringLiteral("gridData"));
                QVERIFY2(grid->model()->rowCount() > 0,
                         qPrintable(model->path(node) + QStringLiteral(" ") + model->data(node).toString()));
            }
        }
        poll.stop();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('|'))));
        // More than 10 guards against a walk that saw an empty or unloaded tree and so passed
        // trivially.
        QVERIFY(measurements > 10);
        // The demo has every measurement type.
        for (int type = 1; type <= 11; ++type)
            if (type != 5)
                QVERIFY2(types.contains(type), qPrintable(QString::number(type)));
    }

private:
    std::unique_ptr<WindowTestHome> m_home;
};

QTEST_MAIN(DemoWalkTest)
#include "DemoWalkTest.moc"

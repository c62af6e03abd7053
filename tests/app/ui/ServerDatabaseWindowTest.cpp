#include "FolderGenerator.h"
#include "app/MainWindow.h"
#include "base/Settings.h"
#include "base/ui/MessageBox.h"
#include "db/server/PgTestCluster.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "support/ProgramRun.h"
#include "support/WindowTestHome.h"
#include "views/ui/DataPanel.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTreeView>
#include <QtTest>

#include <future>

using namespace InstrumentFixtures;

// The window on a database of a PostgreSQL server that other programs change at the same
// time.
class ServerDatabaseWindowTest : public QObject
{
    Q_OBJECT
private:
    ProgramRun cli(const QStringList &args)
    {
        return runProgramAt(QStringLiteral(ORVANTA_BIN_DIR "/orvanta-cli"), args, m_home->path());
    }

    // Makes a database in a fresh schema of the test server and imports a folder of every
    // layout into it (one route: Завод/SHOP/ROUTE). False when no server could be started.
    bool databaseWithEveryLayout(QString *address)
    {
        PgTestCluster *cluster = PgTestCluster::shared();
        if (!cluster)
            return false;
        *address = cluster->uri(PgTestCluster::freshSchema());
        importEveryLayout(*address);
        return true;
    }
    void importEveryLayout(const QString &address)
    {
        QString error;
        FolderSummary summary;
        const QString first = m_home->file(QStringLiteral("first"));
        QVERIFY2(writeEveryLayout(first, &summary, &error), qPrintable(error));
        QCOMPARE(cli({"db", "create", "--db", address}).exitCode, 0);
        QCOMPARE(cli({"import", "--db", address, "--from", first, "--on-conflict", "skip"}).exitCode, 0);
    }

    // The names of the working tree's nodes down to the routes, one path per line.
    static QStringList routes(MainWindow &form)
    {
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        QStringList paths;
        for (int p = 0; p < model->rowCount(); ++p) {
            const QModelIndex plant = model->index(p, 0);
            for (int w = 0; w < model->rowCount(plant); ++w) {
                const QModelIndex shop = model->index(w, 0, plant);
                for (int r = 0; r < model->rowCount(shop); ++r)
                    paths << model->path(model->index(r, 0, shop));
            }
        }
        paths.sort();
        return paths;
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<WindowTestHome>(WindowTestHome::DefaultCoefficients | WindowTestHome::NoErrorBoxes);
    }
    void cleanup() { m_home.reset(); }
    void cleanupTestCase() { PgTestCluster::stopShared(); }

    // Two orvanta-cli processes change the database while the window shows it: one renames
    // a route, the other imports a drive. The window reads its tree again and keeps the
    // selected route selected under its new name.
    void windowFollowsTwoProgramsChangingTheDatabase()
    {
        QString address;
        if (!databaseWithEveryLayout(&address))
            QSKIP(qPrintable(PgTestCluster::unavailable().reason));
        if (QTest::currentTestFailed())
            return;
        QString error;
        FolderSummary summary;
        const QString second = m_home->file(QStringLiteral("second"));
        FolderParams params;
        params.count = 40;
        params.seed = 7;
        QVERIFY(writeInstrumentFolder(second, params, &summary, &error));

        settings().DataFolder = address;
        QVERIFY(saveSettings());
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.dataFolder(), address);
        QCOMPARE(routes(form), QStringList {QStringLiteral("Завод/SHOP/ROUTE")});
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        const QModelIndex route = model->index(0, 0, model->index(0, 0, model->index(0, 0)));
        form.tree(DatabaseRole::Working)->setCurrentIndex(route);
        const qint64 routeId = model->id(route);

        auto rename = std::async(std::launch::async, [&] {
            return cli({"node", "rename", "--db", address, "Завод/SHOP/ROUTE", "Evening"});
        });
        auto import = std::async(std::launch::async, [&] {
            return cli({"import", "--db", address, "--from", second, "--on-conflict", "skip"});
        });
        const ProgramRun renamed = rename.get(), imported = import.get();
        QVERIFY2(renamed.exitCode == 0, qPrintable(renamed.err));
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));

        QTRY_VERIFY_WITH_TIMEOUT(routes(form).contains(QStringLiteral("Завод/SHOP/Evening")), 20000);
        QVERIFY(routes(form).size() > 1); // the second drive's routes
        QVERIFY(form.statusText().contains(QStringLiteral("Tree updated after another user's change.")));
        const QModelIndex selected = form.tree(DatabaseRole::Working)->currentIndex();
        QCOMPARE(model->id(selected), routeId);
        QCOMPARE(model->path(selected), QStringLiteral("Завод/SHOP/Evening"));
    }

    // Another program renames the route beside the one the user opened, then deletes the
    // selected point: the opened route and point stay expanded with the point selected and
    // its measurements held; then the window says the point went, selects its route and
    // shows that.
    void windowKeepsItsTreeWhileOthersChangeIt()
    {
        QString address;
        if (!databaseWithEveryLayout(&address))
            QSKIP(qPrintable(PgTestCluster::unavailable().reason));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(cli({"node", "add", "--db", address, "Завод/SHOP/Second"}).exitCode, 0);

        settings().DataFolder = address;
        QVERIFY(saveSettings());
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        QTreeView *view = form.tree(DatabaseRole::Working);
        const QModelIndex shop = model->index(0, 0, model->index(0, 0));
        QCOMPARE(model->childNames(shop), (QStringList {QStringLiteral("ROUTE"), QStringLiteral("Second")}));
        const QPersistentModelIndex route = model->index(0, 0, shop);
        const qint64 second = model->id(model->index(1, 0, shop));
        view->expand(shop);
        view->expand(route);
        QVERIFY(model->rowCount(route) > 0);
        const QPersistentModelIndex point = model->index(0, 0, route);
        view->expand(point);
        const int measurements = model->rowCount(point);
        QVERIFY(measurements > 0);
        view->setCurrentIndex(point);
        const qint64 pointId = model->id(point);

        QCOMPARE(cli({"node", "rename", "--db", address, "--id", QStringLiteral("2:%1").arg(second), "Night"}).exitCode,
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(routes(form).contains(QStringLiteral("Завод/SHOP/Night")), 20000);
        QVERIFY(form.statusText().contains(QStringLiteral("Tree updated after another user's change.")));
        QVERIFY(route.isValid() && point.isValid());
        QVERIFY(view->isExpanded(route));
        QVERIFY(view->isExpanded(point));
        QCOMPARE(view->currentIndex(), QModelIndex(point));
        QCOMPARE(model->rowCount(point), measurements);
        QVERIFY(form.dataSide()->isShown(DatabaseRole::Working, NodeRef(NodeLevel::Point, int(pointId))));

        QCOMPARE(cli({"node", "delete", "--db", address, "--id", QStringLiteral("3:%1").arg(pointId)}).exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            form.statusText().contains(QStringLiteral("Selected node moved or deleted by another user.")), 20000);
        QVERIFY(!point.isValid());
        QVERIFY(!model->find(NodeLevel::Point, pointId).isValid());
        QCOMPARE(view->currentIndex(), QModelIndex(route));
        QVERIFY(view->isExpanded(route));
        QVERIFY(form.dataSide()->isShown(DatabaseRole::Working, NodeRef(NodeLevel::Route, int(model->id(route)))));
        QCOMPARE(form.dataSide()->activePath()->text(), QStringLiteral("Завод/SHOP/ROUTE"));
    }

    // An address whose server does not answer: the window says what to fix and shows an
    // empty tree; the settings keep the address.
    void serverThatDoesNotAnswerIsSaid()
    {
        QTemporaryDir nobodyListens;
        settings().DataFolder =
            QStringLiteral("postgresql:///vibration?host=%1&schema=north").arg(nobodyListens.path());
        QVERIFY(saveSettings());
        // Without a usable database the window would open its settings dialog.
        MessageBox::setInteractive(false);
        const auto interactive = qScopeGuard([] { MessageBox::setInteractive(true); });
        MainWindow form;
        QCOMPARE(form.treeModel(DatabaseRole::Working)->rowCount(), 0);
        const QString log = QString::fromUtf8(m_home->read(QStringLiteral("Orvanta.log")));
        QVERIFY2(log.contains(QStringLiteral("Check that the server runs")), qPrintable(log));
    }

private:
    std::unique_ptr<WindowTestHome> m_home;
};

QTEST_MAIN(ServerDatabaseWindowTest)
#include "ServerDatabaseWindowTest.moc"

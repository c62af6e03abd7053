#include "FolderGenerator.h"
#include "app/MainWindow.h"
#include "base/Settings.h"
#include "base/ui/MessageBox.h"
#include "db/server/PgTestCluster.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "support/ProgramRun.h"
#include "support/WindowTestHome.h"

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
        PgTestCluster *cluster = PgTestCluster::shared();
        if (!cluster)
            QSKIP(qPrintable(PgTestCluster::unavailable().reason));
        const QString address = cluster->uri(PgTestCluster::freshSchema());
        QString error;
        FolderSummary summary;
        const QString first = m_home->file(QStringLiteral("first")), second = m_home->file(QStringLiteral("second"));
        QVERIFY(writeEveryLayout(first, &summary, &error));
        FolderParams params;
        params.count = 40;
        params.seed = 7;
        QVERIFY(writeInstrumentFolder(second, params, &summary, &error));
        QCOMPARE(cli({"db", "create", "--db", address}).exitCode, 0);
        QCOMPARE(cli({"import", "--db", address, "--from", first, "--on-conflict", "skip"}).exitCode, 0);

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
        QVERIFY(form.statusText().contains(QStringLiteral("Tree read again after another user's change.")));
        const QModelIndex selected = form.tree(DatabaseRole::Working)->currentIndex();
        QCOMPARE(model->id(selected), routeId);
        QCOMPARE(model->path(selected), QStringLiteral("Завод/SHOP/Evening"));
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

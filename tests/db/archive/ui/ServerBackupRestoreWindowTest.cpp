// "Backup/restore manager" over a database of a PostgreSQL server: the backup archives it as
// a folder, named like its schema, and leaves nothing else in the backup folder; the
// restore brings an archive into a new schema and never writes over the listed one.
#include "base/ProgressReporter.h"
#include "db/archive/ui/BackupRestoreWindow.h"
#include "db/server/FolderContents.h"
#include "db/server/PgConnection.h"
#include "db/server/PgTestCluster.h"
#include "db/server/ServerTransfer.h"
#include "support/ProgramRun.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QtTest>

class ServerBackupRestoreWindowTest : public QObject
{
    Q_OBJECT
private:
    ProgramRun cli(const QStringList &args)
    {
        return runProgramAt(QStringLiteral(ORVANTA_BIN_DIR "/orvanta-cli"), args, m_home->path());
    }
    QStringList pulled(const QString &address, const QString &folder)
    {
        PgConnection connection(ServerUri::parse(address));
        NullProgress quiet;
        ServerTransfer::pull(connection, folder, quiet);
        return folderContents(folder + QLatin1Char('/'));
    }

private Q_SLOTS:
    void init() { m_home = std::make_unique<WindowTestHome>(WindowTestHome::NoErrorBoxes); }
    void cleanup() { m_home.reset(); }
    void cleanupTestCase() { PgTestCluster::stopShared(); }

    void backupAndRestoreOfAServerDatabase()
    {
        PgTestCluster *cluster = PgTestCluster::shared();
        if (!cluster)
            QSKIP(qPrintable(PgTestCluster::unavailable().reason));
        const QString demo = m_home->file(QStringLiteral("demo")) + QLatin1Char('/');
        QVERIFY(UiTest::makeDemo(demo));
        const QString schema = PgTestCluster::freshSchema();
        const QString address = cluster->uri(schema);
        QCOMPARE(cli({"db", "push", demo, address}).exitCode, 0);

        BackupRestoreWindow w({{DatabaseRole::Working, address}, {DatabaseRole::Additional, QString()}}, nullptr,
                              nullptr);
        // The address is listed as it is set, checked for the backup.
        QCOMPARE(w.backupList()->item(0)->text(), address);
        QCOMPARE(w.backupList()->item(0)->checkState(), Qt::Checked);
        QCOMPARE(w.restoreList()->item(0)->text(), address);
        const QString folder = m_home->file(QStringLiteral("Backups")) + QLatin1Char('/');
        w.backupFolder()->setText(folder);
        if (!qEnvironmentVariableIsEmpty("ORVANTA_SHOT")) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.grab().save(qEnvironmentVariable("ORVANTA_SHOT") + QStringLiteral("-backup.png"));
            w.pages()->setCurrentIndex(1);
            w.grab().save(qEnvironmentVariable("ORVANTA_SHOT") + QStringLiteral("-restore.png"));
            w.pages()->setCurrentIndex(0);
        }
        QVERIFY(w.backup());
        const QStringList archives =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(archives.size(), 1);
        QVERIFY2(archives.first().startsWith(schema + QStringLiteral("_n_")), qPrintable(archives.first()));

        // Into a new schema: the database comes back row for row.
        const QString other = cluster->uri(PgTestCluster::freshSchema());
        w.archive()->setText(folder + archives.first());
        w.createNew()->setChecked(true);
        w.newFolder()->setText(other);
        QVERIFY(w.restore());
        QCOMPARE(pulled(other, m_home->file(QStringLiteral("other"))), folderContents(demo));

        // Over the listed database: refused with a message, the database as it was.
        w.createNew()->setChecked(false);
        w.restoreList()->setCurrentRow(0);
        QVERIFY(!w.restore());
        const QString log = QString::fromUtf8(m_home->read(QStringLiteral("Orvanta.log")));
        QVERIFY2(log.contains(QStringLiteral("already holds an Orvanta database")), qPrintable(log));
        QCOMPARE(pulled(address, m_home->file(QStringLiteral("listed"))), folderContents(demo));
    }

private:
    std::unique_ptr<WindowTestHome> m_home;
};

QTEST_MAIN(ServerBackupRestoreWindowTest)
#include "ServerBackupRestoreWindowTest.moc"

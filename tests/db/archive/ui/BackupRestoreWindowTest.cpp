// "Backup/restore manager": a manual backup of the checked database makes an archive in
// the folder typed; restoring it over a database asks first, Cancel keeps the database and
// OK puts the archived tables back; quotes pasted into the file field go at once. "Pack DB"
// of the main window keeps every node.
#include "app/MainWindow.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "base/ui/ErrorReport.h"
#include "db/TdmData.h"
#include "db/archive/ui/BackupRestoreWindow.h"
#include "db/tree/TreeReader.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QtTest>

class BackupRestoreWindowTest : public QObject
{
    Q_OBJECT
private:
    // Opens the folder's database with its tables checked and returns the row count TreeReader
    // gives for 4, or -1 when the tables do not open, so a failed open cannot pass for an emptied
    // table (0) or the demo's count.
    int measurements(const QString &folder)
    {
        TdmData m;
        m.setDataFolder(folder);
        if (!m.openTablesChecked())
            return -1;
        return TreeReader(m).rowCount(4);
    }

private Q_SLOTS:
    // Each test gets a new home, reset in cleanup, so archives and database folders of one test
    // never reach the next.
    void init() { m_home = std::make_unique<WindowTestHome>(WindowTestHome::NoErrorBoxes); }
    void cleanup() { m_home.reset(); }

    void backupThenRestoreAfterAsking()
    {
        const QString data = m_home->file(QStringLiteral("Data")) + QLatin1Char('/');
        QVERIFY(UiTest::makeDemo(data));
        const int before = measurements(data);
        QVERIFY(before > 0);
        // The working database is the demo folder; no additional database is given.
        BackupRestoreWindow w({{DatabaseRole::Working, data}, {DatabaseRole::Additional, QString()}}, nullptr, nullptr);
        const QString folder = m_home->file(QStringLiteral("Backups")) + QLatin1Char('/');
        w.backupFolder()->setText(folder);
        QStringList seen;
        QString answer;
        QTimer poll;
        // The poll answers each message box that appears: it records the box's text, then clicks
        // the button whose text equals answer, or "OK" while answer is still empty, since boxes
        // can appear before the test sets an answer.
        UiTest::onDialog<QMessageBox>(poll, this, [&](QMessageBox *box) {
            seen << box->text();
            for (QAbstractButton *b : box->buttons())
                if (b->text() == answer || (answer.isEmpty() && b->text() == QStringLiteral("OK"))) {
                    b->click();
                    return;
                }
        });
        // The backup must leave exactly one .z archive in the typed folder, which the restore then
        // names.
        QVERIFY(w.backup());
        const QStringList archives = QDir(folder).entryList({QStringLiteral("*.z")}, QDir::Files);
        QCOMPARE(archives.size(), 1);

        // The database loses its measurements; the restore asks, Cancel keeps it so.
        {
            TdmData m;
            m.setDataFolder(data);
            QVERIFY(m.openTablesChecked());
            m.tbMeas.emptyTable();
        }
        QCOMPARE(measurements(data), 0);
        // Quotes around a pasted path are dropped as soon as the text is set, as the next
        // comparison checks.
        w.archive()->setText(QLatin1Char('"') + folder + archives.first() + QLatin1Char('"'));
        QCOMPARE(w.archive()->text(), folder + archives.first());
        w.restoreList()->setCurrentRow(0);
        answer = QStringLiteral("Cancel");
        // Cancel makes restore return false; the question's text is the last one recorded by the
        // poll.
        QVERIFY(!w.restore());
        QVERIFY(seen.last().startsWith(QStringLiteral("There are data in folder")));
        QCOMPARE(measurements(data), 0);
        answer = QStringLiteral("OK");
        QVERIFY(w.restore());
        // Stopped after the last expected box, before the final count is taken.
        poll.stop();
        QCOMPARE(measurements(data), before);
    }

    void packKeepsEveryNode()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.show();
        const int before =
            form.treeModel(DatabaseRole::Working)->rowCount(form.treeModel(DatabaseRole::Working)->index(0, 0));
        // Called before isEnabled is read, so the check sees command states computed for the shown
        // form.
        form.updateCommandStates();
        QAction *pack = form.action(QStringLiteral("acPackDb"));
        QVERIFY(pack->isEnabled());
        pack->trigger();
        QVERIFY(form.module(DatabaseRole::Working)->tablesOpen());
        QCOMPARE(form.treeModel(DatabaseRole::Working)->rowCount(form.treeModel(DatabaseRole::Working)->index(0, 0)),
                 before);
    }

private:
    std::unique_ptr<WindowTestHome> m_home;
};

QTEST_MAIN(BackupRestoreWindowTest)
#include "BackupRestoreWindowTest.moc"

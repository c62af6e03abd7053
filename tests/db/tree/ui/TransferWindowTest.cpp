// "Data transfer": the folder states, the enabling of the options, the question before an
// empty destination is created (No leaves the folder empty) and a transfer of the demo
// database that the destination's tree shows afterwards.
#include "base/Language.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "db/TdmData.h"
#include "db/tree/TreeReader.h"
#include "db/tree/ui/TransferWindow.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QtTest>

class TransferWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_home = std::make_unique<WindowTestHome>(); }
    void cleanup() { m_home.reset(); }

    void optionsEnableAsTheyShould()
    {
        // Empty folders and a null progress reporter are enough here, because only the option
        // boxes are checked and nothing is transferred.
        TransferWindow w(QString(), QString(), nullptr);
        // With all data checked, the level boxes are disabled, and Rename stays disabled while
        // Replace is checked. Unchecking Replace below enables it.
        QVERIFY(w.box("cbAllData")->isChecked());
        QVERIFY(!w.box("cbLevel3")->isEnabled());
        QVERIFY(!w.box("cbRename")->isEnabled());
        w.box("cbReplace")->setChecked(false);
        QVERIFY(w.box("cbRename")->isEnabled());
        // Unchecking all data and checking only level 4 must leave options() with just index 4 of
        // the five levels set, and with replace false from the earlier uncheck.
        w.box("cbAllData")->setChecked(false);
        w.box("cbLevel4")->setChecked(true);
        const TransferOptions o = w.options();
        QCOMPARE(o.levels, (std::array<bool, 5> {false, false, false, false, true}));
        QVERIFY(!o.replace);
        // Unchecking masks disables the mask-links box, and options() then reports maskLinks
        // false.
        w.box("cbMasksUsed")->setChecked(false);
        QVERIFY(!w.box("cbMaskLinks")->isEnabled());
        QVERIFY(!w.options().maskLinks);
    }

    void emptyDestinationIsCreatedOnlyAfterYes()
    {
        // The source gets the demo database and the target stays an empty folder, so the two state
        // labels read healthy and empty.
        const QString source = m_home->file(QStringLiteral("Data")) + QLatin1Char('/');
        QVERIFY(UiTest::makeDemo(source));
        const QString target = m_home->file(QStringLiteral("Copy")) + QLatin1Char('/');
        QDir().mkpath(target);
        TransferWindow w(source, target, nullptr);
        w.show();
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblState0"))->text(), QStringLiteral("Status: healthy"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblState1"))->text(), QStringLiteral("Status: empty"));

        QStringList seen;
        // The handler reads answer by reference, so setting it to Yes before the second transfer
        // changes the reply without a new handler. A box that only offers OK is closed with OK.
        QString answer = QStringLiteral("&No");
        QTimer poll;
        UiTest::onDialog<QMessageBox>(poll, this, [&](QMessageBox *box) {
            seen << box->text();
            for (QAbstractButton *b : box->buttons())
                if (b->text() == answer || b->text() == QStringLiteral("OK")) {
                    b->click();
                    return;
                }
        });
        // transfer() returns after the question is answered. No gives Refused and must leave the
        // destination folder without any file.
        TransferFolders::Result r = w.transfer();
        QCOMPARE(r.outcome, TransferFolders::Outcome::Refused);
        QCOMPARE(seen.value(0), QStringLiteral("Destination DB is empty.\nDo you want it would be created?"));
        QVERIFY(QDir(target).isEmpty());

        answer = QStringLiteral("&Yes");
        // With Yes the destination is created and filled. The last box shown is the success
        // notice, and the destination label is read again as healthy.
        r = w.transfer();
        poll.stop();
        QCOMPARE(r.outcome, TransferFolders::Outcome::Done);
        QCOMPARE(seen.last(), QStringLiteral("Data transfer is successfully finished."));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblState1"))->text(), QStringLiteral("Status: healthy"));
        // The copy is checked by opening it as a database and comparing its tree's level-4 row
        // count with the source's, which the lambda reads the same way.
        TdmData copy;
        copy.setDataFolder(target);
        QVERIFY(copy.openTablesChecked());
        TreeReader reader(copy);
        QCOMPARE(reader.rowCount(4), [&] {
            TdmData original;
            original.setDataFolder(source);
            original.openTablesChecked();
            return TreeReader(original).rowCount(4);
        }());
    }

    // Stop asks; No lets the transfer go on, and a later Stop asks again (Yes stops it).
    void stopAsksEveryTime()
    {
        const QString source = m_home->file(QStringLiteral("Data")) + QLatin1Char('/');
        QVERIFY(UiTest::makeDemo(source));
        const QString target = m_home->file(QStringLiteral("Copy")) + QLatin1Char('/');
        QDir().mkpath(target);
        // Presses Stop at rows 5 and 10 of the transfer.
        struct StopPresser : NullProgress {
            bool pressed = false;
            void setPosition(int p) override
            {
                NullProgress::setPosition(p);
                // The || keeps pressed set once raised, until withdrawCancel clears it. After a No
                // at position 5, positions 6 to 9 therefore do not press again, and position 10
                // does.
                pressed = pressed || p == 5 || p == 10;
            }
            bool isCancelled() const override { return pressed; }
            void withdrawCancel() override { pressed = false; }
        } presser;
        // The presser is the window's progress reporter, so the transfer's positions reach
        // setPosition and its cancel checks read pressed.
        TransferWindow w(source, target, &presser);
        w.show();
        QStringList answers {QStringLiteral("&No"), QStringLiteral("&Yes")};
        QStringList seen;
        QTimer poll;
        UiTest::onDialog<QMessageBox>(poll, this, [&](QMessageBox *box) {
            seen << box->text();
            // Only boxes that mention interrupting take the next prepared answer, first No and
            // then Yes. Any other box, or a third interrupt question, gets OK.
            const QString answer = box->text().contains(QStringLiteral("interrupt")) && !answers.isEmpty()
                                       ? answers.takeFirst()
                                       : QStringLiteral("OK");
            for (QAbstractButton *b : box->buttons())
                if (b->text() == answer || b->text() == QStringLiteral("OK") || b->text() == QStringLiteral("&Yes")) {
                    b->click();
                    return;
                }
        });
        const TransferFolders::Result r = w.transfer();
        poll.stop();
        // Both answers must have been used, which means Stop asked twice. If not, the message
        // lists every box text seen, joined by '|'.
        QVERIFY2(answers.isEmpty(), qPrintable(seen.join(QLatin1Char('|'))));
        QCOMPARE(r.outcome, TransferFolders::Outcome::Failed);
        QCOMPARE(r.message, QStringLiteral("The transfer process was interrupted by user."));
    }

private:
    std::unique_ptr<WindowTestHome> m_home;
};

QTEST_MAIN(TransferWindowTest)
#include "TransferWindowTest.moc"

#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "reports/ui/AlarmsWindow.h"
#include "support/DemoMasks.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

// The Alarms view over the demo database whose motor spectrum 4 is 20 % above its V mask:
// the point's four velocity spectra of that range are in alarm, the latest of them is the
// one its point's state follows.
class AlarmsWindowTest : public QObject
{
    Q_OBJECT

    static QStringList column(const QTableWidget *t, int c)
    {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << t->item(r, c)->text();
        return out;
    }

private Q_SLOTS:
    void listsSortsAndOpensTheMeasurements()
    {
        TempHome home;
        const QString folder = home.path() + QStringLiteral("Data/");
        QVERIFY(UiTest::makeDemo(folder));
        TdmData db;
        db.setDataFolder(folder);
        QVERIFY(db.openTablesChecked());
        QVERIFY(maskBelowDemoSpectrum4(db, 1 / 1.05, 1 / 1.2));
        TreeContext tree(db);

        AlarmsWindow window(tree, {}, QString());
        QTableWidget *table = window.table();
        // Latest of each kind by default: the spectrum of 2024/04/01.
        QCOMPARE(table->rowCount(), 1);
        QVERIFY2(table->item(0, AlarmsWindow::PathColumn)->text().contains(QStringLiteral("2024/04/01 09:20:00")),
                 qPrintable(table->item(0, AlarmsWindow::PathColumn)->text()));
        QCOMPARE(table->item(0, AlarmsWindow::StateColumn)->text(), QStringLiteral("3"));
        QCOMPARE(table->item(0, AlarmsWindow::ParameterColumn)->text(), QStringLiteral("V"));

        // Every spectrum: the four of the point, sortable by each column.
        window.findChild<QCheckBox *>(QStringLiteral("cbAll"))->setChecked(true);
        QCOMPARE(table->rowCount(), 4);
        table->sortByColumn(AlarmsWindow::DateColumn, Qt::DescendingOrder);
        const QStringList dates = column(table, AlarmsWindow::DateColumn);
        QStringList sorted = dates;
        std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
        QCOMPARE(dates, sorted);
        QCOMPARE(dates.first(), QStringLiteral("2024-04-01 09:20"));
        table->sortByColumn(AlarmsWindow::ExcessColumn, Qt::AscendingOrder);
        const QStringList excess = column(table, AlarmsWindow::ExcessColumn);
        for (int i = 1; i < excess.size(); ++i)
            QVERIFY2(excess[i - 1].toDouble() <= excess[i].toDouble(), qPrintable(excess.join(' ')));
        // The order shown is the order printed.
        const QVector<AlarmScan::Alarm> shown = window.shownAlarms();
        QCOMPARE(shown.size(), 4);
        for (int r = 0; r < 4; ++r)
            QCOMPARE(QString::number(shown[r].excess, 'f', 1), excess[r]);

        // A double click asks for the measurement of its row.
        table->sortByColumn(AlarmsWindow::DateColumn, Qt::DescendingOrder);
        QSignalSpy opened(&window, &AlarmsWindow::measurementActivated);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect cell = table->visualItemRect(table->item(0, AlarmsWindow::PathColumn));
        // As a user does it: a press, then the double click on the same row.
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().value<NodeRef>(), NodeRef(NodeLevel::Measurement, 4));

        // A subtree without alarms lists nothing.
        AlarmsWindow other(tree, {NodeRef(NodeLevel::Measurement, 5)}, QStringLiteral("5"));
        QCOMPARE(other.table()->rowCount(), 0);
    }
};

QTEST_MAIN(AlarmsWindowTest)
#include "AlarmsWindowTest.moc"

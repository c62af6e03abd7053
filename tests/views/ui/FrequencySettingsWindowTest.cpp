/*
 * Qt Test cases for FrequencySettingsWindow, run against a demo database built afresh for each
 * case in a temporary home. Each case builds a Demo, gathers its two points into a
 * FrequencyPointList and opens the window on them. It then edits table cells directly and checks
 * the derived cells, which tabs are visible, the list rows, the message boxes and what a later
 * gather reads back from the database. A message box answer is queued with
 * UiTest::answerNextMessageBox before the call that shows the box, because that call blocks until
 * the box is answered.
 */
#include "base/Language.h"
#include "base/Settings.h"
#include "base/ui/ErrorReport.h"
#include "db/TdmData.h"
#include "db/tree/ReportNodeData.h"
#include "db/tree/TreeContext.h"
#include "meas/CoefficientTables.h"
#include "reports/FrequencyPointList.h"
#include "reports/ui/ReportPreview.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"
#include "views/ui/FrequencySettingsWindow.h"
#include "views/ui/LinearMaskList.h"

#include <QCheckBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

// The demo database: the motor point (3:1) with its FFT and envelope spectra and a linked
// bearing, the pump point (3:2) with a tachometer reading of 1480 rpm and a bearing reading.
struct Demo {
    // Members are set up in declaration order: folder first, then module, then ctx, which holds
    // module by reference. Moving ctx above module would hand it an unbuilt object.
    explicit Demo(const TempHome &home) : folder(home.path() + QStringLiteral("Data/"))
    {
        // A failing QVERIFY records the failure and returns from this constructor only.
        QVERIFY(UiTest::makeDemo(folder));
        module.setDataFolder(folder);
        QVERIFY(module.openTablesChecked());
    }
    FrequencyPointList points()
    {
        // Point 1 becomes row 0 (the motor) and point 2 becomes row 1 (the pump); every case
        // indexes the rows in this order.
        return FrequencyPointList::gather(ctx, {NodeRef(NodeLevel::Point, 1), NodeRef(NodeLevel::Point, 2)});
    }
    QString folder;
    TdmData module;
    TreeContext ctx {module};
};

// Runs fn on the next visible dialog of type T.
template<typename T, typename Fn>
void onNext(QObject *context, Fn fn)
{
    // The zero-time timer fires once the event loop runs, which is inside the modal loop of the
    // dialog opened by the caller's next call. If no visible T is found yet, the lambda re-arms
    // itself and polls on each later pass. The context object ends the polling when it is
    // destroyed.
    QTimer::singleShot(0, context, [context, fn] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<T *>(w); d && d->isVisible()) {
                fn(d);
                return;
            }
        // Retries until a visible T exists; it never gives up by itself.
        onNext<T>(context, fn);
    });
}

// Expects an item in the cell: an empty cell has no item, and dereferencing it would crash.
QString cell(QTableWidget *t, int row, int column) { return t->item(row, column)->text(); }

// Sets the item's text directly, so the case relies on the window reacting to item changes as it
// would to a typed edit.
void edit(QTableWidget *t, int row, int column, const QString &text) { t->item(row, column)->setText(text); }

} // namespace

class FrequencySettingsWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A fresh home for each case, so files and settings written by one case do not reach the
        // next.
        m_home = std::make_unique<WindowTestHome>(WindowTestHome::DefaultCoefficients | WindowTestHome::NoErrorBoxes
                                                  | WindowTestHome::TestPaths);
    }
    void cleanup() { m_home.reset(); }

    // Motor row: 1485 rpm / 60 = 24.75 Hz, which becomes the single rotation row. Editing rpm or
    // Hz recomputes the other cell and rewrites the rotation row in lists 0 to 3.
    void speedFrequencyTabsAndRotationRows()
    {
        Demo demo(*m_home);
        FrequencySettingsWindow w(demo.ctx, demo.points());
        QTableWidget *points = w.pointsTable();
        QCOMPARE(points->rowCount(), 2);
        // The pump's value comes from its own 1480 rpm tachometer reading.
        QCOMPARE(cell(points, 1, FrequencySettingsWindow::Rpm), QStringLiteral("1480"));
        // The motor has spectra of V and envelope spectra, no bearing reading.
        QVERIFY(w.tabs()->isTabVisible(1));
        // Tabs 1 and 3 carry the motor's spectrum lists; tab 4 is the bearing tab.
        QVERIFY(w.tabs()->isTabVisible(3));
        QVERIFY(!w.tabs()->isTabVisible(4));
        // A point never set up here starts from its own tachometer value and linked bearing.
        QCOMPARE(cell(points, 0, FrequencySettingsWindow::Rpm), QStringLiteral("1485"));
        QCOMPARE(cell(points, 0, FrequencySettingsWindow::BearingName), QStringLiteral("6205 motor DE"));
        QCOMPARE(w.listTable(1)->rowCount(), 1);
        // Only list 1 has a rotation row at the start.
        QCOMPARE(cell(w.listTable(1), 0, FrequencySettingsWindow::Frequency), QStringLiteral("24.75"));

        edit(points, 0, FrequencySettingsWindow::Rpm, QStringLiteral("1000"));
        // 1000 / 60 = 16.6667, shown with three decimals as 16.667.
        QCOMPARE(cell(points, 0, FrequencySettingsWindow::RotationHz), QStringLiteral("16.667"));
        // After a manual rpm edit, every one of lists 0 to 3 holds exactly one row, labelled
        // "rotating".
        for (int list = 0; list < 4; ++list) {
            QCOMPARE(w.listTable(list)->rowCount(), 1);
            QCOMPARE(cell(w.listTable(list), 0, FrequencySettingsWindow::Frequency), QStringLiteral("16.667"));
            QCOMPARE(cell(w.listTable(list), 0, FrequencySettingsWindow::Description), QStringLiteral("rotating"));
        }
        edit(points, 0, FrequencySettingsWindow::RotationHz, QStringLiteral("20"));
        // 20 Hz × 60 = 1200 rpm.
        QCOMPARE(cell(points, 0, FrequencySettingsWindow::Rpm), QStringLiteral("1200"));
        edit(points, 0, FrequencySettingsWindow::RotationHz, QStringLiteral("16.667"));
        // The rounded 16.667 Hz goes back as 16.667 × 60 = 1000.02 rpm, not the 1000 typed
        // earlier.
        QCOMPARE(cell(points, 0, FrequencySettingsWindow::Rpm), QStringLiteral("1000.02"));
        // A rotation of 0 Hz removes the rotation row from all four lists rather than keeping a 0
        // Hz row.
        edit(points, 0, FrequencySettingsWindow::RotationHz, QStringLiteral("0"));
        for (int list = 0; list < 4; ++list)
            QCOMPARE(w.listTable(list)->rowCount(), 0);
        QVERIFY(w.isModified());

        // The pump shows its bearing tab only.
        points->setCurrentCell(1, 0);
        // Selecting the pump row switches the visible tabs and moves the current tab to the
        // bearing tab, 4.
        QVERIFY(w.tabs()->isTabVisible(4));
        QVERIFY(!w.tabs()->isTabVisible(1));
        QCOMPARE(w.tabs()->currentIndex(), 4);
    }

    // An rpm of 0 first removes the rotation row, so list 1 starts empty. addRow and fillColumn
    // act on the list of the current tab, here tab 1.
    void editingRulesFrequencyGuardAndColumnFill()
    {
        Demo demo(*m_home);
        FrequencySettingsWindow w(demo.ctx, demo.points());
        edit(w.pointsTable(), 0, FrequencySettingsWindow::Rpm, QStringLiteral("0")); // no rotation row
        w.tabs()->setCurrentIndex(1);
        QTableWidget *t = w.listTable(1);
        QCOMPARE(t->rowCount(), 0);
        // A new row has no frequency yet, so the save below refuses it.
        w.addRow();
        QCOMPARE(t->rowCount(), 1);
        // A row without frequency cannot be stored.
        QString seen;
        UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
        QVERIFY(!w.save());
        // The refused save also puts the current cell on the empty Frequency cell of the offending
        // row.
        QCOMPARE(seen, QStringLiteral("Frequency value must be defined!"));
        QCOMPARE(t->currentRow(), 0);
        QCOMPARE(t->currentColumn(), int(FrequencySettingsWindow::Frequency));

        edit(t, 0, FrequencySettingsWindow::Active, QStringLiteral("no"));
        edit(t, 0, FrequencySettingsWindow::Frequency, QStringLiteral("50"));
        // Typing a frequency sets Active back to "yes" even though it was set to "no" just before.
        QCOMPARE(cell(t, 0, FrequencySettingsWindow::Active), QStringLiteral("yes")); // typing a frequency switches on
        edit(t, 0, FrequencySettingsWindow::Harmonics, QStringLiteral("1"));
        // A harmonics count of 1 is shown as "none"; a sidebands count of 1 stays "1".
        QCOMPARE(cell(t, 0, FrequencySettingsWindow::Harmonics), QStringLiteral("none"));
        edit(t, 0, FrequencySettingsWindow::Sidebands, QStringLiteral("1"));
        QCOMPARE(cell(t, 0, FrequencySettingsWindow::Sidebands), QStringLiteral("1"));
        w.addRow();
        edit(t, 1, FrequencySettingsWindow::Frequency, QStringLiteral("75.5"));
        // Fills the column in every row of the current list, here rows 0 and 1.
        w.fillColumn(FrequencySettingsWindow::Harmonics, QStringLiteral("3"));
        QCOMPARE(cell(t, 0, FrequencySettingsWindow::Harmonics), QStringLiteral("3"));
        QCOMPARE(cell(t, 1, FrequencySettingsWindow::Harmonics), QStringLiteral("3"));

        // Deleting asks; No keeps the row.
        t->setCurrentCell(1, 0);
        // The answer texts carry the "&" mnemonic, as the buttons are labelled. "No" leaves both
        // rows in place.
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        w.deleteRow();
        QVERIFY(seen.startsWith(QStringLiteral("Delete the row")));
        QCOMPARE(t->rowCount(), 2);
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        w.deleteRow();
        QCOMPARE(t->rowCount(), 1);
    }

    // The first window lives in its own block, so it is destroyed before the stored settings are
    // gathered again.
    void bearingRowsSaveAndReloadAndTheCloseQuestion()
    {
        Demo demo(*m_home);
        {
            FrequencySettingsWindow w(demo.ctx, demo.points());
            // Inserting on the pump, which has no linked bearing, says what is missing.
            QString seen;
            w.pointsTable()->setCurrentCell(1, 0);
            UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
            // The pump has no linked bearing, so inserting rows only reports what is missing.
            w.insertBearingRows(true);
            QVERIFY(seen.contains(QStringLiteral("no bearing type")));
            w.pointsTable()->setCurrentCell(0, 0);
            edit(w.pointsTable(), 0, FrequencySettingsWindow::Rpm, QStringLiteral("1500"));
            w.tabs()->setCurrentIndex(1);
            // The linear-mask list picks the demo's bearing.
            onNext<LinearMaskList>(this, [](LinearMaskList *list) {
                list->table()->setCurrentCell(0, 0);
                list->accept();
            });
            w.chooseBearing();
            QVERIFY(!cell(w.pointsTable(), 0, FrequencySettingsWindow::BearingName).isEmpty());
            // With false, bearing rows are added to list 1 only; list 0 keeps its single rotation
            // row.
            w.insertBearingRows(false);
            QVERIFY(w.listTable(1)->rowCount() > 1);
            QCOMPARE(w.listTable(0)->rowCount(), 1); // the other lists keep their rows
            // The count after adding is the bearing rows plus the rotation row.
            const int rows = w.listTable(1)->rowCount();
            // Replacing existing bearing rows asks first.
            UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
            // With true and bearing rows already present, the window asks first; "No" leaves list
            // 0 unchanged.
            w.insertBearingRows(true);
            QCOMPARE(w.listTable(0)->rowCount(), 1);
            UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
            w.insertBearingRows(true);
            // "Yes" writes the bearing rows into list 0 as well, so list 0 ends with list 1's
            // count.
            QCOMPARE(w.listTable(0)->rowCount(), rows);

            // Closing asks: Cancel keeps the window and the changes; Yes saves.
            w.show();
            // Closing a modified window asks; "Cancel" keeps it open and keeps the unsaved
            // changes.
            UiTest::answerNextMessageBox(this, QStringLiteral("Cancel"), &seen);
            w.reject();
            QCOMPARE(seen, QStringLiteral("Do you want to save changes before close!"));
            QVERIFY(w.isVisible());
            QVERIFY(w.isModified());
            // "Yes" saves, hides the window and clears the modified flag.
            UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
            w.reject();
            QVERIFY(!w.isVisible());
            QVERIFY(!w.isModified());
        }
        // Read again as after a restart.
        const FrequencyPointList again = demo.points();
        const FrequencySettings &s = again.points[0].settings;
        // The saved values come back: 1500 rpm, the chosen bearing and equal bearing lists in 0
        // and 1.
        QCOMPARE(s.rpm, 1500.0);
        QVERIFY(s.bearingId != 0);
        QCOMPARE(int(s.lists[1].size()), int(s.lists[0].size()));
        QVERIFY(s.hasBearingRows(1));
        QVERIFY(!again.points[0].bearingName.isEmpty());

        // No closes without saving.
        FrequencySettingsWindow w(demo.ctx, demo.points());
        // The window is shown so that the visibility check after reject means something.
        w.show();
        // Ticking the print box makes the window modified, so closing asks again.
        w.printBox()->setChecked(true);
        QString seen;
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        w.reject();
        QVERIFY(!w.isVisible());
        // After "No" nothing is written, so the stored printBearing is still false.
        QVERIFY(!demo.points().points[0].settings.printBearing);
    }

    // A bearing that no longer exists clears the name and keeps the rows; a record cut
    // short shows the rows that are complete.
    void missingBearingAndShortRecord()
    {
        Demo demo(*m_home);
        FrequencySettings s;
        s.rpm = 600;
        // No bearing with id 9999 exists in the demo data.
        s.bearingId = 9999;
        FrequencyRow bearingRow;
        bearingRow.description = QStringLiteral("gone bearing");
        bearingRow.frequency = 35;
        bearingRow.origin = FrequencyRow::Bearing;
        bearingRow.coefficient = 3.5;
        // Two copies of the same row, so a cut-off record can keep one and lose the other.
        s.lists[1] << bearingRow << bearingRow;
        ReportNodeData::copyReportNodeData(demo.module, {QStringLiteral("rptfreq"), NodeLevel::Point, 1,
                                                         s.encode().left(FrequencySettings::HeaderSize + 100)});
        const FrequencyPointList points = demo.points();
        // A cut-off record is flagged incomplete, and a missing bearing leaves the name empty.
        QVERIFY(points.points[0].incomplete);
        QVERIFY(points.points[0].bearingName.isEmpty());
        FrequencySettingsWindow w(demo.ctx, points);
        QCOMPARE(cell(w.pointsTable(), 0, FrequencySettingsWindow::BearingName), QString());
        // The expected count means the 100 bytes hold the first row completely but not the second.
        // The rotation row comes from 600 rpm (10 Hz).
        QCOMPARE(w.listTable(1)->rowCount(), 2); // one bearing row and the rotation row
        QCOMPARE(cell(w.listTable(1), 0, FrequencySettingsWindow::Description), QStringLiteral("gone bearing"));
    }

    void printShowsTheSummaryReport()
    {
        Demo demo(*m_home);
        FrequencySettingsWindow w(demo.ctx, demo.points());
        // An rpm edit first, so the summary has values to print.
        edit(w.pointsTable(), 0, FrequencySettingsWindow::Rpm, QStringLiteral("1485"));
        bool shown = false;
        // shown is captured by reference; the check right after printReport relies on the preview
        // being found and closed while printReport is still running.
        onNext<ReportPreview>(this, [&shown](ReportPreview *p) {
            shown = p->windowTitle().contains(QStringLiteral("Summary report"));
            p->close();
        });
        w.printReport();
        QVERIFY(shown);
    }

private:
    // Created in init and destroyed in cleanup, once for each case.
    std::unique_ptr<WindowTestHome> m_home;
};

// QTEST_MAIN creates the application object and runs every private slot as a case. The moc include
// is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(FrequencySettingsWindowTest)
#include "FrequencySettingsWindowTest.moc"

/*
 * Qt Test UI tests of ExportWindow run against a demo database in an isolated home folder. Each
 * test first stores remembered options in the settings. It then starts the export through the main
 * window's command or ExportWindow::exportMeasurements, while a UiTest::onDialog timer finds the
 * window and answers or rejects it. A replacement file opener records the paths it is given
 * instead of launching a program; init installs it before each test and cleanup removes it. The
 * checks cover when the window appears at all, which options are used and remembered after OK or
 * Cancel, and the messages for templates only, no program for xlsx, and a folder that cannot be
 * written.
 */
#include "app/MainWindow.h"
#include "base/HomeFolder.h"
#include "base/Language.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "base/ui/ErrorReport.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "export/ui/ExportWindow.h"
#include "reports/ui/DataFormatFrame.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"
#include "support/XlsxReader.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

// Ends with '/', so paths below the route are simply appended to it.
const QString kRoute = QStringLiteral("North plant/Pump house/Daily route/");

// The same settings store the export window reads its remembered state from.
QSettings windowState() { return QSettings(QStringLiteral("Talvir"), QStringLiteral("Orvanta")); }

// Rows of column B from row 6 down to the first empty one.
int dataRows(const QString &workbook)
{
    const auto cells = XlsxReader(workbook).cells(0);
    int n = 0;
    while (cells.contains(QStringLiteral("B%1").arg(6 + n)))
        ++n;
    return n;
}

} // namespace

class ExportWindowTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<WindowTestHome> m_home;
    // Paths handed to the file opener, in order.
    QStringList m_opened;
    QString m_out;

    // Writes the format options, per-point choice and folder under the window's settings key, so
    // the export starts from them.
    void remember(const ReportOptions &format, bool perPoint, const QString &folder)
    {
        QVERIFY(writeReportOptions(QStringLiteral("frmExcelExport"), format));
        QSettings s = windowState();
        s.setValue(QStringLiteral("frmExcelExport/DifferentBooks"), perPoint);
        s.setValue(QStringLiteral("frmExcelExport/Folder"), folder);
    }

    // Exports the nodes (paths below the route) of the demo database as the command does.
    void exportPaths(const QStringList &paths)
    {
        TdmData module;
        module.setDataFolder(m_home->file(QStringLiteral("Data")));
        QVERIFY(module.openTablesChecked());
        TreeContext ctx(module);
        QVector<NodeRef> nodes;
        for (const QString &p : paths) {
            // Each path must match exactly one node below the route.
            const QVector<NodeRef> found = TreeNodes(ctx).findByPath(kRoute + p);
            QCOMPARE(found.size(), 1);
            nodes << found.first();
        }
        NullProgress progress;
        QWidget parent;
        ExportWindow::exportMeasurements(&parent, ctx, nodes, progress);
    }

    QStringList workbooks(const QString &folder) const
    {
        // Only .xlsx files, sorted by name, so CSV or other files do not count.
        return QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<WindowTestHome>(WindowTestHome::IsolatedQtSettings | WindowTestHome::DemoDatabase);
        QVERIFY(m_home->demoMade());
        m_out = m_home->file(QStringLiteral("out"));
        m_opened.clear();
        // Returning true tells the export the file was opened.
        ExportWindow::setFileOpener([this](const QString &path) {
            m_opened << path;
            return true;
        });
    }
    void cleanup()
    {
        // Puts the default opener back so later tests do not use this test's lambda.
        ExportWindow::setFileOpener({});
        // Removes the home folder and settings created in init.
        m_home.reset();
    }

    // Without an FFT spectrum the export runs at once with what was remembered, the filter
    // included, and the options stay remembered; the main window's command starts it.
    void exportsAtOnceWithoutFftSpectra()
    {
        ReportOptions format;
        format.InDecibels = true;
        format.DecibelFilter = true;
        // FilterUnit 2 and value 3 must survive the export unchanged; this is checked after the
        // workbook is written.
        format.FilterUnit = 2;
        format.FilterValue = 3;
        remember(format, true, m_out);
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        QTreeView *tree = form.tree(DatabaseRole::Working);
        tree->expandAll();
        QModelIndex point;
        // The route is the first child of the first child of the first top-level item; its rows
        // are searched for the point by name.
        for (int r = 0; r < model->rowCount(model->index(0, 0, model->index(0, 0, model->index(0, 0)))); ++r) {
            const QModelIndex route = model->index(0, 0, model->index(0, 0, model->index(0, 0)));
            if (model->data(model->index(r, 0, route)).toString() == QLatin1String("Pump 1 bearing"))
                point = model->index(r, 0, route);
        }
        QVERIFY(point.isValid());
        tree->setCurrentIndex(point);
        // Selecting the point alone does not enable the command; the states are updated from the
        // new selection.
        form.updateCommandStates();
        QAction *command = form.action(QStringLiteral("acExcel"));
        QVERIFY(command->isEnabled());
        bool windowShown = false;
        QTimer poll;
        // Should the window appear, it is flagged and rejected, so the test fails instead of
        // waiting.
        UiTest::onDialog<ExportWindow>(poll, this, [&windowShown](ExportWindow *w) {
            windowShown = true;
            w->reject();
        });
        command->trigger();
        poll.stop();
        QVERIFY(!windowShown);
        const QString book =
            QDir(m_out).filePath(QStringLiteral("North plant_Pump house_Daily route_Pump 1 bearing.xlsx"));
        QCOMPARE(m_opened, QStringList {book});
        // One sheet per exported measurement at that point, numbered 1 to 4.
        QCOMPARE(XlsxReader(book).sheetNames, (QStringList {"1", "2", "3", "4"}));
        const ReportOptions after = readReportOptions(QStringLiteral("frmExcelExport"));
        QVERIFY(after.InDecibels && after.DecibelFilter);
        QCOMPARE(after.FilterUnit, 2);
        QCOMPARE(after.FilterValue, 3.0);

        // The remembered "in decibels" applies: a 1/3-octave band of a few mm/s shows in dB.
        m_opened.clear();
        exportPaths({QStringLiteral("Motor DE horizontal/1/3 octave V")});
        QCOMPARE(m_opened.size(), 1);
        // C6 is the first band value; a level of a few mm/s only exceeds 20 when shown in
        // decibels.
        const double band = XlsxReader(m_opened.first()).cells(0).value(QStringLiteral("C6")).text.toDouble();
        QVERIFY2(band > 20, qPrintable(QString::number(band)));
    }

    // With an FFT spectrum the window shows the remembered options; OK exports with the
    // options as changed there, and they are remembered.
    void fftSpectraShowTheWindow()
    {
        ReportOptions format;
        format.DecibelFilter = true;
        format.FilterUnit = 0;
        format.FilterValue = 3;
        // false selects a single workbook; the window later switches it to one workbook per point.
        remember(format, false, m_out);
        const QString chosen = m_home->file(QStringLiteral("chosen"));
        // a-file is a plain file, so a folder below it cannot be created.
        m_home->write(QStringLiteral("a-file"), "x");
        QString refused;
        QTimer poll;
        int shown = 0;
        // The guard keeps a second timer tick from re-entering the callback while the message box
        // runs its event loop.
        bool busy = false; // the poll goes on inside the error box's event loop
        UiTest::onDialog<ExportWindow>(poll, this, [&](ExportWindow *w) {
            if (busy)
                return;
            busy = true;
            // The first showing checks the remembered values and submits a folder that cannot be
            // written. The error box is answered with OK and its text saved in refused, and the
            // window stays open for a second showing, which uses the chosen folder.
            if (++shown == 1) {
                QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("cbFilter"))->isChecked());
                QCOMPARE(w->findChild<QDoubleSpinBox *>(QStringLiteral("seFilterValue"))->value(), 3.0);
                QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("edFolder"))->text(), m_out);
                w->findChild<QCheckBox *>(QStringLiteral("cbDifferentBooks"))->setChecked(true);
                // A folder that cannot be written keeps the window open with the reason.
                w->findChild<QLineEdit *>(QStringLiteral("edFolder"))->setText(m_home->file("a-file/sub"));
                UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &refused);
            } else {
                w->findChild<QLineEdit *>(QStringLiteral("edFolder"))->setText(chosen);
            }
            w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            busy = false;
        });
        // The FFT phase array makes the window appear; with one workbook per point, the two paths
        // give two workbooks.
        exportPaths({QStringLiteral("Motor DE horizontal/FFT phase array"), QStringLiteral("Pump 1 bearing")});
        poll.stop();
        QVERIFY2(refused.contains(QStringLiteral("a-file/sub")), qPrintable(refused));
        QCOMPARE(shown, 2);
        QCOMPARE(workbooks(chosen), (QStringList {"North plant_Pump house_Daily route_Motor DE horizontal.xlsx",
                                                  "North plant_Pump house_Daily route_Pump 1 bearing.xlsx"}));
        QCOMPARE(m_opened.size(), 2);
        const int rows = dataRows(QDir(chosen).filePath(workbooks(chosen).first()));
        // The level filter keeps only the lines near the maximum, so the spectrum has fewer than
        // 100 rows.
        QVERIFY2(rows > 0 && rows < 100, qPrintable(QString::number(rows)));
        QVERIFY(windowState().value(QStringLiteral("frmExcelExport/DifferentBooks")).toBool());
        QCOMPARE(windowState().value(QStringLiteral("frmExcelExport/Folder")).toString(), chosen);
        // The remembered folder was replaced in the window, so nothing was written there.
        QVERIFY(workbooks(m_out).isEmpty());
    }

    // Cancel writes nothing but keeps what was chosen in the window.
    void cancelWritesNothing()
    {
        remember(ReportOptions(), false, m_out);
        QTimer poll;
        UiTest::onDialog<ExportWindow>(poll, this, [](ExportWindow *w) {
            w->findChild<QCheckBox *>(QStringLiteral("cbInDecibels"))->setChecked(true);
            w->reject();
        });
        exportPaths({QStringLiteral("Motor DE horizontal")});
        poll.stop();
        // The output folder may not even have been created.
        QVERIFY(!QDir(m_out).exists() || workbooks(m_out).isEmpty());
        QVERIFY(m_opened.isEmpty());
        // The decibel choice made in the window is remembered although the window was rejected.
        QVERIFY(readReportOptions(QStringLiteral("frmExcelExport")).InDecibels);
    }

    // Templates only: nothing to write, and the user is told. No program for .xlsx: the
    // message says where the files are. A folder that cannot be written: an error.
    void messagesForNothingNoProgramAndBadFolder()
    {
        remember(ReportOptions(), true, m_out);
        QString seen;
        // The answer is set up before the export because the message box appears during it.
        UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
        exportPaths({QStringLiteral("Motor DE horizontal/FFT template")});
        QVERIFY2(seen.contains(QStringLiteral("no measurement to export")), qPrintable(seen));
        QVERIFY(workbooks(m_out).isEmpty());

        // The opener reports failure, so the message must name the folder the files are in.
        ExportWindow::setFileOpener([](const QString &) { return false; });
        seen.clear();
        UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
        exportPaths({QStringLiteral("Pump 1 bearing")});
        QVERIFY2(seen.contains(m_out) && seen.contains(QStringLiteral("No program")), qPrintable(seen));
        // The workbook is written even though it could not be opened.
        QCOMPARE(workbooks(m_out).size(), 1);

        m_home->write(QStringLiteral("a-file"), "x");
        remember(ReportOptions(), true, m_home->file(QStringLiteral("a-file/sub")));
        // With the box hidden, the error is only logged; the log is then searched for the folder.
        ErrorReport::setBoxShown(false);
        exportPaths({QStringLiteral("Pump 1 bearing")});
        ErrorReport::setBoxShown(true);
        QVERIFY(m_home->read(QStringLiteral("Orvanta.log")).contains("a-file/sub"));
    }
};

// Creates the application object and runs every private slot of the test class in turn.
QTEST_MAIN(ExportWindowTest)
#include "ExportWindowTest.moc"

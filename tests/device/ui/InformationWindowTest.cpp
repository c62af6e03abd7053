// "Information" from the main window: the serial analyser's simulator shows its serial
// number and memory on the "512K" page; with no instrument every page says it was not
// detected; the selection page counts the marked nodes.
#include "app/MainWindow.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "device/SimulatorFixture.h"
#include "device/ui/DeviceInfoWindow.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"

#include <QAction>
#include <QLabel>
#include <QStackedLayout>
#include <QTabWidget>
#include <QtTest>

// Each test gets a fresh demo home from init, writes the ini that chooses which ports are
// searched, opens the main window, and reads the Information window's labels from a handler that a
// polling timer runs.
class InformationWindowTest : public QObject
{
    Q_OBJECT
private:
    // Replaces Orvanta.ini in the home with a [Settings] section built from lines, using CRLF line
    // ends, then reloads the settings. Every test calls this before it builds the main window.
    void writeIni(const QString &lines)
    {
        m_home->write(QStringLiteral("Orvanta.ini"), (QStringLiteral("[Settings]\r\n") + lines).toUtf8());
        loadSettings();
    }
    // Runs the command and returns what the window's pages say.
    QMap<QString, QString> pagesShown(MainWindow &form, QString *active)
    {
        // Keys are tab titles. For each page the value is the first of these that applies: the
        // not-detected text if that label is visible on the page; otherwise the serial and memory
        // texts joined by '|'; otherwise the total size; otherwise an empty string.
        QMap<QString, QString> seen;
        QTimer poll;
        // The handler is set up on the timer before the action runs. It reads every page and then
        // accepts the window, which lets the trigger below return.
        UiTest::onDialog<DeviceInfoWindow>(poll, this, [&](DeviceInfoWindow *w) {
            QTabWidget *pages = w->pages();
            *active = pages->tabText(pages->currentIndex());
            for (int i = 0; i < pages->count(); ++i) {
                QWidget *page = pages->widget(i);
                auto *absent = page->findChild<QLabel *>(QStringLiteral("lblNotDetected"));
                // The check uses isVisibleTo(page) rather than isVisible. Tabs other than the
                // current one are hidden, so isVisible would report false for their labels.
                const bool covered = absent && absent->isVisibleTo(page);
                auto *serial = page->findChild<QLabel *>(QStringLiteral("lblSerial"));
                auto *records = page->findChild<QLabel *>(QStringLiteral("lblTotalSize"));
                seen.insert(pages->tabText(i),
                            covered  ? absent->text()
                            : serial ? serial->text() + QLatin1Char('|')
                                           + page->findChild<QLabel *>(QStringLiteral("lblMemorySize"))->text()
                            : records ? records->text()
                                      : QString());
            }
            w->accept();
        });
        form.action(QStringLiteral("acInformation"))->trigger();
        // The timer stops once the command has returned, so its handler cannot act on a later
        // window.
        poll.stop();
        return seen;
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<WindowTestHome>(WindowTestHome::DemoDatabase);
        QVERIFY(m_home->demoMade());
    }
    // The home is dropped after each test, so the next init starts from a new one.
    void cleanup() { m_home.reset(); }

    void serialAnalyserShowsItsFigures()
    {
        SimulatorFixture sim({QStringLiteral("--memory-kib"), QStringLiteral("128"), QStringLiteral("--serial"),
                              QStringLiteral("80215042")});
        // An empty device name means the simulator did not start, and the test stops here.
        QVERIFY(!sim.device().isEmpty());
        writeIni(
            QStringLiteral("UseCOMPorts=1\r\nUseUSBPorts=0\r\nUseFolders=0\r\nBaudRate=115200\r\nComPortDevices=%1\r\n")
                .arg(sim.device()));
        MainWindow form;
        form.show();
        // Three marked measurements: 384 bytes on the selection page.
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        // Takes the first child four levels down. fetchMore loads the point's children when the
        // model has not loaded them yet; without it rowCount could be below three.
        const QModelIndex point = model->index(0, 0, model->index(0, 0, model->index(0, 0, model->index(0, 0))));
        if (model->canFetchMore(point))
            model->fetchMore(point);
        QVERIFY(model->rowCount(point) >= 3);
        for (int r = 0; r < 3; ++r)
            model->mark(model->index(r, 0, point));
        QString active;
        const QMap<QString, QString> pages = pagesShown(form, &active);
        QCOMPARE(active, QStringLiteral("512K"));
        QVERIFY2(pages.value(QStringLiteral("512K")).startsWith(QStringLiteral("№ 080215042|")),
                 qPrintable(pages.value(QStringLiteral("512K"))));
        // The selection size is 3 × 128 = 384 bytes for three marked measurements, the same 128
        // bytes per record as 32 × 128 = 4096 in the subtree test.
        QCOMPARE(pages.value(QStringLiteral("Information")), QStringLiteral("384 bytes"));
        QCOMPARE(pages.value(QStringLiteral("KRN-401")), QStringLiteral("KRN-401 not detected"));
    }

    void noInstrumentMeansNotDetectedEverywhere()
    {
        writeIni(QStringLiteral("UseCOMPorts=0\r\nUseUSBPorts=0\r\nUseFolders=0\r\n"));
        MainWindow form;
        form.show();
        QString active;
        const QMap<QString, QString> pages = pagesShown(form, &active);
        // With nothing found, the window opens on the ZMR-VA 20 page.
        QCOMPARE(active, QStringLiteral("ZMR-VA 20"));
        QCOMPARE(pages.size(), 10);
        // The Information page is skipped because it shows selection counts, not a detection
        // result.
        for (auto it = pages.cbegin(); it != pages.cend(); ++it)
            if (it.key() != QLatin1String("Information"))
                QVERIFY2(it.value().contains(QStringLiteral("ot detected"), Qt::CaseInsensitive)
                             || it.value().contains(QStringLiteral("Not Detected")),
                         qPrintable(it.key() + QStringLiteral(": ") + it.value()));
    }

    // A marked route counts with what is below it: its points and their measurements.
    void selectionPageCountsTheMarkedSubtree()
    {
        writeIni(QStringLiteral("UseCOMPorts=0\r\nUseUSBPorts=0\r\nUseFolders=0\r\n"));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        // The route is looked up by level and number 1, and its name confirms it is the demo's
        // route.
        const QModelIndex route = model->find(NodeLevel::Route, 1);
        QCOMPARE(model->data(route).toString(), QStringLiteral("Daily route"));
        model->mark(route);
        QStringList counts;
        QTimer poll;
        UiTest::onDialog<DeviceInfoWindow>(poll, this, [&](DeviceInfoWindow *w) {
            for (const char *name : {"lblPaths", "lblPoints", "lblRecords", "lblTotalSize"})
                counts << w->findChild<QLabel *>(QLatin1String(name))->text();
            w->accept();
        });
        form.action(QStringLiteral("acInformation"))->trigger();
        poll.stop();
        // Expected labels in order: paths, points, records and total size.
        QCOMPARE(counts.join(QLatin1Char('|')), QStringLiteral("1|4|32|4096 bytes"));
    }

private:
    std::unique_ptr<WindowTestHome> m_home;
};

// QTEST_MAIN builds a main that runs each private slot as a test, with init before it and cleanup
// after it.
QTEST_MAIN(InformationWindowTest)
#include "InformationWindowTest.moc"

/*
 * Drives a real MainWindow through its menus, trees and dialogs, with a fresh WindowTestHome for
 * each test. The tests cover layout, language switching, saved window state, node commands, masks,
 * remarks, device reads and database creation. Modal dialogs and message boxes are answered by
 * QTimer polls or UiTest helpers that must be armed before the triggering call, because trigger()
 * and readInstrument() return only after the modal loop ends. Device reads use a SimulatorFixture
 * on the first serial port, or files written by InstrumentFixtures, with the port and folder
 * settings narrowing the chooser. cleanup sets language 2 back, so each test starts with English
 * texts.
 */
#include "InstrumentFixtures.h"
#include "app/BuildInfo.h"
#include "app/MainWindow.h"
#include "app/ReferencePage.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/SettingsDialog.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "base/ui/WaitWindow.h"
#include "db/TdmData.h"
#include "db/tree/LinearMask.h"
#include "db/tree/MaskStore.h"
#include "db/tree/NodeRemarks.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/ui/NameDialog.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "db/tree/ui/RemarksGrid.h"
#include "device/ReadState.h"
#include "device/SimulatorFixture.h"
#include "device/ui/DeviceChoiceDialog.h"
#include "meas/ui/SetupEditor.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"

#include "views/ui/Chart.h"
#include "views/ui/DataPanel.h"
#include "views/ui/MasksTab.h"
#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

// Takes the URLs the program asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Called by name through QDesktopServices::setUrlHandler with the QUrl, so it must stay a slot
    // with this signature.
    void open(const QUrl &url) { urls << url; }
};

class MainWindowTest : public QObject
{
    Q_OBJECT
private:
    // The read command looks for the serial analyser on port 1 only.
    static void useOnlyTheSerialAnalyser(const QString &device)
    {
        // Both the three transport switches and the kind mask are set, so the chooser offers the
        // serial analyser and nothing else.
        settings().UseCOMPorts = true;
        settings().UseUSBPorts = false;
        settings().UseFolders = false;
        settings().DeviceKindMask = deviceKindMaskFor(true, false, false);
        // The simulator's device path goes into the first port's slot.
        settings().ComPortDevices[0] = device;
    }

private Q_SLOTS:
    void init() { m_home = std::make_unique<WindowTestHome>(); }
    void cleanup()
    {
        Language::instance().setLanguage(2);
        m_home.reset();
    }

    void frameHasTreesPagesAndMenus()
    {
        MainWindow form;
        QCOMPARE(form.captionPanel(DatabaseRole::Working)->text(), QStringLiteral("Measurements"));
        QCOMPARE(form.captionPanel(DatabaseRole::Additional)->text(), QStringLiteral("Another measurements"));
        QCOMPARE(form.captionPanel(DatabaseRole::Device)->text(), QStringLiteral("Data in device (empty)"));
        // Eight data pages; tab 6 reads in English because cleanup of the previous test restored
        // language 2.
        QCOMPARE(form.dataPanel()->count(), 8);
        QCOMPARE(form.dataPanel()->tabText(6), QStringLiteral("Node resource"));
        QCOMPARE(form.action(QStringLiteral("acAdd"))->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
        QCOMPARE(form.action(QStringLiteral("acSetup"))->shortcut(), QKeySequence(Qt::Key_F9));
        QVERIFY(form.action(QStringLiteral("acExit"))->isEnabled());
        QVERIFY(form.windowTitle().startsWith(QStringLiteral("ZMR-LA GUI - ")));
        QVERIFY(form.minimumSize() == QSize(500, 415));
    }

    void firstStartFitsTheScreenAndHelpShowsTheBuildAndTheReference()
    {
        // A first start: no window placement saved.
        const OwnQtSettings qtSettings;
        MainWindow form;
        const QRect available = form.screen()->availableGeometry();
        // QSize times 4 then divided by 5 uses integers: an available area of 1920x1040 gives
        // 7680/5 by 4160/5, that is 1536x832.
        QCOMPARE(form.size(), available.size() * 4 / 5);
        QVERIFY(available.contains(form.geometry()));
        // The trees get a third of the width.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QList<int> sizes = form.findChild<QSplitter *>(QStringLiteral("splMain"))->sizes();
        // Left takes a third when 3·left ≈ left + right, within 30 px for the handle and rounding;
        // e.g. 400 and 800 give |1200 − 1200| = 0.
        QVERIFY2(qAbs(3 * sizes.value(0) - (sizes.value(0) + sizes.value(1))) < 30,
                 qPrintable(QStringLiteral("%1 %2").arg(sizes.value(0)).arg(sizes.value(1))));

        // About: the version and the date of this build.
        QStringList texts;
        QTimer poll;
        // The handler runs from the poll once the modal About dialog shows; it gathers every label
        // text before accepting.
        UiTest::onDialog<AboutDialog>(poll, this, [&texts](AboutDialog *d) {
            for (const QLabel *l : d->findChildren<QLabel *>())
                texts << l->text();
            d->accept();
        });
        form.action(QStringLiteral("acAbout"))->trigger();
        poll.stop();
        // BuildInfo::date must parse as dd.MM.yyyy with a plausible year, or the build's texts
        // below cannot be checked.
        const QDate built = QDate::fromString(QLatin1String(BuildInfo::date), QStringLiteral("dd.MM.yyyy"));
        QVERIFY2(built.isValid() && built.year() >= 2024, BuildInfo::date);
        QVERIFY2(texts.contains(QStringLiteral("Built %1").arg(QLatin1String(BuildInfo::date))),
                 qPrintable(texts.join(QLatin1Char('|'))));
        // The build number in the version line is the same build date rewritten as yyyyMMdd.
        QVERIFY2(
            texts.contains(QStringLiteral("Version %1 Build %2 DB Version 3.6")
                               .arg(QLatin1String(BuildInfo::version), built.toString(QStringLiteral("yyyyMMdd")))),
            qPrintable(texts.join(QLatin1Char('|'))));

        // Reference opens the README, not About.
        UrlCatcher catcher;
        // File URLs go to the catcher instead of the desktop; the scope guard removes the handler
        // even when a check returns early.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
        bool aboutShown = false;
        // Armed so that a wrongly opened About box is both recorded and closed, rather than
        // blocking the test.
        UiTest::onDialog<AboutDialog>(poll, this, [&aboutShown](AboutDialog *d) {
            aboutShown = true;
            d->accept();
        });
        form.action(QStringLiteral("acReference"))->trigger();
        poll.stop();
        QVERIFY(!aboutShown);
        QVERIFY(!ReferencePage::find().isEmpty());
        // Exactly one URL must be opened, and it must be the file ReferencePage::find returns.
        QCOMPARE(catcher.urls, QList<QUrl> {QUrl::fromLocalFile(ReferencePage::find())});
        QVERIFY(catcher.urls.first().toLocalFile().endsWith(QStringLiteral("README.md")));
    }

    // "Previous values" of the probe sensitivity live with the window's saved state: a new
    // start offers what the last one used; values no box accepts are dropped.
    void probeSensitivitiesOutliveTheRun()
    {
        // Keeps the window's QSettings apart from the user's real ones for this test.
        const OwnQtSettings qtSettings;
        {
            MainWindow form;
            // The first window saves the list as it is destroyed at the end of this block; the
            // second block reads it back.
            form.dataSide()->setupEditor()->setSensitivityHistory({12.5, 4, 100});
        }
        {
            MainWindow form;
            QCOMPARE(form.dataSide()->setupEditor()->sensitivityHistory(), (QList<double> {12.5, 4, 100}));
        }
        QSettings s(QStringLiteral("Talvir"), QStringLiteral("Orvanta"));
        const QStringList saved = s.allKeys().filter(QStringLiteral("MainForm/sensitivities"));
        // Exactly one saved key holds the list, so overwriting it below reaches the window.
        QCOMPARE(saved.size(), 1);
        // Of these five strings only 7 and 0.5 survive: -1, x and 25000 are dropped because no box
        // accepts them.
        s.setValue(saved.first(), QStringList {QStringLiteral("7"), QStringLiteral("-1"), QStringLiteral("x"),
                                               QStringLiteral("25000"), QStringLiteral("0.5")});
        // Synced so the next window's constructor reads the edited list rather than a cached one.
        s.sync();
        MainWindow form;
        QCOMPARE(form.dataSide()->setupEditor()->sensitivityHistory(), (QList<double> {7, 0.5}));
    }

    // The window's state is written at exit only when it changed: no rewrite and sync of
    // the settings file by every start and close.
    void unchangedWindowStateLeavesTheFileAlone()
    {
        const OwnQtSettings qtSettings;
        {
            MainWindow form;
        }
        const QString file = QSettings(QStringLiteral("Talvir"), QStringLiteral("Orvanta")).fileName();
        // A time one day back, so any rewrite at exit moves the modification time visibly later.
        const QDateTime old = QDateTime::currentDateTime().addDays(-1);
        const auto modified = [&file] { return QFileInfo(file).fileTime(QFileDevice::FileModificationTime); };
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The file is backdated after a first window has created it.
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        {
            MainWindow form;
        }
        // Compared in whole seconds, since file systems may keep modification times coarser than
        // QDateTime.
        QCOMPARE(modified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
        {
            MainWindow form;
            // A changed history must make the next exit rewrite the file, and the window after it
            // must read the new value.
            form.dataSide()->setupEditor()->setSensitivityHistory({3});
        }
        QVERIFY(modified() > old);
        MainWindow form;
        QCOMPARE(form.dataSide()->setupEditor()->sensitivityHistory(), QList<double> {3});
    }

    void languageSwitchRetranslatesAndStores()
    {
        MainWindow form;
        form.show();
        const QString englishList = form.menuBar()->actions().first()->text();
        QCOMPARE(englishList, QStringLiteral("&List"));
        form.action(QStringLiteral("acLangRussian"))->trigger();
        // Triggering the Russian action sets language 1 at once; the menu and the tree captions
        // are retranslated without a restart.
        QCOMPARE(Language::instance().active(), 1);
        QCOMPARE(form.menuBar()->actions().first()->text(), QStringLiteral("С&писок"));
        QCOMPARE(form.captionPanel(DatabaseRole::Working)->text(), QStringLiteral("Измерения"));
        QVERIFY(form.action(QStringLiteral("acLangRussian"))->isChecked());
        // The choice is written to Orvanta.ini straight away, under ActiveLanguage in [Settings].
        QCOMPARE(IniFile(m_home->file(QStringLiteral("Orvanta.ini")))
                     .readInt(QStringLiteral("Settings"), QStringLiteral("ActiveLanguage"), 0),
                 1);
        form.action(QStringLiteral("acLangEnglish"))->trigger();
        QCOMPARE(form.menuBar()->actions().first()->text(), englishList);
        QCOMPARE(IniFile(m_home->file(QStringLiteral("Orvanta.ini")))
                     .readInt(QStringLiteral("Settings"), QStringLiteral("ActiveLanguage"), 0),
                 2);
    }

    void closeAsksAndNoKeepsWindowOpen()
    {
        MainWindow form;
        form.show();
        QString seen;
        // Armed before close(), because the question box runs modally inside close().
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        // Answering No makes close() return false and leaves the window visible.
        QVERIFY(!form.close());
        QCOMPARE(seen, QStringLiteral("Exit the program?"));
        QVERIFY(form.isVisible());
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        QVERIFY(form.close());
    }

    void firstStartIsRecordedAndSectionsRewritten()
    {
        // A language value of 7 and a line without '=' exercise how unusable entries are handled.
        m_home->write(QStringLiteral("Orvanta.ini"), "[Settings]\r\nActiveLanguage=7\r\ngarbage\r\n");
        // Reloaded so the window is built from the ini file just written.
        loadSettings();
        {
            MainWindow form;
        }
        const IniFile ini(m_home->file(QStringLiteral("Orvanta.ini")));
        // Building and destroying the window records the first start as done, stores language 2
        // and rewrites [Settings] with its full key set.
        QCOMPARE(ini.readInt(QStringLiteral("Settings"), QStringLiteral("IsFirstStart"), -1), 0);
        QCOMPARE(ini.readInt(QStringLiteral("Settings"), QStringLiteral("ActiveLanguage"), -1), 2);
        QVERIFY(ini.keys(QStringLiteral("Settings")).contains(QStringLiteral("ThreePointAverage")));
    }

    void stopCancelsThroughTheMainWindow()
    {
        WaitWindow wait;
        MainWindow form;
        // Both flags are set so that the Stop click must clear them through the window's progress
        // reporter.
        form.setDeviceBusy(true);
        form.setCollecting(true);
        ProgressReporter &progress = form.progress();
        wait.showWait(QStringLiteral("Forming data []..."), 10, WaitWindow::StopButton | WaitWindow::ProgressBar);
        progress.setText(QStringLiteral("Reading"));
        QCOMPARE(wait.text(), QStringLiteral("Reading"));
        // Stop on the wait window reaches the reporter the window hands out, which cancels and
        // drops both flags.
        QTest::mouseClick(wait.stopButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(progress.isCancelled());
        QVERIFY(!form.deviceBusy());
        QVERIFY(!form.collecting());
        wait.hideWait();
        // With the wait window hidden, progress texts go to the status bar instead.
        progress.setText(QStringLiteral("to the status bar"));
        QCOMPARE(form.statusText(), QStringLiteral("to the status bar"));
    }

    void marksByClickAndInsertUpdateTheCount()
    {
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        model->clear();
        NodeTreeModel::NodeInfo n;
        n.level = 0;
        n.id = 1;
        n.name = QStringLiteral("Plant");
        // A plant at level 0 with three level-1 children W1 to W3, ids 1 to 3; find takes level
        // and id.
        const QModelIndex plant = model->append({}, n);
        n.level = 1;
        for (int i = 1; i <= 3; ++i) {
            n.id = i;
            n.name = QStringLiteral("W%1").arg(i);
            model->append(plant, n);
        }
        QTreeView *tree = form.tree(DatabaseRole::Working);
        tree->expandAll();
        const QModelIndex w1 = model->find(1, 1);
        // Ctrl+click marks the clicked node and updates the count label.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, tree->visualRect(w1).center());
        QVERIFY(model->isMarked(w1));
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("stMarked"))->text(), QStringLiteral("Nodes selected:1"));
        // Insert toggles the selected node and moves to the next one of its level.
        tree->setCurrentIndex(model->find(1, 2));
        // The Insert command marks the selected W2 and moves the selection to W3, the next node of
        // the same level.
        form.action(QStringLiteral("acSelect"))->trigger();
        QVERIFY(model->isMarked(model->find(1, 2)));
        QCOMPARE(tree->currentIndex(), model->find(1, 3));
        // Shift+click toggles the range from the anchor.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(w1).center());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          tree->visualRect(model->find(1, 3)).center());
        QVERIFY(!model->isMarked(w1));
        QVERIFY(model->isMarked(model->find(1, 3)));
        form.action(QStringLiteral("acUnselectAll"))->trigger();
        // With no marks left, the count label is empty rather than showing zero.
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("stMarked"))->text(), QString());
    }

    void treeLayoutFollowsTheButtons()
    {
        MainWindow form;
        form.resize(1000, 800);
        form.show();
        form.action(QStringLiteral("acShowAnother"))->setChecked(true);
        form.action(QStringLiteral("acLayoutT"))->setChecked(true);
        // Laid out explicitly so the heights below reflect both checked buttons.
        form.layoutTreePanels();
        const int h0 = form.tree(DatabaseRole::Working)->parentWidget()->height();
        const int h2 = form.tree(DatabaseRole::Additional)->parentWidget()->height();
        const int h3 = form.tree(DatabaseRole::Device)->parentWidget()->height();
        // a = m = 1: each frame gets a third.
        QVERIFY2(qAbs(h0 - h2) <= 12 && qAbs(h2 - h3) <= 12,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(h0).arg(h2).arg(h3)));
        form.action(QStringLiteral("acShowAnother"))->setChecked(false);
        form.action(QStringLiteral("acLayoutT"))->setChecked(false);
        // Unchecking the two buttons is enough to collapse the additional frame; the device tree
        // also loses focus.
        QVERIFY(form.tree(DatabaseRole::Additional)->parentWidget()->height() <= 12);
        QVERIFY(form.tree(DatabaseRole::Device)->focusPolicy() == Qt::NoFocus);
    }

    void treeLoadsTheWorkingDatabase()
    {
        // A database with a small plant and measurements of every type.
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        QVERIFY2(model->nodeCount() > 10, qPrintable(QString::number(model->nodeCount())));
        const QModelIndex plant = model->index(0, 0);
        QCOMPARE(model->level(plant), 0);
        QVERIFY(!model->isPlaceholder(plant));
        // The data folder is reported with a trailing slash.
        QCOMPARE(form.dataFolder(), m_home->file(QStringLiteral("Data/")));
        // The device tree was rebuilt empty: one placeholder root.
        NodeTreeModel *device = form.treeModel(DatabaseRole::Device);
        // The device tree holds one placeholder root when nothing has been read.
        QCOMPARE(device->rowCount(), 1);
        QVERIFY(device->isPlaceholder(device->index(0, 0)));
    }

    void nodeCommandsChangeDatabaseAndTree()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        QTreeView *tree = form.tree(DatabaseRole::Working);
        const int plants = model->rowCount();
        tree->setCurrentIndex(model->index(0, 0));
        // Add: the name dialog answers "Plant B".
        QTimer::singleShot(0, this, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<NameDialog *>(w)) {
                    d->edit()->setText(QStringLiteral("Plant B"));
                    d->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
                }
        });
        form.action(QStringLiteral("acAdd"))->trigger();
        QCOMPARE(model->rowCount(), plants + 1);
        const QModelIndex added = tree->currentIndex();
        QCOMPARE(model->data(added).toString(), QStringLiteral("Plant B"));
        // A new plant is shown with a placeholder child, so it can be expanded.
        QVERIFY(model->isPlaceholder(model->index(0, 0, added)));

        // Copy the first workshop onto itself: the same name exists, answer No: numbered.
        const QModelIndex workshop = model->index(0, 0, model->index(0, 0));
        const QString workshopName = model->data(workshop).toString();
        tree->setCurrentIndex(workshop);
        form.action(QStringLiteral("acCopy"))->trigger();
        QString seen;
        // Armed after Copy and before Paste, because only Paste raises the same-name question.
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        form.action(QStringLiteral("acPaste"))->trigger();
        QVERIFY2(seen.startsWith(QStringLiteral("There is a node with a same name!")),
                 qPrintable(seen + QLatin1Char('|') + model->childNames(model->index(0, 0)).join(QLatin1Char(','))));
        // Answering No keeps both nodes: the pasted copy gets the name with 1 appended.
        QVERIFY(model->childNames(model->index(0, 0)).contains(workshopName + QStringLiteral("1")));

        // Delete marks the new plant deleted; without ShowDeleted it leaves the tree and
        // stays away after a reload.
        tree->setCurrentIndex(model->find(0, model->id(added)));
        form.action(QStringLiteral("acDelete"))->trigger();
        QCOMPARE(model->rowCount(), plants);
        // After a full reload the deleted plant stays hidden, and the numbered copy is still
        // there.
        form.refreshData();
        QCOMPARE(model->rowCount(), plants);
        QVERIFY(model->childNames(model->index(0, 0)).contains(workshopName + QStringLiteral("1")));
    }

    void savingOnlyShowDeletedReloadsTheTreesAndKeepsTheTitle()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        const QString title = form.windowTitle();
        QVERIFY2(title.contains(m_home->file(QStringLiteral("Data/"))), qPrintable(title));
        // The points of the first route; the first one is deleted (marked, and hidden).
        const qint64 route = model->id(model->index(0, 0, model->index(0, 0, model->index(0, 0))));
        const auto points = [&] { return model->rowCount(model->find(2, route)); };
        const int before = points();
        QVERIFY(before > 1);
        // The first point of that route is deleted, which hides it while ShowDeleted is off.
        form.tree(DatabaseRole::Working)->setCurrentIndex(model->index(0, 0, model->find(2, route)));
        form.action(QStringLiteral("acDelete"))->trigger();
        QCOMPARE(points(), before - 1);

        // Setup: tick "Show marked to delete" and save; the deleted plant comes back.
        const auto saveShowDeleted = [&](bool show) {
            QTimer poll;
            UiTest::onDialog<SettingsDialog>(poll, this, [show](SettingsDialog *d) {
                d->checkBox(QStringLiteral("ShowDeleted"))->setChecked(show);
                d->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
            });
            form.action(QStringLiteral("acSetup"))->trigger();
            poll.stop();
        };
        saveShowDeleted(true);
        QVERIFY(settings().ShowDeleted);
        // With ShowDeleted on, the deleted point is listed again, so the count returns to its old
        // value.
        QCOMPARE(points(), before);
        QCOMPARE(form.windowTitle(), title);
        saveShowDeleted(false);
        QCOMPARE(points(), before - 1);
        QCOMPARE(form.windowTitle(), title);
    }

    void linearMaskReferenceRenamesLinesOnlyAfterYes()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        LinearMask bearing;
        // Ten lines named "old 0" to "old 9", with coded values 1 to 10.
        for (int i = 0; i < 10; ++i)
            bearing.lines << LinearMaskLine {QStringLiteral("old %1").arg(i), float(i + 1), true};
        const int id =
            MaskStore(*form.module(DatabaseRole::Working)).storeLinearMask(0, QStringLiteral("6205"), bearing);
        QAction *command = form.action(QStringLiteral("acLinearMaskReference"));
        // Command states are refreshed so the command sees the newly stored mask and is enabled.
        form.updateCommandStates();
        QVERIFY(command->isEnabled());
        QStringList seen;
        QString answer;
        QTimer poll;
        // Clicks the button whose text matches the current answer, or OK on an information box.
        UiTest::onDialog<QMessageBox>(poll, this, [&](QMessageBox *box) {
            seen << box->text();
            for (QAbstractButton *b : box->buttons())
                if (b->text() == answer || b->text() == QStringLiteral("OK")) {
                    b->click();
                    return;
                }
        });
        answer = QStringLiteral("&No");
        command->trigger();
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen.first().contains(QStringLiteral("ten lines")));
        // Answering No leaves the stored line names unchanged.
        QCOMPARE(MaskStore(*form.module(DatabaseRole::Working)).linearMask(id)->lines.first().name,
                 QStringLiteral("old 0"));
        answer = QStringLiteral("&Yes");
        command->trigger();
        poll.stop();
        // Answering Yes ends with an information box, which is answered with OK.
        QCOMPARE(seen.last(), QStringLiteral("Processing of Linear masks reference is finished."));
        const LinearMask renamed = *MaskStore(*form.module(DatabaseRole::Working)).linearMask(id);
        QCOMPARE(renamed.lines.first().name, QStringLiteral("Outer ring defect"));
        QCOMPARE(renamed.lines.last().name, QStringLiteral("Rotation frequency (N)"));
        QCOMPARE(renamed.lines[3].coded, 4.0f);
    }

    // A point with linked masks carries state image 8 in the tree; unlinking the last one on
    // the masks tab gives the point its alarm image back at once.
    void pointStateImageFollowsItsMaskLinks()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        int linear = 0;
        {
            // The mask is linked through a separate database handle, which is closed at the end of
            // this block, before the window opens the folder.
            TdmData m;
            m.setDataFolder(m_home->file(QStringLiteral("Data/")));
            QVERIFY(m.openTablesChecked());
            TreeContext ctx(m);
            const QVector<NodeRef> point =
                TreeNodes(ctx).findByPath(QStringLiteral("North plant/Pump house/Daily route/Fan 2 rotor"));
            QCOMPARE(point.size(), 1);
            LinearMask bearing;
            bearing.lines = {{QStringLiteral("outer"), 3.5f, true}};
            MaskStore store(m);
            linear = store.storeLinearMask(0, QStringLiteral("6205"), bearing);
            // Links the stored linear mask to the point found by path, so the tree shows it with
            // masks.
            store.relink(point.first().id, 0, linear);
        }
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        const QModelIndex route = model->index(0, 0, model->index(0, 0, model->index(0, 0)));
        QModelIndex fan;
        for (int r = 0; r < model->rowCount(route); ++r)
            if (model->data(model->index(r, 0, route)).toString() == QStringLiteral("Fan 2 rotor"))
                fan = model->index(r, 0, route);
        QVERIFY(fan.isValid());
        QVERIFY(model->info(fan).hasMasks);
        form.tree(DatabaseRole::Working)->setCurrentIndex(fan);
        MasksTab *tab = form.findChild<MasksTab *>();
        QVERIFY(tab);
        QString seen;
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        // Detaching after Yes removes the last link, and the tree model's flag clears without a
        // reload.
        QVERIFY(tab->detachMask());
        QVERIFY(!model->info(fan).hasMasks);
    }

    void clickingAMeasurementShowsItsValuesAndChart()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        // The first FFT measurement of the demo plant.
        QModelIndex fft;
        std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            for (int r = 0; r < model->rowCount(parent) && !fft.isValid(); ++r) {
                const QModelIndex i = model->index(r, 0, parent);
                // Level 4 holds the measurements; templates are skipped because they carry no
                // values.
                if (model->level(i) == 4 && model->info(i).type == MeasurementType::Fft && !model->info(i).isTemplate)
                    fft = i;
                walk(i);
            }
        };
        walk({});
        QVERIFY(fft.isValid());
        form.tree(DatabaseRole::Working)->setCurrentIndex(fft);
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("lblDataType"))->text(), QStringLiteral("FFT"));
        // The values are filled when the Data page opens (an FFT opens on its spectrum).
        form.dataPanel()->setCurrentIndex(1);
        auto *grid = form.findChild<QTableView *>(QStringLiteral("gridData"));
        QVERIFY(grid->model()->rowCount() > 10);
        QVERIFY(grid->model()->columnCount() >= 2);
        auto *chart = form.findChild<QCustomPlot *>(QStringLiteral("chartPreview"));
        QCOMPARE(chart->graphCount(), 1);
        QVERIFY(chart->graph(0)->dataCount() > 10);
        // The page used for an FFT comes back for the next FFT, remembered in [Tabs].
        form.dataPanel()->setCurrentIndex(2);
        // A plant clears the values.
        form.tree(DatabaseRole::Working)->setCurrentIndex(model->index(0, 0));
        // Selecting a plant empties the grid.
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(IniFile(m_home->file(QStringLiteral("Orvanta.ini")))
                     .value(QStringLiteral("Tabs"), QStringLiteral("Node4_4_0")),
                 QStringLiteral("tsSpectr"));
        form.dataPanel()->setCurrentIndex(0);
        form.tree(DatabaseRole::Working)->setCurrentIndex(fft);
        // Page 0 was chosen for the plant, yet selecting the FFT again brings back the remembered
        // page.
        QCOMPARE(form.dataPanel()->currentWidget()->objectName(), QStringLiteral("tsSpectr"));
    }

    void readCommandReadsTheSerialAnalyser()
    {
        // A 64 KiB memory image that the simulator serves as the analyser's memory.
        m_home->write(QStringLiteral("mem.bin"), QByteArray(64 * 1024, '\x11'));
        SimulatorFixture sim({QStringLiteral("--serve"), m_home->file(QStringLiteral("mem.bin"))});
        MainWindow form;
        useOnlyTheSerialAnalyser(sim.device());
        // The chooser offers the analyser; confirm it with a double click once it shows.
        QTimer poll;
        int offered = -1;
        // Double-clicking the first entry confirms the analyser from the chooser's own modal loop.
        connect(&poll, &QTimer::timeout, this, [&offered] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<DeviceChoiceDialog *>(w); d && d->isVisible()) {
                    offered = d->list()->count();
                    Q_EMIT d->list()->itemDoubleClicked(d->list()->item(0));
                }
        });
        poll.start(20);
        form.readInstrument(false);
        poll.stop();
        QCOMPARE(offered, 2); // numbers 1 and 11 both stand for the analyser
        QVERIFY(form.readState().imageValid());
        // The read image has the same size as the served file.
        QCOMPARE(form.readState().image().size(), 64 * 1024);
        QCOMPARE(form.captionPanel(DatabaseRole::Device)->text(), QStringLiteral("Data in device (device)"));
        const QString log = QString::fromUtf8(m_home->read(QStringLiteral("Orvanta.log")));
        QVERIFY(log.contains(QStringLiteral("Read device successful")));
    }

    void readOfTheSimulatorsDemoFillsTheDeviceTreeAndAnEmptyReadIsSaidSo()
    {
        // Returns the window so its device tree can still be checked after the simulator of this
        // call is gone.
        const auto read = [this](const QStringList &simArgs, QString *message) {
            SimulatorFixture sim(simArgs);
            auto form = std::make_unique<MainWindow>();
            useOnlyTheSerialAnalyser(sim.device());
            QTimer poll;
            UiTest::onDialog<DeviceChoiceDialog>(
                poll, this, [](DeviceChoiceDialog *d) { Q_EMIT d->list()->itemDoubleClicked(d->list()->item(0)); });
            UiTest::onDialog<QMessageBox>(poll, this, [message](QMessageBox *box) {
                *message = box->text();
                box->accept();
            });
            form->readInstrument(false);
            poll.stop();
            return form;
        };
        QString message;
        std::unique_ptr<MainWindow> form = read({}, &message);
        // A successful read shows no message box.
        QCOMPARE(message, QString());
        NodeTreeModel *device = form->treeModel(DatabaseRole::Device);
        const QModelIndex plant = device->index(0, 0);
        QCOMPARE(device->data(plant).toString(), QStringLiteral("North plant"));
        // The point is four levels down in the device tree: plant, workshop, route, point.
        const QModelIndex point = device->index(0, 0, device->index(0, 0, device->index(0, 0, plant)));
        QCOMPARE(device->data(point).toString(), QStringLiteral("P1 motor DE"));
        QVERIFY(device->rowCount(point) >= 3);
        QVERIFY(device->data(device->index(0, 0, point)).toString().contains(QStringLiteral(" - FFT ")));

        // With --empty the simulator holds nothing, and the read ends with this message instead of
        // a tree.
        form = read({QStringLiteral("--empty")}, &message);
        QCOMPARE(message, QStringLiteral("The instrument holds no data."));
    }

    void deviceChoiceSaysWhyTheSerialAnalyserWasNotFound()
    {
        SimulatorFixture sim({QStringLiteral("--silent")});
        MainWindow form;
        useOnlyTheSerialAnalyser(sim.device());
        // The baud rate is set here because the expected message names it.
        settings().BaudRate = 115200;
        const QString why =
            QStringLiteral("The serial analyser was not found: no answer on %1 at 115200 baud.").arg(sim.device());
        // Nothing else to choose: the reason is the message.
        QString message;
        // With only the serial kind enabled and the analyser silent, no chooser opens; the reason
        // arrives as a box.
        UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &message);
        form.readInstrument(false);
        QCOMPARE(message, why);
        // The folder entry is offered, the reason is shown under it.
        settings().DeviceKindMask = deviceKindMaskFor(true, false, true);
        QTimer poll;
        QString shown;
        int offered = -1;
        UiTest::onDialog<DeviceChoiceDialog>(poll, this, [&](DeviceChoiceDialog *d) {
            offered = d->list()->count();
            shown = d->absenceLabel()->isVisibleTo(d) ? d->absenceLabel()->text() : QString();
            d->reject();
        });
        form.readInstrument(false);
        poll.stop();
        QCOMPARE(offered, 1);
        QCOMPARE(shown, why);
    }

    void readingAFolderPlacesItsFilesIntoTheDeviceTree()
    {
        const QString folder = m_home->file(QStringLiteral("instrument"));
        // Two files in one point folder, so the device tree gets a plant, workshop, route and
        // point plus their measurements.
        InstrumentFixtures::writeFile(folder + QStringLiteral("/Plant/Shop/Route/Point/a.tac"),
                                      InstrumentFixtures::tac(1480.0f));
        InstrumentFixtures::writeFile(folder + QStringLiteral("/Plant/Shop/Route/Point/b.b77"),
                                      InstrumentFixtures::b77({30, 20, 50, 1500, 10}));
        MainWindow form;
        settings().UseCOMPorts = false;
        settings().UseUSBPorts = false;
        settings().UseFolders = true;
        settings().DeviceKindMask = deviceKindMaskFor(false, false, true);
        // The chooser offers the folder entry; confirm it.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<DeviceChoiceDialog *>(w); d && d->isVisible())
                    Q_EMIT d->list()->itemDoubleClicked(d->list()->item(0));
        });
        poll.start(20);
        form.readInstrument(false, folder);
        poll.stop();
        QVERIFY(form.readState().filesValid());
        NodeTreeModel *device = form.treeModel(DatabaseRole::Device);
        // At least six nodes: four folder levels and the two files.
        QVERIFY2(device->nodeCount() >= 6, qPrintable(QString::number(device->nodeCount())));
        QVERIFY(QString::fromUtf8(m_home->read(QStringLiteral("Orvanta.log")))
                    .contains(QStringLiteral("Applying files to ")));
    }

    void createEmptyDatabaseAsksAndReloadsTheWindow()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        const QString folder = m_home->file(QStringLiteral("Data/"));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        const int nodes = model->nodeCount();
        QVERIFY(nodes > 10);
        form.tree(DatabaseRole::Working)->setCurrentIndex(model->index(0, 0, model->index(0, 0)));
        QCOMPARE(form.dataSide()->shownData().level(), 1);

        // Setup > Data base > "Create an empty DB": the folder is asked (the data folder
        // proposed), then the question; the answer is given by the test, then Cancel.
        QStringList boxes, proposed;
        const auto createEmpty = [&](const QString &answer) {
            boxes.clear();
            proposed.clear();
            // clicked ensures the Create button is pressed once; done lets the Setup dialog be
            // rejected only after that press has run.
            bool clicked = false, done = false;
            QTimer poll;
            connect(&poll, &QTimer::timeout, this, [&] {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (!w->isVisible())
                        continue;
                    if (auto *box = qobject_cast<QMessageBox *>(w)) {
                        boxes << box->text();
                        // Only the overwrite question receives the test's answer; every other box
                        // is acknowledged with OK.
                        const bool question = box->text().startsWith(QStringLiteral("This folder already"));
                        for (QAbstractButton *b : box->buttons())
                            if (b->text() == (question ? answer : QStringLiteral("OK")))
                                b->click();
                    } else if (auto *files = qobject_cast<QFileDialog *>(w)) {
                        proposed << QDir(files->directory()).absolutePath();
                        files->setDirectory(folder);
                        // Points the file dialog at the data folder and accepts it directly, after
                        // noting the folder it proposed.
                        static_cast<QDialog *>(files)->done(QDialog::Accepted);
                    } else if (auto *settings = qobject_cast<SettingsDialog *>(w)) {
                        if (!clicked) {
                            clicked = true;
                            // The click is queued so it runs outside this poll slot; the poll
                            // keeps firing for the file dialog and boxes the click opens.
                            QTimer::singleShot(0, this, [settings, &done] {
                                settings->findChild<QPushButton *>(QStringLiteral("btnCreateDb"))->click();
                                done = true;
                            });
                        } else if (done) {
                            settings->reject();
                        }
                    }
                }
            });
            poll.start(20);
            form.action(QStringLiteral("acSetup"))->trigger();
            poll.stop();
        };

        // No leaves the open database and what the window shows as they were.
        createEmpty(QStringLiteral("&No"));
        // The proposed folder is the data folder, compared in its cleaned form without the
        // trailing slash.
        QCOMPARE(proposed, QStringList {QDir::cleanPath(folder)});
        QCOMPARE(boxes,
                 QStringList {QStringLiteral("This folder already contains data and it will be deleted. Continue?")});
        QCOMPARE(model->nodeCount(), nodes);
        QVERIFY(form.module(DatabaseRole::Working)->tablesOpen());
        QVERIFY(form.module(DatabaseRole::Working)->tbMeas.recordCount() > 0);

        // Yes empties it; the window shows the empty database at once, although the
        // settings dialog was cancelled, and the data panel no longer shows the old node.
        createEmpty(QStringLiteral("&Yes"));
        QCOMPARE(proposed, QStringList {QDir::cleanPath(folder)});
        QCOMPARE(boxes,
                 (QStringList {QStringLiteral("This folder already contains data and it will be deleted. Continue?"),
                               QStringLiteral("New database created successfully!")}));
        QVERIFY(form.module(DatabaseRole::Working)->tablesOpen());
        // After Yes the database is open but empty, and the tree and data side drop the old nodes
        // at once.
        QCOMPARE(form.module(DatabaseRole::Working)->tbMeas.recordCount(), 0);
        QVERIFY(model->nodeCount() < nodes);
        QVERIFY(!form.dataSide()->shownData().node.isValid());
    }

    void remarksTypedAfterAFolderChangeGoToTheNewDatabase()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Other"))));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        QTreeView *tree = form.tree(DatabaseRole::Working);
        const QModelIndex shop = model->index(0, 0, model->index(0, 0));
        // Level 1 is the workshop level; the same id exists in both demo databases, so a remark
        // could go to either.
        const NodeRef shopRef(1, int(model->id(shop)));
        tree->setCurrentIndex(shop);
        QVERIFY(form.dataSide()->isShown(DatabaseRole::Working, shopRef));

        // Service > Select DB...: both demo databases hold a workshop of that ID.
        form.openRecentFolder(m_home->file(QStringLiteral("Other/")));
        QCOMPARE(form.dataFolder(), m_home->file(QStringLiteral("Other/")));
        // The node with the same id is selected again in the newly opened database.
        tree->setCurrentIndex(model->find(shopRef.level, shopRef.id));
        QVERIFY(form.dataSide()->isShown(DatabaseRole::Working, shopRef));
        QVERIFY(!form.dataSide()->remarksGrid()->isReadOnly());
        form.dataSide()->remarksGrid()->insertRemark();
        // Moving the selection away stores the remark typed on the shop.
        tree->setCurrentIndex(model->index(0, 0));
        // The remark is found in the database that is open now, which is the Other folder.
        QCOMPARE(NodeRemarks(*form.module(DatabaseRole::Working)).load(shopRef).size(), 1);
    }

    void clipboardEmptiesWithItsNodeAndOnATreeSwitch()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        QTreeView *tree = form.tree(DatabaseRole::Working);
        QAction *paste = form.action(QStringLiteral("acPaste"));
        const auto route = [model] { return model->index(0, 0, model->index(0, 0, model->index(0, 0))); };
        const int points = model->rowCount(route());
        QVERIFY(points >= 2);
        // Paste must be disabled, and calling it anyway must not add a point.
        const auto pasteOntoRoute = [&] {
            tree->setCurrentIndex(route());
            form.updateCommandStates();
            QVERIFY(!paste->isEnabled());
            form.paste();
            QCOMPARE(model->rowCount(route()), points - 1);
        };

        // Copy a point, delete it: Paste has nothing left to paste.
        tree->setCurrentIndex(model->index(0, 0, route()));
        form.action(QStringLiteral("acCopy"))->trigger();
        // The copied node is deleted, so the clipboard must no longer offer it.
        form.action(QStringLiteral("acDelete"))->trigger();
        QCOMPARE(model->rowCount(route()), points - 1);
        pasteOntoRoute();

        // A tree switch empties the clipboard and shows the other tree's marks and node.
        const QModelIndex point = model->index(0, 0, route());
        const NodeRef pointRef(3, int(model->id(point)));
        tree->setCurrentIndex(point);
        // A second point is marked so the marks label has something to hide and bring back.
        model->toggleMark(model->index(1, 0, route()));
        form.action(QStringLiteral("acCopy"))->trigger();
        auto *marked = form.findChild<QLabel *>(QStringLiteral("stMarked"));
        const QString markedText = marked->text();
        QVERIFY(markedText.startsWith(QStringLiteral("Nodes selected:")));
        QVERIFY(form.dataSide()->isShown(DatabaseRole::Working, pointRef));
        // Switching to the device tree empties the clipboard, clears the marks label and leaves
        // the working node unshown.
        form.switchRole(DatabaseRole::Device);
        QCOMPARE(marked->text(), QString());
        QVERIFY(!form.dataSide()->isShown(DatabaseRole::Working, pointRef));
        // Switching back shows the same marks and node again, but the clipboard stays empty.
        form.switchRole(DatabaseRole::Working);
        QCOMPARE(marked->text(), markedText);
        QVERIFY(form.dataSide()->isShown(DatabaseRole::Working, pointRef));
        pasteOntoRoute();
    }

    void transferDisablesTheCommandsOfTheReadState()
    {
        m_home->write(QStringLiteral("mem.bin"), QByteArray(64 * 1024, '\x11'));
        SimulatorFixture sim({QStringLiteral("--serve"), m_home->file(QStringLiteral("mem.bin"))});
        WaitWindow wait;
        MainWindow form;
        useOnlyTheSerialAnalyser(sim.device());
        // A buffer loaded before the read: Save and Place are on until the read starts.
        form.readState().loadBuffer(m_home->file(QStringLiteral("mem.bin")), true);
        form.updateCommandStates();
        QVERIFY(form.action(QStringLiteral("acSaveBuffer"))->isEnabled());
        const QStringList names {QStringLiteral("acLoadBuffer"), QStringLiteral("acSaveBuffer"),
                                 QStringLiteral("acPlaceData"),  QStringLiteral("acReadDevice"),
                                 QStringLiteral("acReadRoutes"), QStringLiteral("acWriteDevice")};
        QStringList enabledDuringTransfer;
        int samples = 0;
        QTimer poll;
        // While the wait window is visible, any of the listed commands found enabled is recorded.
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<DeviceChoiceDialog *>(w); d && d->isVisible())
                    Q_EMIT d->list()->itemDoubleClicked(d->list()->item(0));
            if (!wait.isVisible())
                return;
            ++samples;
            for (const QString &n : names)
                if (form.action(n)->isEnabled() && !enabledDuringTransfer.contains(n))
                    enabledDuringTransfer << n;
        });
        // A short 5 ms interval, so a read of only a few seconds still yields samples.
        poll.start(5);
        form.readInstrument(false);
        poll.stop();
        QVERIFY(samples > 0);
        // None of the listed commands was enabled while the transfer ran.
        QCOMPARE(enabledDuringTransfer, QStringList());
        QVERIFY(form.readState().imageValid());
        form.updateCommandStates();
        // After the read, loading and reading are available again.
        QVERIFY(form.action(QStringLiteral("acLoadBuffer"))->isEnabled());
        QVERIFY(form.action(QStringLiteral("acReadDevice"))->isEnabled());
    }

    void folderReadShowsItsStepsAndStops()
    {
        const QString folder = m_home->file(QStringLiteral("instrument"));
        // Twenty point folders, so the scan takes long enough for Stop to be seen and clicked.
        for (int i = 0; i < 20; ++i)
            InstrumentFixtures::writeFile(folder + QStringLiteral("/Plant/Shop/Route/P%1/a.tac").arg(i),
                                          InstrumentFixtures::tac(1480.0f));
        WaitWindow wait;
        MainWindow form;
        settings().UseCOMPorts = false;
        settings().UseUSBPorts = false;
        settings().UseFolders = true;
        settings().DeviceKindMask = deviceKindMaskFor(false, false, true);
        const int deviceNodes = form.treeModel(DatabaseRole::Device)->nodeCount();
        // The first pass lets the read finish; the second presses Stop during the directory scan.
        for (const bool stop : {false, true}) {
            QStringList texts;
            bool stopShown = false;
            QTimer poll;
            connect(&poll, &QTimer::timeout, this, [&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<DeviceChoiceDialog *>(w); d && d->isVisible())
                        Q_EMIT d->list()->itemDoubleClicked(d->list()->item(0));
                if (!wait.isVisible())
                    return;
                // Only changes of the wait text are recorded, so the list shows the steps in
                // order.
                if (texts.isEmpty() || texts.last() != wait.text())
                    texts << wait.text();
                if (wait.text() == QStringLiteral("Scanning directories")) {
                    stopShown = wait.stopButton()->isVisible();
                    if (stop)
                        wait.stopButton()->click();
                }
            });
            QString seen;
            // The cancel notice is answered only on the stopping pass.
            if (stop)
                UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
            // Checked on every pass of the event loop: the scan lets events through.
            poll.start(0);
            form.readInstrument(false, folder);
            poll.stop();
            QVERIFY(stopShown);
            if (!stop) {
                QVERIFY2(texts.contains(QStringLiteral("Data loading")), qPrintable(texts.join(QLatin1Char('|'))));
                QVERIFY(form.readState().filesValid());
                QVERIFY(form.treeModel(DatabaseRole::Device)->nodeCount() > deviceNodes);
            } else {
                // Stopping during the scan ends the read before the loading step, and the files
                // are not marked valid.
                QVERIFY2(!texts.contains(QStringLiteral("Data loading")), qPrintable(texts.join(QLatin1Char('|'))));
                QCOMPARE(seen, QStringLiteral("Data transferring was cancelled by user"));
                QVERIFY(!form.readState().filesValid());
            }
        }
    }

private:
    std::unique_ptr<WindowTestHome> m_home;
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"

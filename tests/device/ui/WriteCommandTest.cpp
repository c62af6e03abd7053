/*
 * Runs the main window's write command end to end and answers every dialog from polling timers.
 * init makes a fresh home and a database holding three set-ups. Each test writes the ini that
 * selects the search, opens MainWindow, sets up its answerers, and then runs the command. The
 * checks read what landed in the home afterwards: drive folders, the route file, the simulator's
 * received image and Orvanta.log. Answerers are always created before the trigger, because the
 * command waits on the dialogs they close.
 */
#include "app/MainWindow.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "base/ui/MessageBox.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "device/SerialLink.h"
#include "device/SimulatorFixture.h"
#include "device/TemplateRow.h"
#include "device/files/RouteFile.h"
#include "device/ui/RouteFileActionDialog.h"
#include "meas/TCluster.h"
#include "meas/TNodes.h"
#include "meas/TemplateSetup.h"
#include "meas/ui/SetupEditor.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

// The write command of the main window ("Write data to device") against a drive instrument
// in a temporary folder and against the serial analyser's simulator: the questions on the
// way, what lands on the instrument and the log lines.
class WriteCommandTest : public QObject
{
    Q_OBJECT
private:
    // Every message box that opens is recorded and answered with its first Yes or OK
    // button, unless a box's text contains refuse (then it is answered No/Cancel).
    struct BoxAnswerer {
        // Runs the handler while the answerer lives, so boxes are answered until the end of the
        // test.
        QTimer poll;
        // Box texts in the order the boxes appeared.
        QStringList texts;
        // An empty value means every box is answered Yes or OK.
        QString refuse;

        // The handler is registered here, so the answerer has to exist before the command runs.
        explicit BoxAnswerer(QObject *context)
        {
            UiTest::onDialog<QMessageBox>(poll, context, [this](QMessageBox *box) {
                texts << box->text();
                // For example, with refuse set to "There are data in the device" that box gets No
                // or Cancel, and every other box gets Yes or OK.
                const bool no = !refuse.isEmpty() && box->text().contains(refuse);
                for (QAbstractButton *b : box->buttons()) {
                    const QMessageBox::ButtonRole role = box->buttonRole(b);
                    // The first button in buttons() order with a wanted role is clicked. If no
                    // button matches, nothing is clicked on this poll.
                    if (no ? (role == QMessageBox::NoRole || role == QMessageBox::RejectRole)
                           : (role == QMessageBox::YesRole || role == QMessageBox::AcceptRole)) {
                        b->click();
                        return;
                    }
                }
            });
        }
        // True when part occurs in any recorded box text.
        bool saw(const QString &part) const
        {
            for (const QString &t : texts)
                if (t.contains(part))
                    return true;
            return false;
        }
    };

    // The demo database with three set-ups: "Set-up A" (spectrum, instrument 13) on
    // "Pump 1 bearing", "Set-up B" (instrument 5) and "Set-up C" (instrument 1, route
    // files only) on "Fan 2 rotor".
    void makeDatabase()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        TdmData m;
        m.setDataFolder(m_home->file(QStringLiteral("Data/")));
        // A failed QVERIFY returns only from this helper, but the test is still marked as failed.
        QVERIFY(m.openTablesChecked());
        TreeContext ctx(m);
        // Returns an invalid NodeRef unless the path matches exactly one node, so the check below
        // catches both a missing point and a duplicate one.
        auto point = [&ctx](const char *name) {
            const QVector<NodeRef> found = TreeNodes(ctx).findByPath(
                QStringLiteral("North plant/Pump house/Daily route/") + QString::fromLatin1(name));
            return found.size() == 1 ? found.first() : NodeRef();
        };
        const NodeRef readings = point("Pump 1 bearing"), rotor = point("Fan 2 rotor");
        QVERIFY(readings.isValid() && rotor.isValid());
        // Arguments are the point, the set-up name and the instrument number.
        addTemplateRow(m, readings, QStringLiteral("Set-up A"), 13);
        addTemplateRow(m, rotor, QStringLiteral("Set-up B"), 5);
        addTemplateRow(m, rotor, QStringLiteral("Set-up C"), 1);
        // The tables are closed before any test opens the main window on the same folder.
        m.closeTables();
    }

    void writeIni(const QString &lines)
    {
        m_home->write(QStringLiteral("Orvanta.ini"), (QStringLiteral("[Settings]\r\n") + lines).toUtf8());
        loadSettings();
    }

    // Only the serial port of the simulator, at 115200 baud.
    static QString serialSettings(const SimulatorFixture &sim)
    {
        // Only the serial search is enabled, and the simulator's device path fills %1.
        return QStringLiteral(
                   "UseCOMPorts=1\r\nUseUSBPorts=0\r\nUseFolders=0\r\nBaudRate=115200\r\nComPortDevices=%1\r\n")
            .arg(sim.device());
    }

    // Marks and selects the demo's route in the working tree.
    static void markRoute(MainWindow &form)
    {
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        const QModelIndex plant = model->index(0, 0);
        const QModelIndex shop = model->index(0, 0, plant);
        const QModelIndex route = model->index(0, 0, shop);
        // A failed QCOMPARE here returns only from markRoute, so the route is neither selected nor
        // marked.
        QCOMPARE(model->data(route).toString(), QStringLiteral("Daily route"));
        form.tree(DatabaseRole::Working)->setCurrentIndex(route);
        model->mark(route);
    }

    // Marks the route and runs the command as the menu does.
    static void write(MainWindow &form)
    {
        markRoute(form);
        // This catches a failure inside markRoute, so the command is not run on a tree that was
        // not marked.
        if (QTest::currentTestFailed())
            return;
        QAction *action = form.action(QStringLiteral("acWriteDevice"));
        QVERIFY(action);
        // Command states are recomputed after the mark, so isEnabled reflects the marked route.
        form.updateCommandStates();
        QVERIFY(action->isEnabled());
        action->trigger();
    }

    // The serial analyser answers as instruments 1 and 11; the device choice (a list)
    // picks the first. Returns the entries offered, through offered.
    static void chooseAnalyser(QTimer &poll, QObject *context, QStringList *offered)
    {
        // The entry is chosen by its text, and offered receives the whole list that was shown.
        UiTest::onDialog<QInputDialog>(poll, context, [offered](QInputDialog *d) {
            *offered = d->comboBoxItems();
            d->setTextValue(QStringLiteral("Quavermat 512K"));
            d->accept();
        });
    }

    // A drive instrument (ZMR-VA 20, serial 12345) in the folder "stick" of the home folder.
    QString makeDrive() const
    {
        // The length 12 is given explicitly because the literal contains NUL bytes. leftJustified
        // then pads the data with zeros to 32 bytes.
        m_home->write(QStringLiteral("stick/sysinfo.sys"),
                      QByteArray("TqLite  \x00\x00\x30\x39", 12).leftJustified(32, '\0'));
        return m_home->file(QStringLiteral("stick"));
    }

    // Each line is in the log, in this order.
    void expectLogLines(const QStringList &lines) const
    {
        const QString text = log();
        qsizetype from = 0;
        for (const QString &line : lines) {
            // Each search starts at the previous match, so lines out of order fail. The " - "
            // prefix and the CRLF make each line match a whole log message.
            const qsizetype at = text.indexOf(QStringLiteral(" - ") + line + QStringLiteral("\r\n"), from);
            QVERIFY2(at >= 0, qPrintable(line + QStringLiteral("\n") + text));
            from = at;
        }
    }

    QString log() const { return QString::fromUtf8(m_home->read(QStringLiteral("Orvanta.log"))); }

    static int fftFiles(const QString &folder)
    {
        // Counts only *.fft files directly in the folder, not in subfolders.
        return int(QDir(folder).entryList({QStringLiteral("*.fft")}, QDir::Files).size());
    }

private Q_SLOTS:
    void init()
    {
        // No demo flag is passed here, because makeDatabase builds the demo itself.
        m_home = std::make_unique<WindowTestHome>();
        makeDatabase();
    }
    void cleanup() { m_home.reset(); }

    void routeGoesToADriveInstrumentWithFoldersAndTemplates()
    {
        const QString drive = makeDrive();
        writeIni(QStringLiteral(
                     "UseCOMPorts=0\r\nUseUSBPorts=1\r\nUseFolders=1\r\nUSBUploadRelativePathes=1\r\nDriveRoots=%1\r\n")
                     .arg(drive));
        MainWindow form;
        form.show();
        BoxAnswerer boxes(this);
        write(form);

        QVERIFY(boxes.saw(QStringLiteral("Uploading will proceed into device connected as drive %1.").arg(drive)));
        // Relative paths: the route's folder sits in the drive's root with the names above it.
        const QString routeFolder = drive + QStringLiteral("/Daily route");
        // No North plant folder at the drive root shows that the names above the route went into
        // upperlvl.fld instead of into folders.
        QVERIFY(!QFileInfo::exists(drive + QStringLiteral("/North plant")));
        for (const char *point : {"Motor DE horizontal", "Pump 1 bearing", "Fan 2 rotor", "Motor-gearbox coupling"})
            QVERIFY2(QFileInfo(routeFolder + QLatin1Char('/') + QString::fromLatin1(point)).isDir(), point);
        QFile fld(routeFolder + QStringLiteral("/upperlvl.fld"));
        QVERIFY(fld.open(QIODevice::ReadOnly));
        const QByteArray levels = fld.readAll();
        QCOMPARE(quint8(levels.at(4)), quint8(1)); // a route was selected
        // The three level names start at offsets 5, 36 and 67, 31 bytes apart, with the plant
        // first.
        QCOMPARE(levels.mid(5, 12), QByteArray("\x0b"
                                               "North plant"));
        QCOMPARE(levels.mid(36, 11), QByteArray("\x0a"
                                                "Pump house"));
        QCOMPARE(levels.mid(67, 12), QByteArray("\x0b"
                                                "Daily route"));
        // Spectrum set-ups of the drive instruments become template files in their point's
        // folder; the set-up for the serial analyser does not.
        QCOMPARE(fftFiles(routeFolder + QStringLiteral("/Pump 1 bearing")), 1);
        // Fan 2 rotor holds Set-up B and Set-up C but gets a single template file.
        QCOMPARE(fftFiles(routeFolder + QStringLiteral("/Fan 2 rotor")), 1);
        // No set-up was added on this point.
        QCOMPARE(fftFiles(routeFolder + QStringLiteral("/Motor-gearbox coupling")), 0);
        expectLogLines({QStringLiteral("WriteData:check devices"),
                        QStringLiteral("WriteData:Found Quavermat ZMR-VA 20 at %1").arg(drive),
                        QStringLiteral("WriteData: Uploading started"),
                        QStringLiteral("WriteData: Uploading finished")});
    }

    void routeFileOnTheInstrumentIsAskedAbout()
    {
        const QString drive = makeDrive();
        // All set-ups lie under one plant: the route file goes into that plant's folder.
        const QByteArray old("an older route file");
        // The old file is placed before the window opens, so the upload finds it already on the
        // drive.
        m_home->write(QStringLiteral("stick/North plant/routes.src"), old);
        const QString routes = drive + QStringLiteral("/North plant/routes.src");
        writeIni(QStringLiteral("UseCOMPorts=0\r\nUseUSBPorts=1\r\nUseFolders=0\r\nUSBUploadTemplatesAsRouteFile="
                                "1\r\nDriveRoots=%1\r\n")
                     .arg(drive));
        MainWindow form;
        form.show();
        BoxAnswerer boxes(this);

        // Closing the dialog cancels: the old file stays, the upload does not finish.
        QTimer poll;
        QStringList titles, messages, buttons;
        // Records the title, message and buttons, then closes the dialog. The button list is
        // cleared on each call, so it holds only the last dialog's buttons.
        UiTest::onDialog<RouteFileActionDialog>(poll, this, [&](RouteFileActionDialog *d) {
            titles << d->windowTitle();
            messages << d->findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
            buttons.clear();
            for (QPushButton *b : d->findChildren<QPushButton *>())
                buttons << b->text();
            d->close();
        });
        // A list in place of the dialog would wait for ever: refuse it, the checks below fail.
        QTimer lists;
        // This timer is never stopped, so it also rejects any list that appears during the second
        // write.
        UiTest::onDialog<QInputDialog>(lists, this, [](QInputDialog *d) { d->reject(); });
        write(form);
        poll.stop();
        // A single title shows the dialog appeared exactly once.
        QCOMPARE(titles, QStringList {QStringLiteral("Routes file action")});
        QCOMPARE(messages.value(0),
                 QStringLiteral(
                     "There is route file in device %1 named as routes.src already!\nWhat do you want to do with it?")
                     .arg(drive));
        QCOMPARE(buttons,
                 (QStringList {QStringLiteral("&Update"), QStringLiteral("Update &all"), QStringLiteral("&Overwrite"),
                               QStringLiteral("O&verwrite all"), QStringLiteral("&Skip"), QStringLiteral("S&kip all"),
                               QStringLiteral("Cancel")}));
        QCOMPARE(m_home->read(QStringLiteral("stick/North plant/routes.src")), old);
        // After a cancel, the finish line must not appear in the log.
        QVERIFY(!log().contains(QStringLiteral("WriteData: Uploading finished")));

        // "Overwrite all": the file is written anew with the spectrum set-ups.
        QTimer again;
        int shown = 0;
        // Second run of the command on the same window. Each appearance of the dialog is counted
        // and answered with the Overwrite all button, found by name.
        UiTest::onDialog<RouteFileActionDialog>(again, this, [&shown](RouteFileActionDialog *d) {
            ++shown;
            d->findChild<QPushButton *>(QStringLiteral("btnOverwriteAll"))->click();
        });
        write(form);
        again.stop();
        // There is only one routes.src, so the question is asked only once.
        QCOMPARE(shown, 1);
        // has_value is checked before the entries are read.
        const std::optional<RouteFile> file = readRouteFile(routes);
        QVERIFY(file.has_value());
        QStringList paths;
        for (const RouteFile::Entry &e : file->entries)
            paths << e.path;
        QVERIFY2(paths.contains(QStringLiteral("North plant/Pump house/Daily route/Pump 1 bearing")),
                 qPrintable(paths.join('|')));
        QVERIFY2(paths.contains(QStringLiteral("North plant/Pump house/Daily route/Fan 2 rotor")),
                 qPrintable(paths.join('|')));
        // The first run logged no finish, so this line comes from the second run.
        QVERIFY(log().contains(QStringLiteral(" - WriteData: Uploading finished\r\n")));
        // No template files when the set-ups go into the route file.
        QCOMPARE(fftFiles(drive + QStringLiteral("/North plant/Pump house/Daily route/Pump 1 bearing")), 0);
    }

    void routeGoesToTheSerialAnalyser()
    {
        const QString received = m_home->file(QStringLiteral("received.bin"));
        SimulatorFixture sim({QStringLiteral("--receive"), received, QStringLiteral("--first-page"),
                              QStringLiteral("1"), QStringLiteral("--memory-kib"), QStringLiteral("128"),
                              QStringLiteral("--serial"), QStringLiteral("80215042")});
        QVERIFY(!sim.device().isEmpty());
        // The simulator was started with memory, serial number and a first page, and the serial
        // settings point at its port.
        writeIni(serialSettings(sim));
        MainWindow form;
        form.show();
        BoxAnswerer boxes(this);
        QTimer choice;
        QStringList offered;
        chooseAnalyser(choice, this, &offered);
        write(form);

        QCOMPARE(offered, (QStringList {QStringLiteral("Quavermat 512K"), QStringLiteral("Quavermat 512K-2")}));
        QVERIFY(boxes.saw(QStringLiteral("Uploading will proceed through COM1 port at 115200 bit/sec")));
        QVERIFY(boxes.saw(QStringLiteral("Data transferring cumpleted successfully")));
        QVERIFY(!boxes.saw(QStringLiteral("There are data in the device"))); // the simulator's memory is free
        // The simulator is stopped first, so the received image is read after it has finished with
        // the file.
        sim.stop();
        const QByteArray image = m_home->read(QStringLiteral("received.bin"));
        // One route with four points and its route-path cluster; the set-ups are not marked.
        QCOMPARE(image.size(), 36864);
        const TNodes nodes(image);
        // Names are cut to 14 characters and padded with spaces, for example "Motor-gearbox
        // coupling" becomes "Motor-gearbox ".
        QCOMPARE(nodes.entry(1).name, QByteArray("Daily route   "));
        QCOMPARE(nodes.entry(1).parent, 0);
        QCOMPARE(nodes.entry(2).name, QByteArray("Motor DE horiz"));
        QCOMPARE(nodes.entry(5).name, QByteArray("Motor-gearbox "));
        QCOMPARE(nodes.entry(5).parent, 4);
        QCOMPARE(nodes.entry(6).route, 0);
        QCOMPARE(quint8(image[3839]), quint8(4)); // 115200 baud
        // The route-path cluster is read starting at offset 32768 of the image.
        const TCluster path = TCluster::fromImage(image, 32768);
        QVERIFY(path.isRoutePath());
        QCOMPARE(path.pointNo, 4);
        // The text is the plant and shop names, each padded with spaces to 20 bytes, 40 bytes in
        // all.
        QCOMPARE(path.text(),
                 QByteArray("North plant").leftJustified(20, ' ') + QByteArray("Pump house").leftJustified(20, ' '));
        // The CRC-16 covers bytes 6 to 125 of the 128-byte cluster and is stored little-endian in
        // its last two bytes, 126 and 127.
        QCOMPARE(LeBytes::u16(path.raw, 126), SerialLink::crc16(path.raw.mid(6, 120)));
        expectLogLines({QStringLiteral("WriteData:check devices"),
                        QStringLiteral("WriteData:Found Quavermat 512K at %1").arg(sim.device()),
                        QStringLiteral("WriteData:Found Quavermat 512K-2 at %1").arg(sim.device()),
                        QStringLiteral("WriteData:Chosen Quavermat 512K at %1").arg(sim.device())});
        form.updateCommandStates();
        QVERIFY(form.action(QStringLiteral("acWriteDevice"))->isEnabled()); // not left busy
    }

    // A set-up edited on the Parameters page and written to the serial analyser arrives with
    // the header as saved, and reads back as the set-up the editor showed.
    void editedSetUpReachesTheSerialAnalyserAsShown()
    {
        const QString received = m_home->file(QStringLiteral("received.bin"));
        SimulatorFixture sim({QStringLiteral("--receive"), received, QStringLiteral("--first-page"),
                              QStringLiteral("1"), QStringLiteral("--memory-kib"), QStringLiteral("128")});
        QVERIFY(!sim.device().isEmpty());
        writeIni(serialSettings(sim));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        const QModelIndex route = model->index(0, 0, model->index(0, 0, model->index(0, 0)));
        QModelIndex setUp;
        // The loop stops at the first point whose children include Set-up C. Each point's children
        // are fetched first if they are not loaded yet.
        for (int p = 0; p < model->rowCount(route) && !setUp.isValid(); ++p) {
            const QModelIndex point = model->index(p, 0, route);
            if (model->canFetchMore(point))
                model->fetchMore(point);
            for (int m = 0; m < model->rowCount(point); ++m)
                if (model->data(model->index(m, 0, point)).toString().contains(QStringLiteral("Set-up C")))
                    setUp = model->index(m, 0, point);
        }
        QVERIFY(setUp.isValid());
        form.tree(DatabaseRole::Working)->setCurrentIndex(setUp);
        // Making the set-up current is what the test relies on for the editor to be found under
        // the form.
        SetupEditor *editor = form.findChild<SetupEditor *>();
        QVERIFY(editor);
        auto *window = editor->findChild<QComboBox *>(QStringLiteral("cbWindow"));
        QVERIFY(window && window->isEnabled());
        window->setFocus();
        // Two Down presses move the window choice. The check below requires index 2.
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Down);
        // The editor's set-up is captured before saving, and the saved header is taken after
        // btnSave.
        const TemplateSetup shown = editor->setup();
        QCOMPARE(shown.analyser.window, 2);
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
        const QByteArray saved = editor->rememberedTemplate().value().header;

        // Only the set-up is marked. The command is triggered directly because write() would mark
        // the whole route.
        model->mark(setUp);
        BoxAnswerer boxes(this);
        QTimer choice;
        QStringList offered;
        chooseAnalyser(choice, this, &offered);
        form.updateCommandStates();
        form.action(QStringLiteral("acWriteDevice"))->trigger();
        QVERIFY(boxes.saw(QStringLiteral("Data transferring cumpleted successfully")));
        sim.stop();

        const QByteArray image = m_home->read(QStringLiteral("received.bin"));
        QByteArray header;
        // Scans 128-byte clusters from offset 32768 and keeps the header of the first type-4
        // cluster that is not a route path. The scan stops at the end of the image.
        for (qsizetype at = 32768; at + 128 <= image.size() && header.isEmpty(); at += 128) {
            const TCluster c = TCluster::fromImage(image, at);
            if (c.type == 4 && !c.isRoutePath())
                header = c.header();
        }
        QCOMPARE(header, saved);
        // The header is decoded as an FFT set-up, and four analyser fields must equal what the
        // editor showed.
        const TemplateSetup back = TemplateSetup::fill(MeasurementType::Fft, header);
        QCOMPARE(back.analyser.window, shown.analyser.window);
        QCOMPARE(back.analyser.resolution, shown.analyser.resolution);
        QCOMPARE(back.analyser.lowPassText, shown.analyser.lowPassText);
        QCOMPARE(back.analyser.quantity, shown.analyser.quantity);
    }

    void refusedTransferSendsNothing()
    {
        const QString received = m_home->file(QStringLiteral("received.bin"));
        SimulatorFixture sim({QStringLiteral("--receive"), received, QStringLiteral("--free"), QStringLiteral("0"),
                              QStringLiteral("--memory-kib"), QStringLiteral("128")});
        writeIni(serialSettings(sim));
        MainWindow form;
        form.show();
        BoxAnswerer boxes(this);
        // Only the box about data already in the device is answered No; every other box still gets
        // Yes.
        boxes.refuse = QStringLiteral("There are data in the device");
        QTimer choice;
        QStringList offered;
        chooseAnalyser(choice, this, &offered);
        write(form);
        QVERIFY(boxes.saw(QStringLiteral("Are you sure you want continue?")));
        QVERIFY(!boxes.saw(QStringLiteral("Start data transfer?")));
        sim.stop();
        // An empty received file shows that nothing was sent after the refusal.
        QVERIFY(m_home->read(QStringLiteral("received.bin")).isEmpty());
    }

    void scriptedRunCancelsTheDeviceChoiceInsteadOfWaiting()
    {
        const QString received = m_home->file(QStringLiteral("received.bin"));
        SimulatorFixture sim(
            {QStringLiteral("--receive"), received, QStringLiteral("--memory-kib"), QStringLiteral("128")});
        writeIni(serialSettings(sim));
        MainWindow form;
        form.show();
        // With interaction off, the device choice cancels itself, as the log lines below record.
        MessageBox::setInteractive(false);
        write(form);
        // Interaction is restored as soon as write returns and before any check, so a failed check
        // cannot leave it off.
        MessageBox::setInteractive(true);
        expectLogLines({QStringLiteral("WriteData:Found Quavermat 512K-2 at %1").arg(sim.device()),
                        QStringLiteral("Device choice - cancelled (no user to answer)"),
                        QStringLiteral("WriteData:No device chosen")});
        sim.stop();
        // After the cancelled choice, nothing reached the simulator.
        QVERIFY(m_home->read(QStringLiteral("received.bin")).isEmpty());
    }

private:
    // Created in init and dropped in cleanup, so each test has its own home.
    std::unique_ptr<WindowTestHome> m_home;
};

// QTEST_MAIN runs each private slot as a test, with init and cleanup around it.
QTEST_MAIN(WriteCommandTest)
#include "WriteCommandTest.moc"

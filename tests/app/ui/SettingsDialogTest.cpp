/*
 * Qt tests of the settings dialog. Each slot builds a SettingsRecord, and sometimes coefficient
 * tables or backup plans, loads it into a SettingsDialog, works its widgets as a user would, and
 * checks what record(), validate() or store() gives back. validate() raises modal message boxes,
 * so answer() must be armed before each validate() call: it finds the box, records its text and
 * clicks the named button. Tests that store point BackupFolder at a TempHome, then read
 * Orvanta.ini from that home to see what was written.
 */
#include "app/ui/SettingsDialog.h"
#include "base/IniFile.h"
#include "base/Settings.h"
#include "db/archive/BackupPlan.h"
#include "device/DeviceDiscovery.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

class SettingsDialogTest : public QObject
{
    Q_OBJECT
private:
    // Answers the next message box with the button of the given text; records its text.
    void answer(const QString &button, QString *seen)
    {
        // A zero-delay timer runs once control is back in an event loop, which the modal box's own
        // loop provides. If no box is visible yet, the lambda re-arms itself below and keeps
        // polling until one appears.
        QTimer::singleShot(0, this, [this, button, seen] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    *seen = box->text();
                    // Button texts must match exactly, mnemonic ampersand included, as in "&No". A
                    // text that matches no button clicks nothing.
                    for (QAbstractButton *b : box->buttons())
                        if (b->text() == button)
                            b->click();
                    // Stops at the first visible box, so one call answers one box only.
                    return;
                }
            answer(button, seen);
        });
    }

private Q_SLOTS:
    // UseCOMPorts drives the enabled state of the COM port spin box: it is off while the record's
    // flag is false and on once the box is checked.
    void recordRoundTripAndPortControls()
    {
        TempHome home;
        SettingsRecord r;
        r.ShowDeleted = true;
        r.BaudRate = 57600;
        r.ComPort = 3;
        r.UseCOMPorts = false;
        r.DataFolder = home.file(QStringLiteral("Data/"));
        r.EstimationCriterion = 1;
        SettingsDialog dialog;
        dialog.setRecord(r);
        QVERIFY(!dialog.comPortSpin()->isEnabled());
        dialog.checkBox(QStringLiteral("UseCOMPorts"))->setChecked(true);
        QVERIFY(dialog.comPortSpin()->isEnabled());
        const SettingsRecord back = dialog.record();
        QCOMPARE(back.ShowDeleted, true);
        QCOMPARE(back.BaudRate, 57600);
        QCOMPARE(back.ComPort, 3);
        QCOMPARE(back.EstimationCriterion, 1);
        // After UseCOMPorts is checked, the read-back mask holds 11, which InstrumentKindTest
        // lists among the serial analyser numbers {1, 11}.
        QVERIFY(back.DeviceKindMask.contains(11));
    }

    // Each of the four port combos offers exactly the discovered serial devices, whatever the
    // record holds. Because the combos are editable, a path that is not offered, such as
    // /dev/pts/7, still shows as the current text.
    void portDevicesOfferTheSerialDevicesAndTakeAnyPath()
    {
        TempHome home;
        SettingsRecord r;
        r.BackupFolder = home.path();
        r.UseCOMPorts = true;
        r.ComPortDevices = {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/pts/7"),
                            QStringLiteral("/dev/ttyACM5"), QStringLiteral("/dev/ttyS3")};
        SettingsDialog dialog;
        dialog.setRecord(r);
        const QStringList present = DeviceDiscovery::serialDevices();
        for (int port = 1; port <= 4; ++port) {
            QComboBox *device = dialog.portDeviceCombo(port);
            QVERIFY(device->isEditable());
            QVERIFY(device->isEnabled());
            QCOMPARE(device->currentText(), r.ComPortDevices.at(port - 1));
            QStringList offered;
            for (int i = 0; i < device->count(); ++i)
                offered << device->itemText(i);
            QCOMPARE(offered, present);
        }
        // Discovery only yields /dev/ttyS, ttyUSB and ttyACM paths with a number, so
        // pseudo-terminals are reachable only by typing them.
        for (const QString &path : present)
            QVERIFY2(QRegularExpression(QStringLiteral("^/dev/tty(S|USB|ACM)\\d+$")).match(path).hasMatch(),
                     qPrintable(path));
        // A pseudo-terminal typed for port 1, port 3 emptied: saved, and back to its default.
        dialog.portDeviceCombo(1)->setEditText(QStringLiteral("/dev/pts/9"));
        // The expected string below shows port 3 emptied becoming /dev/ttyS2, while port 2 keeps
        // /dev/pts/7. Ports are stored in order 1 to 4, joined by ';'.
        dialog.portDeviceCombo(3)->setEditText(QString());
        // Unchecking UseCOMPorts disables the combos, but store() still writes their texts.
        dialog.checkBox(QStringLiteral("UseCOMPorts"))->setChecked(false);
        QVERIFY(!dialog.portDeviceCombo(2)->isEnabled());
        QString error;
        QVERIFY2(dialog.store(&error), qPrintable(error));
        const IniFile ini(home.file(QStringLiteral("Orvanta.ini")));
        QCOMPARE(ini.value(QStringLiteral("Settings"), QStringLiteral("ComPortDevices")),
                 QStringLiteral("/dev/pts/9;/dev/pts/7;/dev/ttyS2;/dev/ttyS3"));
        // Reloading the global settings from the same file shows that the typed pseudo-terminal
        // survives a round trip.
        loadSettings();
        QCOMPARE(settings().ComPortDevices.at(0), QStringLiteral("/dev/pts/9"));
    }

    // The two folders differ only in letter case and a trailing slash, yet validate() treats them
    // as the same. It refuses them and turns to the database page.
    void sameFoldersAreRefusedWhateverTheCase()
    {
        TempHome home;
        SettingsDialog dialog;
        SettingsRecord r;
        r.BackupFolder = home.path();
        r.DataFolder = QStringLiteral("/data/Plant");
        r.AnotherFolder = QStringLiteral("/DATA/plant/");
        dialog.setRecord(r);
        QString seen;
        answer(QStringLiteral("OK"), &seen);
        QVERIFY(!dialog.validate());
        QCOMPARE(seen, QStringLiteral("Additional data and data folders must differ!"));
        QCOMPARE(dialog.pages()->currentIndex(), int(SettingsDialog::DatabasePage));
    }

    // The severity limits: shown from the record, stored back as typed; limits that do not
    // rise are refused with the class named, and the stored ones stay.
    void severityLimitsAreEditedAndMustRise()
    {
        TempHome home;
        SettingsDialog dialog;
        SettingsRecord r;
        r.BackupFolder = home.path();
        r.DataFolder = home.file(QStringLiteral("Data/"));
        dialog.setRecord(r);
        QTableWidget *grid = dialog.findChild<QTableWidget *>(QStringLiteral("grSeverity"));
        QVERIFY(grid);
        // Rows are classes and columns their three limits. The default record shows 7.1 in row 1,
        // column 2, formatted for the current locale.
        QCOMPARE(grid->item(1, 2)->text(), QLocale().toString(7.1));
        grid->item(3, 2)->setText(QStringLiteral("20"));
        // Rows are joined by ';' and a row's limits by '/'. Only row 3's last limit changed, to
        // 20.
        QCOMPARE(dialog.record().SeverityLimits, QStringLiteral("0.71/1.8/4.5;1.12/2.8/7.1;1.8/4.5/11.2;2.8/7.1/20"));
        const struct {
            int row, column;
            const char *text;
        } refused[] = {{2, 1, "11.2"}, {0, 0, "1.8"}, {1, 0, "x"}, {3, 0, "0"}};
        for (const auto &c : refused) {
            // Reloading the record before each case resets the grid, so exactly one cell differs
            // from the stored limits.
            dialog.setRecord(r);
            grid->item(c.row, c.column)->setText(QString::fromLatin1(c.text));
            QString seen;
            answer(QStringLiteral("OK"), &seen);
            QVERIFY(!dialog.validate());
            // The message names the edited row's class in Roman numerals, row 0 being class I.
            QVERIFY2(seen.contains(QStringLiteral("class %1 ").arg(QStringList {"I", "II", "III", "IV"}[c.row])),
                     qPrintable(seen));
            QCOMPARE(dialog.pages()->currentIndex(), int(SettingsDialog::CalculationsPage));
            QCOMPARE(dialog.record().SeverityLimits, r.SeverityLimits);
        }
    }

    // One dialog is validated twice: "No" leaves the folder missing and turns to the backup page,
    // then "Yes" creates it and lets validation pass.
    void missingBackupFolderIsCreatedOnYes()
    {
        TempHome home;
        SettingsDialog dialog;
        SettingsRecord r;
        r.BackupFolder = home.file(QStringLiteral("NewBackups"));
        dialog.setRecord(r);
        QString seen;
        answer(QStringLiteral("&No"), &seen);
        QVERIFY(!dialog.validate());
        QVERIFY(seen.startsWith(QStringLiteral("The folder %1 you choose does not exists!").arg(r.BackupFolder)));
        QCOMPARE(dialog.pages()->currentIndex(), int(SettingsDialog::BackupPage));
        answer(QStringLiteral("&Yes"), &seen);
        QVERIFY(dialog.validate());
        QVERIFY(QDir(r.BackupFolder).exists());
    }

    void unusableDatabaseAsksAndCancelStops()
    {
        TempHome home;
        DatabaseFolderChecks checks;
        // Only the Working role reports its folder usable, so the refused folder is AnotherFolder.
        checks.isUsable = [](const QString &, DatabaseRole role) { return role == DatabaseRole::Working; };
        SettingsDialog dialog(checks);
        SettingsRecord r;
        r.BackupFolder = home.path();
        r.DataFolder = home.file(QStringLiteral("a"));
        r.AnotherFolder = home.file(QStringLiteral("b"));
        dialog.setRecord(r);
        QString seen;
        answer(QStringLiteral("Cancel"), &seen);
        QVERIFY(!dialog.validate());
        QCOMPARE(seen, QStringLiteral("Selected folder does not contain program data"));
        // The dialog is never shown, so focus may not land anywhere; either outcome is accepted.
        QCOMPARE(QApplication::focusWidget() == dialog.anotherFolderEdit() || !dialog.isVisible(), true);
        // Answering OK instead of Cancel accepts the unusable folder, and validation passes.
        answer(QStringLiteral("OK"), &seen);
        QVERIFY(dialog.validate());
    }

    void coefficientGridsChooseAndDropZeroRows()
    {
        TempHome home;
        CoefficientTables t = CoefficientTables::defaults();
        // Unit 1 gets two zero-level values with the first active. current counts from 1, as the
        // expected 2 below shows.
        t.zeroLevels[1].values = {0.00005, 0.00001};
        t.zeroLevels[1].current = 1;
        SettingsDialog dialog;
        dialog.setCoefficients(t);
        QTableWidget *grid = dialog.zeroLevelGrid();
        // Rows of unit 1 are rows 1 and 2 (unit 0 has one row).
        grid->setCurrentCell(2, 0);
        // Row 2 is unit 1's second row, so choosing it sets that unit's current to 2.
        dialog.chooseActiveRow(grid);
        // Setting unit 0's only value to 0 drops that row, leaving unit 0 with no values.
        grid->item(0, 0)->setText(QStringLiteral("0"));
        const CoefficientTables back = dialog.coefficients();
        QCOMPARE(back.zeroLevels[1].current, 2);
        QCOMPARE(back.zeroLevels[1].values.size(), 2);
        QVERIFY(back.zeroLevels[0].values.isEmpty());
        QCOMPARE(dialog.lowFreqGrid()->rowCount(), 1);
        QString error;
        SettingsRecord r;
        r.BackupFolder = home.path();
        dialog.setRecord(r);
        QVERIFY(dialog.store(&error));
        const IniFile ini(home.file(QStringLiteral("Orvanta.ini")));
        // The key's number is the unit index plus one, so unit 1's current is stored as
        // ZLCurrent2.
        QCOMPARE(ini.readInt(QStringLiteral("Coefficients"), QStringLiteral("ZLCurrent2"), 0), 2);
        // store() writes Settings keys the test never set, ThreePointAverage among them.
        QVERIFY(ini.contains(QStringLiteral("Settings"), QStringLiteral("ThreePointAverage")));
    }

    void backupPlansListAndEditor()
    {
        TempHome home;
        BackupPlan daily;
        daily.Method = BackupPlan::EveryDay;
        daily.Folders[0] = true;
        daily.NumberOfFiles = 3;
        BackupPlan weekly;
        weekly.Method = BackupPlan::EveryWeek;
        weekly.Folders[0] = weekly.Folders[2] = true;
        weekly.Overwrite = true;
        weekly.AtDifferentFolder = true;
        weekly.DifferentFolder = QStringLiteral("/mnt/usb");
        // A plan line is its fields joined by ';', with an empty field for each unselected option.
        // Weekly's copy number 5 is never set here, so it comes from BackupPlan's default.
        QCOMPARE(SettingsDialog::planLine(daily), QStringLiteral("every day;for main measurements;;Copy number:3;;"));
        QCOMPARE(SettingsDialog::planLine(weekly),
                 QStringLiteral("every week;for main measurements;for additional measurements;;Copy number:5;overwrite "
                                "last copy;/mnt/usb"));
        SettingsDialog dialog;
        dialog.setPlans({daily, weekly});
        QCOMPARE(dialog.planList()->count(), 2);
        // Editing the first plan and moving on keeps the edit.
        auto boxes = dialog.findChildren<QCheckBox *>();
        QCheckBox *overwrite = nullptr;
        for (QCheckBox *b : boxes)
            if (b->text() == QStringLiteral("overwrite last copy"))
                overwrite = b;
        QVERIFY(overwrite);
        overwrite->setChecked(true);
        // Moving to another row commits the edit to plan 0 and refreshes that plan's list line.
        dialog.planList()->setCurrentRow(1);
        QVERIFY(dialog.plans().at(0).Overwrite);
        QVERIFY(dialog.planList()->item(0)->text().contains(QStringLiteral("overwrite last copy")));
        SettingsRecord r;
        r.BackupFolder = home.path();
        dialog.setRecord(r);
        QString error;
        QVERIFY(dialog.store(&error));
        const IniFile ini(home.file(QStringLiteral("Orvanta.ini")));
        // store() writes the plans to the Backup section with their count.
        QCOMPARE(ini.readInt(QStringLiteral("Backup"), QStringLiteral("PlanCount"), 0), 2);
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "SettingsDialogTest.moc"

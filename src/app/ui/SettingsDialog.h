#pragma once

#include "base/Settings.h"
#include "db/DatabaseFolderChecks.h"
#include "db/archive/BackupPlan.h"
#include "meas/CoefficientTables.h"
#include "meas/VibrationSeverity.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

// The settings dialog "Parameters setup": edits the settings record, the coefficient
// tables and the backup plans. Save checks the folders first (SettingsStore::checkFolders,
// with the database checks the caller gives) and stores through SettingsStore.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    enum Page {
        GeneralPage = 0,
        CommunicationPage = 1,
        DatabasePage = 2,
        CoefficientsPage = 3,
        BackupPage = 4,
        CalculationsPage = 5
    };

    explicit SettingsDialog(const DatabaseFolderChecks &checks = {}, QWidget *parent = nullptr);

    // Opens the dialog on a page; on Save stores everything. Returns true when saved and
    // reports whether ShowDeleted changed.
    static bool showSettingsDialog(QWidget *parent, int page, const DatabaseFolderChecks &checks,
                                   bool *showDeletedChanged);

    void setRecord(const SettingsRecord &record);
    SettingsRecord record() const;
    void setPlans(const QVector<BackupPlan> &plans);
    QVector<BackupPlan> plans() const;
    // The line of the plan list for a plan.
    static QString planLine(const BackupPlan &plan);
    QListWidget *planList() const { return m_planList; }
    void setCoefficients(const CoefficientTables &tables);
    CoefficientTables coefficients() const;

    // Runs the save validation; true when the dialog may close.
    bool validate();
    // Stores the record, the coefficient tables and the plans (after validate()).
    bool store(QString *error);

    QTabWidget *pages() const { return m_pages; }
    QLineEdit *dataFolderEdit() const { return m_dataFolder; }
    QLineEdit *anotherFolderEdit() const { return m_anotherFolder; }
    QLineEdit *backupFolderEdit() const { return m_backupFolder; }
    QCheckBox *checkBox(const QString &key) const;
    QSpinBox *comPortSpin() const { return m_comPort; }
    QComboBox *baudCombo() const { return m_baud; }
    // The device file of port 1..4.
    QComboBox *portDeviceCombo(int port) const { return m_portDevices[port - 1]; }
    QLabel *autodetectLabel() const { return m_autodetectLabel; }
    QTableWidget *zeroLevelGrid() const { return m_zeroGrid; }
    QTableWidget *decibelGrid() const { return m_dbGrid; }
    QTableWidget *curveGrid() const { return m_curveGrid; }
    QTableWidget *lowFreqGrid() const { return m_lowGrid; }
    // "Choose" on a coefficient grid: the current row becomes the active one of its unit.
    void chooseActiveRow(QTableWidget *grid);

private:
    QWidget *createGeneralPage();
    QWidget *createCommunicationPage();
    QWidget *createDatabasePage();
    QWidget *createCoefficientsPage();
    QWidget *createBackupPage();
    QWidget *createCalculationsPage();
    void setSeverityLimits(const VibrationSeverity::LimitTable &table);
    // Reads the severity grid into table: -1, else the first class (0 = I) whose limits are
    // not numbers that rise.
    int severityLimits(VibrationSeverity::LimitTable *table) const;
    QWidget *createListGrid(QTableWidget *&grid, QComboBox *&unit, const QString &valueTitle);
    void fillListGrid(QTableWidget *grid, const CoefficientTables::List lists[3]);
    void readListGrid(const QTableWidget *grid, CoefficientTables::List lists[3]) const;
    void showUnitRows(QTableWidget *grid, int unit);
    void updateCommunicationControls();
    void autodetect();
    void createEmptyDatabase();
    void focusField(int page, QWidget *field);
    void editorToPlan(int index);
    void planToEditor(int index);
    QString chooseFolder(const QString &current);

    DatabaseFolderChecks m_checks;
    SettingsRecord m_record;
    bool m_twoLowRows = false;
    QTabWidget *m_pages;
    QHash<QString, QCheckBox *> m_boxes;
    QLineEdit *m_logo = nullptr;
    QRadioButton *m_portrait = nullptr, *m_landscape = nullptr;
    QRadioButton *m_bitmap = nullptr, *m_metafile = nullptr;
    QSpinBox *m_comPort = nullptr;
    QComboBox *m_baud = nullptr;
    QComboBox *m_portDevices[4] = {};
    QPushButton *m_autodetect = nullptr;
    QLabel *m_autodetectLabel = nullptr;
    QLineEdit *m_dataFolder = nullptr, *m_anotherFolder = nullptr, *m_backupFolder = nullptr;
    QTableWidget *m_zeroGrid = nullptr, *m_dbGrid = nullptr, *m_curveGrid = nullptr, *m_lowGrid = nullptr;
    QComboBox *m_zeroUnit = nullptr, *m_dbUnit = nullptr;
    QComboBox *m_criterion = nullptr;
    QTableWidget *m_severityGrid = nullptr;
    QVector<BackupPlan> m_plans;
    int m_planIndex = -1;
    QListWidget *m_planList = nullptr;
    QComboBox *m_planMethod = nullptr;
    QCheckBox *m_planDifferent = nullptr;
    QLineEdit *m_planFolder = nullptr;
    QCheckBox *m_planMain = nullptr;
    QCheckBox *m_planAnother = nullptr;
    QSpinBox *m_planCopies = nullptr;
    QCheckBox *m_planOverwrite = nullptr;
};

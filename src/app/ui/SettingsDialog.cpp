/*
 * Builds the tabbed settings editor and moves values between it and the stored settings.
 * showSettingsDialog loads the stored data, pushes it in through setRecord, setCoefficients and
 * setPlans, and runs the dialog; after Save it reads everything back through record, coefficients
 * and plans and hands the result to SettingsStore. Check boxes sit in one map by key, so the fill
 * and read methods reach them by name. The coefficient list grids tag each row with a unit, show
 * one unit at a time and mark that unit's active row with a star. Backup plans live in a vector,
 * and one shared editor is bound to the selected plan through m_planIndex.
 */
#include "app/ui/SettingsDialog.h"

#include "base/HomeFolder.h"
#include "base/ProgressReporter.h"
#include "base/Texts.h"
#include "base/ui/MessageBox.h"
#include "base/ui/WaitWindow.h"
#include "db/SettingsStore.h"
#include "db/archive/BackupPlans.h"
#include "device/DeviceDiscovery.h"
#include "device/SerialLink.h"
#include "meas/VibrationSeverity.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Pairs a settings key with an untranslated caption. The key serves as both object name and
// m_boxes key, and tr() translates the caption when the box is made.
struct BoxDef {
    const char *key;
    const char *caption;
};

// Check boxes of the General page, in order.
const BoxDef kGeneralBoxes[] = {
    {"IntNamesAllowed", QT_TRANSLATE_NOOP("SettingsDialog", "Russian names allowed")},
    {"NoiseReduction", QT_TRANSLATE_NOOP("SettingsDialog", "Noise reduction")},
    {"PackDataAtStart", QT_TRANSLATE_NOOP("SettingsDialog", "Pack data at start")},
    {"PrintParametersPage", QT_TRANSLATE_NOOP("SettingsDialog", "Print parameters page in reports")},
    {"UseMeasAsTempl", QT_TRANSLATE_NOOP("SettingsDialog", "Use measurements as templates")},
    {"OpenMeasByClick", QT_TRANSLATE_NOOP("SettingsDialog", "Open measurement by one click")},
    {"ShowDeleted", QT_TRANSLATE_NOOP("SettingsDialog", "Show marked to delete")},
    {"USBUploadRelativePathes", QT_TRANSLATE_NOOP("SettingsDialog", "upload relative pathes into USB-devices")},
    {"USBUploadTemplatesAsRouteFile",
     QT_TRANSLATE_NOOP("SettingsDialog", "upload templates as route-file into USB-devices")},
    {"ThreePointAverage", QT_TRANSLATE_NOOP("SettingsDialog", "Three-point average for FFT spectrums")},
};

// Baud rates offered, in order. Each combo item's data holds the number, so setRecord and
// autodetect find a rate with findData.
const int kBauds[] = {9600, 19200, 38400, 57600, 115200};

// Coefficient grid columns: value, active flag; the unit is kept in the row's data.
enum { ColValue = 0, ColActive = 1 };
// Role that holds a row's unit index (0 to 2) on the value item of a list grid. Rows of all units
// share one grid.
constexpr int UnitRole = Qt::UserRole + 1;

} // namespace

SettingsDialog::SettingsDialog(const DatabaseFolderChecks &checks, QWidget *parent)
    : QDialog(parent), m_checks(checks), m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("frmParameters"));
    setWindowTitle(tr("Parameters setup"));
    // Holding Shift while the dialog opens shows the second low-frequency limit as well.
    m_twoLowRows = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    // validate() and showSettingsDialog select tabs by index, so the order of these tabs decides
    // which page they open.
    m_pages->addTab(createGeneralPage(), tr("General"));
    m_pages->addTab(createCommunicationPage(), tr("Communication"));
    m_pages->addTab(createDatabasePage(), tr("Data base"));
    m_pages->addTab(createCoefficientsPage(), tr("Coefficients"));
    m_pages->addTab(createBackupPage(), tr("Backup"));
    m_pages->addTab(createCalculationsPage(), tr("Calculations"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("btnSave"));
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    // Save closes the dialog only when validate() passes; otherwise the dialog stays open with the
    // failing field focused.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (validate())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Returns null for a key that no page created.
QCheckBox *SettingsDialog::checkBox(const QString &key) const { return m_boxes.value(key); }

QWidget *SettingsDialog::createGeneralPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    // setRecord and record look these boxes up by key, so every key in setRecord's table must be
    // created on some page before it runs.
    for (const BoxDef &b : kGeneralBoxes) {
        auto *box = new QCheckBox(tr(b.caption), page);
        box->setObjectName(QString::fromLatin1(b.key));
        m_boxes.insert(QString::fromLatin1(b.key), box);
        layout->addWidget(box);
    }
    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(new QLabel(tr("Logo"), page));
    m_logo = new QLineEdit(page);
    logoRow->addWidget(m_logo, 1);
    auto *browse = new QPushButton(QStringLiteral("..."), page);
    connect(browse, &QPushButton::clicked, this, [this] {
        // The current text seeds the file dialog. Cancelling returns an empty string, which leaves
        // the field unchanged.
        const QString f = QFileDialog::getOpenFileName(this, tr("Logo"), m_logo->text(),
                                                       tr("Pictures (*.bmp *.emf *.wmf *.ico *.png *.jpg)"));
        if (!f.isEmpty())
            m_logo->setText(f);
    });
    logoRow->addWidget(browse);
    layout->addLayout(logoRow);

    auto *paper = new QGroupBox(tr("Paper orientation (A4)"), page);
    auto *pl = new QHBoxLayout(paper);
    m_portrait = new QRadioButton(tr("portrait"), paper);
    m_landscape = new QRadioButton(tr("landscape"), paper);
    pl->addWidget(m_portrait);
    pl->addWidget(m_landscape);
    layout->addWidget(paper);
    auto *method = new QGroupBox(tr("Print method (for flatness report)"), page);
    auto *ml = new QHBoxLayout(method);
    m_bitmap = new QRadioButton(tr("bitmap"), method);
    m_metafile = new QRadioButton(tr("metafile"), method);
    ml->addWidget(m_bitmap);
    ml->addWidget(m_metafile);
    layout->addWidget(method);
    layout->addStretch();
    return page;
}

QWidget *SettingsDialog::createCommunicationPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    m_comPort = new QSpinBox(page);
    m_comPort->setRange(1, 9);
    form->addRow(tr("COM Port"), m_comPort);
    m_baud = new QComboBox(page);
    for (int b : kBauds)
        m_baud->addItem(QString::number(b), b);
    form->addRow(tr("Baud rate"), m_baud);
    // The device file behind each port: the serial devices present are offered, and any
    // path (a pseudo-terminal of the simulator) can be typed.
    const QStringList present = DeviceDiscovery::serialDevices();
    // One editable combo for each entry of m_portDevices. The value is read back with currentText,
    // so a typed path that is not in the list is kept, and NoInsert keeps it out of the list
    // itself.
    for (int i = 0; i < int(std::size(m_portDevices)); ++i) {
        auto *device = new QComboBox(page);
        device->setObjectName(QStringLiteral("cbPortDevice%1").arg(i + 1));
        device->setEditable(true);
        device->setInsertPolicy(QComboBox::NoInsert);
        device->addItems(present);
        m_portDevices[i] = device;
        form->addRow(tr("COM %1 device").arg(i + 1), device);
    }
    layout->addLayout(form);
    m_autodetect = new QPushButton(tr("Autodetect"), page);
    m_autodetect->setObjectName(QStringLiteral("btnAutodetect"));
    connect(m_autodetect, &QPushButton::clicked, this, &SettingsDialog::autodetect);
    layout->addWidget(m_autodetect);
    m_autodetectLabel = new QLabel(page);
    layout->addWidget(m_autodetectLabel);
    const BoxDef boxes[] = {
        {"UseCOMPorts", QT_TRANSLATE_NOOP("SettingsDialog", "use COM-ports for communication")},
        {"UseUSBPorts", QT_TRANSLATE_NOOP("SettingsDialog", "use USB-ports for communication")},
        {"UseFolders", QT_TRANSLATE_NOOP("SettingsDialog", "use folders for communication")},
    };
    for (const BoxDef &b : boxes) {
        auto *box = new QCheckBox(tr(b.caption), page);
        box->setObjectName(QString::fromLatin1(b.key));
        m_boxes.insert(QString::fromLatin1(b.key), box);
        layout->addWidget(box);
    }
    // setRecord calls updateCommunicationControls itself, because setChecked emits toggled only
    // when the state changes.
    connect(m_boxes.value(QStringLiteral("UseCOMPorts")), &QCheckBox::toggled, this,
            &SettingsDialog::updateCommunicationControls);
    layout->addStretch();
    return page;
}

// Enables the port number, baud, device and Autodetect controls together from the UseCOMPorts box
// alone; the USB and folder boxes play no part.
void SettingsDialog::updateCommunicationControls()
{
    const bool com = m_boxes.value(QStringLiteral("UseCOMPorts"))->isChecked();
    m_comPort->setEnabled(com);
    m_baud->setEnabled(com);
    for (QComboBox *device : m_portDevices)
        device->setEnabled(com);
    m_autodetect->setEnabled(com);
}

// Returns an empty string when the user cancels; the callers then keep the old text.
QString SettingsDialog::chooseFolder(const QString &current)
{
    return QFileDialog::getExistingDirectory(this, tr("Select folder"), current);
}

QWidget *SettingsDialog::createDatabasePage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    // edit is a reference to the member pointer, so each call stores its new line edit in the
    // given member. The button lambda captures the pointer value, not the reference.
    auto folderRow = [this, page, layout](const QString &caption, QLineEdit *&edit, const QString &name) {
        layout->addWidget(new QLabel(caption, page));
        auto *row = new QHBoxLayout;
        edit = new QLineEdit(page);
        edit->setObjectName(name);
        // A server database is named by its address, typed here; the button picks folders.
        edit->setToolTip(tr("A database folder, or the address of a database on a PostgreSQL server: "
                            "postgresql://HOST/DATABASE?schema=NAME (the button picks folders)"));
        row->addWidget(edit, 1);
        auto *browse = new QPushButton(QStringLiteral("..."), page);
        QLineEdit *target = edit;
        connect(browse, &QPushButton::clicked, this, [this, target] {
            const QString f = chooseFolder(target->text());
            if (!f.isEmpty())
                target->setText(HomeFolder::withSlash(f));
        });
        row->addWidget(browse);
        layout->addLayout(row);
    };
    folderRow(tr("Select folder with data"), m_dataFolder, QStringLiteral("edDataFolder"));
    folderRow(tr("Select additional folder with data"), m_anotherFolder, QStringLiteral("edAnotherFolder"));
    auto *create = new QPushButton(tr("Create an empty DB"), page);
    create->setObjectName(QStringLiteral("btnCreateDb"));
    // Create and Copy are enabled only when the caller supplied the matching callback, and each
    // handler checks for it again before calling it.
    create->setEnabled(bool(m_checks.createEmpty));
    connect(create, &QPushButton::clicked, this, &SettingsDialog::createEmptyDatabase);
    layout->addWidget(create);
    auto *copy = new QPushButton(tr("Copy DB"), page);
    copy->setObjectName(QStringLiteral("btnCopyDb"));
    copy->setEnabled(bool(m_checks.transfer));
    connect(copy, &QPushButton::clicked, this, [this] {
        if (m_checks.transfer)
            m_checks.transfer(m_dataFolder->text().trimmed(), m_anotherFolder->text().trimmed());
    });
    layout->addWidget(copy);
    layout->addStretch();
    return page;
}

// Runs the caller's create callback on the trimmed main folder text under a wait cursor, then
// reports the outcome.
void SettingsDialog::createEmptyDatabase()
{
    if (!m_checks.createEmpty)
        return;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = m_checks.createEmpty(m_dataFolder->text().trimmed(), &error);
    QApplication::restoreOverrideCursor();
    if (ok)
        MessageBox::information(this, tr("New database created successfully!"));
    else if (!error.isEmpty()) // empty: the user declined
        MessageBox::error(this, error);
}

// Builds one page that holds a unit selector and a two-column grid of values and active flags.
// grid and unit are out-parameters so the caller's members point at the new widgets; the connected
// lambdas capture those pointers by value.
QWidget *SettingsDialog::createListGrid(QTableWidget *&grid, QComboBox *&unit, const QString &valueTitle)
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    unit = new QComboBox(page);
    // Three units, indexed 0 to 2, matching the three lists that fillListGrid and readListGrid
    // handle.
    for (int u = 0; u < 3; ++u)
        unit->addItem(Texts::modeUnit(u), u);
    top->addWidget(unit);
    top->addStretch();
    layout->addLayout(top);
    grid = new QTableWidget(0, 2, page);
    grid->setHorizontalHeaderLabels({valueTitle, tr("Active")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grid, 1);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(tr("Add"), page);
    auto *remove = new QPushButton(tr("Delete"), page);
    auto *choose = new QPushButton(tr("Choose"), page);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(choose);
    buttons->addStretch();
    layout->addLayout(buttons);
    QTableWidget *g = grid;
    QComboBox *u = unit;
    // Changing the unit hides the rows of the other units.
    connect(unit, &QComboBox::currentIndexChanged, this, [this, g](int index) { showUnitRows(g, index); });
    connect(add, &QPushButton::clicked, this, [g, u] {
        // A new row takes the chosen unit and is not active.
        const int row = g->rowCount();
        g->insertRow(row);
        // A row left empty is dropped by readListGrid, since empty text does not parse as a
        // number.
        auto *value = new QTableWidgetItem(QString());
        value->setData(UnitRole, u->currentIndex());
        g->setItem(row, ColValue, value);
        auto *active = new QTableWidgetItem(QString());
        // The active flag is set only through Choose and is never typed.
        active->setFlags(active->flags() & ~Qt::ItemIsEditable);
        g->setItem(row, ColActive, active);
        g->setCurrentCell(row, ColValue);
        g->editItem(value);
    });
    connect(remove, &QPushButton::clicked, this, [g] {
        const int row = g->currentRow();
        // The active row cannot be deleted.
        if (row < 0 || g->item(row, ColActive)->text() == QStringLiteral("*"))
            return;
        g->removeRow(row);
    });
    connect(choose, &QPushButton::clicked, this, [this, g] { chooseActiveRow(g); });
    // Choose is enabled only on an existing row that is not already active. The slot uses just the
    // new current row of the signal.
    connect(grid, &QTableWidget::currentCellChanged, this, [g, choose](int row) {
        choose->setEnabled(row >= 0 && g->item(row, ColActive)
                           && g->item(row, ColActive)->text() != QStringLiteral("*"));
    });
    return page;
}

// Makes the current row the active one of its own unit. Stars are cleared only on rows with the
// same unit, so rows of other units keep their active mark.
void SettingsDialog::chooseActiveRow(QTableWidget *grid)
{
    const int row = grid->currentRow();
    if (row < 0)
        return;
    const int unit = grid->item(row, ColValue)->data(UnitRole).toInt();
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, ColValue)->data(UnitRole).toInt() == unit)
            grid->item(r, ColActive)->setText(QString());
    grid->item(row, ColActive)->setText(QStringLiteral("*"));
}

// Hides every row whose unit differs from the given one. The rows stay in the grid, so
// readListGrid still reads all units.
void SettingsDialog::showUnitRows(QTableWidget *grid, int unit)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->setRowHidden(r, grid->item(r, ColValue)->data(UnitRole).toInt() != unit);
}

// Refills the grid from the three lists, one row per value, tagging each row with its list index
// as its unit. current is a 1-based position: with values {2, 5, 7} and current 2, the row for 5
// gets the star. A current of 0, or one past the end of the list, marks no row.
void SettingsDialog::fillListGrid(QTableWidget *grid, const CoefficientTables::List lists[3])
{
    grid->setRowCount(0);
    for (int u = 0; u < 3; ++u) {
        for (int k = 0; k < lists[u].values.size(); ++k) {
            const int row = grid->rowCount();
            grid->insertRow(row);
            auto *value = new QTableWidgetItem(QString::number(lists[u].values.at(k), 'g', 12));
            value->setData(UnitRole, u);
            grid->setItem(row, ColValue, value);
            auto *active = new QTableWidgetItem(k + 1 == lists[u].current ? QStringLiteral("*") : QString());
            active->setFlags(active->flags() & ~Qt::ItemIsEditable);
            grid->setItem(row, ColActive, active);
        }
    }
}

// Rebuilds the three lists from all rows, hidden or not, in grid order. Each list's current starts
// at 1 and moves to the 1-based position the starred row takes among the kept values. For rows
// '3', '0' and '4*' of one unit, the values are {3, 4} and current is 2, because the 0 row is
// skipped before counting.
void SettingsDialog::readListGrid(const QTableWidget *grid, CoefficientTables::List lists[3]) const
{
    for (int u = 0; u < 3; ++u) {
        lists[u].values.clear();
        lists[u].current = 1;
    }
    for (int r = 0; r < grid->rowCount(); ++r) {
        const int u = grid->item(r, ColValue)->data(UnitRole).toInt();
        bool ok = false;
        const double v = grid->item(r, ColValue)->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        // A row whose value is 0 is not kept.
        if (!ok || v == 0 || u < 0 || u > 2)
            continue;
        lists[u].values << v;
        if (grid->item(r, ColActive)->text() == QStringLiteral("*"))
            lists[u].current = int(lists[u].values.size());
    }
}

// The curve and low-frequency tabs are plain tables whose cells coefficients() parses, skipping
// cells that do not parse.
QWidget *SettingsDialog::createCoefficientsPage()
{
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pcCoefficients"));
    tabs->addTab(createListGrid(m_zeroGrid, m_zeroUnit, tr("Value")), tr("Zero levels"));
    tabs->addTab(createListGrid(m_dbGrid, m_dbUnit, tr("Value")), tr("Coefficients 0"));

    auto *curve = new QWidget(tabs);
    auto *cl = new QVBoxLayout(curve);
    m_curveGrid = new QTableWidget(0, 2, curve);
    // Each curve row pairs a decibel upper limit with its coefficient; coefficients() hands the
    // rows on in grid order.
    m_curveGrid->setHorizontalHeaderLabels({tr("High limit, dB"), tr("Coefficient")});
    cl->addWidget(m_curveGrid);
    auto *cb = new QHBoxLayout;
    auto *add = new QPushButton(tr("Add"), curve);
    auto *del = new QPushButton(tr("Delete"), curve);
    cb->addWidget(add);
    cb->addWidget(del);
    cb->addStretch();
    cl->addLayout(cb);
    connect(add, &QPushButton::clicked, this, [this] {
        const int row = m_curveGrid->rowCount();
        m_curveGrid->insertRow(row);
        m_curveGrid->setItem(row, 0, new QTableWidgetItem(QString()));
        m_curveGrid->setItem(row, 1, new QTableWidgetItem(QString()));
    });
    connect(del, &QPushButton::clicked, this, [this] {
        if (m_curveGrid->currentRow() >= 0)
            m_curveGrid->removeRow(m_curveGrid->currentRow());
    });
    tabs->addTab(curve, tr("Coefficients 1"));

    // Holds one row, or two when Shift was held at opening. setCoefficients and coefficients touch
    // only that many leading entries of lowFreqLevel, so the other entries keep their current
    // values.
    m_lowGrid = new QTableWidget(m_twoLowRows ? 2 : 1, 1, tabs);
    m_lowGrid->setHorizontalHeaderLabels({tr("Frequency")});
    tabs->addTab(m_lowGrid, tr("Low frequency limits"));
    return tabs;
}

QWidget *SettingsDialog::createBackupPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(tr("Backup folder"), page));
    auto *row = new QHBoxLayout;
    m_backupFolder = new QLineEdit(page);
    m_backupFolder->setObjectName(QStringLiteral("edBackupFolder"));
    row->addWidget(m_backupFolder, 1);
    auto *browse = new QPushButton(QStringLiteral("..."), page);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString f = chooseFolder(m_backupFolder->text());
        if (!f.isEmpty())
            m_backupFolder->setText(HomeFolder::withSlash(f));
    });
    row->addWidget(browse);
    layout->addLayout(row);

    m_planList = new QListWidget(page);
    m_planList->setObjectName(QStringLiteral("lbPlans"));
    layout->addWidget(m_planList, 1);
    auto *listButtons = new QHBoxLayout;
    auto *addPlan = new QPushButton(tr("Add"), page);
    auto *deletePlan = new QPushButton(tr("Delete"), page);
    listButtons->addWidget(addPlan);
    listButtons->addWidget(deletePlan);
    listButtons->addStretch();
    layout->addLayout(listButtons);

    auto *create = new QGroupBox(tr("Create backup"), page);
    auto *cl = new QFormLayout(create);
    m_planMethod = new QComboBox(create);
    // Methods are the integer range EveryStart to EveryMonth. Each item's data holds its value, so
    // planToEditor can find it with findData.
    for (int m = BackupPlan::EveryStart; m <= BackupPlan::EveryMonth; ++m)
        m_planMethod->addItem(BackupPlans::methodName(m), m);
    cl->addRow(m_planMethod);
    m_planDifferent = new QCheckBox(tr("in a different folder"), create);
    m_planFolder = new QLineEdit(create);
    // Limited to the plan's folder length, and enabled only while 'in a different folder' is
    // checked.
    m_planFolder->setMaxLength(BackupPlan::kFolderLength);
    m_planFolder->setEnabled(false);
    connect(m_planDifferent, &QCheckBox::toggled, m_planFolder, &QWidget::setEnabled);
    cl->addRow(m_planDifferent, m_planFolder);
    m_planMain = new QCheckBox(tr("for main measurements"), create);
    m_planAnother = new QCheckBox(tr("for additional measurements"), create);
    cl->addRow(m_planMain);
    cl->addRow(m_planAnother);
    layout->addWidget(create);
    auto *store = new QGroupBox(tr("Store"), page);
    auto *sl = new QFormLayout(store);
    m_planCopies = new QSpinBox(store);
    m_planCopies->setRange(1, 9999);
    sl->addRow(tr("Copy number"), m_planCopies);
    m_planOverwrite = new QCheckBox(tr("overwrite last copy"), store);
    sl->addRow(m_planOverwrite);
    layout->addWidget(store);

    // Moving to another plan keeps the editor's values in the plan that is left.
    connect(m_planList, &QListWidget::currentRowChanged, this, [this](int row) {
        // editorToPlan ignores -1, so nothing is written when no plan was being edited.
        editorToPlan(m_planIndex);
        planToEditor(row);
    });
    connect(addPlan, &QPushButton::clicked, this, [this] {
        // The edited plan is saved before appending. setCurrentRow then fires currentRowChanged,
        // which saves it again and loads the new default plan into the editor.
        editorToPlan(m_planIndex);
        m_plans.append(BackupPlan {});
        m_planList->addItem(planLine(m_plans.last()));
        m_planList->setCurrentRow(int(m_plans.size()) - 1);
    });
    connect(deletePlan, &QPushButton::clicked, this, [this] {
        const int row = m_planList->currentRow();
        if (row < 0)
            return;
        // m_planIndex is reset first so that a currentRowChanged fired while the item is taken
        // cannot write the editor into the wrong plan once the indices shift. The last call loads
        // whichever row is current after removal, or clears the editor when the list is empty.
        m_planIndex = -1;
        m_plans.remove(row);
        delete m_planList->takeItem(row);
        planToEditor(m_planList->currentRow());
    });
    return page;
}

// Builds the list text: the method, each role caption followed by ';', 'Copy number:N', the
// overwrite caption and the different folder, all joined by ';'. A plan for main measurements
// only, with 3 copies, no overwrite and no different folder, gives 'method;for main
// measurements;;Copy number:3;;'.
QString SettingsDialog::planLine(const BackupPlan &plan)
{
    QString roles;
    if (plan.Folders[DatabaseRoles::index(DatabaseRole::Working)])
        roles += tr("for main measurements") + QLatin1Char(';');
    if (plan.Folders[DatabaseRoles::index(DatabaseRole::Additional)])
        roles += tr("for additional measurements") + QLatin1Char(';');
    return QStringLiteral("%1;%2;%3;%4;%5")
        .arg(BackupPlans::methodName(plan.Method), roles,
             tr("Copy number") + QLatin1Char(':') + QString::number(plan.NumberOfFiles),
             plan.Overwrite ? tr("overwrite last copy") : QString(),
             plan.AtDifferentFolder ? plan.DifferentFolder : QString());
}

// Copies the editor's controls into plan index and refreshes its list line. An index outside the
// vector, such as the -1 used when no plan is selected, does nothing.
void SettingsDialog::editorToPlan(int index)
{
    if (index < 0 || index >= m_plans.size())
        return;
    BackupPlan &p = m_plans[index];
    // The method comes from the combo's item data, not from its position.
    p.Method = m_planMethod->currentData().toInt();
    p.AtDifferentFolder = m_planDifferent->isChecked();
    p.DifferentFolder = m_planFolder->text().trimmed();
    p.Folders[DatabaseRoles::index(DatabaseRole::Working)] = m_planMain->isChecked();
    p.Folders[DatabaseRoles::index(DatabaseRole::Additional)] = m_planAnother->isChecked();
    p.NumberOfFiles = m_planCopies->value();
    p.Overwrite = m_planOverwrite->isChecked();
    m_planList->item(index)->setText(planLine(p));
}

// Binds the editor to plan index and shows its values. For an index outside the vector it shows a
// default plan and disables the controls.
void SettingsDialog::planToEditor(int index)
{
    m_planIndex = index;
    const bool valid = index >= 0 && index < m_plans.size();
    const BackupPlan p = valid ? m_plans.at(index) : BackupPlan {};
    for (QWidget *w : std::initializer_list<QWidget *> {m_planMethod, m_planDifferent, m_planMain, m_planAnother,
                                                        m_planCopies, m_planOverwrite})
        w->setEnabled(valid);
    // A method not in the combo falls back to the first item.
    m_planMethod->setCurrentIndex(qMax(0, m_planMethod->findData(p.Method)));
    m_planDifferent->setChecked(p.AtDifferentFolder);
    m_planFolder->setText(p.DifferentFolder);
    // Set after the check box because setChecked emits toggled only on change, and the field must
    // also stay disabled for an invalid index.
    m_planFolder->setEnabled(valid && p.AtDifferentFolder);
    m_planMain->setChecked(p.Folders[DatabaseRoles::index(DatabaseRole::Working)]);
    m_planAnother->setChecked(p.Folders[DatabaseRoles::index(DatabaseRole::Additional)]);
    // Values above the spin box's 9999 are clamped here; setValue itself raises values below the
    // minimum of 1.
    m_planCopies->setValue(qMin(p.NumberOfFiles, m_planCopies->maximum()));
    m_planOverwrite->setChecked(p.Overwrite);
}

// Replaces all plans. m_planIndex is cleared before clear() so that the row change it fires saves
// nothing into the new vector. The editor starts empty and disabled, and selecting row 0 then
// loads the first plan.
void SettingsDialog::setPlans(const QVector<BackupPlan> &plans)
{
    m_planIndex = -1;
    m_plans = plans;
    m_planList->clear();
    for (const BackupPlan &p : m_plans)
        m_planList->addItem(planLine(p));
    planToEditor(-1);
    if (!m_plans.isEmpty())
        m_planList->setCurrentRow(0);
}

QVector<BackupPlan> SettingsDialog::plans() const
{
    // Saves the editor into the selected plan first, so edits made since the last row change are
    // included. This changes the object, hence the const_cast.
    const_cast<SettingsDialog *>(this)->editorToPlan(m_planIndex);
    return m_plans;
}

QWidget *SettingsDialog::createCalculationsPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(
        tr("Defect extent estimation criterion at the \"FFT spectrum characteristic frequencies\" report"), page));
    m_criterion = new QComboBox(page);
    m_criterion->addItems({tr("modulation depth"), tr("offset")});
    layout->addWidget(m_criterion);
    auto *box = new QCheckBox(tr("FFT -> 1/3 Octave"), page);
    // The key goes into m_boxes like the General boxes, so setRecord and record reach it the same
    // way.
    box->setObjectName(QStringLiteral("ConvertTo_1_3"));
    m_boxes.insert(QStringLiteral("ConvertTo_1_3"), box);
    layout->addWidget(box);
    // The vibration-severity zones of the four machine classes, mm/s.
    layout->addWidget(new QLabel(tr("Vibration severity limits, mm/s (velocity RMS 10-1000 Hz)"), page));
    m_severityGrid = new QTableWidget(4, 3, page);
    m_severityGrid->setObjectName(QStringLiteral("grSeverity"));
    m_severityGrid->setHorizontalHeaderLabels({tr("A/B"), tr("B/C"), tr("C/D")});
    m_severityGrid->setVerticalHeaderLabels({tr("Class I"), tr("Class II"), tr("Class III"), tr("Class IV")});
    m_severityGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(m_severityGrid);
    layout->addStretch();
    return page;
}

// Writes the boundaries in the user's locale with up to six significant digits, so the first
// locale parse in severityLimits reads them back.
void SettingsDialog::setSeverityLimits(const VibrationSeverity::LimitTable &table)
{
    for (int c = 0; c < 4; ++c) {
        const VibrationSeverity::Limits &l = table.classes[c];
        const double values[3] = {l.ab, l.bc, l.cd};
        for (int b = 0; b < 3; ++b)
            m_severityGrid->setItem(c, b, new QTableWidgetItem(QLocale().toString(values[b], 'g', 6)));
    }
}

// Parses the grid into table one class at a time. Returns the 0-based index of the first class
// with an empty or non-numeric cell, or whose three limits fail VibrationSeverity::validLimits,
// and -1 when all four pass. On failure, the classes before it are already written to table.
int SettingsDialog::severityLimits(VibrationSeverity::LimitTable *table) const
{
    for (int c = 0; c < 4; ++c) {
        double values[3] = {0, 0, 0};
        for (int b = 0; b < 3; ++b) {
            const QTableWidgetItem *item = m_severityGrid->item(c, b);
            const QString text = item ? item->text().trimmed() : QString();
            bool ok = false;
            // The user's locale is tried first and the C locale second, so text in either the
            // local format or the plain point format is accepted.
            values[b] = QLocale().toDouble(text, &ok);
            if (!ok)
                values[b] = QLocale::c().toDouble(text, &ok);
            if (!ok)
                return c;
        }
        table->classes[c] = {values[0], values[1], values[2]};
        if (!VibrationSeverity::validLimits(table->classes[c]))
            return c;
    }
    return -1;
}

void SettingsDialog::setRecord(const SettingsRecord &r)
{
    // r is kept as the base that record() starts from, so fields with no control here come back
    // unchanged.
    m_record = r;
    const QHash<QString, bool> values = {
        {QStringLiteral("IntNamesAllowed"), r.IntNamesAllowed},
        {QStringLiteral("NoiseReduction"), r.NoiseReduction},
        {QStringLiteral("PackDataAtStart"), r.PackDataAtStart},
        {QStringLiteral("PrintParametersPage"), r.PrintParametersPage},
        {QStringLiteral("UseMeasAsTempl"), r.UseMeasAsTempl},
        {QStringLiteral("OpenMeasByClick"), r.OpenMeasByClick},
        {QStringLiteral("ShowDeleted"), r.ShowDeleted},
        {QStringLiteral("USBUploadRelativePathes"), r.USBUploadRelativePathes},
        {QStringLiteral("USBUploadTemplatesAsRouteFile"), r.USBUploadTemplatesAsRouteFile},
        {QStringLiteral("ThreePointAverage"), r.ThreePointAverage},
        {QStringLiteral("UseCOMPorts"), r.UseCOMPorts},
        {QStringLiteral("UseUSBPorts"), r.UseUSBPorts},
        {QStringLiteral("UseFolders"), r.UseFolders},
        {QStringLiteral("ConvertTo_1_3"), r.ConvertTo_1_3},
    };
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        m_boxes.value(it.key())->setChecked(it.value());
    m_logo->setText(r.LogoFilename);
    (r.PaperOrientation == 1 ? m_landscape : m_portrait)->setChecked(true);
    (r.PrintMethod == 1 ? m_metafile : m_bitmap)->setChecked(true);
    m_comPort->setValue(r.ComPort);
    for (int i = 0; i < int(std::size(m_portDevices)); ++i)
        m_portDevices[i]->setCurrentText(r.ComPortDevices.value(i));
    const int baudIndex = m_baud->findData(r.BaudRate);
    // An unknown baud rate shows the first rate in the list.
    m_baud->setCurrentIndex(baudIndex >= 0 ? baudIndex : 0);
    m_dataFolder->setText(r.DataFolder);
    m_anotherFolder->setText(r.AnotherFolder);
    m_backupFolder->setText(r.BackupFolder);
    // Only 1 selects offset; any other criterion shows modulation depth.
    m_criterion->setCurrentIndex(r.EstimationCriterion == 1 ? 1 : 0);
    setSeverityLimits(VibrationSeverity::limitsOfSettings(r.SeverityLimits));
    // Called directly because the setChecked calls above emit toggled only when the state changes.
    updateCommunicationControls();
}

SettingsRecord SettingsDialog::record() const
{
    // Starts from the record given to setRecord and overwrites only the fields the dialog edits.
    SettingsRecord r = m_record;
    auto on = [this](const char *key) { return m_boxes.value(QString::fromLatin1(key))->isChecked(); };
    r.IntNamesAllowed = on("IntNamesAllowed");
    r.NoiseReduction = on("NoiseReduction");
    r.PackDataAtStart = on("PackDataAtStart");
    r.PrintParametersPage = on("PrintParametersPage");
    r.UseMeasAsTempl = on("UseMeasAsTempl");
    r.OpenMeasByClick = on("OpenMeasByClick");
    r.ShowDeleted = on("ShowDeleted");
    r.USBUploadRelativePathes = on("USBUploadRelativePathes");
    r.USBUploadTemplatesAsRouteFile = on("USBUploadTemplatesAsRouteFile");
    r.ThreePointAverage = on("ThreePointAverage");
    r.UseCOMPorts = on("UseCOMPorts");
    r.UseUSBPorts = on("UseUSBPorts");
    r.UseFolders = on("UseFolders");
    r.ConvertTo_1_3 = on("ConvertTo_1_3");
    r.LogoFilename = m_logo->text();
    r.PaperOrientation = m_landscape->isChecked() ? 1 : 0;
    r.PrintMethod = m_metafile->isChecked() ? 1 : 0;
    r.ComPort = m_comPort->value();
    r.ComPortDevices.clear();
    for (int i = 0; i < int(std::size(m_portDevices)); ++i) {
        const QString device = m_portDevices[i]->currentText().trimmed();
        // An empty device field is saved as the default device for that port number, counted from
        // 1.
        r.ComPortDevices << (device.isEmpty() ? SettingsRecord::defaultPortDevice(i + 1) : device);
    }
    r.BaudRate = m_baud->currentData().toInt();
    r.DataFolder = m_dataFolder->text().trimmed();
    r.AnotherFolder = m_anotherFolder->text().trimmed();
    r.BackupFolder = m_backupFolder->text().trimmed();
    // currentIndex is -1 only when nothing is selected; that case is stored as 0.
    r.EstimationCriterion = qMax(0, m_criterion->currentIndex());
    // Limits that do not rise keep what was stored (validate() refuses them first).
    VibrationSeverity::LimitTable limits;
    if (severityLimits(&limits) < 0) {
        // Limits equal to the default table are stored as an empty string, so empty stands for the
        // defaults. Other valid limits are stored as their text.
        const QString text = VibrationSeverity::limitsText(limits);
        r.SeverityLimits =
            text == VibrationSeverity::limitsText(VibrationSeverity::defaultLimitTable()) ? QString() : text;
    }
    // Derived from the three communication boxes after they have been read, so it matches them.
    r.DeviceKindMask = deviceKindMaskFor(r.UseCOMPorts, r.UseUSBPorts, r.UseFolders);
    return r;
}

void SettingsDialog::setCoefficients(const CoefficientTables &t)
{
    // The unit filters are applied afterwards because filling does not change the combos and so
    // fires no currentIndexChanged.
    fillListGrid(m_zeroGrid, t.zeroLevels);
    fillListGrid(m_dbGrid, t.decibelFactors);
    showUnitRows(m_zeroGrid, m_zeroUnit->currentIndex());
    showUnitRows(m_dbGrid, m_dbUnit->currentIndex());
    m_curveGrid->setRowCount(0);
    // Limits and coefficients are paired by index; extra entries on the longer side are not shown.
    for (int k = 0; k < t.ccLimits.size() && k < t.ccCoefficients.size(); ++k) {
        m_curveGrid->insertRow(k);
        m_curveGrid->setItem(k, 0, new QTableWidgetItem(QString::number(t.ccLimits.at(k), 'g', 12)));
        m_curveGrid->setItem(k, 1, new QTableWidgetItem(QString::number(t.ccCoefficients.at(k), 'g', 12)));
    }
    // Fills only as many low-frequency levels as the grid has rows, one or two.
    for (int r = 0; r < m_lowGrid->rowCount(); ++r)
        m_lowGrid->setItem(r, 0, new QTableWidgetItem(QString::number(t.lowFreqLevel[r], 'g', 12)));
}

CoefficientTables SettingsDialog::coefficients() const
{
    // Starts from currentCoefficients() so values the dialog does not show keep their state. The
    // lists, the curve and the shown low-frequency levels then overwrite it.
    CoefficientTables t = currentCoefficients();
    readListGrid(m_zeroGrid, t.zeroLevels);
    readListGrid(m_dbGrid, t.decibelFactors);
    QVector<QPair<double, double>> points;
    for (int r = 0; r < m_curveGrid->rowCount(); ++r) {
        bool ok1 = false, ok2 = false;
        // Both cells must parse as C-format numbers; a missing or empty cell drops the row.
        const double l = m_curveGrid->item(r, 0) ? m_curveGrid->item(r, 0)->text().toDouble(&ok1) : 0;
        const double c = m_curveGrid->item(r, 1) ? m_curveGrid->item(r, 1)->text().toDouble(&ok2) : 0;
        if (ok1 && ok2)
            points.append({l, c});
    }
    SettingsStore::setCorrectionCurve(t, points);
    for (int r = 0; r < m_lowGrid->rowCount(); ++r) {
        bool ok = false;
        const double v = m_lowGrid->item(r, 0) ? m_lowGrid->item(r, 0)->text().toDouble(&ok) : 0;
        // A cell that does not parse leaves that level as it was.
        if (ok)
            t.lowFreqLevel[r] = v;
    }
    return t;
}

void SettingsDialog::focusField(int page, QWidget *field)
{
    // Switches to the page and focuses the field, so the user lands on what failed.
    m_pages->setCurrentIndex(page);
    field->setFocus();
}

bool SettingsDialog::validate()
{
    // Checks the severity limits first and the folders second, returning at the first failure. The
    // limit error names the class from the failing row: row index 1 becomes machine class 2, shown
    // through VibrationSeverity::className.
    VibrationSeverity::LimitTable limits;
    if (const int bad = severityLimits(&limits); bad >= 0) {
        focusField(CalculationsPage, m_severityGrid);
        m_severityGrid->setCurrentCell(bad, 0);
        MessageBox::error(this, tr("The vibration severity limits of class %1 must be numbers above 0 that rise: "
                                   "A/B < B/C < C/D.")
                                    .arg(VibrationSeverity::className(VibrationSeverity::MachineClass(bad + 1))));
        return false;
    }
    DialogPrompt prompt(this);
    // checkFolders gets the record as it would be saved and may ask the user questions through the
    // prompt. The field it returns is focused on its page.
    switch (SettingsStore::checkFolders(record(), m_checks, prompt)) {
    case SettingsStore::FolderField::None:
        return true;
    case SettingsStore::FolderField::BackupFolder:
        focusField(BackupPage, m_backupFolder);
        break;
    case SettingsStore::FolderField::DataFolder:
        focusField(DatabasePage, m_dataFolder);
        break;
    case SettingsStore::FolderField::AnotherFolder:
        focusField(DatabasePage, m_anotherFolder);
        break;
    }
    return false;
}

// Saves the record, coefficients and plans together; plans() also flushes the plan editor into its
// plan.
bool SettingsDialog::store(QString *error) { return SettingsStore::store({record(), coefficients(), plans()}, error); }

void SettingsDialog::autodetect()
{
    WaitWindow *wait = WaitWindow::instance();
    // Stop in the wait window cancels the scan through the serial link's cancel flag.
    class WaitProgress : public NullProgress
    {
    public:
        explicit WaitProgress(WaitWindow *w) : m_wait(w) {}
        void setText(const QString &t) override
        {
            if (m_wait)
                m_wait->setText(t);
        }
        void setMaximum(int m) override
        {
            if (m_wait)
                m_wait->setMaximum(m);
        }
        void setPosition(int p) override
        {
            NullProgress::setPosition(p);
            if (m_wait)
                m_wait->setPosition(p);
        }

    private:
        WaitWindow *m_wait;
    } progress(wait);
    if (wait)
        wait->showWait(Texts::text(QStringLiteral("strProgressMSGCOMScanning")), 20,
                       WaitWindow::AnimatedPicture | WaitWindow::StopButton | WaitWindow::ProgressBar);
    // The link is handed a callback that processes pending events, so the wait window can update
    // and take the Stop click while the scan runs.
    SerialLink link(&progress, [] { QCoreApplication::processEvents(); });
    const DeviceDiscovery::PortAndBaud found = DeviceDiscovery::autoDetectPort(link, &progress);
    if (wait)
        wait->hideWait();
    if (found.found) {
        m_comPort->setValue(found.port);
        // A detected rate that is not in the list shows the first rate.
        m_baud->setCurrentIndex(qMax(0, m_baud->findData(found.baud)));
        m_autodetectLabel->setText(tr("512K detected successfully"));
    } else {
        m_autodetectLabel->setText(tr("512K not detected"));
    }
}

// Loads the stored settings, shows the dialog on the given tab and stores the edits after Save.
// Returns false on cancel or on a failed save, which is reported to parent. showDeletedChanged,
// when given, tells whether ShowDeleted differs before and after storing.
bool SettingsDialog::showSettingsDialog(QWidget *parent, int page, const DatabaseFolderChecks &checks,
                                        bool *showDeletedChanged)
{
    const EditableSettings stored = SettingsStore::load();
    SettingsDialog dialog(checks, parent);
    dialog.setRecord(stored.record);
    dialog.setCoefficients(stored.coefficients);
    dialog.setPlans(stored.plans);
    dialog.m_pages->setCurrentIndex(page);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Read before store() so the comparison below sees the old value.
    const bool before = settings().ShowDeleted;
    QString error;
    if (!dialog.store(&error)) {
        MessageBox::error(parent, tr("Settings could not be saved: %1").arg(error));
        return false;
    }
    if (showDeletedChanged)
        *showDeletedChanged = before != settings().ShowDeleted;
    return true;
}

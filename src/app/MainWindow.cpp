/*
 * Main application window: it builds the commands, menus, toolbars, status bar and three tree
 * frames (working, additional and device database) beside a data panel, and ties each role's
 * TdmData module to one shared prompt, folder chooser and RoutedProgress. Startup runs the backup
 * plans, opens the folders named in the settings and loads each tree through TreeLoader into its
 * NodeTreeModel, then puts the working role back as current. m_role names the current role;
 * switchRole, loadTree and selectionChanged keep the data panel, the captions and the clipboard in
 * line with it. Two timers refresh the command states every 150 ms and merge changes that other
 * programs commit every 1500 ms.
 */
#include "app/MainWindow.h"

#include "base/HomeFolder.h"
#include "base/Language.h"
#include "base/Log.h"
#include "base/OrvantaError.h"
#include "base/SavedFile.h"
#include "base/Settings.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"
#include "db/RoleDatabaseOpener.h"
#include "db/SettingsStore.h"
#include "db/TdmData.h"
#include "db/server/ServerUri.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeLoader.h"
#include "db/tree/TreeReader.h"
#include "db/tree/ui/ChooseActionDialog.h"
#include "db/tree/ui/ModelObserver.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "db/tree/ui/TransferWindow.h"
#include "device/ReadState.h"
#include "meas/RecSizes.h"
#include "meas/ui/SetupEditor.h"
#include "views/ui/DataPanel.h"
#include "views/ui/LevelTypeList.h"
#include "views/ui/LinearMaskList.h"

#include "app/MainWindowActions.h"
#include "app/ReferencePage.h"
#include "app/WaitWindowProgress.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/ContextHelp.h"
#include "app/ui/ManualWindow.h"
#include "app/ui/SettingsDialog.h"
#include "app/ui/TipDialog.h"
#include "base/ui/WaitWindow.h"
#include "db/archive/BackupDatabaseAccess.h"
#include "db/archive/BackupRunner.h"
#include "db/archive/ui/BackupRestoreWindow.h"
#include "db/server/ServerBackup.h"
#include "db/tree/AlarmStates.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

// The QSettings group for the window's own keys ("MainForm/..."). The recent-folder list is stored
// under this group's name as a key prefix, so it is read and written without beginGroup.
const QString kRegistryGroup = QStringLiteral("Settings");
const QString kRecentFolders = kRegistryGroup + QStringLiteral("/RecentFolders");
// The version of the saved arrangement of toolbars and docks.
constexpr int kToolBarStateVersion = 1;

} // namespace

// Routes core progress to the wait window or the status bar; Stop cancels it.
class MainWindow::RoutedProgress : public ProgressReporter
{
public:
    // The form is not owned. Each call is forwarded to the form, which decides whether the wait
    // window or the status bar shows it.
    explicit RoutedProgress(MainWindow *form) : m_form(form) {}
    void setText(const QString &text) override { m_form->setStatusText(text); }
    void setMaximum(int maximum) override
    {
        // Kept so that step() can size its repaint grain from it.
        m_maximum = maximum;
        m_form->setProgressMaximum(maximum);
    }
    void setPosition(int position) override
    {
        // Both counters move together, so the next step measures its grain from this position.
        m_position = m_shown = position;
        m_form->setProgressPosition(position);
    }
    void step() override
    {
        // Worked example: with a maximum of 10000 the grain is 10000 / 256 = 39, so the bar
        // repaints at positions 39, 78 and so on. With a maximum of 512 or less the grain is 1 and
        // every step repaints.
        ++m_position;
        // The bar moves in at most about 256 steps: repainting it for every row of a large
        // table would cost more than the work it shows.
        const int grain = m_maximum > 512 ? m_maximum / 256 : 1;
        // The step that reaches the maximum is shown whatever the grain, so the bar ends full.
        if (m_position - m_shown < grain && m_position < m_maximum)
            return;
        // The bar is set one short and then stepped once, so it lands on m_position whether the
        // wait window or the status gauge shows it.
        m_form->setProgressPosition(m_position - 1);
        m_form->stepProgress();
        m_shown = m_position;
    }
    int position() const override { return m_position; }
    bool isCancelled() const override { return m_cancelled; }
    // Set by onCancelRequest when the wait window's Stop is pressed. Running operations see it
    // through isCancelled().
    void cancel() { m_cancelled = true; }
    void withdrawCancel() override { m_cancelled = false; }
    // progress() calls this before it hands the reporter out, so a Stop pressed during one
    // operation does not cancel the next one. m_maximum is left as it was.
    void reset()
    {
        m_cancelled = false;
        m_position = m_shown = 0;
    }

private:
    MainWindow *m_form;
    int m_position = 0;
    int m_shown = 0; // the position the bar shows
    int m_maximum = 0;
    bool m_cancelled = false;
};

// Lets backup and restore close a module's tables and test folders.
class MainWindow::BackupAccess : public ServerBackupAccess
{
public:
    // The form is not owned.
    explicit BackupAccess(MainWindow *form) : m_form(form) {}
    void closeTables(DatabaseRole role) override
    {
        // When the form has no module for the role, nothing is closed.
        if (TdmData *m = m_form->module(role))
            m->closeTables();
    }
    bool isCompleteDatabase(const QString &folder) override
    {
        // A throwaway module checks the folder, so the modules the window has open are left
        // untouched.
        TdmData probe;
        return probe.isDatabaseComplete(folder, TdmData::getDatabaseVersion(folder));
    }

private:
    MainWindow *m_form;
};

// The folder question of "Create an empty DB": the open database in the chosen folder is
// closed before its files are replaced.
class MainWindow::ClosingFolderChooser : public FolderChooser
{
public:
    // Neither pointer is owned. The inner chooser is the window's shared m_choosers.
    ClosingFolderChooser(MainWindow *form, FolderChooser *inner) : m_form(form), m_inner(inner) {}
    QString chooseFolder(const QString &caption, const QString &proposed) override
    {
        const QString chosen = m_inner->chooseFolder(caption, proposed);
        // An empty answer means the question was cancelled, and then nothing is closed. Any closed
        // role is listed in m_closedRoles and opened again by reloadClosedDatabases.
        if (!chosen.isEmpty())
            m_form->closeDatabaseAt(chosen);
        return chosen;
    }

private:
    MainWindow *m_form;
    FolderChooser *m_inner;
};

// The order of the calls below matters: the menus and toolbars take the actions made by
// createActions, the data panel and the captions must exist before the connect and
// setMemorySource, and the modules must be set up before the databases open.
MainWindow::MainWindow(TdmData *working, TdmData *another, TdmData *device, QWidget *parent)
    : QMainWindow(parent), m_readState(new ReadState), m_progress(new RoutedProgress(this))
{
    setObjectName(QStringLiteral("MainForm"));
    setMinimumSize(500, 415);

    // Diagnostic record sizes go to the working directory; a read-only one must not stop
    // the program.
    QString recError;
    // writeRecSizes reports its failure through recError, and only a log line follows.
    if (!writeRecSizes(QDir::currentPath(), &recError))
        Log::append(QStringLiteral("RecSizes.txt could not be written into %1: %2").arg(QDir::currentPath(), recError));

    // updateCommandStates does nothing while this is false, so the timers and signals set up
    // during construction cannot reach half-built widgets.
    m_created = false;
    // The wait window's Stop is delivered to this window as a CancelEventType event, which event()
    // passes on to onCancelRequest.
    if (WaitWindow *wait = WaitWindow::instance())
        wait->setCancelTarget(this);

    createActions();
    createMenus();
    createToolBars();
    createCentralWidget();
    createPictureCommands();
    createStatusBar();
    connect(m_dataPanel, &DataPanel::statusTextChanged, this, &MainWindow::setStatusText);
    setUpModules(working, another, device);
    // The device caption starts as "empty" until data is read from a device or loaded from a file.
    setMemorySource(QStringLiteral("empty"));

    // The coefficient section is written with its defaults when it is missing.
    QString coefficientError;
    if (!ensureDefaultCoefficients(&coefficientError))
        Log::append(QStringLiteral("Coefficient defaults could not be written: %1").arg(coefficientError));

    // Every language change rewrites the menu titles, the captions and the actions.
    connect(&Language::instance(), &Language::languageChanged, this, [this] { retranslateUi(); });
    // A start that fails half-way still gives a window: the user can choose other folders.
    try {
        // runStartupBackup loads the settings first, so the backup plans run before any database
        // is opened.
        runStartupBackup();
        reopenDatabases();

        // Apply the language: every start rewrites the whole [Settings] section.
        Language::instance().setLanguage(settings().ActiveLanguage);
        updateLanguageMenu();
        saveSettings();

        // Both this switchRole and the one below undo loadTree's side effect: loadTree makes its
        // own role current.
        switchRole(DatabaseRole::Working);
        restoreWindowState();
        retranslateUi();
        clearDataPanel();

        // No usable working database: the settings dialog opens on its database page.
        if (!view(DatabaseRole::Working).module->tablesOpen()) {
            if (MessageBox::isInteractive())
                showSettingsDialog(SettingsDialog::DatabasePage);
            else
                Log::append(QStringLiteral("No usable working database in %1").arg(settings().DataFolder));
            // The working tree is cleared or filled, depending on what the settings dialog left,
            // before the device tree is built.
            loadTree(DatabaseRole::Working, false);
        }
        // rebuild is true: the device database in the temporary folder is made anew on every
        // start.
        loadTree(DatabaseRole::Device, true);
        switchRole(DatabaseRole::Working);
    } catch (...) {
        ErrorReport::showCurrentException();
    }
    updateCommandStates();

    // From here on, updateCommandStates works.
    m_created = true;
    // The command states follow the selection, the role and the marks; a short timer
    // stands in for the idle handler without spinning the processor.
    auto *idle = new QTimer(this);
    // Command states are refreshed 150 ms after each timeout, whether anything changed or not.
    idle->setInterval(150);
    connect(idle, &QTimer::timeout, this, &MainWindow::updateCommandStates);
    idle->start();
    // A database on a server is shared: what other programs commit to it shows here.
    auto *others = new QTimer(this);
    // Every 1500 ms followChangesOfOthers merges the changes another program committed, unless a
    // dialog or a wait window is up.
    others->setInterval(1500);
    connect(others, &QTimer::timeout, this, &MainWindow::followChangesOfOthers);
    others->start();
    // The first-start flag is cleared only after the whole startup, so openFolder still sees it
    // and creates the working folder and its database from the template.
    if (SettingsKeys::isFirstStart() == 1)
        SettingsKeys::setIsFirstStart(0);
}

// The window state is saved first, while the widgets still exist.
MainWindow::~MainWindow()
{
    saveWindowState();
    if (WaitWindow *wait = WaitWindow::instance())
        wait->setCancelTarget(nullptr);
    // Modules passed in by the caller are not in m_ownedModules and may outlive the window, so
    // their pointers to the prompt, chooser and progress are cleared before those objects are
    // deleted below.
    for (const RoleView &view : m_views)
        if (TdmData *m = view.module) {
            m->setProgress(nullptr);
            m->setPrompt(nullptr);
            m->setFolderChooser(nullptr);
        }
    // Each observer is deleted after its context; both are created lazily by treeContext and may
    // be null.
    for (RoleView &view : m_views) {
        delete view.context;
        delete view.observer;
    }
    // Only the modules setUpModules created itself are deleted.
    qDeleteAll(m_ownedModules);
    delete m_backupAccess;
    delete m_readState;
    delete m_prompt;
    delete m_creationChooser;
    delete m_choosers;
    delete m_progress;
    delete m_actions;
}

QAction *MainWindow::action(MainCommand command) const { return m_actions->action(command); }
QAction *MainWindow::action(const QString &name) const { return m_actions->action(name); }
QList<QAction *> MainWindow::allActions() const { return m_actions->all(); }

// A null argument means the window makes that module itself and owns it; a module that is passed
// in stays the caller's.
void MainWindow::setUpModules(TdmData *working, TdmData *another, TdmData *device)
{
    auto own = [this](TdmData *given, const char *session, const char *database) {
        if (given)
            return given;
        auto *m = new TdmData(QString::fromLatin1(session), QString::fromLatin1(database));
        m_ownedModules << m;
        return m;
    };
    // Each role gets its own session and database name, so the three modules are kept apart.
    view(DatabaseRole::Working).module = own(working, "Session_1", "ORVNT_DATA");
    view(DatabaseRole::Additional).module = own(another, "Session_3", "ORVNT_ANOTHER");
    view(DatabaseRole::Device).module = own(device, "Session_4", "ORVNT_TMP");
    m_prompt = new DialogPrompt(this);
    m_choosers = new WindowChoosers(this);
    // Every module shares the single prompt, chooser and progress, so any module's questions and
    // progress go through this window.
    for (const RoleView &view : m_views)
        if (TdmData *m = view.module) {
            m->setPrompt(m_prompt);
            m->setFolderChooser(m_choosers);
            m->setProgress(m_progress);
        }
    m_backupAccess = new BackupAccess(this);
    // The creation chooser wraps m_choosers: choosing a folder for a new database closes whatever
    // the window has open there.
    m_creationChooser = new ClosingFolderChooser(this, m_choosers);
    // The folder checks used by the settings dialog are those of the working module.
    m_databaseChecks = DatabaseFolderChecks::of(*view(DatabaseRole::Working).module, m_prompt, m_creationChooser);
    // The window shows what the creation left at once, whatever the settings dialog does next.
    m_databaseChecks.createEmpty = [this, create = m_databaseChecks.createEmpty](const QString &folder,
                                                                                 QString *error) {
        const auto reload = qScopeGuard([this] { reloadClosedDatabases(); });
        return create(folder, error);
    };
    // The modules that use either folder are closed while the transfer runs.
    m_databaseChecks.transfer = [this](const QString &source, const QString &destination) {
        closeDatabaseAt(source);
        closeDatabaseAt(destination);
        const auto reload = qScopeGuard([this] { reloadClosedDatabases(); });
        // The transfer's progress goes to the shared reporter through the wait window.
        WaitWindowProgress progress(*m_progress);
        TransferWindow window(source, destination, &progress, this);
        window.exec();
    };
}

// A node of another role is left shown. leaveNode runs before the panel is cleared and its path is
// emptied.
void MainWindow::forgetShownNode(DatabaseRole role)
{
    if (m_dataPanel->shownRole() != role)
        return;
    m_dataPanel->leaveNode();
    clearDataPanel();
    m_dataPanel->setPath(QString());
}

// Only Working and Additional can sit in a user folder. A role whose tables are already closed is
// skipped, so calling this twice for the same folder lists the role only once.
void MainWindow::closeDatabaseAt(const QString &folder)
{
    for (DatabaseRole role : {DatabaseRole::Working, DatabaseRole::Additional}) {
        TdmData *module = view(role).module;
        if (!module->tablesOpen() || !SettingsStore::sameFolder(module->dataFolder(), folder))
            continue;
        forgetShownNode(role);
        // Pending edits are posted while the tables are still open; after closeTables they could
        // not be written.
        TdmData::postPendingEdits({module});
        // The tree stays as it is until the reload, which selects the same node again.
        module->closeTables();
        m_closedRoles << role;
    }
}

void MainWindow::reloadClosedDatabases()
{
    // The list is emptied before any reload, so a loadTree that ends up here again has nothing
    // left to reload. The current role is saved because each loadTree makes its own role current.
    const QList<DatabaseRole> roles = std::exchange(m_closedRoles, {});
    const DatabaseRole current = m_role;
    for (DatabaseRole role : roles)
        loadTree(role, false);
    if (!roles.isEmpty())
        switchRole(current);
}

// The clipboard node must still be found in its tree, and neither it nor any ancestor may carry
// the deleted mark; otherwise the clipboard is emptied. nodeIndex may read a point's measurements
// to find a clipboard measurement.
void MainWindow::checkClipboard()
{
    NodeTreeModel *model = treeModel(m_clipboardRole);
    QModelIndex node =
        model ? nodeIndex(m_clipboardRole, NodeRef(m_clipboardLevel, int(m_clipboardId))) : QModelIndex();
    bool alive = node.isValid();
    // Walks from the clipboard node up to the root and stops at the first deleted one.
    for (; alive && node.isValid(); node = node.parent())
        alive = !model->info(node).deleted;
    if (!alive)
        m_clipboardRole = DatabaseRole::None;
}

bool MainWindow::openFolder(DatabaseRole role, const QString &requested)
{
    // current refers to the member of this role, so assigning it below updates m_dataFolder or
    // m_anotherFolder itself.
    TdmData *module = view(role).module;
    QString &current = role == DatabaseRole::Working ? m_dataFolder : m_anotherFolder;
    const QString &other = role == DatabaseRole::Working ? m_anotherFolder : m_dataFolder;
    // A database on a server is named by its address, which is not a folder.
    const bool onServer = ServerUri::isUri(requested.trimmed());
    const QString folder = requested.trimmed().isEmpty() ? QString()
                           : onServer                    ? requested.trimmed()
                                                         : HomeFolder::withSlash(requested.trimmed());
    const bool firstStart = SettingsKeys::isFirstStart() == 1;

    if (!folder.isEmpty() && !onServer) {
        // On the first start the working folder is created if it is missing, so that the template
        // database can be placed in it.
        if (role == DatabaseRole::Working && firstStart && !QDir(folder).exists())
            QDir().mkdir(QDir::cleanPath(folder));
        // For a missing folder the user may go on with Ok; Cancel leaves the folder unchanged and
        // returns false.
        if (!QDir(folder).exists()
            && MessageBox::show(this, UserPrompt::Kind::Error, tr("Choosen folder does not exists! (%1)").arg(folder),
                                UserPrompt::Ok | UserPrompt::Cancel)
                   != UserPrompt::Ok)
            return false;
    }
    try {
        // The rest of this block runs only when the folder changes. An unchanged open folder is
        // not reopened.
        if (folder != current) {
            // The two folders are compared after cleanPath and without case, e.g. "C:/Data/" and
            // "c:/data" count as the same folder.
            if (!folder.isEmpty()
                && QDir::cleanPath(folder).compare(QDir::cleanPath(other), Qt::CaseInsensitive) == 0) {
                MessageBox::error(this, tr("Additional data and data folders must differ!"));
                return false;
            }
            forgetShownNode(role);
            current = folder;
            module->setDataFolder(folder);
            // On the first start an incomplete local working folder is filled from the template in
            // the active language. A cancel is passed to the outer handler; any other error is
            // shown, and the folder stays as it is.
            if (role == DatabaseRole::Working && !module->tablesOpen() && firstStart && !onServer
                && !module->isDatabaseComplete(folder, TdmData::getDatabaseVersion(folder))) {
                try {
                    module->createFromTemplate(folder, Language::instance().active(), true);
                } catch (const OperationCancelled &) {
                    throw;
                } catch (const OrvantaError &e) {
                    ErrorReport::show(e.message());
                }
            }
        }
        // An empty folder or an incomplete local database leaves the tree empty. A server database
        // is not checked here; loadTree's opener decides whether it qualifies.
        if (folder.isEmpty()
            || (!onServer && !module->isDatabaseComplete(folder, TdmData::getDatabaseVersion(folder)))) {
            clearTree(role);
        } else if (!module->tablesOpen()) {
            loadTree(role, false);
        }
    } catch (const OperationCancelled &) {
        // A folder whose version is unknown (the user was told): it stays closed and is
        // tried afresh when it is chosen again.
        module->closeTables();
        clearTree(role);
        current.clear();
        updateCaption();
        return false;
    }
    // Only a database that actually opened is remembered. New entries go last and exact duplicates
    // are skipped.
    if (!folder.isEmpty() && module->tablesOpen()) {
        QStringList recent = recentFolders();
        if (!recent.contains(folder)) {
            recent.append(folder);
            QSettings(QStringLiteral("Talvir"), QStringLiteral("Orvanta")).setValue(kRecentFolders, recent);
        }
    }
    return true;
}

QStringList MainWindow::recentFolders() const
{
    // The list is read straight from QSettings each time, so the Select DB menu shows folders
    // added since it last opened.
    return QSettings(QStringLiteral("Talvir"), QStringLiteral("Orvanta")).value(kRecentFolders).toStringList();
}

// For the device role nothing is opened; only the caption is refreshed.
void MainWindow::openRecentFolder(const QString &folder)
{
    if (m_role == DatabaseRole::Working)
        openDataFolder(folder);
    else if (m_role == DatabaseRole::Additional)
        openAnotherFolder(folder);
    updateCaption();
}

bool MainWindow::openDataFolder(const QString &folder) { return openFolder(DatabaseRole::Working, folder); }
bool MainWindow::openAnotherFolder(const QString &folder) { return openFolder(DatabaseRole::Additional, folder); }

void MainWindow::clearTree(DatabaseRole role)
{
    // The model is cleared only when the role has a tree.
    if (NodeTreeModel *model = treeModel(role))
        model->clear();
}

// Switching to the role that is already current only refreshes the caption: no remarks are stored
// and the panel is not reloaded.
void MainWindow::switchRole(DatabaseRole role)
{
    if (role == m_role) {
        updateCaption();
        return;
    }
    // The shown node's remarks are stored before another database becomes current.
    m_dataPanel->leaveNode();
    // Pending edits of all three modules are posted before another database becomes current.
    TdmData::postPendingEdits(
        {view(DatabaseRole::Working).module, view(DatabaseRole::Additional).module, view(DatabaseRole::Device).module});
    // Every caption loses its highlight first. Only the new role's caption, when that role is
    // valid, gets the highlight below.
    for (DatabaseRole r : {DatabaseRole::Working, DatabaseRole::Additional, DatabaseRole::Device}) {
        view(r).caption->setBackgroundRole(QPalette::Window);
        view(r).caption->setForegroundRole(QPalette::WindowText);
    }
    m_role = role;
    // The clipboard holds a node of the tree that was current.
    m_clipboardRole = DatabaseRole::None;
    if (DatabaseRoles::isValid(role) && view(role).caption) {
        view(role).caption->setBackgroundRole(QPalette::Highlight);
        view(role).caption->setForegroundRole(QPalette::HighlightedText);
    }
    // The marked count is recounted for the tree that is now current.
    updateMarkedCount();
    // The data panel follows the tree that became current.
    const QModelIndex current = tree(role) ? tree(role)->currentIndex() : QModelIndex();
    // A placeholder or empty selection clears the panel, but the path of a placeholder is still
    // shown.
    if (refOf(role, current).isValid()) {
        selectionChanged(role, current);
    } else {
        clearDataPanel();
        m_dataPanel->setPath(current.isValid() ? treeModel(role)->path(current) : QString());
    }
    updateCaption();
}

// rebuild is passed on to the opener's prepare step; the constructor uses it for the device
// database. Callers must know that the loaded role becomes current.
void MainWindow::loadTree(DatabaseRole role, bool rebuild)
{
    // Remarks of the shown node are stored while its tables are still open (a role
    // switch stores them itself).
    if (role == m_role)
        m_dataPanel->leaveNode();
    switchRole(role);
    TdmData *module = this->module(role);
    if (!module)
        return;
    // The device database lives in the temporary folder; the other roles use the folder that
    // openFolder stored.
    const QString folder = role == DatabaseRole::Working      ? m_dataFolder
                           : role == DatabaseRole::Additional ? m_anotherFolder
                                                              : HomeFolder::tempFolder();
    RoleDatabaseOpener opener(*module, role, folder);
    bool qualifies = false;
    try {
        // When the opener rejects the folder or fails, the tree is emptied and the clipboard
        // rechecked.
        qualifies = opener.qualifies();
    } catch (const OperationCancelled &) {
        // An unknown version (the user was told): the tree stays empty.
    } catch (const OrvantaError &e) {
        // A server database that cannot be reached or is not one of this version.
        ErrorReport::show(e.message());
    }
    if (!qualifies) {
        clearTree(role);
        checkClipboard();
        return;
    }
    // The device database is made anew: what the panel shows of it is gone.
    if (rebuild)
        forgetShownNode(role);
    const QString opening =
        role == DatabaseRole::Working ? tr("Opening database ...") : tr("Opening additional database ...");
    const QString failed = role == DatabaseRole::Working ? tr("Error encountered while opening database!")
                                                         : tr("Error encountered while opening additional database!");
    WaitWindow *wait = WaitWindow::instance();
    try {
        opener.prepare(rebuild);
        if (wait) {
            wait->setAnimation(5);
            // A database that opens quickly (most do) flashes no window over the splash.
            wait->showWaitAfter(300, opening, 0, WaitWindow::AnimationBandFlag | WaitWindow::ProgressBar);
        }
        // Remember the selected node's chain, one ID per level, to select it again.
        NodeTreeModel *model = treeModel(role);
        // One slot per level from 0 to 4; 0 means no node at that level. The walk goes from the
        // selection up to the root and skips placeholders.
        QVector<qint64> chain(5, 0);
        for (QModelIndex i = view(role).tree->currentIndex(); i.isValid(); i = i.parent())
            if (!model->isPlaceholder(i) && model->level(i) >= 0 && model->level(i) <= 4)
                chain[model->level(i)] = model->id(i);
        // The model is cleared before the tables are reopened, so no rows of the old open remain
        // once open() starts.
        clearTree(role);
        // A failed open returns without a message; only the wait window is hidden.
        if (!opener.open()) {
            if (wait)
                wait->hideWait();
            return;
        }
        const QString loading =
            role == DatabaseRole::Working ? tr("Loading data ...") : tr("Loading additional data ...");
        setStatusText(loading);
        loadFilters(role);
        // Down to the points: a point's measurements are read when it is expanded, selected
        // below or walked (NodeTreeModel), so that a large database opens as fast as a small
        // one. The device database (an instrument's memory) is read whole.
        const int depth = role == DatabaseRole::Device ? NodeLevel::Measurement : NodeLevel::Point;
        const LoadedTree loaded = TreeLoader(*module).load(treeScope(role), &progress(), depth);
        NodeTreeModel::MeasurementReader reader;
        // The model calls these later, maybe after the tables were closed, so each call checks
        // tablesOpen at that moment and answers false or an empty list.
        reader.any = [module](qint64 point) {
            return module->tablesOpen() && TreeReader(*module).hasChildren(NodeRef(NodeLevel::Point, int(point)));
        };
        // The scope is asked for at each read: a filter's matcher checks then whether the
        // tables changed since it last read them.
        reader.read = [this, role, module](qint64 point) {
            return module->tablesOpen() ? TreeLoader(*module).measurementsOf(int(point), treeScope(role))
                                        : QVector<TreeRow>();
        };
        // build replaces the model's rows with the loaded tree and keeps the reader for the
        // measurements still pending.
        model->build(loaded, reader);
        QModelIndex select;
        // Worked example: the chain {3, 8, 12, 40, 0} finds levels 0 to 3 and stops at the 0, so
        // the point with ID 40 is selected. A level whose node is gone stops the walk at the
        // deepest node found.
        for (int level = 0; level <= 4 && chain[level] != 0; ++level) {
            // The tree stops at the points, so a measurement can only be found once its point's
            // measurements have been read.
            if (level == NodeLevel::Measurement && select.isValid())
                model->ensureLoaded(select);
            const QModelIndex found = model->find(level, chain[level]);
            if (!found.isValid())
                break;
            select = found;
        }
        if (select.isValid()) {
            view(role).tree->setCurrentIndex(select);
            view(role).tree->scrollTo(select);
        }
        // The bar is set back to empty once the tree is built.
        setProgressPosition(0);
    } catch (const OperationCancelled &) {
        clearTree(role);
    } catch (const OrvantaError &e) {
        // The error is logged, and the user sees only the general "could not open" message.
        clearTree(role);
        Log::append(e.message() + QLatin1Char('.'));
        if (wait)
            wait->hideWait();
        MessageBox::error(this, failed);
    }
    if (wait)
        wait->hideWait();
    checkClipboard();
    updateCaption();
}

namespace {

// True for the tables of the tree's levels (plants down to measurements).
bool isTreeTable(TdmData &module, const DbTable &table)
{
    for (int level = NodeLevel::Factory; level <= NodeLevel::Measurement; ++level)
        if (module.levelTable(level) == &table)
            return true;
    return false;
}

// Only the fields that change how a node is drawn are compared. A difference makes
// followChangesOfOthers read the shown node again.
bool sameLook(const NodeTreeModel::NodeInfo &a, const NodeTreeModel::NodeInfo &b)
{
    return a.name == b.name && a.type == b.type && a.isTemplate == b.isTemplate && a.alarm == b.alarm
           && a.hasMasks == b.hasMasks && a.deleted == b.deleted;
}

} // namespace

// Runs from the 1500 ms timer and handles Working and Additional one after the other.
void MainWindow::followChangesOfOthers()
{
    // Not in the middle of something: a dialog, an operation (its wait window) or an edit.
    if (QApplication::activeModalWidget() || (WaitWindow::instance() && WaitWindow::instance()->isVisible()))
        return;
    for (const DatabaseRole role : {DatabaseRole::Working, DatabaseRole::Additional}) {
        TdmData *module = this->module(role);
        NodeTreeModel *model = treeModel(role);
        if (!module || !module->tablesOpen() || !model)
            continue;
        // The names of the tables that other programs changed are read through the measurement
        // table's connection.
        const QStringList changed = module->tbMeas.connection().takeChangesOfOthers();
        const auto hasChanged = [&changed](const DbTable &t) { return changed.contains(t.definition().name()); };
        bool treeChanged = false;
        // Only the tables of the tree levels count here. A change in any other table is handled
        // below only when it is the recycle bin or the mask links.
        for (const DbTable *t : module->tables())
            treeChanged = treeChanged || (hasChanged(*t) && isTreeTable(*module, *t));
        // The recycle bin holds the deleted marks; the mask links give points their state image.
        const bool measurementsChanged =
            hasChanged(*module->levelTable(NodeLevel::Measurement)) || hasChanged(module->tbDeletedNodes);
        // Changes that reach neither the tree, the recycle bin nor the mask links leave the tree
        // alone.
        if (!treeChanged && !hasChanged(module->tbDeletedNodes) && !hasChanged(module->tbMaskLinks))
            continue;
        // What was kept of a route is read again with the rest.
        if (measurementsChanged)
            TreeLoader::forgetKeptMeasurements();
        // The tree is read again as loadTree reads it (down to the points) and only the
        // differences change in the model: expanded nodes, the selection and the scroll
        // position stay, and so do the measurements read so far. When the measurements of
        // many points are held, one read of every measurement costs less than a read per
        // point.
        constexpr int kPointsReadOneByOne = 500;
        // Worked example: after a measurement change with 600 points read, every measurement is
        // read at once; with 300 read, the tree is read down to the points and each point is read
        // again when it is needed.
        const int depth = measurementsChanged && model->pointsRead() > kPointsReadOneByOne ? NodeLevel::Measurement
                                                                                           : NodeLevel::Point;
        LoadedTree loaded;
        try {
            // A failed read is reported on the status line and in the log, and the next role is
            // still handled.
            loaded = TreeLoader(*module).load(treeScope(role), nullptr, depth);
        } catch (const OrvantaError &e) {
            const QString message = tr("The tree could not be read again: %1").arg(e.message());
            setStatusText(message);
            Log::append(message);
            continue;
        }
        QTreeView *treeView = tree(role);
        // The shown node, how it looks, the names below it and its ancestors are recorded before
        // the sync, because sync may move or remove the current index.
        const QModelIndex current = treeView->currentIndex();
        const NodeRef shown = refOf(role, current);
        const NodeTreeModel::NodeInfo before = shown.isValid() ? model->info(current) : NodeTreeModel::NodeInfo {};
        const QStringList childrenBefore = shown.isValid() ? model->childNames(current) : QStringList();
        QVector<NodeRef> ancestors; // nearest first
        for (QModelIndex a = current.parent(); a.isValid(); a = a.parent())
            ancestors << refOf(role, a);
        {
            // The current node may go in the middle: what the panel shows is decided after.
            const QScopedValueRollback<bool> following(m_followingOthers, true);
            model->sync(loaded, measurementsChanged);
        }
        // lost means the node is gone, or its parent now differs from the one recorded. Example: a
        // measurement moved from one point to another is still found, but its parent changed, so
        // the view scrolls to it.
        const QModelIndex now = shown.isValid() ? model->find(shown.level, shown.id) : QModelIndex();
        const bool lost =
            shown.isValid() && (!now.isValid() || !(refOf(role, now.parent()) == ancestors.value(0, NodeRef())));
        // When the node is gone, its nearest ancestor that still exists becomes current.
        if (shown.isValid() && !now.isValid()) {
            for (const NodeRef &a : std::as_const(ancestors)) {
                const QModelIndex remaining = model->find(a.level, a.id);
                if (remaining.isValid()) {
                    treeView->setCurrentIndex(remaining);
                    treeView->scrollTo(remaining);
                    break;
                }
            }
            // If the panel showed the lost node, it shows the new current node instead, or is
            // emptied when no real node is current.
            if (m_dataPanel->isShown(role, shown)) {
                const QModelIndex after = treeView->currentIndex();
                if (refOf(role, after).isValid())
                    selectionChanged(role, after);
                else
                    forgetShownNode(role);
            }
        } else if (now.isValid()) {
            if (lost)
                treeView->scrollTo(now);
            // A node still in its place is read again only when it looks different or the names
            // below it changed; otherwise only the path is refreshed.
            if (role == m_role && m_dataPanel->isShown(role, shown)
                && (!sameLook(before, model->info(now)) || model->childNames(now) != childrenBefore)) {
                // The node itself or what the panel lists below it changed: it is read again.
                m_dataPanel->leaveNode();
                showNode(now);
            } else if (role == m_role) {
                m_dataPanel->setPath(model->path(now)); // a node above may have been renamed
            }
        }
        // The clipboard node may have been deleted by the other program.
        checkClipboard();
        const QString message = lost ? tr("Selected node moved or deleted by another user.")
                                     : tr("Tree updated after another user's change.");
        setStatusText(message);
        Log::append(message);
    }
}

// The on helper connects an action's triggered signal to a member function or a lambda.
void MainWindow::createActions()
{
    m_actions = new MainWindowActions(this);
    const auto on = [this](MainCommand name, auto slot) {
        connect(m_actions->action(name), &QAction::triggered, this, slot);
    };
    // List menu and tree pop-up.
    on(MainCommand::Add, &MainWindow::addNode);
    on(MainCommand::AddTemplate, &MainWindow::addTemplate);
    on(MainCommand::Rename, &MainWindow::renameNode);
    on(MainCommand::Delete, &MainWindow::deleteNodes);
    on(MainCommand::Restore, &MainWindow::restoreNodes);
    on(MainCommand::Cut, [this] { copyToClipboard(true); });
    on(MainCommand::Copy, [this] { copyToClipboard(false); });
    on(MainCommand::Paste, &MainWindow::paste);
    on(MainCommand::Select, [this] { toggleSelectedMark(true); });
    on(MainCommand::UnselectAll, [this] {
        if (NodeTreeModel *m = treeModel(m_role))
            m->unmarkAll();
    });
    on(MainCommand::Expand, [this] { expandSelected(true); });
    on(MainCommand::Collapse, [this] { expandSelected(false); });
    on(MainCommand::ExpandAll, [this] { expandAll(true); });
    on(MainCommand::CollapseAll, [this] { expandAll(false); });
    // The command is also disabled during a transfer; this check guards a trigger that slips
    // through.
    on(MainCommand::PlaceData, [this] {
        if (!m_transferRunning)
            placeReadData(m_role);
    });
    on(MainCommand::Properties, &MainWindow::showProperties);
    on(MainCommand::Open, [this] { showNode(selectedNode()); });
    on(MainCommand::Refresh, &MainWindow::refreshData);
    on(MainCommand::Filter, [this] { editFilters(m_role, true); });

    // Data menu.
    on(MainCommand::ReadDevice, [this] { readInstrument(false); });
    on(MainCommand::ReadRoutes, [this] { readInstrument(true); });
    on(MainCommand::WriteDevice, &MainWindow::writeToDevice);
    on(MainCommand::ShowSpectrum, [this] { showPage(QStringLiteral("tsSpectr")); });
    on(MainCommand::ShowData, [this] { showPage(QStringLiteral("tsData")); });
    on(MainCommand::OpenGraph, [this] { m_dataPanel->openGraph(); });
    on(MainCommand::DataPrint, &MainWindow::printData);
    on(MainCommand::PrintData, &MainWindow::printData);
    on(MainCommand::PrintGeneral, &MainWindow::printGeneralLevel);
    on(MainCommand::ListPrint, &MainWindow::printTree);
    on(MainCommand::SpectrumCatalogue, &MainWindow::printCatalogue);
    on(MainCommand::Excel, &MainWindow::exportToExcel);
    on(MainCommand::PrintFreq, [this] { printDefectFrequencies(false); });
    on(MainCommand::PrintFreqShort, [this] { printDefectFrequencies(true); });
    on(MainCommand::SummaryReport, &MainWindow::openSummaryReport);
    on(MainCommand::Trend, &MainWindow::showTrend);
    on(MainCommand::Alarms, &MainWindow::showAlarms);
    on(MainCommand::LinearMasks, [this] {
        // maskModule may return null; then the command does nothing.
        if (TdmData *db = maskModule())
            LinearMaskList::browse(this, *db);
    });
    on(MainCommand::Defects, [this] {
        if (TdmData *db = maskModule())
            LevelTypeList::browse(this, *db, LevelTypeList::Kind::Defects);
    });
    on(MainCommand::BearingTypes, [this] {
        if (TdmData *db = maskModule())
            LevelTypeList::browse(this, *db, LevelTypeList::Kind::Bearings);
    });
    on(MainCommand::SaveBuffer, &MainWindow::saveBuffer);
    on(MainCommand::LoadBuffer, &MainWindow::loadBuffer);

    // Service menu.
    on(MainCommand::LangRussian, [] { Language::instance().chooseLanguage(1); });
    on(MainCommand::LangEnglish, [] { Language::instance().chooseLanguage(2); });
    on(MainCommand::LangReload, [] { Language::instance().reload(); });
    on(MainCommand::PrinterSetup, [this] {
        QPrinter p;
        QPageSetupDialog dialog(&p, this);
        dialog.exec();
    });
    on(MainCommand::RemoveDeletedAll, [this] { removeDeleted(false); });
    on(MainCommand::LinearMaskReference, &MainWindow::processLinearMaskReference);
    on(MainCommand::BackupRestore, &MainWindow::backupRestore);
    on(MainCommand::PackDb, &MainWindow::packDatabase);
    on(MainCommand::RemoveDeletedSelected, [this] { removeDeleted(true); });
    on(MainCommand::Setup, [this] { showSettingsDialog(SettingsDialog::GeneralPage); });

    // Help menu.
    on(MainCommand::Web, [] { QDesktopServices::openUrl(QUrl(QStringLiteral("https://www.talvir.com/"))); });
    on(MainCommand::Reference, [this] {
        const QString page = ReferencePage::find();
        if (page.isEmpty())
            MessageBox::error(this, tr("The reference page is missing: %1").arg(ReferencePage::installedPath()));
        else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
            MessageBox::error(this, tr("No program to show %1 was found.").arg(page));
    });
    // The manual's shortcut page lists this window's commands.
    ManualWindow::setTextFilter([](const QString &page, const QString &text) {
        if (page != QLatin1String("shortcuts.md"))
            return text;
        return QString(text).replace(QStringLiteral("<!-- main window commands -->"),
                                     MainWindowActions::shortcutTable());
    });
    on(MainCommand::HelpContents, [this] { ManualWindow::showPage(this, QString()); });
    on(MainCommand::HelpTopic,
       [this] { ManualWindow::showPage(this, ContextHelp::pageFor(QApplication::focusWidget())); });
    on(MainCommand::Information, &MainWindow::showInformation);
    on(MainCommand::About, [this] {
        AboutDialog dialog(QString(), this);
        dialog.exec();
    });
    // Exit goes through closeEvent, so the exit question and the saving of settings run.
    on(MainCommand::Exit, &QWidget::close);

    // Layout buttons of the tree side; hiding one side shows the other.
    on(MainCommand::ShowListPanel, [this] {
        QWidget *trees = m_mainSplitter->widget(0);
        trees->setVisible(!trees->isVisible());
        if (!trees->isVisible())
            m_mainSplitter->widget(1)->show();
    });
    on(MainCommand::ShowDataPanel, [this] {
        QWidget *data = m_mainSplitter->widget(1);
        data->setVisible(!data->isVisible());
        if (!data->isVisible())
            m_mainSplitter->widget(0)->show();
    });
    // Either layout toggle or the additional-tree toggle lays out the tree frames again.
    for (MainCommand name : {MainCommand::LayoutV, MainCommand::LayoutT, MainCommand::ShowAnother})
        connect(m_actions->action(name), &QAction::toggled, this, [this] { layoutTreePanels(); });
}

namespace {
// The reports of the toolbar's Print button and of Data > Reports.
constexpr MainCommand kReportCommands[] = {MainCommand::PrintGeneral,  MainCommand::PrintData,
                                           MainCommand::PrintFreq,     MainCommand::PrintFreqShort,
                                           MainCommand::SummaryReport, MainCommand::SpectrumCatalogue};
} // namespace

// Menus are created without titles. Their untranslated titles are kept in m_menuTitles, and
// retranslateUi sets the translated text, also after each language change.
void MainWindow::createMenus()
{
    auto menu = [this](QMenu *parent, const char *title) {
        QMenu *m = parent ? parent->addMenu(QString()) : menuBar()->addMenu(QString());
        m_menuTitles.insert(m, title);
        return m;
    };
    auto add = [this](QMenu *m, MainCommand name) { m->addAction(m_actions->action(name)); };

    QMenu *list = menu(nullptr, QT_TR_NOOP("&List"));
    list->setObjectName(QStringLiteral("mnuList"));
    for (MainCommand n :
         {MainCommand::Add, MainCommand::AddTemplate, MainCommand::Rename, MainCommand::Delete, MainCommand::Restore})
        add(list, n);
    list->addSeparator();
    add(list, MainCommand::ListPrint);
    list->addSeparator();
    for (MainCommand n : {MainCommand::Cut, MainCommand::Copy, MainCommand::Paste})
        add(list, n);
    list->addSeparator();
    for (MainCommand n : {MainCommand::Select, MainCommand::UnselectAll})
        add(list, n);
    list->addSeparator();
    for (MainCommand n : {MainCommand::Expand, MainCommand::Collapse, MainCommand::ExpandAll, MainCommand::CollapseAll})
        add(list, n);
    list->addSeparator();
    for (MainCommand n : {MainCommand::PlaceData, MainCommand::Properties})
        add(list, n);

    QMenu *data = menu(nullptr, QT_TR_NOOP("&Data"));
    data->setObjectName(QStringLiteral("mnuData"));
    for (MainCommand n : {MainCommand::ReadDevice, MainCommand::ReadRoutes, MainCommand::WriteDevice})
        add(data, n);
    data->addSeparator();
    for (MainCommand n : {MainCommand::DataPrint, MainCommand::ShowSpectrum, MainCommand::ShowData,
                          MainCommand::OpenGraph, MainCommand::Trend, MainCommand::Excel})
        add(data, n);
    // The same reports as the toolbar's Print button.
    QMenu *reports = menu(data, QT_TR_NOOP("&Reports"));
    reports->setObjectName(QStringLiteral("mnuReports"));
    for (MainCommand n : kReportCommands)
        add(reports, n);
    data->addSeparator();
    for (MainCommand n : {MainCommand::LinearMasks, MainCommand::Defects, MainCommand::BearingTypes})
        add(data, n);
    data->addSeparator();
    for (MainCommand n : {MainCommand::SaveBuffer, MainCommand::LoadBuffer})
        add(data, n);

    QMenu *picture = menu(nullptr, QT_TR_NOOP("&Picture"));
    picture->setObjectName(QStringLiteral("mnuPicture"));
    for (MainCommand n : {MainCommand::PictureInsert, MainCommand::PictureDelete, MainCommand::PictureView,
                          MainCommand::PictureOpen, MainCommand::PictureManager})
        add(picture, n);

    QMenu *viewMenu = menu(nullptr, QT_TR_NOOP("&View"));
    viewMenu->setObjectName(QStringLiteral("mnuView"));
    for (MainCommand n : {MainCommand::Open, MainCommand::Refresh, MainCommand::Filter, MainCommand::Alarms})
        add(viewMenu, n);
    viewMenu->addSeparator();
    for (MainCommand n : {MainCommand::ShowListPanel, MainCommand::ShowDataPanel, MainCommand::LayoutV,
                          MainCommand::LayoutT, MainCommand::ShowAnother})
        add(viewMenu, n);

    QMenu *service = menu(nullptr, QT_TR_NOOP("&Service"));
    service->setObjectName(QStringLiteral("mnuService"));
    m_languageMenu = menu(service, QT_TR_NOOP("&Language"));
    m_languageMenu->setObjectName(QStringLiteral("mnuLanguage"));
    add(m_languageMenu, MainCommand::LangRussian);
    add(m_languageMenu, MainCommand::LangEnglish);
    // An entry that cannot be chosen. updateLanguageMenu shows it only when another language name
    // exists.
    m_otherLanguage = m_languageMenu->addAction(QString());
    m_otherLanguage->setEnabled(false);
    m_languageMenu->addSeparator();
    add(m_languageMenu, MainCommand::LangReload);
    add(service, MainCommand::PrinterSetup);
    QMenu *tools = menu(service, QT_TR_NOOP("&Tools"));
    add(tools, MainCommand::BackupRestore);
    add(tools, MainCommand::PackDb);
    QMenu *removeDeleted = menu(tools, QT_TR_NOOP("&Remove deleted"));
    add(removeDeleted, MainCommand::RemoveDeletedAll);
    add(removeDeleted, MainCommand::RemoveDeletedSelected);
    QMenu *special = menu(tools, QT_TR_NOOP("&Special processing..."));
    add(special, MainCommand::LinearMaskReference);
    QMenu *selectDb = menu(service, QT_TR_NOOP("Select &DB..."));
    selectDb->setObjectName(QStringLiteral("mnuSelectDb"));
    // Filled with the folders opened before, newest last, each time it opens.
    connect(selectDb, &QMenu::aboutToShow, this, [this, selectDb] {
        selectDb->clear();
        for (const QString &folder : recentFolders()) {
            QAction *entry = selectDb->addAction(QDir::toNativeSeparators(folder));
            entry->setData(folder);
            connect(entry, &QAction::triggered, this, [this, folder] { openRecentFolder(folder); });
        }
        if (selectDb->isEmpty())
            selectDb->addAction(tr("(empty)"))->setEnabled(false);
    });
    service->addSeparator();
    add(service, MainCommand::Setup);

    QMenu *help = menu(nullptr, QT_TR_NOOP("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    for (MainCommand n : {MainCommand::HelpContents, MainCommand::HelpTopic})
        add(help, n);
    help->addSeparator();
    for (MainCommand n : {MainCommand::Reference, MainCommand::Web, MainCommand::Information, MainCommand::About})
        add(help, n);

    // Exit sits directly on the menu bar as an action and not inside a menu.
    menuBar()->addAction(m_actions->action(MainCommand::Exit));
}

void MainWindow::createToolBars()
{
    // The same pop-up serves all three trees. The customContextMenuRequested handler makes the
    // tree's role current before showing it.
    m_treePopup = new QMenu(this);
    m_treePopup->setObjectName(QStringLiteral("pmTree"));
    for (MainCommand n :
         {MainCommand::Add, MainCommand::AddTemplate, MainCommand::Rename, MainCommand::Delete, MainCommand::Restore,
          MainCommand::Select, MainCommand::Properties, MainCommand::Open, MainCommand::Refresh, MainCommand::Filter})
        m_treePopup->addAction(m_actions->action(n));

    // Each toolbar's object name is its title, because QMainWindow::saveState and restoreState
    // find toolbars by object name.
    auto bar = [this](const QString &name) {
        QToolBar *t = addToolBar(name);
        t->setObjectName(name);
        m_toolBars << t;
        return t;
    };
    auto add = [this](QToolBar *t, MainCommand name) { t->addAction(m_actions->action(name)); };

    // Two rows, so that every command shows on a 1024-pixel screen: the instrument and the
    // data commands above, the output, service and layout commands below.
    QToolBar *main = bar(QStringLiteral("tbMain"));
    for (MainCommand n :
         {MainCommand::ReadDevice, MainCommand::ReadRoutes, MainCommand::WriteDevice, MainCommand::PlaceData})
        add(main, n);
    main->addSeparator();
    for (MainCommand n : {MainCommand::Properties, MainCommand::OpenGraph, MainCommand::Trend})
        add(main, n);
    QToolBar *tools = bar(QStringLiteral("tbTools"));
    // The break puts the tools bar on a second row.
    insertToolBarBreak(tools);
    add(tools, MainCommand::Excel);
    auto *printButton = new QToolButton(tools);
    printButton->setObjectName(QStringLiteral("btnPrint"));
    // A press opens the report menu at once; the button has no command of its own.
    printButton->setPopupMode(QToolButton::InstantPopup);
    auto *printMenu = new QMenu(printButton);
    for (MainCommand n : kReportCommands)
        printMenu->addAction(m_actions->action(n));
    printButton->setMenu(printMenu);
    // The text is set untranslated here; retranslateUi finds the button by its object name and
    // translates it.
    printButton->setText(QStringLiteral("Print"));
    tools->addWidget(printButton);
    tools->addSeparator();
    for (MainCommand n : {MainCommand::Setup, MainCommand::Reference, MainCommand::Information, MainCommand::Exit})
        add(tools, n);

    QToolBar *layout = bar(QStringLiteral("tbLayout"));
    for (MainCommand n : {MainCommand::ShowListPanel, MainCommand::ShowDataPanel, MainCommand::LayoutV,
                          MainCommand::LayoutT, MainCommand::ShowAnother})
        add(layout, n);
}

void MainWindow::createCentralWidget()
{
    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    m_mainSplitter->setObjectName(QStringLiteral("splMain"));

    auto *treeSide = new QWidget(m_mainSplitter);
    auto *treeLayout = new QVBoxLayout(treeSide);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    m_treeSplitter = new QSplitter(Qt::Vertical, treeSide);
    treeLayout->addWidget(m_treeSplitter);

    // The frames are added in this order. layoutTreePanels sizes them by position as main,
    // additional, device.
    const DatabaseRole roles[] = {DatabaseRole::Working, DatabaseRole::Additional, DatabaseRole::Device};
    const char *treeNames[] = {"MainTree", "AnotherTree", "MemoryTree"};
    const char *panelNames[] = {"PanelDataPath", "PanelAnotherPath", "PanelMemoryPath"};
    for (int i = 0; i < 3; ++i) {
        const DatabaseRole role = roles[i];
        auto *frame = new QWidget(m_treeSplitter);
        // The "role" property on the frame, caption, tree, viewport, model and filter labels lets
        // roleOf map any watched object back to its role.
        frame->setProperty("role", DatabaseRoles::index(role));
        view(role).frame = frame;
        // A hidden tree keeps a 5-pixel strip, so the frames may become that small.
        frame->setMinimumSize(1, 1);
        auto *v = new QVBoxLayout(frame);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        auto *captionRow = new QHBoxLayout;
        view(role).caption = new QLabel(frame);
        view(role).caption->setObjectName(QString::fromLatin1(panelNames[i]));
        view(role).caption->setAutoFillBackground(true);
        view(role).caption->setMargin(2);
        captionRow->addWidget(view(role).caption, 1);
        if (role != DatabaseRole::Device) {
            auto *filter = new QLabel(frame);
            filter->setObjectName(role == DatabaseRole::Working ? QStringLiteral("lblDataFilter")
                                                                : QStringLiteral("lblAnotherFilter"));
            // Lime while a filter restricts the tree, red otherwise; a double click edits.
            filter->setMinimumWidth(16);
            filter->setAutoFillBackground(true);
            filter->setProperty("role", DatabaseRoles::index(role));
            // The filter label is watched for double clicks, which open the filter editor.
            filter->installEventFilter(this);
            captionRow->addWidget(filter);
            (role == DatabaseRole::Working ? m_dataFilterLabel : m_anotherFilterLabel) = filter;
        }
        v->addLayout(captionRow);
        view(role).tree = new QTreeView(frame);
        view(role).tree->setObjectName(QString::fromLatin1(treeNames[i]));
        view(role).tree->setHeaderHidden(true);
        // The model is parented to its view, so it is deleted with it.
        auto *model = new NodeTreeModel(view(role).tree);
        model->setProperty("role", DatabaseRoles::index(role));
        view(role).tree->setModel(model);
        // Nodes can be dragged within a tree and between trees; the drops are ours.
        view(role).tree->setDragEnabled(true);
        view(role).tree->setAcceptDrops(true);
        view(role).tree->setDragDropMode(QAbstractItemView::DragDrop);
        view(role).tree->setDefaultDropAction(Qt::MoveAction);
        // In-place editing is off; renaming goes through the Rename command.
        view(role).tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view(role).tree->setProperty("role", DatabaseRoles::index(role));
        view(role).tree->setContextMenuPolicy(Qt::CustomContextMenu);
        view(role).tree->viewport()->setProperty("role", DatabaseRoles::index(role));
        view(role).caption->setProperty("role", DatabaseRoles::index(role));
        for (QObject *o :
             std::initializer_list<QObject *> {view(role).tree, view(role).tree->viewport(), view(role).caption, frame})
            o->installEventFilter(this);
        connect(model, &NodeTreeModel::marksChanged, this, &MainWindow::updateMarkedCount);
        connect(model, &NodeTreeModel::measurementsFailed, this, [](const QString &message) {
            Log::append(message);
            ErrorReport::show(message);
        });
        // Collapsing a point may give back the measurements that were read for it.
        connect(view(role).tree, &QTreeView::collapsed, this,
                [this, role](const QModelIndex &index) { releaseCollapsed(role, index); });
        // Both the command states and the data panel follow the current node.
        connect(view(role).tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &MainWindow::updateCommandStates);
        connect(view(role).tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, role](const QModelIndex &current) { selectionChanged(role, current); });
        connect(view(role).tree, &QTreeView::doubleClicked, this, &MainWindow::showNode);
        connect(view(role).tree, &QWidget::customContextMenuRequested, this, [this, role](const QPoint &pos) {
            // The pop-up selects the node under the mouse first.
            const QModelIndex at = view(role).tree->indexAt(pos);
            // The role becomes current before the pop-up builds its command states.
            switchRole(role);
            if (at.isValid())
                view(role).tree->setCurrentIndex(at);
            view(role).tree->setFocus();
            updateCommandStates();
            m_treePopup->popup(view(role).tree->viewport()->mapToGlobal(pos));
        });
        v->addWidget(view(role).tree, 1);
    }

    m_dataPanel = new DataPanel(m_mainSplitter);
    m_dataPanel->setObjectName(QStringLiteral("DataPanel"));
    // Extra width goes to the data panel; the trees keep their size.
    m_mainSplitter->setStretchFactor(1, 1);
    setCentralWidget(m_mainSplitter);
}

// Nothing happens for a tree that is not current, for an empty index, or while
// followChangesOfOthers is syncing.
void MainWindow::selectionChanged(DatabaseRole role, const QModelIndex &current)
{
    NodeTreeModel *model = treeModel(role);
    if (role != m_role || !current.isValid() || m_followingOthers)
        return;
    m_dataPanel->setPath(model->path(current));
    const bool isMeasurement = model->level(current) == NodeLevel::Measurement;
    const bool alreadyShown = m_dataPanel->isShown(role, refOf(role, current));
    // The node that was shown is left (its remarks stored) only when another node is about to be
    // shown.
    if (!alreadyShown)
        m_dataPanel->leaveNode();
    // A measurement opens on a plain selection only when the OpenMeasByClick setting is on. While
    // Insert is held, nothing opens; the release shows the last node.
    if (!alreadyShown && !m_insertHeld && (!isMeasurement || settings().OpenMeasByClick))
        showNode(current);
}

NodeTreeModel *MainWindow::treeModel(DatabaseRole role) const
{
    QTreeView *t = tree(role);
    // Every tree's model is the NodeTreeModel set in createCentralWidget, which is why this cast
    // holds.
    return t ? static_cast<NodeTreeModel *>(t->model()) : nullptr;
}

QModelIndex MainWindow::selectedNode() const
{
    QTreeView *t = tree(m_role);
    return t ? t->currentIndex() : QModelIndex();
}

DatabaseRole MainWindow::roleOf(QObject *object) const
{
    // An object without the property maps to DatabaseRole::None, and eventFilter passes its events
    // on untouched.
    const QVariant r = object->property("role");
    return r.isValid() ? DatabaseRoles::fromIndex(r.toInt()) : DatabaseRole::None;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on the status bar opens the Information window.
    if (watched == statusBar() && event->type() == QEvent::MouseButtonDblClick) {
        showInformation();
        return true;
    }
    const DatabaseRole role = roleOf(watched);
    if (role == DatabaseRole::None)
        return QMainWindow::eventFilter(watched, event);
    // A press or focus in any part of a frame makes its role current.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn)
        switchRole(role);
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == m_dataFilterLabel || watched == m_anotherFilterLabel)) {
        editFilters(role, false);
        return true;
    }
    QTreeView *t = view(role).tree;
    if (event->type() == QEvent::MouseButtonPress && watched == t->viewport()) {
        auto *me = static_cast<QMouseEvent *>(event);
        const QModelIndex at = t->indexAt(me->position().toPoint());
        // Ctrl+click toggles the node's mark and moves the anchor. Shift+click toggles the range
        // from the anchor to the node. A plain click only moves the anchor.
        if (at.isValid() && (me->modifiers() & Qt::ControlModifier)) {
            treeModel(role)->toggleMark(at);
            view(role).anchor = at;
        } else if (at.isValid() && (me->modifiers() & Qt::ShiftModifier) && view(role).anchor.isValid()) {
            rangeToggle(role, view(role).anchor, at);
        } else if (at.isValid()) {
            view(role).anchor = at;
        }
        // A click on the expander left of the node expands (or collapses) and selects it.
        if (at.isValid() && me->button() == Qt::LeftButton && me->position().x() < t->visualRect(at).left()) {
            const QPersistentModelIndex node(at);
            QTimer::singleShot(0, t, [t, node] {
                if (node.isValid())
                    t->setCurrentIndex(node);
            });
        }
    }
    // Drag and drop on a tree are handled here. Returning true keeps QTreeView's own handling out.
    // Ctrl asks for a copy, anything else a move.
    if ((event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop)
        && watched == t->viewport()) {
        auto *de = static_cast<QDropEvent *>(event);
        const bool copy = de->modifiers() & Qt::ControlModifier;
        const QModelIndex at = t->indexAt(de->position().toPoint());
        if (event->type() == QEvent::Drop ? dropNode(de->mimeData(), role, at, copy)
                                          : acceptsDrop(de->mimeData(), role, at)) {
            de->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
            de->accept();
        } else {
            de->ignore();
        }
        return true;
    }
    // Accepting the override keeps a shortcut from taking Space, so the key press reaches this
    // filter and marks the node.
    if (event->type() == QEvent::ShortcutOverride && watched == t) {
        // Space in a tree marks the node (the pop-up's Open item only shows the key).
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Space && ke->modifiers() == Qt::NoModifier) {
            ke->accept();
            return true;
        }
        // While Insert is held the marks move on without showing each node.
        if (ke->key() == Qt::Key_Insert && ke->modifiers() == Qt::NoModifier)
            m_insertHeld = true;
    }
    if (event->type() == QEvent::KeyRelease && watched == t) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Insert && !ke->isAutoRepeat() && m_insertHeld) {
            m_insertHeld = false;
            selectionChanged(role, t->currentIndex());
        }
    }
    if (event->type() == QEvent::KeyPress && watched == t) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // With Shift or Ctrl held, the anchor follows the keyboard.
        if (ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
            view(role).anchor = t->currentIndex();
        if (ke->key() == Qt::Key_Space && ke->modifiers() == Qt::NoModifier) {
            toggleSelectedMark(false);
            return true;
        }
        // Return or Enter opens the current node; with Alt the key is passed on.
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && !(ke->modifiers() & Qt::AltModifier)) {
            showNode(t->currentIndex());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Worked example with a splitter of 900 pixels: with both other trees shown, each frame gets 300;
// with only the additional one, main 445, additional 450, device 5; with neither, main 890 and 5
// for each hidden tree.
void MainWindow::layoutTreePanels()
{
    const bool vertical = m_actions->action(MainCommand::LayoutV)->isChecked();
    const int a = m_actions->action(MainCommand::ShowAnother)->isChecked() ? 1 : 0;
    const int m = m_actions->action(MainCommand::LayoutT)->isChecked() ? 1 : 0;
    // Main and additional frames side by side (V down) or stacked; the device frame
    // takes what they leave.
    m_treeSplitter->setOrientation(vertical ? Qt::Horizontal : Qt::Vertical);
    const int size = vertical ? m_treeSplitter->width() : m_treeSplitter->height();
    const int another = a * (size / (m + 2)) + 5 * (1 - a);
    const int main = size - m * (size / (a + 2)) - 5 * (1 - m) - another;
    const int device = qMax(0, size - main - another);
    // Frame order in the splitter: main, additional, device.
    m_treeSplitter->setSizes({main, another, device});
    // A hidden tree takes no focus, since a FocusIn would make its role current.
    view(DatabaseRole::Additional).tree->setFocusPolicy(a ? Qt::StrongFocus : Qt::NoFocus);
    view(DatabaseRole::Device).tree->setFocusPolicy(m ? Qt::StrongFocus : Qt::NoFocus);
}

// The observer and context are created on the first request for a role and kept until the window
// is deleted. The scope is set again on every call so that the current filter applies.
TreeContext *MainWindow::treeContext(DatabaseRole role)
{
    if (!DatabaseRoles::isValid(role) || !view(role).module)
        return nullptr;
    if (!view(role).context) {
        view(role).observer = new ModelObserver(
            treeModel(role), [] { return settings().ShowDeleted; },
            [this, role] { QTimer::singleShot(0, this, [this, role] { loadTree(role, false); }); });
        view(role).context = new TreeContext(*view(role).module);
        view(role).context->observer = view(role).observer;
        view(role).context->prompt = m_prompt;
        view(role).context->chooser = m_choosers;
        view(role).context->folders = m_choosers;
        view(role).context->progress = m_progress;
    }
    view(role).context->scope = treeScope(role);
    return view(role).context;
}

NodeRef MainWindow::refOf(DatabaseRole role, const QModelIndex &index) const
{
    NodeTreeModel *model = treeModel(role);
    // Placeholder rows have no reference. The model's 64-bit ID is narrowed to int.
    if (!model || !index.isValid() || model->isPlaceholder(index))
        return {};
    return NodeRef(model->level(index), int(model->id(index)));
}

QModelIndex MainWindow::nodeIndex(DatabaseRole role, const NodeRef &ref)
{
    NodeTreeModel *model = treeModel(role);
    if (!model || !ref.isValid())
        return {};
    QModelIndex found = model->find(ref.level, ref.id);
    // A miss is final for other levels and for closed tables. A measurement may belong to a point
    // whose measurements were not read yet.
    if (found.isValid() || ref.level != NodeLevel::Measurement || !module(role) || !module(role)->tablesOpen())
        return found;
    // A measurement of a point whose measurements were not read yet.
    try {
        // The point is found through the database, its measurements are read into the model, and
        // the search is repeated. A read error is logged, and an invalid index is returned.
        const NodeRef point = TreeReader(*module(role)).parentOf(ref);
        const QModelIndex pointIndex = model->find(point.level, point.id);
        if (pointIndex.isValid() && model->isPending(pointIndex) && model->ensureLoaded(pointIndex))
            found = model->find(ref.level, ref.id);
    } catch (const OrvantaError &e) {
        Log::append(QStringLiteral("The point of measurement %1 could not be read: %2").arg(ref.id).arg(e.message()));
    }
    return found;
}

QVector<NodeRef> MainWindow::shownMeasurementsBelow(DatabaseRole role, const QModelIndex &selected)
{
    NodeTreeModel *model = treeModel(role);
    TdmData *db = module(role);
    QVector<NodeRef> out;
    if (!model || !db || !db->tablesOpen())
        return out;
    // The marked nodes take precedence; the selection is used only when nothing is marked.
    QList<QModelIndex> starts = model->markedNodes();
    if (starts.isEmpty() && selected.isValid() && !model->isPlaceholder(selected))
        starts << selected;
    const TreeScope scope = treeScope(role);
    TreeLoader loader(*db);
    // The measurements come from the database under the current scope, so they need not be loaded
    // in the model. Each start adds its own list; overlapping starts may add the same measurement
    // twice.
    for (const QModelIndex &start : std::as_const(starts))
        out += loader.shownBelow(refOf(role, start), NodeLevel::Measurement, scope);
    return out;
}

// Worked example: with 25000 measurements loaded, collapsing a point gives back its measurements;
// with 20000 or fewer nothing is released.
void MainWindow::releaseCollapsed(DatabaseRole role, const QModelIndex &index)
{
    // Measurements read for points the user has left are given back once many are held;
    // not those of the point being shown or on the clipboard.
    constexpr int kHeldMeasurements = 20000;
    NodeTreeModel *model = treeModel(role);
    if (!model || model->level(index) != NodeLevel::Point || model->loadedMeasurements() <= kHeldMeasurements)
        return;
    const QModelIndex current = view(role).tree->currentIndex();
    // The current node being a child of the point keeps its measurements.
    if (current.isValid() && current.parent() == index)
        return;
    // A clipboard measurement below the point keeps them too.
    if (m_clipboardRole == role && m_clipboardLevel == NodeLevel::Measurement
        && model->find(m_clipboardLevel, m_clipboardId).parent() == index)
        return;
    model->releaseMeasurements(index);
}

QVector<NodeRef> MainWindow::batchNodes() const
{
    NodeTreeModel *model = treeModel(m_role);
    QVector<NodeRef> out;
    if (!model)
        return out;
    const QModelIndex s = selectedNode();
    // A negative batch level means there is nothing to act on, and the list is empty.
    const int level = model->batchLevel(s);
    if (level < 0)
        return out;
    // Keep the levels alive: a range-for over .at() of a temporary reads freed memory.
    const auto byLevel = model->nodesByLevel(s);
    for (const QModelIndex &i : byLevel.at(level))
        out << refOf(m_role, i);
    return out;
}

// The common follow-up after an operation changed the tree: clipboard check, marked count and
// command states.
void MainWindow::afterTreeChange()
{
    checkClipboard();
    updateMarkedCount();
    updateCommandStates();
}

void MainWindow::clearDataPanel() { m_dataPanel->clear(); }

// Works on the current role's tree. A press before a double click has already made the clicked
// tree's role current in eventFilter.
void MainWindow::showNode(const QModelIndex &index)
{
    NodeTreeModel *model = treeModel(m_role);
    TreeContext *ctx = treeContext(m_role);
    const NodeRef ref = refOf(m_role, index);
    // A placeholder, a missing context or closed tables show nothing.
    if (!ctx || !ref.isValid() || !view(m_role).module->tablesOpen())
        return;
    m_dataPanel->showNode(*ctx, m_role, ref, model->path(index));
}

void MainWindow::createStatusBar()
{
    m_statusText = new QLabel(this);
    m_statusText->setObjectName(QStringLiteral("stStatusText"));
    m_statusText->setFixedWidth(300);
    m_statusSecond = new QLabel(this);
    m_statusSecond->setFixedWidth(180);
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("stGauge"));
    // A 50-pixel bar without text; its range is replaced by setProgressMaximum.
    m_gauge->setFixedWidth(50);
    m_gauge->setTextVisible(false);
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);
    m_markedCount = new QLabel(this);
    m_markedCount->setObjectName(QStringLiteral("stMarked"));
    m_markedCount->setMinimumWidth(50);
    statusBar()->addWidget(m_statusText);
    statusBar()->addWidget(m_statusSecond);
    statusBar()->addWidget(m_gauge);
    // The marked count takes the rest of the status bar's width.
    statusBar()->addWidget(m_markedCount, 1);
    // A double click on the status line opens "Information".
    statusBar()->installEventFilter(this);
}

QTabWidget *MainWindow::dataPanel() const { return m_dataPanel->pages(); }
QTreeView *MainWindow::tree(DatabaseRole role) const
{
    return (DatabaseRoles::isValid(role)) ? view(role).tree : nullptr;
}
QLabel *MainWindow::captionPanel(DatabaseRole role) const
{
    return (DatabaseRoles::isValid(role)) ? view(role).caption : nullptr;
}

void MainWindow::retranslateUi()
{
    m_actions->retranslate();
    // The menu titles are the untranslated strings stored by createMenus.
    for (auto it = m_menuTitles.constBegin(); it != m_menuTitles.constEnd(); ++it)
        it.key()->setTitle(tr(it.value()));
    m_dataPanel->retranslateUi();
    view(DatabaseRole::Working).caption->setText(tr("Measurements"));
    view(DatabaseRole::Additional).caption->setText(tr("Another measurements"));
    // The device caption is built again from the stored source word in the new language.
    setMemorySource(m_memorySource);
    if (QToolButton *print = findChild<QToolButton *>(QStringLiteral("btnPrint")))
        print->setText(tr("Print"));
    updateLanguageMenu();
    updateCaption();
}

// The settings are loaded first, because the backup folder and the database folders come from
// them. The backup folder is created if it is missing.
void MainWindow::runStartupBackup()
{
    loadSettings();
    QDir().mkdir(QDir::cleanPath(settings().BackupFolder));
    WaitWindow *wait = WaitWindow::instance();
    if (wait) {
        wait->setAnimation(5);
        // Most starts have no plan due: no window then.
        wait->showWaitAfter(300, tr("Backuping..."), 0, WaitWindow::AnimationBandFlag | WaitWindow::ProgressBar);
    }
    try {
        BackupRunner runner(&progress(), m_backupAccess);
        // Errors from each plan are logged, and the run goes on.
        runner.OnErrorLogged = [](const QString &message) { Log::append(message); };
        // Plans run for the working, template and additional databases. The templates role has no
        // folder.
        runner.runStartupPlans({{DatabaseRole::Working, settings().DataFolder},
                                {DatabaseRole::Templates, QString()},
                                {DatabaseRole::Additional, settings().AnotherFolder}});
    } catch (const OperationCancelled &) {
    } catch (const OrvantaError &e) {
        if (wait)
            wait->hideWait();
        ErrorReport::show(e.message());
    }
    if (wait)
        wait->hideWait();
}

void MainWindow::showSettingsDialog(int page)
{
    bool showDeletedChanged = false;
    const QString severityLimits = settings().SeverityLimits;
    // A false return, such as a cancelled dialog, changes nothing here.
    if (!SettingsDialog::showSettingsDialog(this, page, m_databaseChecks, &showDeletedChanged))
        return;
    // Unchanged folders are not reloaded by the reopen, but what their trees show is: their
    // tables are closed here (after the shown node's remarks are stored) so that they are.
    const DatabaseRole role = m_role;
    // reopenDatabases loads only closed tables, so both are closed first when the deleted-node
    // display changed.
    if (showDeletedChanged) {
        m_dataPanel->leaveNode();
        for (DatabaseRole r : {DatabaseRole::Working, DatabaseRole::Additional})
            view(r).module->closeTables();
    }
    reopenDatabases();
    // loadTree left the last loaded role current; the role from before the dialog is made current
    // again.
    if (showDeletedChanged)
        switchRole(role);
    // The alarm states are recomputed only when the severity limits text changed.
    if (settings().SeverityLimits != severityLimits)
        updateSeverityStates();
    updateCaption();
}

void MainWindow::updateSeverityStates()
{
    // The stored states of the spectra judged by a machine class follow the new limits.
    for (DatabaseRole r : {DatabaseRole::Working, DatabaseRole::Additional}) {
        // Closed or read-only databases are skipped. A failure in one is reported, and the other
        // is still tried.
        TreeContext *ctx = treeContext(r);
        if (!ctx || !ctx->module.tablesOpen() || ctx->module.readOnly())
            continue;
        WaitWindowProgress progress(*m_progress);
        // A copy of the context carries the wait-window progress, so the stored context keeps the
        // shared reporter.
        TreeContext withProgress = *ctx;
        withProgress.progress = &progress;
        try {
            AlarmStates(withProgress).updateClassified();
        } catch (const OrvantaError &e) {
            ErrorReport::show(
                tr("The alarm states could not be updated to the new severity limits: %1").arg(e.message()));
        }
    }
}

// The shown node is left first, then coefficients, bearing defaults and settings are loaded before
// the folders are opened.
void MainWindow::reopenDatabases()
{
    m_dataPanel->leaveNode();
    LoadCoefficients();
    const BearingDefaults bearing = readBearingSettings();
    loadSettings();
    // A stored language of 0 is taken as 2.
    Language::instance().setLanguage(settings().ActiveLanguage == 0 ? 2 : settings().ActiveLanguage);
    TdmData::InfoLevelDefaults defaults;
    defaults.DBM1 = bearing.dBm1;
    defaults.DBM2 = bearing.dBm2;
    defaults.DBM3 = bearing.dBm3;
    defaults.DBC1 = bearing.dBc1;
    defaults.DBC2 = bearing.dBc2;
    defaults.POINTS_TO_ROUND = bearing.PointsToRound;
    view(DatabaseRole::Working).module->setInfoLevelDefaults(defaults);
    // The additional folder is opened only when opening the working folder did not fail.
    if (openDataFolder(settings().DataFolder))
        openAnotherFolder(settings().AnotherFolder);
}

void MainWindow::updateLanguageMenu()
{
    const int lang = Language::instance().active();
    m_actions->action(MainCommand::LangRussian)->setChecked(lang == 1);
    m_actions->action(MainCommand::LangEnglish)->setChecked(lang == 2);
    const QString other = Language::instance().otherLanguageName();
    m_otherLanguage->setVisible(!other.isEmpty());
    // The text is translated again on each call, so it follows a language change.
    m_otherLanguage->setText(tr("&Other"));
}

void MainWindow::updateCommandStates()
{
    // The 150 ms timer and selection signals call this from construction onward; before m_created
    // it returns.
    if (!m_created)
        return;
    // Qt keeps a hidden action disabled: Add template, hidden away from points, must be
    // shown again before it can be enabled.
    m_actions->action(MainCommand::AddTemplate)->setVisible(true);
    // The states start from enableAvailable; each restrict call below applies one command's own
    // condition.
    m_actions->enableAvailable();
    NodeTreeModel *model = treeModel(m_role);
    const QModelIndex s = selectedNode();
    const bool treeRole = m_role == DatabaseRole::Working || m_role == DatabaseRole::Additional;
    const auto enable = [this](MainCommand name, bool on) { m_actions->restrict(name, on); };
    enable(MainCommand::UnselectAll, model && !model->markedNodes().isEmpty());
    enable(MainCommand::Select, treeRole && s.isValid());
    QTreeView *t = tree(m_role);
    // hasChildren: a selected point's measurements need not be read for the command states.
    const bool hasChildren = model && s.isValid() && model->hasChildren(s);
    const TdmData *module = this->module(m_role);
    // ro covers no module, closed tables and a read-only database; editing commands need it false.
    const bool ro = !module || !module->tablesOpen() || module->readOnly();
    const bool real = model && s.isValid() && !model->isPlaceholder(s);
    const int level = model && s.isValid() ? model->level(s) : -1;
    enable(MainCommand::Add, m_role != DatabaseRole::None && s.isValid() && !ro);
    enable(MainCommand::Delete, real && !ro);
    const bool deleteOn = real && !ro;
    m_actions->action(MainCommand::Restore)->setVisible(settings().ShowDeleted);
    enable(MainCommand::Restore, m_role != DatabaseRole::None && !ro);
    // Above level 4 any real node may be renamed; at level 4 only templates.
    enable(MainCommand::Rename, deleteOn && real && !ro && (level < 4 || model->info(s).isTemplate));
    enable(MainCommand::AddTemplate, deleteOn && real && level == NodeLevel::Point && !ro);
    QAction *addTemplate = m_actions->action(MainCommand::AddTemplate);
    // Add template is shown only when it is enabled, that is for a point of a writable tree.
    addTemplate->setVisible(addTemplate->isEnabled());
    enable(MainCommand::Copy, real);
    enable(MainCommand::Cut, real && !ro);
    // Paste needs a clipboard from the current tree and a node under which the clipboard's level
    // can be pasted.
    enable(MainCommand::Paste, model && s.isValid() && m_clipboardRole == m_role && !ro
                                   && pasteParent(m_role, m_clipboardLevel, s).isValid());
    enable(MainCommand::Open, real);
    enable(MainCommand::Properties, real);
    QTabWidget *pages = m_dataPanel->pages();
    // A page command is enabled when its tab exists and is visible.
    const auto tabVisible = [pages](const char *name) {
        QWidget *w = pages->findChild<QWidget *>(QString::fromLatin1(name));
        return w && pages->isTabVisible(pages->indexOf(w));
    };
    enable(MainCommand::ShowSpectrum, tabVisible("tsSpectr"));
    enable(MainCommand::ShowData, tabVisible("tsData"));
    enable(MainCommand::OpenGraph, m_dataPanel->canOpenGraph());
    enable(MainCommand::Refresh, treeRole);
    enable(MainCommand::Filter, treeRole && module && module->tablesOpen());
    enable(MainCommand::ListPrint, m_role != DatabaseRole::None && model);
    enable(MainCommand::DataPrint, treeRole && s.isValid());
    enable(MainCommand::PrintData, treeRole && s.isValid());
    enable(MainCommand::PrintGeneral, treeRole && s.isValid());
    enable(MainCommand::SpectrumCatalogue, treeRole && s.isValid());
    enable(MainCommand::Excel, m_role != DatabaseRole::None && s.isValid());
    enable(MainCommand::Trend, treeRole && s.isValid());
    enable(MainCommand::Alarms, treeRole && module && module->tablesOpen());
    // While a transfer runs, nothing may start another one or use what it is filling.
    const bool idle = !m_deviceBusy && !m_transferRunning;
    enable(MainCommand::ReadDevice, idle);
    enable(MainCommand::ReadRoutes, idle);
    enable(MainCommand::WriteDevice, idle && m_role != DatabaseRole::None && s.isValid());
    enable(MainCommand::SaveBuffer, idle && m_readState->imageValid());
    enable(MainCommand::LoadBuffer, idle);
    // Placing data needs something read, either a memory image or files, and a writable working or
    // additional tree.
    enable(MainCommand::PlaceData, idle && treeRole && (m_readState->imageValid() || m_readState->filesValid()) && !ro);
    enable(MainCommand::RemoveDeletedAll, treeRole && !ro);
    enable(MainCommand::LinearMasks, maskModule() != nullptr);
    enable(MainCommand::BackupRestore, treeRole && module && module->tablesOpen());
    // Packing works only on the working database, whatever role is current.
    enable(MainCommand::PackDb, this->module(DatabaseRole::Working) && this->module(DatabaseRole::Working)->tablesOpen()
                                    && !m_transferRunning);
    enable(MainCommand::Defects, maskModule() != nullptr);
    enable(MainCommand::BearingTypes, maskModule() != nullptr);
    enable(MainCommand::LinearMaskReference, maskModule() && !maskModule()->readOnly());
    enable(MainCommand::RemoveDeletedSelected, treeRole && !ro);
    enable(MainCommand::Expand, t && hasChildren && !t->isExpanded(s));
    enable(MainCommand::Collapse, t && hasChildren && t->isExpanded(s));
    updatePictureCommands();
}

// The command states change at once rather than at the next timer tick.
void MainWindow::setTransferRunning(bool running)
{
    m_transferRunning = running;
    updateCommandStates();
}

void MainWindow::setMemorySource(const QString &source)
{
    m_memorySource = source;
    // "device" and "file" name the source; any other text shows as "empty". The words are marked
    // with QT_TR_NOOP and translated when the caption is built.
    const char *word = source == QStringLiteral("device") ? QT_TR_NOOP("device")
                       : source == QStringLiteral("file") ? QT_TR_NOOP("file")
                                                          : QT_TR_NOOP("empty");
    view(DatabaseRole::Device).caption->setText(tr("Data in device (%1)").arg(tr(word)));
    updateCaption();
}

void MainWindow::updateCaption()
{
    // The title shows the current role's folder, or for the device role its caption, followed by a
    // read-only marker when that applies.
    QString where;
    switch (m_role) {
    case DatabaseRole::Working:
        where = m_dataFolder;
        break;
    case DatabaseRole::Additional:
        where = m_anotherFolder;
        break;
    case DatabaseRole::Device:
        where = view(DatabaseRole::Device).caption->text();
        break;
    default:
        break;
    }
    const TdmData *current = module(m_role);
    const bool readOnly = current && current->readOnly();
    setWindowTitle(QStringLiteral("ZMR-LA GUI - %1 %2").arg(where, readOnly ? tr("(read only)") : QString()));
}

void MainWindow::setStatusText(const QString &text)
{
    WaitWindow *wait = WaitWindow::instance();
    // While the wait window is showing, it takes the text and the status line is left as it was.
    if (wait && wait->isShowing()) {
        wait->setText(text);
        return;
    }
    m_statusText->setText(text);
    // The field is narrow: the whole text shows when the mouse rests on it.
    m_statusText->setToolTip(text);
    // A step's text is painted at once so that it shows during the work that follows;
    // painting the label paints everything else pending in the window too, so this
    // happens at most once a frame (40 ms) and never to clear the line.
    if (!text.isEmpty() && (!m_statusPainted.isValid() || m_statusPainted.elapsed() >= 40)) {
        // Worked example: texts set at 0, 10 and 45 ms repaint at 0 and 45. The one at 10 ms shows
        // only with the window's next normal paint.
        m_statusText->repaint();
        m_statusPainted.start();
    }
}

QString MainWindow::statusText() const
{
    WaitWindow *wait = WaitWindow::instance();
    return (wait && wait->isShowing()) ? wait->text() : m_statusText->text();
}

void MainWindow::setProgressMaximum(int maximum)
{
    WaitWindow *wait = WaitWindow::instance();
    if (wait && wait->isShowing())
        wait->setMaximum(maximum);
    else
        m_gauge->setMaximum(qMax(1, maximum));
}

void MainWindow::setProgressPosition(int position)
{
    WaitWindow *wait = WaitWindow::instance();
    if (wait && wait->isShowing())
        wait->setPosition(position);
    else
        m_gauge->setValue(qBound(m_gauge->minimum(), position, m_gauge->maximum()));
}

void MainWindow::stepProgress()
{
    WaitWindow *wait = WaitWindow::instance();
    if (wait && wait->isShowing())
        wait->step();
    else
        m_gauge->setValue(qMin(m_gauge->value() + 1, m_gauge->maximum()));
}

ProgressReporter &MainWindow::progress()
{
    // Every operation that asks for the reporter starts at position 0 and not cancelled.
    m_progress->reset();
    return *m_progress;
}

void MainWindow::onCancelRequest()
{
    // A device operation in progress is marked idle, and its status text and bar are cleared.
    if (m_deviceBusy) {
        m_deviceBusy = false;
        setStatusText(QString());
        setProgressPosition(0);
    }
    // Both the collecting flag and the shared reporter are stopped. Operations notice the reporter
    // when they next check isCancelled.
    m_collecting = false;
    m_progress->cancel();
}

bool MainWindow::event(QEvent *event)
{
    // The wait window's Stop arrives as this custom event type.
    if (event->type() == QEvent::Type(WaitWindow::CancelEventType)) {
        onCancelRequest();
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::changeEvent(QEvent *event)
{
    // The data panel test keeps a language change that arrives before createCentralWidget from
    // retranslating widgets that do not exist yet.
    if (event->type() == QEvent::LanguageChange && m_dataPanel)
        retranslateUi();
    QMainWindow::changeEvent(event);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (view(DatabaseRole::Working).tree)
        view(DatabaseRole::Working).tree->setFocus();
    // The tip is offered only on the first show, through the event loop, so the window is painted
    // before the dialog opens.
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (SettingsKeys::showTipAtStartup())
            QTimer::singleShot(0, this, [this] { TipDialog::showAtStartup(this); });
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // With Shift held, or with m_confirmExit off, the window closes without the question.
    const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    if (m_confirmExit && !shift && !MessageBox::confirm(this, tr("Exit the program?"))) {
        event->ignore();
        return;
    }
    // Remarks and pending edits of all three modules are stored before the window closes.
    m_dataPanel->leaveNode();
    TdmData::postPendingEdits(
        {view(DatabaseRole::Working).module, view(DatabaseRole::Additional).module, view(DatabaseRole::Device).module});
    QString error;
    // A failed write of the bearing settings only warns; the window still closes.
    if (!writeBearingSettings(readBearingSettings(), &error))
        MessageBox::warning(this,
                            tr("Some settings was not saved!\r\nProbably, there is no access to setting files.\r\n"
                               "Try to reside it is accessible folders."));
    event->accept();
}

void MainWindow::restoreWindowState()
{
    QSettings s(QStringLiteral("Talvir"), QStringLiteral("Orvanta"));
    s.beginGroup(kRegistryGroup);
    // restoreGeometry fails when nothing was saved. Example: on a 1920 by 1040 available area the
    // window becomes 1536 by 832, centred.
    if (!restoreGeometry(s.value(QStringLiteral("MainForm/geometry")).toByteArray())) {
        // First start: most of the screen, centred, so that the toolbars and names fit.
        const QRect available = screen()->availableGeometry();
        resize(available.size() * 4 / 5);
        move(available.center() - rect().center());
    }
    // Version 1: the toolbars in two rows; an older saved arrangement is not restored.
    restoreState(s.value(QStringLiteral("MainForm/state")).toByteArray(), kToolBarStateVersion);
    // The trees get a third of the width until the user moves the splitter: measurement
    // names carry their date and type.
    if (!m_mainSplitter->restoreState(s.value(QStringLiteral("MainForm/splitter")).toByteArray()))
        m_mainSplitter->setSizes({width() / 3, width() - width() / 3});
    QList<double> sensitivities;
    for (const QString &v : s.value(QStringLiteral("MainForm/sensitivities")).toStringList())
        sensitivities << v.toDouble();
    m_dataPanel->setSensitivityHistory(sensitivities);
    s.endGroup();
}

void MainWindow::saveWindowState()
{
    QSettings s(QStringLiteral("Talvir"), QStringLiteral("Orvanta"));
    s.beginGroup(kRegistryGroup);
    // An unchanged window leaves the file as it is (no rewrite and sync at every exit).
    setSettingIfChanged(s, QStringLiteral("MainForm/geometry"), saveGeometry());
    setSettingIfChanged(s, QStringLiteral("MainForm/state"), saveState(kToolBarStateVersion));
    setSettingIfChanged(s, QStringLiteral("MainForm/splitter"), m_mainSplitter->saveState());
    QStringList sensitivities;
    // Each value is written with up to 10 significant digits.
    for (double v : m_dataPanel->sensitivityHistory())
        sensitivities << QString::number(v, 'g', 10);
    setSettingIfChanged(s, QStringLiteral("MainForm/sensitivities"), sensitivities);
    s.endGroup();
}

void MainWindow::backupRestore()
{
    // The panel is emptied before the window opens, since restore may replace the files behind it.
    m_dataPanel->leaveNode();
    clearDataPanel();
    QVector<BackupDatabase> databases;
    for (DatabaseRole role : {DatabaseRole::Working, DatabaseRole::Additional})
        databases.append(
            BackupDatabase {role, role == DatabaseRole::Working ? settings().DataFolder : settings().AnotherFolder});
    {
        // The block ends the window and the progress wrapper before the databases are closed and
        // reopened.
        WaitWindowProgress progress(*m_progress);
        BackupRestoreWindow window(databases, m_backupAccess, &progress, this);
        window.exec();
    }
    // The settings may name a restored folder now: both databases are opened anew.
    for (DatabaseRole role : {DatabaseRole::Working, DatabaseRole::Additional})
        view(role).module->closeTables();
    reopenDatabases();
    updateCaption();
}

void MainWindow::packDatabase()
{
    TdmData *module = view(DatabaseRole::Working).module;
    // Only an open working database is packed, and never during a transfer.
    if (!module || !module->tablesOpen() || m_transferRunning)
        return;
    // The shown node is forgotten and pending edits are posted before the tables are rewritten.
    forgetShownNode(DatabaseRole::Working);
    TdmData::postPendingEdits({module});
    QStringList skipped;
    {
        WaitWindowProgress progress(*m_progress);
        progress.setText(tr("Freeing deleted records..."));
        skipped = module->packTables();
    }
    // Tables that could not be packed are only logged, and the tree is read again from what
    // packing left.
    for (const QString &table : std::as_const(skipped))
        Log::append(QStringLiteral("Pack DB: the table %1 could not be packed.").arg(table));
    loadTree(DatabaseRole::Working, false);
}

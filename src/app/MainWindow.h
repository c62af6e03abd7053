#pragma once

#include "app/ui/SettingsDialog.h"
#include "base/DatabaseRole.h"
#include "base/ProgressReporter.h"
#include "db/tree/TreeScope.h"
#include "filters/TreeFilter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QStringList>

#include <memory>

class QAction;
enum class MainCommand;
class QLabel;
class QMimeData;
class QMenu;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeView;
class BackupDatabaseAccess;
class DialogPrompt;
class WindowChoosers;
class ModelObserver;
class ReadState;
class NodeTreeModel;
struct NodeRef;
struct TreeContext;
class DataPanel;
class MainWindowActions;
class TdmData;
class WaitWindow;
class FilterMatcher;

// The main window: the three trees (working, additional and device database), the data
// panel, the menus and toolbars of every command, the status bar. Commands whose
// subsystems are not part of this build stay disabled.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The three database modules (working, additional, device data); the window creates
    // its own when none are given.
    explicit MainWindow(TdmData *working = nullptr, TdmData *another = nullptr, TdmData *device = nullptr,
                        QWidget *parent = nullptr);
    ~MainWindow() override;

    // Ask "Exit the program?" on close (scripts switch it off).
    void setConfirmExit(bool confirm) { m_confirmExit = confirm; }
    bool isCreated() const { return m_created; }

    QAction *action(MainCommand command) const;
    // The action of an object name ("acRename"), for tests and saved toolbars.
    QAction *action(const QString &name) const;
    QList<QAction *> allActions() const;
    QTreeView *tree(DatabaseRole role) const;
    NodeTreeModel *treeModel(DatabaseRole role) const;
    // The selected node of the current tree (invalid when none).
    QModelIndex selectedNode() const;
    QLabel *captionPanel(DatabaseRole role) const;
    QTabWidget *dataPanel() const;
    DataPanel *dataSide() const { return m_dataPanel; }
    DatabaseRole currentRole() const { return m_role; }
    TdmData *module(DatabaseRole role) const { return DatabaseRoles::isValid(role) ? view(role).module : nullptr; }
    // The folders currently open (not the settings values).
    const QString &dataFolder() const { return m_dataFolder; }
    const QString &anotherFolder() const { return m_anotherFolder; }

    // Opening the data folders; false when the user abandoned the operation.
    bool openDataFolder(const QString &folder);
    bool openAnotherFolder(const QString &folder);
    // Folders opened successfully before, oldest first (Service > Select DB...).
    QStringList recentFolders() const;
    // Opens a recent folder as the current role's database (working or additional only).
    void openRecentFolder(const QString &folder);
    // Opens the role's database (rebuilding the device database when asked) and shows its tree.
    void loadTree(DatabaseRole role, bool rebuild);
    void switchRole(DatabaseRole role);

    // Status text and progress: to the wait window while it shows, else the status bar.
    void setStatusText(const QString &text);
    void setProgressMaximum(int maximum);
    void setProgressPosition(int position);
    void stepProgress();
    QString statusText() const;
    // Progress of long core operations, routed as above; cancelled by Stop.
    ProgressReporter &progress();

    // Flags that running operations poll and Stop clears.
    bool deviceBusy() const { return m_deviceBusy; }
    void setDeviceBusy(bool busy) { m_deviceBusy = busy; }
    bool collecting() const { return m_collecting; }
    void setCollecting(bool collecting) { m_collecting = collecting; }
    // A read or write of the instrument is running (Stop does not end it: the transfer
    // ends on its own); the commands that use the read state or the link are off.
    bool transferRunning() const { return m_transferRunning; }

    // Runs the backup plans that are due, with the wait window.
    void runStartupBackup();
    // Opens the settings dialog on a page; after Save the databases are reopened.
    void showSettingsDialog(int page);
    // Reloads the coefficient tables and the settings and reopens the data folders.
    void reopenDatabases();
    void updateSeverityStates();

    // The device tree's source: "empty", "device" or "file".
    void setMemorySource(const QString &source);
    void updateCaption();
    // Enables and shows the commands for the current role, selection and marks (the
    // idle handler; also run at once where a state must be current).
    void updateCommandStates();
    // On a server database: reads the tree again when another program changed it.
    void followChangesOfOthers();

    // Node commands of the List menu and the tree pop-up.
    void addNode();
    // A template under the selected point (or the selected measurement's point), for an
    // instrument kind and measurement type the user picks.
    void addTemplate();
    void renameNode();
    void deleteNodes();
    void restoreNodes();
    void copyToClipboard(bool cut);
    void paste();
    // Drag and drop of a node (the drag's data) onto target in a role's tree: within a
    // tree a move (copy: copy, replacing same-named nodes), between trees a merge.
    bool acceptsDrop(const QMimeData *data, DatabaseRole targetRole, const QModelIndex &target) const;
    bool dropNode(const QMimeData *data, DatabaseRole targetRole, const QModelIndex &target, bool copy);
    void refreshData();
    void removeDeleted(bool selectedOnly);
    // The database whose masks the mask commands use: the tree shown, else the working one.
    TdmData *maskModule() const;
    void processLinearMaskReference();
    // Reading the instrument (routesOnly: route files only) and the read buffer.
    // folder: the folder entry's folder when the caller knows it already.
    void readInstrument(bool routesOnly, const QString &folder = QString());
    // Writes the marked nodes (or the selected one) with their templates to an instrument.
    void writeToDevice();
    void saveBuffer();
    void loadBuffer();
    // Reports of the marked nodes (or the selected one): the print dispatch and the
    // overall vibration level.
    void printData();
    void printGeneralLevel();
    // The current tree as shown (collapsed branches left out).
    void printTree();
    void printCatalogue();
    void exportToExcel();
    // The characteristic-frequency report of the marked spectra; the "Report settings"
    // window of the marked points and measurements.
    void printDefectFrequencies(bool shortForm);
    void openSummaryReport();
    void showTrend();
    // The Alarms view of the marked nodes (or the selected one, or the whole database).
    void showAlarms();
    // Places what was read into the role's database under its selected node.
    void placeReadData(DatabaseRole role);
    ReadState &readState() { return *m_readState; }

    // Service > Tools: the backup/restore manager (both databases reopened afterwards) and
    // packing the working database's tables (the tree reloaded afterwards).
    void backupRestore();
    void packDatabase();

    // "Information": probes the instruments the settings allow and shows their figures
    // with the number of marked routes, points and measurements.
    void showInformation();

    // Shows a node in the data panel: a measurement's values, summary and chart.
    void showNode(const QModelIndex &index);
    void clearDataPanel();
    // Makes a data page current when it is visible ("tsData", "tsSpectr", ...).
    void showPage(const QString &name);
    // Shows the selected node (when it is not shown) on the Properties page.
    void showProperties();

    // The Picture menu and the picture page's pop-up (MainWindowPictures.cpp): link a picture
    // to the shown node, remove it, view it, open its page, and the pictures folder.
    void createPictureCommands();
    void updatePictureCommands();
    void insertPicture();
    void deletePicture();
    void pictureManager();

    // The operations' context of a role's tree (module, observer, prompt, scope).
    TreeContext *treeContext(DatabaseRole role);

    // Tree filters. The filters of a role's database from its "filters" file; the scope
    // a load of the role's tree applies; "Filter..." (fromNode: anchored at the selected
    // node) and the double-click on a tree's filter label open "Filter conditions".
    void loadFilters(DatabaseRole role);
    TreeScope treeScope(DatabaseRole role);
    void editFilters(DatabaseRole role, bool fromNode);
    const QVector<TreeFilter> &treeFilters(DatabaseRole role) const { return view(role).filters; }
    void updateFilterLabel(DatabaseRole role);

    // Tree commands that need no database change.
    void toggleSelectedMark(bool advance);
    void expandSelected(bool expand);
    void expandAll(bool expand);
    // Applies the layout of the tree side from the V, T and additional-tree buttons.
    void layoutTreePanels();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class RoutedProgress;
    class BackupAccess;
    class ClosingFolderChooser;

    bool openFolder(DatabaseRole role, const QString &folder);
    // The database of role is about to change: the shown node's remarks are stored and
    // the data panel emptied when it shows a node of that database.
    void forgetShownNode(DatabaseRole role);
    // Closes the open working or additional database in folder before it is replaced;
    // reloadClosedDatabases() shows them again afterwards.
    void closeDatabaseAt(const QString &folder);
    void reloadClosedDatabases();
    // Empties the clipboard when its node left the tree or was deleted.
    void checkClipboard();
    void setTransferRunning(bool running);
    void clearTree(DatabaseRole role);
    void setUpModules(TdmData *working, TdmData *another, TdmData *device);

    void createActions();
    void createMenus();
    void createToolBars();
    void createCentralWidget();
    void createStatusBar();
    void retranslateUi();
    void updateLanguageMenu();
    void restoreWindowState();
    void saveWindowState();
    void onCancelRequest();
    void updateMarkedCount();
    void rangeToggle(DatabaseRole role, const QModelIndex &from, const QModelIndex &to);
    QModelIndex nextOfSameLevel(DatabaseRole role, const QModelIndex &index) const;
    DatabaseRole roleOf(QObject *object) const;
    NodeRef refOf(DatabaseRole role, const QModelIndex &index) const;
    // Where Paste or a drop puts a node of sourceLevel dropped on target (invalid: nowhere).
    QModelIndex pasteParent(DatabaseRole role, int sourceLevel, const QModelIndex &target) const;
    QVector<NodeRef> batchNodes() const;
    // The item of a node in the role's tree, reading the measurements of its point first
    // when they were not read yet; invalid when the tree does not show it.
    QModelIndex nodeIndex(DatabaseRole role, const NodeRef &ref);
    // The measurements the tree shows below the marked nodes (or selected), in tree order,
    // read from the tables (the tree may not have read them).
    QVector<NodeRef> shownMeasurementsBelow(DatabaseRole role, const QModelIndex &selected);
    void releaseCollapsed(DatabaseRole role, const QModelIndex &index);
    void afterTreeChange();
    // After the current node of a role's tree changed: its path, the shown node's
    // remarks and page, and showing the new node.
    void selectionChanged(DatabaseRole role, const QModelIndex &current);
    void recycle(bool restore);

    bool m_created = false;
    bool m_shownOnce = false;
    bool m_confirmExit = true;
    bool m_deviceBusy = false;
    bool m_collecting = false;
    bool m_transferRunning = false;
    bool m_insertHeld = false;      // Insert is down: marking moves on without showing nodes
    bool m_followingOthers = false; // a tree takes other users' changes: the panel waits
    DatabaseRole m_role = DatabaseRole::None;
    QString m_dataFolder;
    QString m_anotherFolder;
    QString m_memorySource;

    MainWindowActions *m_actions = nullptr;
    QHash<QMenu *, const char *> m_menuTitles;
    QList<QToolBar *> m_toolBars;
    QMenu *m_languageMenu = nullptr;
    QAction *m_otherLanguage = nullptr;

    QSplitter *m_mainSplitter = nullptr;
    QSplitter *m_treeSplitter = nullptr;
    // What the window keeps of each database role: its tree (the templates have none), the
    // tree's frame, caption and range anchor, the tree operations' context and the observer
    // that applies their changes, the database's filters and their matcher, and its module.
    struct RoleView {
        QTreeView *tree = nullptr;
        QWidget *frame = nullptr;
        QLabel *caption = nullptr;
        QPersistentModelIndex anchor;
        TreeContext *context = nullptr;
        ModelObserver *observer = nullptr;
        QVector<TreeFilter> filters;
        std::shared_ptr<FilterMatcher> matcher;
        TdmData *module = nullptr;
    };
    std::array<RoleView, DatabaseRoles::Count> m_views;
    RoleView &view(DatabaseRole role) { return m_views[DatabaseRoles::index(role)]; }
    const RoleView &view(DatabaseRole role) const { return m_views[DatabaseRoles::index(role)]; }
    QMenu *m_treePopup = nullptr;
    // The clipboard: a node of the current tree and whether Paste moves or copies it.
    DatabaseRole m_clipboardRole = DatabaseRole::None;
    int m_clipboardLevel = -1;
    qint64 m_clipboardId = 0;
    bool m_clipboardMove = false;
    ReadState *m_readState = nullptr;
    QLabel *m_dataFilterLabel = nullptr;
    QLabel *m_anotherFilterLabel = nullptr;
    DataPanel *m_dataPanel = nullptr;

    QLabel *m_statusText = nullptr;
    // When the status line was last painted at once (it is at most once a frame).
    QElapsedTimer m_statusPainted;
    QLabel *m_statusSecond = nullptr;
    QProgressBar *m_gauge = nullptr;
    QLabel *m_markedCount = nullptr;

    RoutedProgress *m_progress = nullptr;
    DatabaseFolderChecks m_databaseChecks;
    BackupAccess *m_backupAccess = nullptr;
    DialogPrompt *m_prompt = nullptr;
    WindowChoosers *m_choosers = nullptr;
    ClosingFolderChooser *m_creationChooser = nullptr;
    QList<DatabaseRole> m_closedRoles; // databases closed for a replacement, to be shown again
    QList<TdmData *> m_ownedModules;
};

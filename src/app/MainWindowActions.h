#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QAction;
class QObject;

// The main window's commands, in the order of the action table.
enum class MainCommand {
    Add,
    AddTemplate,
    Rename,
    Delete,
    Restore,
    ListPrint,
    Cut,
    Copy,
    Paste,
    Select,
    UnselectAll,
    Expand,
    Collapse,
    ExpandAll,
    CollapseAll,
    PlaceData,
    Properties,
    Open,
    Refresh,
    Filter,
    ReadDevice,
    ReadRoutes,
    WriteDevice,
    DataPrint,
    ShowSpectrum,
    ShowData,
    OpenGraph,
    LinearMasks,
    Defects,
    BearingTypes,
    SaveBuffer,
    LoadBuffer,
    Trend,
    Excel,
    PrintGeneral,
    PrintData,
    PrintFreq,
    PrintFreqShort,
    SummaryReport,
    SpectrumCatalogue,
    PictureInsert,
    PictureDelete,
    PictureView,
    PictureOpen,
    PictureManager,
    LangRussian,
    LangEnglish,
    LangReload,
    PrinterSetup,
    BackupRestore,
    PackDb,
    RemoveDeletedAll,
    RemoveDeletedSelected,
    LinearMaskReference,
    Setup,
    Reference,
    HelpContents,
    HelpTopic,
    Web,
    Information,
    About,
    Exit,
    ShowListPanel,
    ShowDataPanel,
    LayoutV,
    LayoutT,
    ShowAnother,
    Alarms,
};

// The main window's action table: one QAction per command with its object name, its text
// (translated in the MainWindow context, with its mnemonic), its shortcut and whether this build offers the
// command at all. The window connects the actions, puts them into menus and toolbars and
// decides, from its selection and databases, which are enabled.
class MainWindowActions
{
public:
    // Creates every action as a child of owner.
    explicit MainWindowActions(QObject *owner);

    QAction *action(MainCommand command) const { return m_byCommand[int(command)]; }
    // The action of an object name ("acAdd"); nullptr for an unknown name. The windows use
    // the command; the object names are what tests and the saved toolbars see.
    QAction *action(const QString &name) const { return m_actions.value(name); }
    QList<QAction *> all() const { return m_actions.values(); }
    // Every action in the order of the table.
    const QList<QAction *> &inOrder() const { return m_byCommand; }
    // Whether this build offers the command (commands of missing subsystems stay disabled).
    bool isAvailable(QAction *action) const;

    // Sets every text in the current language; a tooltip names the command's shortcut.
    void retranslate();
    // The text of a tooltip: the command without its mnemonic and its shortcut in brackets.
    static QString toolTip(const QAction *action);
    // The commands with their keys as a Markdown table, in the current language (the
    // manual's shortcut page).
    static QString shortcutTable();
    // Command states: enableAvailable() enables exactly what this build offers, restrict()
    // then disables an action whose condition does not hold.
    void enableAvailable();
    void restrict(MainCommand command, bool condition);

private:
    struct Entry {
        const char *text;
        const char *iconText;
        bool available;
    };
    QHash<QString, QAction *> m_actions;
    QList<QAction *> m_byCommand;
    QHash<QAction *, Entry> m_entries;
};

/*
 * Builds the main window's QActions from one static table and keeps three views of them: a list
 * indexed by MainCommand value, a hash by object name, and a hash from each action to its
 * untranslated texts and availability. The constructor gives the actions object names, shortcuts
 * and checkability but no text, so retranslate() must run before they are shown; it sets text,
 * icon text and a tooltip built by toolTip(). Enabling happens in two steps: enableAvailable()
 * resets each action to its table availability, and restrict() calls can then only switch actions
 * off. shortcutTable() builds a throwaway set of its own to list the keys.
 */
#include "app/MainWindowActions.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QKeySequence>

namespace {

// One row of the action table; the constructor turns each row into one QAction and one Entry.
struct ActionDef {
    // Must equal the row's position in kActions, because action(MainCommand) indexes the list
    // built in table order.
    MainCommand command;
    // Becomes the QAction object name, the key for lookup by name.
    const char *name;
    // Untranslated source text with its & mnemonic; retranslate() looks it up in the "MainWindow"
    // context, so it must be marked with that same context.
    const char *text;
    // Used only when standardKey is UnknownKey; kNoKey gives an empty sequence, which means no
    // key.
    QKeyCombination shortcut;
    // Copied into Entry; enableAvailable() and isAvailable() read it from there.
    bool available;
    bool checkable;
    // A command with a platform key (Cut, Quit...) takes the first key of that binding.
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
    // The toolbar's short text when it differs from the menu's.
    const char *iconText = nullptr;
};

// A combination of no key and no modifier, so QKeySequence(kNoKey) is empty and shortcutTable()
// skips the row.
constexpr QKeyCombination kNoKey = QKeyCombination::fromCombined(0);
// Adding KeypadModifier binds only the numeric keypad's key, so Ctrl with the main-row plus or
// minus does not trigger Expand all or Collapse all.
constexpr QKeyCombination kKeypadCtrl(Qt::Key key)
{
    return QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, key);
}

// In the order the commands appear: List menu, Data menu, Picture menu, Service menu, Help
// menu, Exit, the layout buttons of the tree side.
const ActionDef kActions[] = {
    {MainCommand::Add, "acAdd", QT_TRANSLATE_NOOP("MainWindow", "A&dd"), Qt::SHIFT | Qt::Key_Insert, true, false},
    {MainCommand::AddTemplate, "acAddTemplate", QT_TRANSLATE_NOOP("MainWindow", "Add te&mplate"),
     Qt::CTRL | Qt::Key_Insert, true, false},
    {MainCommand::Rename, "acRename", QT_TRANSLATE_NOOP("MainWindow", "&Rename"), QKeyCombination(Qt::Key_F2), true,
     false},
    {MainCommand::Delete, "acDelete", QT_TRANSLATE_NOOP("MainWindow", "Dele&te"), Qt::SHIFT | Qt::Key_Delete, true,
     false},
    {MainCommand::Restore, "acRestore", QT_TRANSLATE_NOOP("MainWindow", "Re&store"), kNoKey, true, false},
    {MainCommand::ListPrint, "acListPrint", QT_TRANSLATE_NOOP("MainWindow", "Pr&int tree"), kNoKey, true, false},
    {MainCommand::Cut, "acCut", QT_TRANSLATE_NOOP("MainWindow", "&Cut"), kNoKey, true, false, QKeySequence::Cut},
    {MainCommand::Copy, "acCopy", QT_TRANSLATE_NOOP("MainWindow", "Cop&y"), kNoKey, true, false, QKeySequence::Copy},
    {MainCommand::Paste, "acPaste", QT_TRANSLATE_NOOP("MainWindow", "P&aste"), kNoKey, true, false,
     QKeySequence::Paste},
    {MainCommand::Select, "acSelect", QT_TRANSLATE_NOOP("MainWindow", "Select/&Unselect"),
     QKeyCombination(Qt::Key_Insert), true, false},
    {MainCommand::UnselectAll, "acUnselectAll", QT_TRANSLATE_NOOP("MainWindow", "U&nselect all"), kNoKey, true, false},
    {MainCommand::Expand, "acExpand", QT_TRANSLATE_NOOP("MainWindow", "E&xpand"), kNoKey, true, false},
    {MainCommand::Collapse, "acCollapse", QT_TRANSLATE_NOOP("MainWindow", "Co&llapse"), kNoKey, true, false},
    {MainCommand::ExpandAll, "acExpandAll", QT_TRANSLATE_NOOP("MainWindow", "&Expand all"), kKeypadCtrl(Qt::Key_Plus),
     true, false},
    {MainCommand::CollapseAll, "acCollapseAll", QT_TRANSLATE_NOOP("MainWindow", "C&ollapse all"),
     kKeypadCtrl(Qt::Key_Minus), true, false},
    {MainCommand::PlaceData, "acPlaceData", QT_TRANSLATE_NOOP("MainWindow", "Place data &here"), kNoKey, true, false,
     QKeySequence::UnknownKey, QT_TRANSLATE_NOOP("MainWindow", "Place here")},
    {MainCommand::Properties, "acProperties", QT_TRANSLATE_NOOP("MainWindow", "&Properties"), Qt::ALT | Qt::Key_Return,
     true, false},
    {MainCommand::Open, "acOpen", QT_TRANSLATE_NOOP("MainWindow", "&Open"), QKeyCombination(Qt::Key_Space), true,
     false},
    {MainCommand::Refresh, "acRefresh", QT_TRANSLATE_NOOP("MainWindow", "Refresh d&ata"), kNoKey, true, false},
    {MainCommand::Filter, "acFilter", QT_TRANSLATE_NOOP("MainWindow", "&Filter..."), kNoKey, true, false},

    {MainCommand::ReadDevice, "acReadDevice", QT_TRANSLATE_NOOP("MainWindow", "Read data &from device"),
     QKeyCombination(Qt::Key_F3), true, false, QKeySequence::UnknownKey, QT_TRANSLATE_NOOP("MainWindow", "Read data")},
    {MainCommand::ReadRoutes, "acReadRoutes", QT_TRANSLATE_NOOP("MainWindow", "Re&ad routes from device"), kNoKey, true,
     false, QKeySequence::UnknownKey, QT_TRANSLATE_NOOP("MainWindow", "Read routes")},
    {MainCommand::WriteDevice, "acWriteDevice", QT_TRANSLATE_NOOP("MainWindow", "&Write data to device"),
     QKeyCombination(Qt::Key_F4), true, false, QKeySequence::UnknownKey, QT_TRANSLATE_NOOP("MainWindow", "Write data")},
    {MainCommand::DataPrint, "acDataPrint", QT_TRANSLATE_NOOP("MainWindow", "&Print"), QKeyCombination(Qt::Key_F5),
     true, false},
    {MainCommand::ShowSpectrum, "acShowSpectrum", QT_TRANSLATE_NOOP("MainWindow", "Sh&ow spectrum"),
     Qt::CTRL | Qt::Key_S, true, false},
    {MainCommand::ShowData, "acShowData", QT_TRANSLATE_NOOP("MainWindow", "&Show data"), Qt::CTRL | Qt::Key_D, true,
     false},
    {MainCommand::OpenGraph, "acOpenGraph", QT_TRANSLATE_NOOP("MainWindow", "Open &graph"), Qt::CTRL | Qt::Key_G, true,
     false},
    {MainCommand::LinearMasks, "acLinearMasks", QT_TRANSLATE_NOOP("MainWindow", "Linear &masks"), Qt::CTRL | Qt::Key_L,
     true, false},
    {MainCommand::Defects, "acDefects", QT_TRANSLATE_NOOP("MainWindow", "&Defects"), Qt::CTRL | Qt::Key_F, true, false},
    {MainCommand::BearingTypes, "acBearingTypes", QT_TRANSLATE_NOOP("MainWindow", "Bearing &types"), kNoKey, true,
     false},
    {MainCommand::SaveBuffer, "acSaveBuffer", QT_TRANSLATE_NOOP("MainWindow", "Save &buffer"), kNoKey, true, false},
    {MainCommand::LoadBuffer, "acLoadBuffer", QT_TRANSLATE_NOOP("MainWindow", "&Load buffer"), kNoKey, true, false},
    {MainCommand::Trend, "acTrend", QT_TRANSLATE_NOOP("MainWindow", "S&how trend"), Qt::CTRL | Qt::Key_T, true, false},
    {MainCommand::Excel, "acExcel", QT_TRANSLATE_NOOP("MainWindow", "&Export measurements to Microsoft Excel"),
     Qt::CTRL | Qt::Key_E, true, false, QKeySequence::UnknownKey, QT_TRANSLATE_NOOP("MainWindow", "Excel")},
    {MainCommand::PrintGeneral, "acPrintGeneral", QT_TRANSLATE_NOOP("MainWindow", "Print &general vibration level"),
     kNoKey, true, false},
    {MainCommand::PrintData, "acPrintData", QT_TRANSLATE_NOOP("MainWindow", "Print &data"), kNoKey, true, false},
    {MainCommand::PrintFreq, "acPrintFreq",
     QT_TRANSLATE_NOOP("MainWindow", "Print &FFT spectrum characteristic frequencies"), kNoKey, true, false},
    {MainCommand::PrintFreqShort, "acPrintFreqShort",
     QT_TRANSLATE_NOOP("MainWindow", "&Print FFT spectrum characteristic frequencies (short)"), kNoKey, true, false},
    {MainCommand::SummaryReport, "acSummaryReport", QT_TRANSLATE_NOOP("MainWindow", "Summary &report"), kNoKey, true,
     false},
    {MainCommand::SpectrumCatalogue, "acSpectrumCatalogue", QT_TRANSLATE_NOOP("MainWindow", "&Spectrum catalogue"),
     kNoKey, true, false},

    {MainCommand::PictureInsert, "acPictureInsert", QT_TRANSLATE_NOOP("MainWindow", "&Insert"), Qt::CTRL | Qt::Key_I,
     true, false},
    {MainCommand::PictureDelete, "acPictureDelete", QT_TRANSLATE_NOOP("MainWindow", "&Delete"), Qt::CTRL | Qt::Key_R,
     true, false},
    {MainCommand::PictureView, "acPictureView", QT_TRANSLATE_NOOP("MainWindow", "Vie&w"), Qt::CTRL | Qt::Key_W, true,
     false},
    {MainCommand::PictureOpen, "acPictureOpen", QT_TRANSLATE_NOOP("MainWindow", "&Open ..."), Qt::CTRL | Qt::Key_P,
     true, false},
    {MainCommand::PictureManager, "acPictureManager", QT_TRANSLATE_NOOP("MainWindow", "&Picture manager..."), kNoKey,
     true, false},

    {MainCommand::LangRussian, "acLangRussian", QT_TRANSLATE_NOOP("MainWindow", "R&ussian"), kNoKey, true, true},
    {MainCommand::LangEnglish, "acLangEnglish", QT_TRANSLATE_NOOP("MainWindow", "&English"), kNoKey, true, true},
    {MainCommand::LangReload, "acLangReload", QT_TRANSLATE_NOOP("MainWindow", "&Reload"), kNoKey, true, false},
    {MainCommand::PrinterSetup, "acPrinterSetup", QT_TRANSLATE_NOOP("MainWindow", "&Printer setup..."), kNoKey, true,
     false},
    {MainCommand::BackupRestore, "acBackupRestore", QT_TRANSLATE_NOOP("MainWindow", "&Backup/Restore"), kNoKey, true,
     false},
    {MainCommand::PackDb, "acPackDb", QT_TRANSLATE_NOOP("MainWindow", "&Pack DB"), kNoKey, true, false},
    {MainCommand::RemoveDeletedAll, "acRemoveDeletedAll",
     QT_TRANSLATE_NOOP("MainWindow", "Remove &deleted in whole database"), kNoKey, true, false},
    {MainCommand::RemoveDeletedSelected, "acRemoveDeletedSelected",
     QT_TRANSLATE_NOOP("MainWindow", "&Remove deleted in selected nodes"), kNoKey, true, false},
    {MainCommand::LinearMaskReference, "acLinearMaskReference",
     QT_TRANSLATE_NOOP("MainWindow", "&Processing of Linear masks reference"), kNoKey, true, false},
    {MainCommand::Setup, "acSetup", QT_TRANSLATE_NOOP("MainWindow", "&Setup..."), QKeyCombination(Qt::Key_F9), true,
     false},

    {MainCommand::Reference, "acReference", QT_TRANSLATE_NOOP("MainWindow", "&Reference"), kNoKey, true, false},
    {MainCommand::HelpContents, "acHelpContents", QT_TRANSLATE_NOOP("MainWindow", "&Contents"), kNoKey, true, false},
    {MainCommand::HelpTopic, "acHelpTopic", QT_TRANSLATE_NOOP("MainWindow", "&Help on this window"), kNoKey, true,
     false, QKeySequence::HelpContents},
    {MainCommand::Web, "acWeb", QT_TRANSLATE_NOOP("MainWindow", "&ZMR on web"), kNoKey, true, false},
    {MainCommand::Information, "acInformation", QT_TRANSLATE_NOOP("MainWindow", "&Information"), kNoKey, true, false},
    {MainCommand::About, "acAbout", QT_TRANSLATE_NOOP("MainWindow", "&About..."), kNoKey, true, false},

    {MainCommand::Exit, "acExit", QT_TRANSLATE_NOOP("MainWindow", "E&xit"), kNoKey, true, false, QKeySequence::Quit},

    {MainCommand::ShowListPanel, "acShowListPanel", QT_TRANSLATE_NOOP("MainWindow", "Show/Hide &list panel"), kNoKey,
     true, false, QKeySequence::UnknownKey, QT_TRANSLATE_NOOP("MainWindow", "List panel")},
    {MainCommand::ShowDataPanel, "acShowDataPanel", QT_TRANSLATE_NOOP("MainWindow", "Show/&Hide data panel"), kNoKey,
     true, false, QKeySequence::UnknownKey, QT_TRANSLATE_NOOP("MainWindow", "Data panel")},
    {MainCommand::LayoutV, "acLayoutV", QT_TRANSLATE_NOOP("MainWindow", "&Trees side by side"), kNoKey, true, true,
     QKeySequence::UnknownKey, "V"},
    {MainCommand::LayoutT, "acLayoutT", QT_TRANSLATE_NOOP("MainWindow", "&Device tree"), kNoKey, true, true,
     QKeySequence::UnknownKey, "T"},
    {MainCommand::ShowAnother, "acShowAnother", QT_TRANSLATE_NOOP("MainWindow", "&Show/Hide additional panel"), kNoKey,
     true, true, QKeySequence::UnknownKey, QT_TRANSLATE_NOOP("MainWindow", "Additional panel")},
    {MainCommand::Alarms, "acAlarms", QT_TRANSLATE_NOOP("MainWindow", "Alar&ms..."), kNoKey, true, false},
};

} // namespace

// Each action is parented to owner, which deletes them; this object only holds pointers.
MainWindowActions::MainWindowActions(QObject *owner)
{
    for (const ActionDef &d : kActions) {
        auto *a = new QAction(owner);
        a->setObjectName(QString::fromLatin1(d.name));
        // A standard key takes precedence over the shortcut field; each row that sets one leaves
        // its shortcut at kNoKey.
        a->setShortcut(d.standardKey != QKeySequence::UnknownKey ? QKeySequence(d.standardKey)
                                                                 : QKeySequence(d.shortcut));
        a->setCheckable(d.checkable);
        // QHash::insert replaces an existing entry, so two rows with the same name would leave
        // only the later action reachable by name.
        m_actions.insert(a->objectName(), a);
        // Checked in debug builds only. For example, Add is 0 and must be the first row; if a row
        // were missing, every later command would map to its neighbour's action in release builds.
        Q_ASSERT(int(d.command) == m_byCommand.size()); // the table lists the commands in order
        m_byCommand.append(a);
        // The stored pointers refer to the static table's string literals, so they stay valid for
        // as long as the program runs.
        m_entries.insert(a, {d.text, d.iconText, d.available});
    }
    // One language is checked at a time.
    auto *languages = new QActionGroup(owner);
    // A QActionGroup is exclusive by default, so checking one language unchecks the other.
    // LayoutV, LayoutT and ShowAnother are checkable too, but they are not grouped here.
    languages->addAction(action(MainCommand::LangRussian));
    languages->addAction(action(MainCommand::LangEnglish));
}

// For an action not created here, value() returns a value-initialised Entry, so the answer is
// false.
bool MainWindowActions::isAvailable(QAction *a) const { return m_entries.value(a).available; }

// Hash order does not matter because each action is handled on its own. Call this once after
// construction and again whenever the translator changes.
void MainWindowActions::retranslate()
{
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it) {
        QAction *a = it.key();
        // With no loaded translation, translate() returns the source text, which is how the
        // untranslated icon texts "V" and "T" show as they are.
        a->setText(QCoreApplication::translate("MainWindow", it.value().text));
        // Rows without icon text leave it unset, and QAction then derives the toolbar text from
        // the menu text.
        if (it.value().iconText)
            a->setIconText(QCoreApplication::translate("MainWindow", it.value().iconText));
        // Must come after setText, because toolTip() reads the text that was just set.
        a->setToolTip(toolTip(a));
    }
}

// Example: "&Open ..." loses the ampersand, then its trailing dots, then the space left before
// them, giving "Open"; Ctrl+P is then appended in the platform's native form, in brackets.
QString MainWindowActions::toolTip(const QAction *a)
{
    QString text = a->text();
    // Removes every ampersand in the text, not only the one that marks the mnemonic.
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    text = text.trimmed();
    // Actions with an empty shortcut, such as Filter, get the bare text "Filter".
    if (!a->shortcut().isEmpty())
        text += QStringLiteral(" (%1)").arg(a->shortcut().toString(QKeySequence::NativeText));
    return text;
}

// Every row in the current table is marked available, so this currently enables all actions. Call
// it before each round of restrict() calls.
void MainWindowActions::enableAvailable()
{
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it)
        it.key()->setEnabled(it.value().available);
}

void MainWindowActions::restrict(MainCommand command, bool condition)
{
    QAction *a = action(command);
    // The conditions combine as a logical AND: after restrict(Paste, false), a later
    // restrict(Paste, true) leaves Paste disabled until enableAvailable() runs again.
    a->setEnabled(a->isEnabled() && condition);
}

QString MainWindowActions::shortcutTable()
{
    // A stack owner deletes the temporary actions when the function returns. It is declared first,
    // so the MainWindowActions object, which holds only pointers, is destroyed before it.
    QObject owner;
    MainWindowActions actions(&owner);
    // Needed because the constructor sets no text; the rows come out in the currently installed
    // language.
    actions.retranslate();
    // Only the header row is translated; the Markdown separator row stays fixed.
    QString table = QCoreApplication::translate("MainWindow", "| Command | Key |") + QStringLiteral("\n|---|---|\n");
    for (const QAction *a : actions.inOrder()) {
        // Commands without a key are left out of the table.
        if (a->shortcut().isEmpty())
            continue;
        // Unlike toolTip(), this keeps trailing dots: the Setup row reads "| Setup... | F9 |".
        QString text = a->text();
        text.remove(QLatin1Char('&'));
        table += QStringLiteral("| %1 | %2 |\n").arg(text, a->shortcut().toString(QKeySequence::NativeText));
    }
    return table;
}

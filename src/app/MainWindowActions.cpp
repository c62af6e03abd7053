#include "app/MainWindowActions.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QKeySequence>

namespace {

struct ActionDef {
    const char *name;
    const char *text;
    QKeyCombination shortcut;
    bool available;
    bool checkable;
};

constexpr QKeyCombination kNoKey = QKeyCombination::fromCombined(0);
constexpr QKeyCombination kKeypadCtrl(Qt::Key key)
{
    return QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, key);
}

#define TEXT(text) QT_TRANSLATE_NOOP("MainWindow", text)

// In the order the commands appear: List menu, Data menu, Picture menu, Service menu, Help
// menu, Exit, the layout buttons of the tree side.
const ActionDef kActions[] = {
    {"acAdd", TEXT("Add"), Qt::SHIFT | Qt::Key_Insert, true, false},
    {"acAddTemplate", TEXT("Add template"), Qt::CTRL | Qt::Key_Insert, true, false},
    {"acRename", TEXT("Rename"), QKeyCombination(Qt::Key_F2), true, false},
    {"acDelete", TEXT("Delete"), Qt::SHIFT | Qt::Key_Delete, true, false},
    {"acRestore", TEXT("Restore"), kNoKey, true, false},
    {"acListPrint", TEXT("Print"), kNoKey, false, false},
    {"acCut", TEXT("Cut"), Qt::CTRL | Qt::Key_X, true, false},
    {"acCopy", TEXT("Copy"), Qt::CTRL | Qt::Key_C, true, false},
    {"acPaste", TEXT("Paste"), Qt::CTRL | Qt::Key_V, true, false},
    {"acSelect", TEXT("Select/Unselect"), QKeyCombination(Qt::Key_Insert), true, false},
    {"acUnselectAll", TEXT("Unselect all"), kNoKey, true, false},
    {"acExpand", TEXT("Expand"), kNoKey, true, false},
    {"acCollapse", TEXT("Collapse"), kNoKey, true, false},
    {"acExpandAll", TEXT("Expand all"), kKeypadCtrl(Qt::Key_Plus), true, false},
    {"acCollapseAll", TEXT("Collapse all"), kKeypadCtrl(Qt::Key_Minus), true, false},
    {"acPlaceData", TEXT("Place data here"), kNoKey, true, false},
    {"acProperties", TEXT("Properties"), Qt::ALT | Qt::Key_Return, true, false},
    {"acOpen", TEXT("Open"), QKeyCombination(Qt::Key_Space), true, false},
    {"acRefresh", TEXT("Refresh data"), kNoKey, true, false},
    {"acFilter", TEXT("Filter..."), kNoKey, false, false},

    {"acReadDevice", TEXT("Read data from device"), QKeyCombination(Qt::Key_F3), true, false},
    {"acReadRoutes", TEXT("Read routes from device"), kNoKey, true, false},
    {"acWriteDevice", TEXT("Write data to device"), QKeyCombination(Qt::Key_F4), true, false},
    {"acDataPrint", TEXT("Print"), QKeyCombination(Qt::Key_F5), false, false},
    {"acShowSpectrum", TEXT("Show spectrum"), Qt::CTRL | Qt::Key_S, true, false},
    {"acShowData", TEXT("Show data"), Qt::CTRL | Qt::Key_D, true, false},
    {"acOpenGraph", TEXT("Open graph"), Qt::CTRL | Qt::Key_G, false, false},
    {"acLinearMasks", TEXT("Linear masks"), Qt::CTRL | Qt::Key_L, false, false},
    {"acDefects", TEXT("Defects"), Qt::CTRL | Qt::Key_F, false, false},
    {"acSaveBuffer", TEXT("Save buffer"), kNoKey, true, false},
    {"acLoadBuffer", TEXT("Load buffer"), kNoKey, true, false},
    {"acTrend", TEXT("Show trend"), kNoKey, false, false},
    {"acExcel", TEXT("Export measurements to Microsoft Excel"), kNoKey, false, false},
    {"acPrintGeneral", TEXT("Print general vibration level"), kNoKey, false, false},
    {"acPrintData", TEXT("Print data"), kNoKey, false, false},
    {"acPrintFreq", TEXT("Print FFT spectrum characteristic frequencies"), kNoKey, false, false},
    {"acPrintFreqShort", TEXT("Print FFT spectrum characteristic frequencies (short)"), kNoKey, false, false},
    {"acSummaryReport", TEXT("Summary report"), kNoKey, false, false},
    {"acSpectrumCatalogue", TEXT("Spectrum catalogue"), kNoKey, false, false},

    {"acPictureInsert", TEXT("Insert"), Qt::CTRL | Qt::Key_I, false, false},
    {"acPictureDelete", TEXT("Delete"), Qt::CTRL | Qt::Key_R, false, false},
    {"acPictureView", TEXT("View"), Qt::CTRL | Qt::Key_W, false, false},
    {"acPictureOpen", TEXT("Open ..."), Qt::CTRL | Qt::Key_P, false, false},
    {"acPictureManager", TEXT("Picture manager..."), kNoKey, false, false},

    {"acLangRussian", TEXT("Russian"), kNoKey, true, true},
    {"acLangEnglish", TEXT("English"), kNoKey, true, true},
    {"acLangReload", TEXT("Reload"), kNoKey, true, false},
    {"acPrinterSetup", TEXT("Printer setup..."), kNoKey, true, false},
    {"acBackupRestore", TEXT("Backup/Restore"), kNoKey, false, false},
    {"acPackDb", TEXT("Pack DB"), kNoKey, false, false},
    {"acRemoveDeletedAll", TEXT("Remove deleted in whole database"), kNoKey, true, false},
    {"acRemoveDeletedSelected", TEXT("Remove deleted in selected nodes"), kNoKey, true, false},
    {"acLinearMaskReference", TEXT("Processing of Linear masks reference"), kNoKey, false, false},
    {"acSetup", TEXT("Setup..."), QKeyCombination(Qt::Key_F9), true, false},

    {"acReference", TEXT("Reference"), kNoKey, true, false},
    {"acHelpTopic", TEXT("Help"), QKeyCombination(Qt::Key_F1), false, false},
    {"acWeb", TEXT("ZMR on web"), kNoKey, true, false},
    {"acInformation", TEXT("Information"), kNoKey, false, false},
    {"acAbout", TEXT("About..."), kNoKey, true, false},

    {"acExit", TEXT("Exit"), Qt::CTRL | Qt::Key_Q, true, false},

    {"acShowListPanel", TEXT("Show/Hide list panel"), kNoKey, true, false},
    {"acShowDataPanel", TEXT("Show/Hide data panel"), kNoKey, true, false},
    {"acLayoutV", TEXT("V"), kNoKey, true, true},
    {"acLayoutT", TEXT("T"), kNoKey, true, true},
    {"acShowAnother", TEXT("Show/Hide additional panel"), kNoKey, true, true},
};

#undef TEXT

} // namespace

MainWindowActions::MainWindowActions(QObject *owner)
{
    for (const ActionDef &d : kActions) {
        auto *a = new QAction(owner);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setShortcut(QKeySequence(d.shortcut));
        a->setCheckable(d.checkable);
        m_actions.insert(a->objectName(), a);
        m_entries.insert(a, {d.text, d.available});
    }
    // One language is checked at a time.
    auto *languages = new QActionGroup(owner);
    languages->addAction(action("acLangRussian"));
    languages->addAction(action("acLangEnglish"));
}

bool MainWindowActions::isAvailable(QAction *a) const { return m_entries.value(a).available; }

void MainWindowActions::retranslate()
{
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it)
        it.key()->setText(QCoreApplication::translate("MainWindow", it.value().text));
}

void MainWindowActions::enableAvailable()
{
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it)
        it.key()->setEnabled(it.value().available);
}

void MainWindowActions::restrict(const char *name, bool condition)
{
    QAction *a = action(name);
    a->setEnabled(a->isEnabled() && condition);
}

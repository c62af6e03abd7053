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

// In the order the commands appear: List menu, Data menu, Picture menu, Service menu, Help
// menu, Exit, the layout buttons of the tree side.
const ActionDef kActions[] = {
    {"acAdd", QT_TRANSLATE_NOOP("MainWindow", "Add"), Qt::SHIFT | Qt::Key_Insert, true, false},
    {"acAddTemplate", QT_TRANSLATE_NOOP("MainWindow", "Add template"), Qt::CTRL | Qt::Key_Insert, true, false},
    {"acRename", QT_TRANSLATE_NOOP("MainWindow", "Rename"), QKeyCombination(Qt::Key_F2), true, false},
    {"acDelete", QT_TRANSLATE_NOOP("MainWindow", "Delete"), Qt::SHIFT | Qt::Key_Delete, true, false},
    {"acRestore", QT_TRANSLATE_NOOP("MainWindow", "Restore"), kNoKey, true, false},
    {"acListPrint", QT_TRANSLATE_NOOP("MainWindow", "Print"), kNoKey, true, false},
    {"acCut", QT_TRANSLATE_NOOP("MainWindow", "Cut"), Qt::CTRL | Qt::Key_X, true, false},
    {"acCopy", QT_TRANSLATE_NOOP("MainWindow", "Copy"), Qt::CTRL | Qt::Key_C, true, false},
    {"acPaste", QT_TRANSLATE_NOOP("MainWindow", "Paste"), Qt::CTRL | Qt::Key_V, true, false},
    {"acSelect", QT_TRANSLATE_NOOP("MainWindow", "Select/Unselect"), QKeyCombination(Qt::Key_Insert), true, false},
    {"acUnselectAll", QT_TRANSLATE_NOOP("MainWindow", "Unselect all"), kNoKey, true, false},
    {"acExpand", QT_TRANSLATE_NOOP("MainWindow", "Expand"), kNoKey, true, false},
    {"acCollapse", QT_TRANSLATE_NOOP("MainWindow", "Collapse"), kNoKey, true, false},
    {"acExpandAll", QT_TRANSLATE_NOOP("MainWindow", "Expand all"), kKeypadCtrl(Qt::Key_Plus), true, false},
    {"acCollapseAll", QT_TRANSLATE_NOOP("MainWindow", "Collapse all"), kKeypadCtrl(Qt::Key_Minus), true, false},
    {"acPlaceData", QT_TRANSLATE_NOOP("MainWindow", "Place data here"), kNoKey, true, false},
    {"acProperties", QT_TRANSLATE_NOOP("MainWindow", "Properties"), Qt::ALT | Qt::Key_Return, true, false},
    {"acOpen", QT_TRANSLATE_NOOP("MainWindow", "Open"), QKeyCombination(Qt::Key_Space), true, false},
    {"acRefresh", QT_TRANSLATE_NOOP("MainWindow", "Refresh data"), kNoKey, true, false},
    {"acFilter", QT_TRANSLATE_NOOP("MainWindow", "Filter..."), kNoKey, true, false},

    {"acReadDevice", QT_TRANSLATE_NOOP("MainWindow", "Read data from device"), QKeyCombination(Qt::Key_F3), true,
     false},
    {"acReadRoutes", QT_TRANSLATE_NOOP("MainWindow", "Read routes from device"), kNoKey, true, false},
    {"acWriteDevice", QT_TRANSLATE_NOOP("MainWindow", "Write data to device"), QKeyCombination(Qt::Key_F4), true,
     false},
    {"acDataPrint", QT_TRANSLATE_NOOP("MainWindow", "Print"), QKeyCombination(Qt::Key_F5), true, false},
    {"acShowSpectrum", QT_TRANSLATE_NOOP("MainWindow", "Show spectrum"), Qt::CTRL | Qt::Key_S, true, false},
    {"acShowData", QT_TRANSLATE_NOOP("MainWindow", "Show data"), Qt::CTRL | Qt::Key_D, true, false},
    {"acOpenGraph", QT_TRANSLATE_NOOP("MainWindow", "Open graph"), Qt::CTRL | Qt::Key_G, true, false},
    {"acLinearMasks", QT_TRANSLATE_NOOP("MainWindow", "Linear masks"), Qt::CTRL | Qt::Key_L, true, false},
    {"acDefects", QT_TRANSLATE_NOOP("MainWindow", "Defects"), Qt::CTRL | Qt::Key_F, true, false},
    {"acBearingTypes", QT_TRANSLATE_NOOP("MainWindow", "Bearing types"), kNoKey, true, false},
    {"acSaveBuffer", QT_TRANSLATE_NOOP("MainWindow", "Save buffer"), kNoKey, true, false},
    {"acLoadBuffer", QT_TRANSLATE_NOOP("MainWindow", "Load buffer"), kNoKey, true, false},
    {"acTrend", QT_TRANSLATE_NOOP("MainWindow", "Show trend"), kNoKey, true, false},
    {"acExcel", QT_TRANSLATE_NOOP("MainWindow", "Export measurements to Microsoft Excel"), kNoKey, true, false},
    {"acPrintGeneral", QT_TRANSLATE_NOOP("MainWindow", "Print general vibration level"), kNoKey, true, false},
    {"acPrintData", QT_TRANSLATE_NOOP("MainWindow", "Print data"), kNoKey, true, false},
    {"acPrintFreq", QT_TRANSLATE_NOOP("MainWindow", "Print FFT spectrum characteristic frequencies"), kNoKey, true,
     false},
    {"acPrintFreqShort", QT_TRANSLATE_NOOP("MainWindow", "Print FFT spectrum characteristic frequencies (short)"),
     kNoKey, true, false},
    {"acSummaryReport", QT_TRANSLATE_NOOP("MainWindow", "Summary report"), kNoKey, true, false},
    {"acSpectrumCatalogue", QT_TRANSLATE_NOOP("MainWindow", "Spectrum catalogue"), kNoKey, true, false},

    {"acPictureInsert", QT_TRANSLATE_NOOP("MainWindow", "Insert"), Qt::CTRL | Qt::Key_I, true, false},
    {"acPictureDelete", QT_TRANSLATE_NOOP("MainWindow", "Delete"), Qt::CTRL | Qt::Key_R, true, false},
    {"acPictureView", QT_TRANSLATE_NOOP("MainWindow", "View"), Qt::CTRL | Qt::Key_W, true, false},
    {"acPictureOpen", QT_TRANSLATE_NOOP("MainWindow", "Open ..."), Qt::CTRL | Qt::Key_P, true, false},
    {"acPictureManager", QT_TRANSLATE_NOOP("MainWindow", "Picture manager..."), kNoKey, true, false},

    {"acLangRussian", QT_TRANSLATE_NOOP("MainWindow", "Russian"), kNoKey, true, true},
    {"acLangEnglish", QT_TRANSLATE_NOOP("MainWindow", "English"), kNoKey, true, true},
    {"acLangReload", QT_TRANSLATE_NOOP("MainWindow", "Reload"), kNoKey, true, false},
    {"acPrinterSetup", QT_TRANSLATE_NOOP("MainWindow", "Printer setup..."), kNoKey, true, false},
    {"acBackupRestore", QT_TRANSLATE_NOOP("MainWindow", "Backup/Restore"), kNoKey, true, false},
    {"acPackDb", QT_TRANSLATE_NOOP("MainWindow", "Pack DB"), kNoKey, true, false},
    {"acRemoveDeletedAll", QT_TRANSLATE_NOOP("MainWindow", "Remove deleted in whole database"), kNoKey, true, false},
    {"acRemoveDeletedSelected", QT_TRANSLATE_NOOP("MainWindow", "Remove deleted in selected nodes"), kNoKey, true,
     false},
    {"acLinearMaskReference", QT_TRANSLATE_NOOP("MainWindow", "Processing of Linear masks reference"), kNoKey, true,
     false},
    {"acSetup", QT_TRANSLATE_NOOP("MainWindow", "Setup..."), QKeyCombination(Qt::Key_F9), true, false},

    {"acReference", QT_TRANSLATE_NOOP("MainWindow", "Reference"), kNoKey, true, false},
    {"acHelpTopic", QT_TRANSLATE_NOOP("MainWindow", "Help"), QKeyCombination(Qt::Key_F1), false, false},
    {"acWeb", QT_TRANSLATE_NOOP("MainWindow", "ZMR on web"), kNoKey, true, false},
    {"acInformation", QT_TRANSLATE_NOOP("MainWindow", "Information"), kNoKey, true, false},
    {"acAbout", QT_TRANSLATE_NOOP("MainWindow", "About..."), kNoKey, true, false},

    {"acExit", QT_TRANSLATE_NOOP("MainWindow", "Exit"), Qt::CTRL | Qt::Key_Q, true, false},

    {"acShowListPanel", QT_TRANSLATE_NOOP("MainWindow", "Show/Hide list panel"), kNoKey, true, false},
    {"acShowDataPanel", QT_TRANSLATE_NOOP("MainWindow", "Show/Hide data panel"), kNoKey, true, false},
    {"acLayoutV", QT_TRANSLATE_NOOP("MainWindow", "V"), kNoKey, true, true},
    {"acLayoutT", QT_TRANSLATE_NOOP("MainWindow", "T"), kNoKey, true, true},
    {"acShowAnother", QT_TRANSLATE_NOOP("MainWindow", "Show/Hide additional panel"), kNoKey, true, true},
};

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

#pragma once
// The main window as the window benchmarks drive it: opened on a database folder, a click
// on a measurement opens it, no question at exit.
#include "app/MainWindow.h"
#include "base/Language.h"
#include "base/Settings.h"

#include <QApplication>

namespace BenchWindow {

// Stores the settings the window starts with (in ORVANTA_HOME) and makes the language.
inline void prepare(const QString &dataFolder)
{
    loadSettings();
    settings().DataFolder = dataFolder;
    settings().OpenMeasByClick = true;
    saveSettings();
    Language::instance().create();
}

// Shows the window at a fixed size and lets it settle.
inline void show(MainWindow &form)
{
    form.setConfirmExit(false);
    form.resize(1200, 800);
    form.show();
    QApplication::processEvents();
}

} // namespace BenchWindow

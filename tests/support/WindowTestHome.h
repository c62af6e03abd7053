#pragma once

#include "base/Language.h"
#include "base/Settings.h"
#include "base/ui/ErrorReport.h"
#include "meas/CoefficientTables.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

// The window tests share the user's Qt settings (window placement and state); a test that
// depends on what is saved there gets its own for the life of this object.
class OwnQtSettings
{
public:
    OwnQtSettings() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path()); }
    ~OwnQtSettings()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    OwnQtSettings(const OwnQtSettings &) = delete;
    OwnQtSettings &operator=(const OwnQtSettings &) = delete;

private:
    QTemporaryDir m_folder;
};

// The start of a window test: a fresh home folder (TempHome) with the settings loaded from
// it and the language catalogue made, and on request the Qt settings in a folder of the
// test's own, the demo database in Data/, the default coefficients, errors that open no box
// and the standard paths in test mode. Make one per test function (init) and drop it in
// cleanup.
class WindowTestHome : public TempHome
{
public:
    enum Option {
        Plain = 0,
        IsolatedQtSettings = 0x01,  // an OwnQtSettings for the life of the home
        DemoDatabase = 0x02,        // UiTest::makeDemo into Data/; demoMade() tells how it went
        DefaultCoefficients = 0x04, // SetCoefficients(CoefficientTables::defaults())
        NoErrorBoxes = 0x08,        // ErrorReport shows no box
        TestPaths = 0x10,           // QStandardPaths in test mode: toolbar positions in a test folder
    };

    explicit WindowTestHome(int options = Plain)
    {
        if (options & IsolatedQtSettings)
            m_qtSettings = std::make_unique<OwnQtSettings>();
        loadSettings();
        Language::instance().create();
        if (options & DefaultCoefficients)
            SetCoefficients(CoefficientTables::defaults());
        if (options & NoErrorBoxes)
            ErrorReport::setBoxShown(false);
        if (options & TestPaths)
            QStandardPaths::setTestModeEnabled(true);
        if (options & DemoDatabase)
            m_demoMade = UiTest::makeDemo(file(QStringLiteral("Data")));
    }
    WindowTestHome(const WindowTestHome &) = delete;
    WindowTestHome &operator=(const WindowTestHome &) = delete;

    // Whether the demo database was written (DemoDatabase).
    bool demoMade() const { return m_demoMade; }

private:
    std::unique_ptr<OwnQtSettings> m_qtSettings;
    bool m_demoMade = false;
};

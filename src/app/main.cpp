#include "app/MainWindow.h"
#include "app/OrvantaApplication.h"
#include "app/ui/ContextHelp.h"
#include "app/ui/SplashWindow.h"
#include "base/Language.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"
#include "base/ui/WaitWindow.h"
#include "db/TdmData.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace {

// Written last, while the program's modules shut down.
struct StopLine {
    ~StopLine() { Log::append(QStringLiteral("Orvanta stopped.")); }
};

void setApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Talvir"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANTA_VERSION));
}

// --help and --version are answered on stdout before the window application exists, so
// they need no display. Prints and exits when one is asked for; returns otherwise.
void answerHelpOrVersion(int argc, char **argv)
{
    // An ordinary start pays for no second application object.
    bool asked = false;
    for (int i = 1; i < argc && !asked; ++i) {
        const QByteArray a(argv[i]);
        asked = a == "-h" || a == "-?" || a == "-v" || a.startsWith("--help") || a == "--version";
    }
    if (!asked)
        return;
    QCoreApplication console(argc, argv);
    setApplicationNames();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Orvanta: vibration measurements of portable analysers, their routes and reports."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption(QCommandLineOption(QStringLiteral("quit-after-start"),
                                        QStringLiteral("Start completely and close again (for scripts).")));
    // Other options (Qt's own, such as -platform) are left to the window application.
    parser.parse(console.arguments());
    if (parser.isSet(help))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(console.arguments()); // prints the help with Qt's options and exits
    if (parser.isSet(version))
        parser.showVersion();
}

} // namespace

int main(int argc, char **argv)
{
    answerHelpOrVersion(argc, argv);
    StopLine stopLine;
    OrvantaApplication app(argc, argv);
    setApplicationNames();
    const bool quitAfterStart = app.arguments().contains(QStringLiteral("--quit-after-start"));
    if (quitAfterStart)
        MessageBox::setInteractive(false);

    // Nothing that goes wrong at start or in a command may end the program unannounced:
    // the event handlers have the error hook, everything else is caught here.
    try {
        loadSettings();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("ZMR-LA GUI"));

        auto splash = std::make_unique<SplashWindow>();
        splash->show();
        splash->step();

        app.installErrorHook();
        ContextHelp::install(&app);
        Language::instance().create();
        splash->step();

        WaitWindow wait;
        splash->step();

        // The three database modules live for the whole run; they open no table yet.
        TdmData working(QStringLiteral("Session_1"), QStringLiteral("ORVNT_DATA"));
        splash->step();
        TdmData another(QStringLiteral("Session_3"), QStringLiteral("ORVNT_ANOTHER"));
        splash->step();
        TdmData device(QStringLiteral("Session_4"), QStringLiteral("ORVNT_TMP"));
        splash->step();

        MainWindow mainForm(&working, &another, &device);
        mainForm.showMaximized();
        splash.reset();

        Log::append(QStringLiteral("Orvanta started."));

        if (quitAfterStart) {
            mainForm.setConfirmExit(false);
            QTimer::singleShot(0, &mainForm, &QWidget::close);
        }
        return app.exec();
    } catch (...) {
        ErrorReport::showCurrentException();
    }
    return 1;
}

// The drawing helper's application: a GUI application that draws off screen unless told
// otherwise.
#include "cli/CliCommand.h"

#include <QApplication>

std::unique_ptr<QCoreApplication> createCliApplication(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

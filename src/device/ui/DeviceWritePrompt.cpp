#include "device/ui/DeviceWritePrompt.h"

#include "device/DeviceWriter.h"
#include "device/ui/RouteFileActionDialog.h"

int DeviceWritePrompt::choose(const QString &caption, const QStringList &actions, int preselected)
{
    // The caption is the question. Scripted runs cancel it as any other choice.
    if (MessageBox::isInteractive() && actions == DeviceWriter::routeFileActions())
        return RouteFileActionDialog::ask(parentWidget(), caption, actions);
    return DialogPrompt::choose(caption, actions, preselected);
}

#pragma once

#include "base/ui/MessageBox.h"

// The write command's questions in the window: those of DialogPrompt, and the question
// about a route file on the instrument in a window of its own (RouteFileActionDialog).
class DeviceWritePrompt : public DialogPrompt
{
public:
    using DialogPrompt::DialogPrompt;
    int choose(const QString &caption, const QStringList &actions, int preselected) override;
};

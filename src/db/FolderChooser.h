#pragma once

#include <QString>

// Lets the user confirm or change a folder in the middle of an operation (the folder
// selection dialog of the windows, a fixed answer in the command-line tool and tests).
class FolderChooser
{
public:
    virtual ~FolderChooser() = default;
    // Returns the chosen folder, or an empty text when the user cancelled. The dialog may
    // create folders.
    virtual QString chooseFolder(const QString &caption, const QString &proposed) = 0;
};

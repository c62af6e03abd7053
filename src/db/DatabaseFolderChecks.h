#pragma once

#include "base/DatabaseRole.h"

#include <QString>

#include <functional>

class FolderChooser;
class TdmData;
class UserPrompt;

// The questions the settings dialog asks about the data folders it is given (role 0
// working, 2 additional). Each one may be empty: an empty check passes and an empty
// createEmpty offers no creation. Tests give their own answers.
struct DatabaseFolderChecks {
    std::function<bool(const QString &folder, DatabaseRole role)> isUsable;
    std::function<bool(const QString &folder)> needsUpgrade;
    // Upgrades the folder's database; false (the reason logged) when it cannot.
    std::function<bool(const QString &folder)> upgrade;
    // Makes an empty database of the active language in a folder the user confirms or
    // changes (folder is proposed), asking before a database there is replaced. False
    // when the user declined (*error empty) or with *error.
    std::function<bool(const QString &folder, QString *error)> createEmpty;
    // "Copy DB": the data-transfer window from the data folder into the additional one.
    std::function<void(const QString &source, const QString &destination)> transfer;

    // The checks a database module makes; questions of the creation go to prompt, its
    // folder question to chooser. The module, the prompt and the chooser must outlive
    // the checks.
    static DatabaseFolderChecks of(TdmData &module, UserPrompt *prompt, FolderChooser *chooser);
};

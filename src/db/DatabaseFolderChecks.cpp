/*
 * Builds the settings dialog's folder checks from a database module: each filled check is a lambda
 * that holds a pointer to the module, or the prompt and chooser, so all of them must outlive the
 * result. Upgrade and creation failures become false, with the reason logged or handed back.
 * transfer is left empty.
 */
#include "db/DatabaseFolderChecks.h"

#include "base/DatabaseRole.h"
#include "base/Language.h"
#include "base/Log.h"
#include "base/OrvantaError.h"
#include "db/TdmData.h"

DatabaseFolderChecks DatabaseFolderChecks::of(TdmData &module, UserPrompt *prompt, FolderChooser *chooser)
{
    DatabaseFolderChecks checks;
    TdmData *m = &module;
    checks.isUsable = [m](const QString &folder, DatabaseRole role) { return m->isUsableDatabase(folder, role); };
    checks.needsUpgrade = [m](const QString &folder) { return m->needsUpgrade(folder, DatabaseRole::Working); };
    // The upgrade's error is logged, and the dialog only sees false.
    checks.upgrade = [m](const QString &folder) {
        try {
            return m->upgradeDatabase(folder, DatabaseRole::Working);
        } catch (const OrvantaError &e) {
            Log::append(e.message());
            return false;
        }
    };
    checks.createEmpty = [prompt, chooser](const QString &folder, QString *error) {
        try {
            // A separate module does the creation, so the given module's state is untouched.
            TdmData scratch;
            scratch.setPrompt(prompt);
            scratch.setFolderChooser(chooser);
            // The creation writes the configuration record into the folder chosen (which
            // need not be the one proposed).
            return scratch.createFromTemplate(folder, Language::instance().active(), false);
        } catch (const OrvantaError &e) {
            if (error)
                *error = e.message();
            return false;
        }
    };
    return checks;
}

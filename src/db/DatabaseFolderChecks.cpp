#include "db/DatabaseFolderChecks.h"

#include "base/Language.h"
#include "base/Log.h"
#include "base/OrvantaError.h"
#include "db/DatabaseRole.h"
#include "db/TdmData.h"

DatabaseFolderChecks DatabaseFolderChecks::of(TdmData &module, UserPrompt *prompt)
{
    DatabaseFolderChecks checks;
    TdmData *m = &module;
    checks.isUsable = [m](const QString &folder, int role) { return m->IsUsableDatabase(folder, role); };
    checks.needsUpgrade = [m](const QString &folder) { return m->NeedsUpgrade(folder, WorkingRole); };
    checks.upgrade = [m](const QString &folder) {
        try {
            return m->UpgradeDatabase(folder, WorkingRole);
        } catch (const OrvantaError &e) {
            Log::append(e.message());
            return false;
        }
    };
    checks.createEmpty = [prompt](const QString &folder, QString *error) {
        try {
            TdmData scratch;
            scratch.setPrompt(prompt);
            if (!scratch.CreateFromTemplate(folder, Language::instance().active(), true))
                return false;
            // The configuration record the program writes into every database it creates.
            TdmData::WriteConfig(folder, QStringLiteral("3.6"), 0, 1, 1);
            return true;
        } catch (const OrvantaError &e) {
            if (error)
                *error = e.message();
            return false;
        }
    };
    return checks;
}

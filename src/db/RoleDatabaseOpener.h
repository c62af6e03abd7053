#pragma once

#include "base/DatabaseRole.h"

#include <QString>

class TdmData;

// Opening the database of one tree: whether the folder qualifies for the role, the device
// database made anew from the template, the tables opened with verification. The main
// window runs the steps in order, with its wait window around the last two.
class RoleDatabaseOpener
{
public:
    // role: a DatabaseRole; folder with a trailing '/'.
    RoleDatabaseOpener(TdmData &module, DatabaseRole role, const QString &folder)
        : m_module(module), m_role(role), m_folder(folder)
    {}

    // A working or additional database must be usable and need no upgrade; the device
    // database always qualifies. A server database must hold a complete database of this
    // version: otherwise, or when the server cannot be reached, throws DatabaseError
    // naming what to fix.
    bool qualifies() const;
    // The device database: creates its folder and, with rebuild, makes the database anew
    // from the template of the active language (its tables closed first). Nothing for
    // other roles. Throws OrvantaError when the database cannot be made. A closed device
    // database whose files are still exactly as they were made from the same template
    // (see sealFile()) is kept: it is what a rebuild would write.
    void prepare(bool rebuild);
    // Opens the tables with verification unless they are open. False when the user
    // abandoned a repair (every table closed then); throws OrvantaError when opening fails.
    // A device database made anew and opened is sealed.
    bool open();

    // Beside the device folder: the template, language and file sizes and times the
    // folder had when it was made and verified.
    QString sealFile() const;

private:
    QString seal() const;

    TdmData &m_module;
    DatabaseRole m_role;
    QString m_folder;
    bool m_made = false;
};

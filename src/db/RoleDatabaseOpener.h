#pragma once

#include <QString>

class TdmData;

// Opening the database of one tree: whether the folder qualifies for the role, the device
// database made anew from the template, the tables opened with verification. The main
// window runs the steps in order, with its wait window around the last two.
class RoleDatabaseOpener
{
public:
    // role: a DatabaseRole; folder with a trailing '/'.
    RoleDatabaseOpener(TdmData &module, int role, const QString &folder)
        : m_module(module), m_role(role), m_folder(folder)
    {}

    // A working or additional database must be usable and need no upgrade; the device
    // database always qualifies.
    bool qualifies() const;
    // The device database: creates its folder and, with rebuild, makes the database anew
    // from the template of the active language (its tables closed first). Nothing for
    // other roles. Throws OrvantaError when the database cannot be made.
    void prepare(bool rebuild);
    // Opens the tables with verification unless they are open. False when the user
    // abandoned a repair (every table closed then); throws OrvantaError when opening fails.
    bool open();

private:
    TdmData &m_module;
    int m_role;
    QString m_folder;
};

#pragma once

#include <QString>

class TdmData;

// Opens the database of a folder for a command: the folder must hold a complete database
// of the current version. Throws FileError or DatabaseError with a message that says what
// to do. Returns the folder as opened (absolute, with a trailing '/').
QString openCliDatabase(TdmData &module, const QString &folder);

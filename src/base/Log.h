#pragma once

#include <QString>

// The program's run log, Orvanta.log in the home folder. Each call opens, appends one
// line "dd.mm.yyyy hh:nn:ss - message" with CR LF and closes the file, so the log stays
// complete even when the program ends abruptly. Failures are silent by design: a log
// that cannot be written must never stop the program.
namespace Log {

void append(const QString &message);
// Same, into an explicit file (tests, the command-line tool's --log).
void appendTo(const QString &file, const QString &message);
// The exact line that append() writes for a message at the current time.
QString formatLine(const QString &message);

} // namespace Log

/*
 * Builds log lines stamped with local time and appends each to a file opened and closed per call.
 */
#include "base/Log.h"

#include "base/HomeFolder.h"

#include <QDateTime>
#include <QFile>

namespace Log {

QString formatLine(const QString &message)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    return QStringLiteral("%1 - %2\r\n").arg(stamp, message);
}

void appendTo(const QString &file, const QString &message)
{
    QFile f(file);
    // A file that cannot be opened drops the message.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write(formatLine(message).toUtf8());
    f.close();
}

void append(const QString &message) { appendTo(HomeFolder::logFile(), message); }

} // namespace Log

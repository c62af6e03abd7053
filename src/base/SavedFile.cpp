#include "base/SavedFile.h"

#include <QFile>
#include <QSaveFile>

bool saveFileIfChanged(const QString &path, const QByteArray &content, QString *error)
{
    QFile current(path);
    if (current.size() == content.size() && current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return true;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

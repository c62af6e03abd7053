#include "base/SavedFile.h"

#include <QSettings>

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

void setSettingIfChanged(QSettings &settings, const QString &key, const QVariant &value)
{
    if (settings.contains(key)) {
        const QVariant stored = settings.value(key);
        // A list of one or no text comes back as a text or as nothing.
        if (value.typeId() == QMetaType::QStringList ? stored.toStringList() == value.toStringList() : stored == value)
            return;
    }
    settings.setValue(key, value);
}

QString fileNameFromTitle(const QString &title)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name = title.simplified();
    for (QChar &c : name)
        if (forbidden.contains(c) || c.unicode() < 32)
            c = QLatin1Char('-');
    // Windows drops trailing dots and spaces, which would make two titles one file.
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

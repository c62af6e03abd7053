#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class QSettings;

// Replaces a file's content safely (a temporary file synced and renamed over it), but only
// when the content differs: the sync of an unchanged rewrite costs more than reading the
// file. False with error set when the write fails.
bool saveFileIfChanged(const QString &path, const QByteArray &content, QString *error = nullptr);

// Sets a value only when it differs from the stored one: QSettings rewrites (and syncs) its
// file whenever a value was set, even to what it already held.
void setSettingIfChanged(QSettings &settings, const QString &key, const QVariant &value);

// A file name made from a title (a report's or a chart's): characters that no file name may
// hold on Linux or on an instrument's FAT drive (the "/" of a date, ":" of a time, ...)
// become "-", so that the whole title stays one name.
QString fileNameFromTitle(const QString &title);

#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file's content safely (a temporary file synced and renamed over it), but only
// when the content differs: the sync of an unchanged rewrite costs more than reading the
// file. False with error set when the write fails.
bool saveFileIfChanged(const QString &path, const QByteArray &content, QString *error = nullptr);

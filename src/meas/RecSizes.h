#pragma once

#include <QString>

// Writes the diagnostic file RecSizes.txt (the byte sizes of the instrument records) into
// a folder, replacing an earlier one. Returns false and sets *error when it cannot.
bool writeRecSizes(const QString &folder, QString *error = nullptr);

// The file's exact content.
QByteArray recSizesText();

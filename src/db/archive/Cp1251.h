#pragma once

#include <QByteArray>
#include <QString>

// The single-byte Windows Cyrillic code page that archive entry names are written in.
// Qt's own converters only know it with ICU, so the table is ours.
namespace Cp1251 {

// Decodes bytes; the one unassigned byte (0x98) becomes U+FFFD.
QString toUnicode(const QByteArray &bytes);
QString toUnicode(const char *data, qsizetype size);
// Encodes text; returns false (and leaves *out unspecified) when a character has no
// byte in the code page.
bool fromUnicode(const QString &text, QByteArray *out);

} // namespace Cp1251

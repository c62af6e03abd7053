#pragma once

#include <QByteArray>
#include <QString>

// The DOS Cyrillic code page (OEM) the instruments write their texts in. Qt only knows it
// through ICU, so the table is ours.
namespace Cp866 {

QString toUnicode(const QByteArray &bytes);
// Encodes text; characters without a byte become '?'. Returns false when any did.
bool fromUnicode(const QString &text, QByteArray *out);
// A text field of an instrument record: cut at the first zero byte, decoded, trimmed.
QString fieldText(const QByteArray &bytes);

} // namespace Cp866

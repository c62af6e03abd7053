#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The display formats of the value, summary and property tables, applied the same way
// for the data panel, the reports, the Excel export and the command line:
// - number patterns: '0' a digit always shown, '#' a digit shown when significant, '.' the
//   decimal point (left out when no decimals follow), ',' thousands grouping, anything else
//   literal text ("##0°", "#0.##### "). Decimals are rounded half away from zero on the
//   value's 15-digit decimal form, so 0.125 with "0.00" shows 0.13. Point and comma are
//   fixed (not the locale's), so that files and scripts read the same everywhere.
// - date patterns: dd, d, mm, m, yy, yyyy, hh, h, nn, n, ss, s, zzz ("dd.mm.yy hh:nn:ss").
// - printf-like texts: %d, %s, %f with flags, width and precision; %f without a precision
//   has 2 decimals.
namespace DisplayFormat {

QString formatFloat(double value, const QString &pattern);
QString formatDateTime(const QDateTime &value, const QString &pattern);
// The default text of a floating-point value without a pattern (up to 15 significant
// digits, no trailing zeros).
QString floatToText(double value);
QString sprintf(const QString &format, const QVariantList &args);

} // namespace DisplayFormat

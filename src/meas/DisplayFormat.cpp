/*
 * Turns numbers, dates and printf-like format strings into display text, always using a fixed
 * point and comma rather than the locale's. formatFloat splits a pattern into a literal prefix, a
 * placeholder core and a literal suffix. It gets rounded digits from roundedDigits, then pads,
 * trims and groups them, and falls back to floatToText when the pattern is empty. formatDateTime
 * and sprintf each scan their pattern once from left to right, copying literal characters and
 * replacing the tokens they recognise. The functions share no state.
 */
#include "meas/DisplayFormat.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace DisplayFormat {

namespace {

// Decimal digits of |a| rounded half away from zero to `frac` decimals, on its
// 15-significant-digit form. Returns integer digits (no leading zeros, may be empty) and
// exactly `frac` fractional digits.
void roundedDigits(double a, int frac, std::string &intDigits, std::string &fracDigits)
{
    intDigits.clear();
    fracDigits.assign(std::size_t(frac), '0');
    // Zero has no significant digits, so it yields empty integer digits and all-zero decimals.
    if (a == 0.0)
        return;
    char buf[64];
    // %.14e gives exactly 15 significant digits, which are what gets rounded. For example, 0.125
    // prints as 1.25000000000000e-01, giving digits 125000000000000 and exponent -1.
    std::snprintf(buf, sizeof buf, "%.14e", a);
    std::string digits;
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    const int exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
    int point = exp10 + 1; // digits before the decimal point
    // keep is how many leading digits survive; for 0.125 with two decimals, point is 0 and keep is
    // 2. A negative keep means even the first digit lies beyond the last decimal, so the result
    // stays all zeros.
    const int keep = point + frac;
    if (keep < 0)
        return;
    if (keep < int(digits.size())) {
        // Rounds half away from zero on the magnitude: the first dropped digit decides, so 0.125
        // keeps 12, sees 5 and becomes 13.
        const bool up = digits[std::size_t(keep)] >= '5';
        digits.resize(std::size_t(keep));
        if (up) {
            int i = keep - 1;
            // A carry runs through nines. If it runs off the front, a new leading 1 is added and
            // the point moves right: 9.996 to two decimals keeps 999, becomes 1000 with point 2,
            // and shows as 10.00.
            while (i >= 0 && digits[std::size_t(i)] == '9') {
                digits[std::size_t(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[std::size_t(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
    }
    // Place the digits around the decimal point.
    std::string all;
    // Values below 0.1 need zeros between the point and the first digit. For example, 0.006 to two
    // decimals rounds to digits 1 with point -1, giving all = 01 and so 0.01.
    if (point < 0)
        all.assign(std::size_t(-point), '0');
    all += digits;
    const int pointInAll = point < 0 ? 0 : point;
    while (int(all.size()) < pointInAll + frac)
        all.push_back('0');
    intDigits = all.substr(0, std::size_t(pointInAll));
    fracDigits = all.substr(std::size_t(pointInAll), std::size_t(frac));
    // Leading zeros are stripped so that formatFloat alone decides the minimum integer width.
    std::size_t nz = intDigits.find_first_not_of('0');
    intDigits = nz == std::string::npos ? std::string() : intDigits.substr(nz);
}

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

} // namespace

QString formatFloat(double value, const QString &patternIn)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Only the text before the first ';' is used; any further section is ignored.
    QString pattern = patternIn.section(QLatin1Char(';'), 0, 0);
    if (pattern.isEmpty())
        return floatToText(value);

    // Split into literal prefix, placeholder core and literal suffix (quotes are literal).
    QString prefix, core, suffix;
    bool inCore = false, afterCore = false;
    QChar quote;
    // Only the first unbroken run of placeholders forms the core. Once a literal or a quote ends
    // it, later placeholder characters become suffix text, and quoted characters are never
    // placeholders.
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (inCore || afterCore ? suffix : prefix).append(c);
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            if (inCore) {
                inCore = false;
                afterCore = true;
            }
            continue;
        }
        if (isPlaceholder(c) && !afterCore) {
            inCore = true;
            core.append(c);
        } else if (inCore || afterCore) {
            inCore = false;
            afterCore = true;
            suffix.append(c);
        } else {
            prefix.append(c);
        }
    }
    // Counts come from the core, where '0' is a required digit and '#' an optional one. For
    // example, "#,##0.0#" gives minInt 1, grouping on, minFrac 1 and maxFrac 2.
    const int dot = int(core.indexOf(QLatin1Char('.')));
    const QString intPart = dot < 0 ? core : core.left(dot);
    const QString fracPart = dot < 0 ? QString() : core.mid(dot + 1);
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));
    const int maxFrac = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));

    std::string intDigits, fracDigits;
    roundedDigits(std::fabs(value), maxFrac, intDigits, fracDigits);
    // Zero optional decimals are trimmed from the right, but never below the count of '0'
    // decimals, so 1.50 with "0.0#" shows 1.5.
    while (int(fracDigits.size()) > minFrac && !fracDigits.empty() && fracDigits.back() == '0')
        fracDigits.pop_back();
    // Checked before padding, so a value that rounds to zero, such as -0.004 with "0.00", gets no
    // minus sign.
    const bool nonZero =
        intDigits.find_first_not_of('0') != std::string::npos || fracDigits.find_first_not_of('0') != std::string::npos;
    while (int(intDigits.size()) < minInt)
        intDigits.insert(intDigits.begin(), '0');
    QString intText = QString::fromStdString(intDigits);
    if (grouping)
        for (qsizetype i = intText.size() - 3; i > 0; i -= 3)
            intText.insert(i, QLatin1Char(','));
    QString out;
    // The sign is placed before the prefix, so literal text on the left comes after the minus.
    if (value < 0 && nonZero)
        out.append(QLatin1Char('-'));
    out += prefix + intText;
    // With no decimals left, the point is left out.
    if (!fracDigits.empty())
        out += QLatin1Char('.') + QString::fromStdString(fracDigits);
    return out + suffix;
}

QString floatToText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0.0)
        return QStringLiteral("0");
    const double a = std::fabs(value);
    // Very large or tiny magnitudes use exponent form. The exponent goes through toInt, so Qt's
    // 1.5e-05 becomes 1.5E-5.
    if (a >= 1e15 || a < 1e-4) {
        // Exponent form "1.5E-5".
        QString s = QString::number(value, 'e', 14);
        const qsizetype e = s.indexOf(QLatin1Char('e'));
        QString mant = s.left(e), ex = s.mid(e + 1);
        if (mant.contains(QLatin1Char('.'))) {
            while (mant.endsWith(QLatin1Char('0')))
                mant.chop(1);
            if (mant.endsWith(QLatin1Char('.')))
                mant.chop(1);
        }
        const int expo = ex.toInt();
        return mant + QLatin1Char('E') + QString::number(expo);
    }
    QString s = QString::number(value, 'g', 15);
    // Rounding to 15 digits can push a value just under 1e15 into exponent form; fixed notation
    // with 15 significant digits is used instead.
    if (s.contains(QLatin1Char('e')))
        s = QString::number(value, 'f', 15 - int(std::floor(std::log10(a))) - 1);
    // Trailing zeros are trimmed only when a point is present, so integers such as 100 keep
    // theirs.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

QString formatDateTime(const QDateTime &value, const QString &pattern)
{
    if (!value.isValid())
        return QString();
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    for (qsizetype i = 0; i < pattern.size();) {
        // Tokens match case-insensitively and longest first, so yyyy wins over yy and mm over m.
        // mm and m always mean the month; minutes use nn.
        const QString rest = pattern.mid(i).toLower();
        if (rest.startsWith(QLatin1String("yyyy"))) {
            out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (rest.startsWith(QLatin1String("yy"))) {
            out += two(d.year() % 100);
            i += 2;
        } else if (rest.startsWith(QLatin1String("mm"))) {
            out += two(d.month());
            i += 2;
        } else if (rest.startsWith(QLatin1String("dd"))) {
            out += two(d.day());
            i += 2;
        } else if (rest.startsWith(QLatin1String("hh"))) {
            out += two(t.hour());
            i += 2;
        } else if (rest.startsWith(QLatin1String("nn"))) {
            out += two(t.minute());
            i += 2;
        } else if (rest.startsWith(QLatin1String("ss"))) {
            out += two(t.second());
            i += 2;
        } else if (rest.startsWith(QLatin1String("zzz"))) {
            out += QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
            i += 3;
        } else {
            // A single letter gives an unpadded number. Any other character, including a lone z,
            // is copied from the pattern with its case kept.
            const QChar c = rest.at(0);
            if (c == QLatin1Char('m'))
                out += QString::number(d.month());
            else if (c == QLatin1Char('d'))
                out += QString::number(d.day());
            else if (c == QLatin1Char('h'))
                out += QString::number(t.hour());
            else if (c == QLatin1Char('n'))
                out += QString::number(t.minute());
            else if (c == QLatin1Char('s'))
                out += QString::number(t.second());
            else
                out += pattern.at(i);
            ++i;
        }
    }
    return out;
}

QString sprintf(const QString &format, const QVariantList &args)
{
    QString out;
    int argIndex = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        // %% yields one percent sign and uses no argument.
        if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool left = false;
        if (j < format.size() && format.at(j) == QLatin1Char('-')) {
            left = true;
            ++j;
        }
        int width = 0, prec = -1;
        while (j < format.size() && format.at(j).isDigit())
            width = width * 10 + format.at(j++).digitValue();
        if (j < format.size() && format.at(j) == QLatin1Char('.')) {
            ++j;
            prec = 0;
            while (j < format.size() && format.at(j).isDigit())
                prec = prec * 10 + format.at(j++).digitValue();
        }
        // A specification cut off by the end of the format is copied as it stands.
        if (j >= format.size()) {
            out += format.mid(i);
            break;
        }
        const QChar type = format.at(j).toLower();
        // Every specification, even an unknown one, consumes an argument. A missing argument is a
        // null QVariant, which reads as 0 or as empty text.
        const QVariant arg = argIndex < args.size() ? args.at(argIndex) : QVariant();
        ++argIndex;
        QString piece;
        if (type == QLatin1Char('d') || type == QLatin1Char('u')) {
            const qlonglong v = arg.toLongLong();
            piece = QString::number(qAbs(v));
            // For %d, precision is a minimum digit count, and the sign goes in front of the zeros:
            // %.3d with -5 gives -005.
            if (prec > 0)
                piece = piece.rightJustified(prec, QLatin1Char('0'));
            if (v < 0)
                piece.prepend(QLatin1Char('-'));
        } else if (type == QLatin1Char('f') || type == QLatin1Char('n') || type == QLatin1Char('e')
                   || type == QLatin1Char('g')) {
            const double v = arg.toDouble();
            char buf[512];
            // Precision defaults to 2 and is capped at 100. %n is formatted like %f, without
            // grouping.
            const int p = prec < 0 ? 2 : qMin(prec, 100);
            const char conv = type == QLatin1Char('e') ? 'e' : (type == QLatin1Char('g') ? 'g' : 'f');
            const char fmt[] = {'%', '.', '*', conv, '\0'};
            std::snprintf(buf, sizeof buf, fmt, p, v);
            piece = QString::fromLatin1(buf);
        } else if (type == QLatin1Char('s')) {
            piece = arg.toString();
            if (prec >= 0)
                piece = piece.left(prec);
        } else {
            // An unknown conversion is copied as text, with its flags, width and precision.
            piece = format.mid(i, j - i + 1);
        }
        // Width pads with spaces, right-aligned unless '-' was given; longer pieces are not cut.
        if (piece.size() < width)
            piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
        out += piece;
        i = j;
    }
    return out;
}

} // namespace DisplayFormat

/*
 * Reads bearing tables from CSV bytes into named linear masks, adds them to the Masks table and
 * writes the stored linear masks back out. parse() decodes the bytes, picks the separator from the
 * header line, splits the text into records, maps header names onto the fixed Column order and
 * turns each later record into a Bearing or a Refusal. The per-row checks throw RowFault, which
 * parse() catches, so a faulty row refuses only itself. store() and write() go through MaskStore
 * and compare names by nameKey, and write() emits the columns() header, so its output uses the
 * names parse() matches.
 */
#include "db/tree/LinearMaskCsv.h"

#include "base/OrvantaError.h"
#include "db/TdmData.h"
#include "db/archive/Cp1251.h"
#include "db/tree/MaskStore.h"
#include "meas/TableText.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringDecoder>

#include <cmath>
#include <optional>

namespace {

// Translates under the "LinearMaskCsv" context, so these strings are grouped without a QObject.
QString tr(const char *text) { return QCoreApplication::translate("LinearMaskCsv", text); }

// The order must match ColumnNames, and ColumnCount sizes both that table and parse()'s index
// array; Bpfo, Bpfi, Bsf and Ftf must stay adjacent in this order because rowMask and
// multiplesMask step through them as Bpfo + i.
enum Column {
    Designation,
    Maker,
    Z,
    BallDiameter,
    Pitch,
    ContactAngle,
    Bore,
    Outer,
    Bpfo,
    Bpfi,
    Bsf,
    Ftf,
    ColumnCount
};

// These are the lowercase, underscore forms that normalisedHeader produces; columns() and
// write()'s header come from here, so renaming one changes which files parse and what write()
// emits.
const char *const ColumnNames[ColumnCount] = {"designation",    "maker",         "z",    "ball_diameter",
                                              "pitch_diameter", "contact_angle", "bore", "outer_diameter",
                                              "bpfo",           "bpfi",          "bsf",  "ftf"};

// A row whose "designation maker" name is longer than this is refused rather than truncated.
constexpr int NameWidth = 100; // the Masks table's Name column

// A record of fields and the line it starts on.
struct Record {
    // Lines inside a quoted field are counted too, so a multi-line field moves the numbers of
    // every later record.
    int line = 0;
    QStringList fields;
};

// Tries strict UTF-8 first; on any invalid sequence the whole buffer is converted as Windows-1251
// instead, so a file is never decoded partly one way and partly the other.
QString decode(const QByteArray &data)
{
    QByteArray bytes = data;
    // Strips a UTF-8 byte-order mark, which would otherwise prefix the first header name and stop
    // it matching "designation".
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = Cp1251::toUnicode(bytes);
    return text;
}

// The separator of the header line: the most frequent of comma, semicolon and tab outside
// quotes (a comma when there is none).
QChar separatorOf(const QString &text)
{
    // Separators are counted only up to the first line break outside quotes, so data rows do not
    // vote; a doubled quote toggles twice and leaves the state unchanged.
    int counts[3] = {0, 0, 0};
    const QChar candidates[3] = {u',', u';', u'\t'};
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted)
            for (int i = 0; i < 3; ++i)
                counts[i] += c == candidates[i];
    }
    // Only a strictly greater count replaces the best, so ties go to comma, then semicolon, then
    // tab. Example: "designation;maker;z" has 0 commas and 2 semicolons, giving ';'.
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (counts[i] > counts[best])
            best = i;
    return candidates[best];
}

// RFC 4180 records; blank lines are left out.
QVector<Record> records(const QString &text, QChar separator)
{
    // quoted is true inside a quoted section; fieldQuoted records that the current field had
    // quotes at all, so a record made only of "" is kept instead of being dropped as blank.
    QVector<Record> out;
    Record current;
    QString field;
    bool quoted = false, fieldQuoted = false;
    int line = 1;
    current.line = 1;
    const auto endRecord = [&] {
        current.fields << field;
        // A record is kept when it has more than one field, a non-blank single field or a quoted
        // one: a line of spaces is dropped, while a lone "," (two empty fields) is kept.
        if (current.fields.size() > 1 || !current.fields.first().trimmed().isEmpty() || fieldQuoted)
            out << current;
        current = Record();
        field.clear();
        fieldQuoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote; a single quote closes the quoted
            // section.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
        } else if (c == u'"') {
            // A quote opens quoting anywhere in a field, not only at its start, and text before it
            // stays: ab"c,d" with a comma separator reads as the one field abc,d.
            quoted = fieldQuoted = true;
        } else if (c == separator) {
            current.fields << field;
            field.clear();
        } else if (c == u'\r' || c == u'\n') {
            // CR LF is consumed as one break; otherwise the LF would end a second, empty record
            // and count the line twice. A lone CR also ends a record.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRecord();
            // The next record starts on the following line.
            current.line = ++line;
        } else {
            field += c;
        }
    }
    // Flushes a last record that has no trailing line break; after a final break everything is
    // empty and nothing is added.
    if (!field.isEmpty() || !current.fields.isEmpty() || fieldQuoted)
        endRecord();
    return out;
}

// "Ball Diameter" and "ball-diameter" both become "ball_diameter".
QString normalisedHeader(const QString &h)
{
    QString n = h.trimmed().toLower();
    n.replace(u' ', u'_').replace(u'-', u'_');
    return n;
}

// simplified() trims and collapses inner whitespace and case folding ignores case, so "6205  SKF"
// and "6205 skf" give one key.
QString nameKey(const QString &name) { return name.simplified().toCaseFolded(); }

// One row's cells by column; empty for a column the file has not.
struct Row {
    // Holds a reference into parse()'s record vector, so a Row must not outlive it.
    const Record &record;
    const int *at; // field index of each column, -1 when absent

    QString cell(Column c) const
    {
        const int i = at[c];
        // A cell past the end of a short record reads empty, exactly like a column the file lacks.
        return i >= 0 && i < record.fields.size() ? record.fields[i].trimmed() : QString();
    }
};

struct RowFault {
    QString reason;
};

// With a decimal comma every comma becomes a point before the C-locale parse, so "6,35" gives
// 6.35; an empty cell fails to parse and throws, as do infinities and NaN.
double number(const Row &row, Column c, bool decimalComma)
{
    QString text = row.cell(c);
    if (decimalComma)
        text.replace(u',', u'.');
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        throw RowFault {tr("%1: \"%2\" is not a number.").arg(QLatin1String(ColumnNames[c]), row.cell(c))};
    return v;
}

double positive(const Row &row, Column c, bool decimalComma)
{
    const double v = number(row, c, decimalComma);
    // Zero and negative values are refused.
    if (!(v > 0))
        throw RowFault {tr("%1: %2 is not above 0.").arg(QLatin1String(ColumnNames[c]), row.cell(c))};
    return v;
}

int elements(const Row &row, bool decimalComma)
{
    const double z = positive(row, Z, decimalComma);
    // Accepts whole numbers from 1 to 1000: "9.0" gives 9, while "9.5" or "1001" is refused.
    if (z != std::floor(z) || z > 1000)
        throw RowFault {tr("z: %1 is not a whole number of rolling elements.").arg(row.cell(Z))};
    return int(z);
}

LinearMask geometryMask(const Row &row, bool decimalComma)
{
    BearingGeometry g;
    g.z = elements(row, decimalComma);
    g.d = positive(row, BallDiameter, decimalComma);
    g.pitch = positive(row, Pitch, decimalComma);
    // An empty contact angle leaves BearingGeometry's own default angle in place.
    if (!row.cell(ContactAngle).isEmpty())
        g.setAlphaDegrees(number(row, ContactAngle, decimalComma));
    const bool bore = !row.cell(Bore).isEmpty(), outer = !row.cell(Outer).isEmpty();
    if (bore != outer)
        throw RowFault {tr("bore and outer_diameter go together: give both or neither.")};
    if (bore) {
        g.inner = positive(row, Bore, decimalComma);
        g.outer = positive(row, Outer, decimalComma);
    }
    // After the per-column checks BearingGeometry judges the combination as a whole; its message
    // becomes the refusal reason, and the lines are derived only from geometry that passed.
    const QString fault = g.fault();
    if (!fault.isEmpty())
        throw RowFault {fault};
    LinearMask mask;
    mask.geometry = g;
    mask.lines = g.lines();
    return mask;
}

LinearMask multiplesMask(const Row &row, bool decimalComma)
{
    // Every one of the four multiples must be present and above 0; they are handed to bearingLines
    // in the order bpfo, bpfi, bsf, ftf.
    double k[4];
    for (int i = 0; i < 4; ++i)
        k[i] = positive(row, Column(Bpfo + i), decimalComma);
    LinearMask mask;
    mask.lines = LinearMask::bearingLines(k[0], k[1], k[2], k[3]);
    // The defect types may count the rolling elements too.
    if (!row.cell(Z).isEmpty())
        mask.geometry.z = elements(row, decimalComma);
    return mask;
}

// The row's mask: by geometry when a diameter is given (or Z without any multiple), else
// by the multiples, with Z when given.
LinearMask rowMask(const Row &row, bool decimalComma, bool hasGeometry, bool hasMultiples)
{
    // The geometry columns are looked at only when the file has all three; empty collects the ones
    // this row leaves blank, and a ball or pitch diameter sets diameter.
    const Column geometry[] = {Z, BallDiameter, Pitch};
    QStringList empty;
    bool diameter = false;
    for (Column c : geometry) {
        if (!hasGeometry)
            break;
        if (row.cell(c).isEmpty())
            empty << QLatin1String(ColumnNames[c]);
        else if (c != Z)
            diameter = true;
    }
    bool multiple = false;
    for (int c = Bpfo; hasMultiples && c <= Ftf; ++c)
        multiple = multiple || !row.cell(Column(c)).isEmpty();
    // Geometry is chosen when a diameter is given, or when only Z is given with no multiple.
    // Example: z = 9 with all four multiples and no diameters takes the multiples path keeping Z;
    // z = 9 alone takes the geometry path and is refused for lacking ball_diameter and
    // pitch_diameter.
    const bool any = diameter || (hasGeometry && !row.cell(Z).isEmpty() && !multiple);
    if (any && !empty.isEmpty())
        throw RowFault {tr("The geometry lacks %1.").arg(empty.join(QStringLiteral(", ")))};
    if (any)
        return geometryMask(row, decimalComma);
    empty.clear();
    for (int c = Bpfo; hasMultiples && c <= Ftf; ++c)
        if (row.cell(Column(c)).isEmpty())
            empty << QLatin1String(ColumnNames[c]);
    // No multiples at all (or no multiple columns) means nothing to build from; some but not all
    // of them names the missing ones.
    if (!hasMultiples || empty.size() == 4)
        throw RowFault {tr("The row has neither the geometry nor the defect multiples.")};
    if (!empty.isEmpty())
        throw RowFault {tr("The defect multiples lack %1.").arg(empty.join(QStringLiteral(", ")))};
    return multiplesMask(row, decimalComma);
}

} // namespace

// Builds a new list on each call; parse() calls it once per header field.
QStringList LinearMaskCsv::columns()
{
    QStringList out;
    for (const char *c : ColumnNames)
        out << QLatin1String(c);
    return out;
}

LinearMaskCsv::Parsed LinearMaskCsv::parse(const QByteArray &data)
{
    Parsed parsed;
    const QString text = decode(data);
    const QChar separator = separatorOf(text);
    // A decimal comma is read only when the separator is not a comma, since with commas a comma
    // always ends a field.
    const bool decimalComma = separator != u',';
    const QVector<Record> rows = records(text, separator);
    // records() drops blank lines, so a file of only blank lines counts as empty.
    if (rows.isEmpty()) {
        parsed.fileError = tr("The file is empty: the first line must name the columns.");
        return parsed;
    }
    int at[ColumnCount];
    std::fill(std::begin(at), std::end(at), -1);
    const QStringList &header = rows.first().fields;
    // Unknown header names are ignored but still count towards header.size(); for a name given
    // twice the first occurrence wins.
    for (int i = 0; i < header.size(); ++i) {
        const int c = columns().indexOf(normalisedHeader(header[i]));
        if (c >= 0 && at[c] < 0)
            at[c] = i;
    }
    const auto missing = [&](std::initializer_list<Column> wanted) {
        QStringList out;
        for (Column c : wanted)
            if (at[c] < 0)
                out << QLatin1String(ColumnNames[c]);
        return out;
    };
    // The file needs a designation column and the complete column set of at least one of the two
    // groups; maker is optional.
    const QStringList noGeometry = missing({Z, BallDiameter, Pitch});
    const QStringList noMultiples = missing({Bpfo, Bpfi, Bsf, Ftf});
    if (at[Designation] < 0) {
        parsed.fileError = tr("The first line names no \"designation\" column.");
        return parsed;
    }
    if (!noGeometry.isEmpty() && !noMultiples.isEmpty()) {
        parsed.fileError = tr("The columns of the geometry (missing: %1) or of the defect multiples (missing: %2) are "
                              "needed.")
                               .arg(noGeometry.join(QStringLiteral(", ")), noMultiples.join(QStringLiteral(", ")));
        return parsed;
    }

    // Only accepted rows enter, after rowMask succeeds, so a refused row never makes a later row
    // of the same name a duplicate.
    QHash<QString, int> seen; // name key -> line
    parsed.bearings.reserve(rows.size() - 1);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const Record &record = rows[r];
        const Row row {record, at};
        const QString designation = row.cell(Designation), maker = row.cell(Maker);
        // The mask name is "designation maker", or the designation alone when the maker is empty.
        const QString name = maker.isEmpty() ? designation : designation + u' ' + maker;
        try {
            // More fields than the header names are refused; fewer are fine, since the missing
            // cells read empty.
            if (record.fields.size() > header.size())
                throw RowFault {
                    tr("%1 fields where the first line names %2.").arg(record.fields.size()).arg(header.size())};
            if (designation.isEmpty())
                throw RowFault {tr("The designation is empty.")};
            // The length is checked before the duplicate lookup, so an over-long name is refused
            // for its length.
            if (name.size() > NameWidth)
                throw RowFault {tr("The designation with its maker is longer than %1 characters.").arg(NameWidth)};
            const auto earlier = seen.constFind(nameKey(name));
            if (earlier != seen.constEnd())
                throw RowFault {tr("The same bearing as on line %1.").arg(*earlier)};
            Bearing b;
            b.line = record.line;
            b.name = name;
            b.mask = rowMask(row, decimalComma, noGeometry.isEmpty(), noMultiples.isEmpty());
            seen.insert(nameKey(name), record.line);
            parsed.bearings << std::move(b);
        } catch (const RowFault &f) {
            // The refusal keeps whatever name the row had, even an empty one.
            parsed.refused << Refusal {record.line, name, f.reason};
        }
    }
    return parsed;
}

LinearMaskCsv::Stored LinearMaskCsv::store(TdmData &db, const QVector<Bearing> &bearings)
{
    Stored stored;
    MaskStore masks(db);
    // Keys of masks already stored, extended after each insert, so two bearings of one name within
    // the same call store only the first.
    QSet<QString> existing;
    for (const MaskInfo &i : masks.linearMasks())
        existing.insert(nameKey(i.name));
    DbTable &t = db.tbMasks;
    // A transaction is opened only when none is running; inside a caller's transaction, committing
    // or rolling back is left to the caller.
    const bool own = !t.inTransaction();
    if (own)
        t.startTransaction();
    try {
        for (const Bearing &b : bearings) {
            if (existing.contains(nameKey(b.name))) {
                stored.skipped << Refusal {b.line, b.name, tr("Already in the database: the stored bearing is kept.")};
                continue;
            }
            masks.storeLinearMask(0, b.name, b.mask);
            existing.insert(nameKey(b.name));
            ++stored.added;
        }
        if (own)
            t.commit();
    } catch (...) {
        // Any exception rolls back this call's own transaction and is rethrown, so none of this
        // call's masks are kept.
        if (own && t.inTransaction())
            t.rollback();
        throw;
    }
    return stored;
}

QByteArray LinearMaskCsv::write(TdmData &db)
{
    MaskStore masks(db);
    // Comma-separated with decimal points and no byte-order mark, so parse() reads it back with
    // the comma as separator.
    QString out = columns().join(u',') + u'\n';
    // Seven significant digits in the shortest of fixed or exponent form.
    const auto number = [](double v) { return QString::number(v, 'g', 7); };
    for (const MaskInfo &i : masks.linearMasks()) {
        const std::optional<LinearMask> mask = masks.linearMask(i.id);
        // Masks that linearMask() cannot read are skipped silently.
        if (!mask)
            continue;
        // The name goes in the designation cell with an empty maker, so parse() rebuilds exactly
        // this name.
        QStringList cells {TableText::csvField(i.name), QString()};
        const BearingGeometry &g = mask->geometry;
        // Complete geometry fills the six geometry cells (the angle always, bore and outer only
        // when above 0); otherwise only Z is kept, when positive. Each row has 2 + 6 + 4 = 12
        // cells, matching columns().
        if (g.fault().isEmpty())
            cells << QString::number(g.z) << number(g.d) << number(g.pitch) << number(g.alphaDegrees())
                  << (g.inner > 0 ? number(g.inner) : QString()) << (g.outer > 0 ? number(g.outer) : QString());
        else
            cells << (g.z > 0 ? QString::number(g.z) : QString()) << QString() << QString() << QString() << QString()
                  << QString();
        // The four multiples come from defectMultiples() when it has them, else four empty cells.
        if (const auto k = mask->defectMultiples())
            for (double v : *k)
                cells << number(v);
        else
            cells << QString() << QString() << QString() << QString();
        out += cells.join(u',') + u'\n';
    }
    return out.toUtf8();
}

/*
 * Wraps one libpq result and reads its cells into Qt values, choosing each conversion by the
 * column's type OID. The result is owned through m_result, so it is freed once when the PgResult
 * goes. Cells arrive as text, so numbers and booleans are parsed from their characters. integer()
 * and text() accept only their own column types and return false for any other, leaving *out
 * untouched; value() converts any column.
 */
#include "db/server/PgResult.h"

#include <QDate>
#include <QDateTime>

#include <cstdlib>

#include <libpq-fe.h>

namespace {

// Type OIDs of the built-in types (pg_type.dat); fixed across server versions.
enum TypeOid : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimestampOid = 1114,
    BpcharOid = 1042,
    VarcharOid = 1043,
    NumericOid = 1700,
};

} // namespace

// The deleter of m_result: each held result is cleared when the PgResult is destroyed or given
// another.
void PgResult::Free::operator()(pg_result *r) const { PQclear(r); }

// Takes ownership; a null result makes an empty PgResult whose rows() and columns() are 0.
PgResult::PgResult(pg_result *result) : m_result(result) {}

int PgResult::rows() const { return m_result ? PQntuples(m_result.get()) : 0; }

int PgResult::columns() const { return m_result ? PQnfields(m_result.get()) : 0; }

QString PgResult::columnName(int column) const { return QString::fromUtf8(PQfname(m_result.get(), column)); }

bool PgResult::isNull(int row, int column) const { return PQgetisnull(m_result.get(), row, column) != 0; }

// A null cell reads 0 and a bool cell 1 only for 't'. For example, int8 text "42" gives 42, and
// bool "f" gives 0.
bool PgResult::integer(int row, int column, qint64 *out) const
{
    const Oid type = PQftype(m_result.get(), column);
    if (type != Int2Oid && type != Int4Oid && type != Int8Oid && type != OidOid && type != BoolOid)
        return false;
    const char *raw = PQgetvalue(m_result.get(), row, column);
    if (PQgetisnull(m_result.get(), row, column))
        *out = 0;
    else if (type == BoolOid)
        *out = raw[0] == 't' ? 1 : 0;
    else
        *out = std::strtoll(raw, nullptr, 10);
    return true;
}

// The length comes from PQgetlength rather than the terminating zero.
bool PgResult::text(int row, int column, QString *out) const
{
    const Oid type = PQftype(m_result.get(), column);
    if (type != TextOid && type != VarcharOid && type != BpcharOid)
        return false;
    if (PQgetisnull(m_result.get(), row, column))
        *out = QString();
    else
        *out = QString::fromUtf8(PQgetvalue(m_result.get(), row, column), PQgetlength(m_result.get(), row, column));
    return true;
}

QByteArray PgResult::bytes(int row, int column) const
{
    if (isNull(row, column))
        return QByteArray();
    const char *text = PQgetvalue(m_result.get(), row, column);
    // Columns other than bytea give their text bytes unchanged.
    if (PQftype(m_result.get(), column) != ByteaOid)
        return QByteArray(text, PQgetlength(m_result.get(), row, column));
    size_t length = 0;
    // Bytea comes in its escaped text form; PQunescapeBytea returns a new buffer, copied and then
    // freed, and null only when it could not allocate one.
    unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
    if (!raw)
        throw std::bad_alloc();
    QByteArray out(reinterpret_cast<const char *>(raw), qsizetype(length));
    PQfreemem(raw);
    return out;
}

QVariant PgResult::value(int row, int column) const
{
    if (isNull(row, column))
        return QVariant();
    const Oid type = PQftype(m_result.get(), column);
    const char *raw = PQgetvalue(m_result.get(), row, column);
    // Numbers are read from the bytes; the rest as text.
    switch (type) {
    case BoolOid:
        return raw[0] == 't';
    case ByteaOid:
        return bytes(row, column);
    case Int2Oid:
    case Int4Oid:
        return int(std::strtol(raw, nullptr, 10));
    case Int8Oid:
        return qlonglong(std::strtoll(raw, nullptr, 10));
    case OidOid:
        return uint(std::strtoul(raw, nullptr, 10));
    default:
        break;
    }
    const QString text = QString::fromUtf8(raw, PQgetlength(m_result.get(), row, column));
    switch (type) {
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return text.toDouble();
    case DateOid:
        return QDate::fromString(text, Qt::ISODate);
    case TimestampOid:
        // The ISO, YMD date style separates date and time by a space; Qt's ISO parser needs a 'T'
        // there.
        return QDateTime::fromString(QString(text).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
    default:
        return text;
    }
}

// PQcmdTuples gives an empty text for commands that report no count, which converts to 0.
qlonglong PgResult::affectedRows() const { return m_result ? QByteArray(PQcmdTuples(m_result.get())).toLongLong() : 0; }

/*
 * Stores query rows column by column: row keys in m_keys, and for each column integers, doubles,
 * texts packed into one UTF-16 buffer with end offsets, or variants once the column has met a
 * value of another type. Rows arrive through appendFrom, from an SQLite or a server statement
 * whose column 0 is the row key and whose field i is column i + 1, or through appendRow from
 * another block. They are read back through value, isNull and compare, which RangeCache uses for
 * its searches. Null flags exist only from a column's first null on.
 */
#include "db/RowBlock.h"

#include "db/DbStatement.h"
#include "db/SqliteStatement.h"

#include <QStringDecoder>

#include <sqlite3.h>

#include <algorithm>

RowBlock::RowBlock(const QVector<Kind> &kinds)
{
    m_columns.resize(kinds.size());
    for (int i = 0; i < kinds.size(); ++i)
        m_columns[i].kind = kinds.at(i);
}

void RowBlock::reserve(int rows)
{
    // Text columns reserve end offsets only, since their character counts are not known yet.
    m_keys.reserve(rows);
    for (Column &c : m_columns) {
        switch (c.kind) {
        case Kind::Integer:
            c.ints.reserve(rows);
            break;
        case Kind::Real:
            c.reals.reserve(rows);
            break;
        case Kind::Text:
            c.ends.reserve(rows);
            break;
        case Kind::Any:
            c.any.reserve(rows);
            break;
        }
    }
}

void RowBlock::Column::appendText(QStringView t)
{
    // The text goes to the end of the shared buffer; row r spans from the previous row's end
    // offset to ends[r].
    const qsizetype at = chars.size();
    chars.resize(at + t.size());
    std::copy(t.utf16(), t.utf16() + t.size(), chars.begin() + at);
    ends.append(chars.size());
}

void RowBlock::Column::appendUtf8(const char *utf8, int bytes)
{
    // UTF-16 never needs more code units than UTF-8 has bytes.
    const qsizetype at = chars.size();
    // Example: "Äb" is 3 bytes but 2 code units, so after decoding the buffer shrinks by one.
    chars.resize(at + bytes);
    // Texts of ASCII alone (most names and codes) are widened byte by byte.
    const auto *in = reinterpret_cast<const unsigned char *>(utf8);
    char16_t *out = chars.data() + at;
    int ascii = 0;
    while (ascii < bytes && in[ascii] < 0x80) {
        out[ascii] = in[ascii];
        ++ascii;
    }
    // A text of ASCII alone is complete after the widening loop and skips the decoder.
    if (ascii == bytes) {
        ends.append(chars.size());
        return;
    }
    // The decoder rewrites the whole text from at, including the ASCII prefix already copied, and
    // the buffer is cut back to where it stopped writing.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QChar *end = decoder.appendToBuffer(reinterpret_cast<QChar *>(chars.data() + at), QByteArrayView(utf8, bytes));
    chars.resize(end - reinterpret_cast<QChar *>(chars.data()));
    ends.append(chars.size());
}

void RowBlock::Column::appendNull(bool null, int rowsBefore)
{
    // nulls stays empty until the first null; then rowsBefore zeros are filled in, so from then on
    // it has one entry per row. Example: a first null at row 5 gives five zeros followed by a 1.
    if (nulls.isEmpty()) {
        if (!null)
            return;
        nulls.fill(0, rowsBefore);
    }
    nulls.append(null ? 1 : 0);
}

bool RowBlock::isNull(int row, int column) const
{
    const Column &c = m_columns.at(column);
    return c.kind == Kind::Any ? c.any.at(row).isNull() : c.nullAt(row);
}

void RowBlock::toAny(Column &c)
{
    // A value of another type than the column's (written by another tool): keep them all
    // as variants from now on.
    QVector<QVariant> any;
    // n is the row count taken from the vector of the column's old kind; one more slot is reserved
    // for the value about to be appended.
    const int n = int(c.kind == Kind::Integer ? c.ints.size() : c.kind == Kind::Real ? c.reals.size() : c.ends.size());
    any.reserve(n + 1);
    for (int r = 0; r < n; ++r) {
        if (c.nullAt(r))
            any.append(QVariant());
        else if (c.kind == Kind::Integer)
            any.append(QVariant(qlonglong(c.ints.at(r))));
        else if (c.kind == Kind::Real)
            any.append(QVariant(c.reals.at(r)));
        else
            any.append(QVariant(c.text(r).toString()));
    }
    c.kind = Kind::Any;
    c.any = std::move(any);
    c.nulls.clear();
    c.ints.clear();
    c.reals.clear();
    c.chars.clear();
    c.ends.clear();
}

void RowBlock::appendFrom(const DbStatement &st)
{
    if (!st.isServer()) {
        appendFrom(st.sqlite());
        return;
    }
    m_keys.append(st.columnInt(0));
    for (int i = 0; i < m_columns.size(); ++i) {
        Column &c = m_columns[i];
        const QVariant v = st.columnValue(i + 1);
        const bool null = v.isNull();
        const int type = v.typeId();
        // A non-null value whose type does not fit the column kind turns the column into Any;
        // integers are accepted in a Real column and widened to double.
        if (c.kind != Kind::Any && !null
            && !((c.kind == Kind::Integer && type == QMetaType::LongLong)
                 || (c.kind == Kind::Real && (type == QMetaType::Double || type == QMetaType::LongLong))
                 || (c.kind == Kind::Text && type == QMetaType::QString)))
            toAny(c);
        // rowsBefore is the row count minus one because this row's key was appended already.
        if (c.kind != Kind::Any)
            c.appendNull(null, int(m_keys.size()) - 1);
        switch (c.kind) {
        case Kind::Integer:
            // A null still takes a slot (0, 0.0 or an empty text) so every column vector stays
            // aligned with m_keys.
            c.ints.append(null ? 0 : v.toLongLong());
            break;
        case Kind::Real:
            c.reals.append(null ? 0.0 : v.toDouble());
            break;
        case Kind::Text:
            if (null)
                c.ends.append(c.chars.size());
            else
                c.appendText(v.toString());
            break;
        case Kind::Any:
            c.any.append(v);
            break;
        }
    }
}

void RowBlock::appendFrom(const SqliteStatement &st)
{
    m_keys.append(st.columnInt(0));
    for (int i = 0; i < m_columns.size(); ++i) {
        Column &c = m_columns[i];
        const int col = i + 1;
        // The SQLite storage type of each value decides the fit, and text is taken as UTF-8 bytes
        // with its byte length from sqlite3_column_bytes.
        const int type = sqlite3_column_type(st.handle(), col);
        const bool null = type == SQLITE_NULL;
        if (c.kind != Kind::Any && !null
            && !((c.kind == Kind::Integer && type == SQLITE_INTEGER)
                 || (c.kind == Kind::Real && (type == SQLITE_FLOAT || type == SQLITE_INTEGER))
                 || (c.kind == Kind::Text && type == SQLITE_TEXT)))
            toAny(c);
        if (c.kind != Kind::Any)
            c.appendNull(null, int(m_keys.size()) - 1);
        switch (c.kind) {
        case Kind::Integer:
            c.ints.append(null ? 0 : st.columnInt(col));
            break;
        case Kind::Real:
            c.reals.append(null ? 0.0 : st.columnDouble(col));
            break;
        case Kind::Text:
            if (null)
                c.ends.append(c.chars.size());
            else
                c.appendUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), col)),
                             sqlite3_column_bytes(st.handle(), col));
            break;
        case Kind::Any:
            c.any.append(st.columnValue(col));
            break;
        }
    }
}

void RowBlock::appendRow(const RowBlock &from, int row)
{
    m_keys.append(from.m_keys.at(row));
    for (int i = 0; i < m_columns.size(); ++i) {
        Column &c = m_columns[i];
        const Column &f = from.m_columns.at(i);
        // Columns of different kinds fall back to Any, and the source row is copied as the variant
        // that value returns.
        if (c.kind != f.kind) {
            if (c.kind != Kind::Any)
                toAny(c);
            c.any.append(from.value(row, i));
            continue;
        }
        if (c.kind != Kind::Any)
            c.appendNull(f.nullAt(row), int(m_keys.size()) - 1);
        switch (c.kind) {
        case Kind::Integer:
            c.ints.append(f.ints.at(row));
            break;
        case Kind::Real:
            c.reals.append(f.reals.at(row));
            break;
        case Kind::Text:
            // A null text of the source is copied as an empty text, its null flag set by
            // appendNull.
            c.appendText(f.text(row));
            break;
        case Kind::Any:
            c.any.append(f.any.at(row));
            break;
        }
    }
}

void RowBlock::removeLast()
{
    m_keys.removeLast();
    for (Column &c : m_columns) {
        // The null flags are shortened only when the column has them.
        if (!c.nulls.isEmpty())
            c.nulls.removeLast();
        switch (c.kind) {
        case Kind::Integer:
            c.ints.removeLast();
            break;
        case Kind::Real:
            c.reals.removeLast();
            break;
        case Kind::Text:
            // Example: with ends [3, 7] the buffer is cut back to 3 characters and the last offset
            // dropped.
            c.chars.resize(c.ends.size() > 1 ? c.ends.at(c.ends.size() - 2) : 0);
            c.ends.removeLast();
            break;
        case Kind::Any:
            c.any.removeLast();
            break;
        }
    }
}

void RowBlock::reverse()
{
    std::reverse(m_keys.begin(), m_keys.end());
    for (Column &c : m_columns) {
        std::reverse(c.nulls.begin(), c.nulls.end());
        std::reverse(c.ints.begin(), c.ints.end());
        std::reverse(c.reals.begin(), c.reals.end());
        // Texts are rebuilt in reverse row order because their end offsets cannot be reversed in
        // place; the vectors of other kinds are empty and reverse as no-ops.
        if (c.kind == Kind::Text) {
            Column reversed;
            reversed.chars.reserve(c.chars.size());
            reversed.ends.reserve(c.ends.size());
            for (qsizetype r = c.ends.size() - 1; r >= 0; --r)
                reversed.appendText(c.text(int(r)));
            c.chars = std::move(reversed.chars);
            c.ends = std::move(reversed.ends);
        }
        std::reverse(c.any.begin(), c.any.end());
    }
}

QVariant RowBlock::value(int row, int column) const
{
    const Column &c = m_columns.at(column);
    if (c.kind == Kind::Any)
        return c.any.at(row);
    // Columns other than Any keep nulls only as flags, since their vectors hold placeholders
    // there.
    if (c.nullAt(row))
        return QVariant();
    switch (c.kind) {
    case Kind::Integer:
        return QVariant(qlonglong(c.ints.at(row)));
    case Kind::Real:
        return QVariant(c.reals.at(row));
    default:
        return QVariant(c.text(row).toString());
    }
}

int RowBlock::compare(int row, int column, const QVariant &v, bool noCase) const
{
    const Column &c = m_columns.at(column);
    // Integer columns compared with a 64-bit integer skip building a variant; every other case
    // goes through compareStored on value, where a null sorts below any number.
    if (c.kind == Kind::Integer && !c.nullAt(row) && v.typeId() == QMetaType::LongLong) {
        const qlonglong x = c.ints.at(row);
        const qlonglong y = *static_cast<const qlonglong *>(v.constData());
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    return compareStored(value(row, column), v, noCase);
}

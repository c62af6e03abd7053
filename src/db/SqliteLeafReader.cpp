/*
 * Reads an SQLite database file page by page without the SQLite library, following the file format
 * directly. The constructor checks the 100-byte header and sets the page size, the usable bytes
 * per page and the text encoding. page returns one whole page. rows decodes the cells of one page
 * into rowid and value records, using payload to follow overflow chains. freePages collects the
 * trunk and leaf pages of the free list. Every read checks bounds and skips or stops at bad data
 * instead of failing.
 */
#include "db/SqliteLeafReader.h"

#include <cstring>

namespace {

quint32 be(const QByteArray &b, int at, int bytes)
{
    // Reads bytes big-endian: 0x01 0x00 gives 256.
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

// An SQLite variable-length integer at *at (advanced past it); false when it runs past end.
bool varint(const QByteArray &b, int *at, int end, qint64 *out)
{
    quint64 v = 0;
    // Each of the first eight bytes adds 7 bits and ends the number when its high bit is clear.
    // The ninth byte adds all 8 bits. For example, 0x81 0x00 gives (1 << 7) | 0 = 128.
    for (int i = 0; i < 9; ++i) {
        if (*at >= end)
            return false;
        const quint8 c = quint8(b.at((*at)++));
        if (i == 8) {
            v = (v << 8) | c;
            break;
        }
        v = (v << 7) | (c & 0x7f);
        if (!(c & 0x80))
            break;
    }
    *out = qint64(v);
    return true;
}

} // namespace

SqliteLeafReader::SqliteLeafReader(const QString &path) : m_file(path)
{
    // On any failed check the constructor returns early, and the fields set after that check keep
    // their defaults.
    if (!m_file.open(QIODevice::ReadOnly))
        return;
    const QByteArray header = m_file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return;
    const quint32 size = be(header, 16, 2);
    // A stored size of 1 means 65536. The size must be a power of two of at least 512, so 4096
    // passes and 3000 fails.
    const int pageSize = size == 1 ? 65536 : int(size);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return;
    // Usable bytes are the page size minus the reserved count in the header.
    m_usable = pageSize - quint8(header.at(20));
    if (m_usable < 480)
        return;
    m_pageSize = pageSize;
    // A partial page at the end of the file is not counted.
    m_pageCount = quint32(m_file.size() / pageSize);
    m_utf8 = be(header, 56, 4) <= 1;
}

QByteArray SqliteLeafReader::page(quint32 number)
{
    // Page numbers start at 1. An out-of-range number, a failed seek or a short read gives an
    // empty array.
    if (number < 1 || number > m_pageCount || !m_file.seek(qint64(number - 1) * m_pageSize))
        return {};
    QByteArray b = m_file.read(m_pageSize);
    return b.size() == m_pageSize ? b : QByteArray();
}

QSet<quint32> SqliteLeafReader::freePages()
{
    QSet<quint32> free;
    const QByteArray first = page(1);
    if (first.isEmpty())
        return free;
    // Trunk pages: the next trunk, the number of leaves, then the leaves' numbers.
    for (quint32 trunk = be(first, 32, 4); trunk != 0 && !free.contains(trunk) && free.size() <= int(m_pageCount);) {
        const QByteArray t = page(trunk);
        if (t.isEmpty())
            break;
        free.insert(trunk);
        // The leaf count is capped to what fits after the two header words of a trunk page.
        const quint32 leaves = qMin(be(t, 4, 4), quint32(m_usable / 4 - 2));
        for (quint32 i = 0; i < leaves; ++i)
            free.insert(be(t, 8 + int(i) * 4, 4));
        trunk = be(t, 0, 4);
    }
    return free;
}

bool SqliteLeafReader::payload(const QByteArray &p, int offset, qint64 size, QByteArray *out)
{
    const qint64 u = m_usable;
    qint64 local = size;
    // Larger payloads keep only part of the data on the page. With u = 4096 and size 5000: m =
    // 4084 * 32 / 255 - 23 = 489, k = 489 + 4511 % 4092 = 908, so 908 bytes stay local and 4092 go
    // to one overflow page.
    if (size > u - 35) {
        const qint64 m = ((u - 12) * 32 / 255) - 23;
        const qint64 k = m + ((size - m) % (u - 4));
        local = k <= u - 35 ? k : m;
    }
    // The local part, and the next-page number after it when there is overflow, must fit in the
    // usable area.
    if (offset + local > u || (local < size && offset + local + 4 > u))
        return false;
    // The reservation is capped at 64 MiB, so a bogus size does not allocate that much up front.
    out->reserve(int(qMin<qint64>(size, 64 * 1024 * 1024)));
    out->append(p.constData() + offset, int(local));
    if (local == size)
        return true;
    quint32 next = be(p, int(offset + local), 4);
    QSet<quint32> seen;
    // Each overflow page begins with the next page's number followed by up to u - 4 bytes of data.
    // A zero link or a repeated page before the size is reached fails the payload.
    while (out->size() < size) {
        if (next == 0 || seen.contains(next))
            return false;
        seen.insert(next);
        const QByteArray o = page(next);
        if (o.isEmpty())
            return false;
        const int take = int(qMin<qint64>(size - out->size(), u - 4));
        out->append(o.constData() + 4, take);
        next = be(o, 0, 4);
    }
    return true;
}

QVector<SqliteLeafReader::Row> SqliteLeafReader::rows(quint32 number)
{
    QVector<Row> result;
    const QByteArray p = page(number);
    // Page 1 begins with the 100-byte file header, so its page header comes after it.
    const int start = number == 1 ? 100 : 0;
    // A page whose type byte is not 0x0d gives no rows.
    if (p.isEmpty() || quint8(p.at(start)) != 0x0d)
        return result;
    const int cells = int(be(p, start + 3, 2));
    // The cell pointer array must fit inside the usable area.
    if (start + 8 + cells * 2 > m_usable)
        return result;
    for (int c = 0; c < cells; ++c) {
        int at = int(be(p, start + 8 + c * 2, 2));
        qint64 size = 0;
        Row row;
        // Each cell holds the payload size, the rowid and then the payload. A cell with a bad
        // pointer, a bad varint or an empty payload is skipped.
        if (at < start + 8 || !varint(p, &at, m_usable, &size) || !varint(p, &at, m_usable, &row.rowid) || size < 1)
            continue;
        QByteArray record;
        if (!payload(p, at, size, &record))
            continue;
        // The record: its header size, one serial type per column, then the values.
        int h = 0;
        qint64 headerSize = 0;
        if (!varint(record, &h, int(record.size()), &headerSize) || headerSize > record.size())
            continue;
        qint64 body = headerSize;
        bool ok = true;
        while (ok && h < headerSize) {
            qint64 type = 0;
            if (!varint(record, &h, int(headerSize), &type)) {
                ok = false;
                break;
            }
            static const int intBytes[] = {0, 1, 2, 3, 4, 6, 8};
            if (type == 0) {
                row.values << QVariant();
            } else if (type <= 6) {
                // Serial types 1 to 6 take 1, 2, 3, 4, 6 or 8 bytes. As 2 bytes, 0xFF 0xFE gives
                // (-1 << 8) | 0xFE = -2.
                const int n = intBytes[type];
                if (body + n > record.size()) {
                    ok = false;
                    break;
                }
                qint64 v = qint8(record.at(int(body))); // sign from the first byte
                for (int i = 1; i < n; ++i)
                    v = (v << 8) | quint8(record.at(int(body) + i));
                row.values << QVariant(qlonglong(v));
                body += n;
            } else if (type == 7) {
                if (body + 8 > record.size()) {
                    ok = false;
                    break;
                }
                quint64 bits = 0;
                for (int i = 0; i < 8; ++i)
                    bits = (bits << 8) | quint8(record.at(int(body) + i));
                double d = 0;
                std::memcpy(&d, &bits, sizeof d);
                row.values << QVariant(d);
                body += 8;
            } else if (type == 8 || type == 9) {
                // Types 8 and 9 store the integers 0 and 1 without body bytes.
                row.values << QVariant(qlonglong(type - 8));
            } else if (type >= 12) {
                // Types from 12 up have length (type - 12) / 2. Even types are blobs and odd types
                // are text, so 19 is a 3-byte text.
                const qint64 n = (type - 12) / 2;
                if (body + n > record.size()) {
                    ok = false;
                    break;
                }
                const QByteArray bytes = record.mid(int(body), int(n));
                if (type % 2 == 0)
                    row.values << QVariant(bytes);
                else if (m_utf8)
                    row.values << QVariant(QString::fromUtf8(bytes));
                else
                    row.values << QVariant(bytes); // UTF-16 text is left as it is stored
                body += n;
            } else {
                // Types 10 and 11 end the record, and the whole row is dropped.
                ok = false;
            }
        }
        if (ok)
            result << row;
    }
    return result;
}

/*
 * Exposes one blob field as a seekable device through an in-memory copy. Opening for reading loads
 * the whole field; opening for writing starts empty. Writes fill the buffer, and close stores it
 * in the field, so nothing reaches the table before close or destruction.
 */
#include "db/DbBlobStream.h"

#include "db/DbTable.h"

#include <cstring>

DbBlobStream::DbBlobStream(DbTable &table, const QString &field) : m_table(table), m_field(field) {}

DbBlobStream::~DbBlobStream()
{
    if (isOpen()) {
        try {
            // Exceptions from storing the field are swallowed, because a destructor must not
            // throw.
            close();
        } catch (...) {}
    }
}

bool DbBlobStream::open(OpenMode mode)
{
    // Reading and writing at once, or appending, is not offered: a field is replaced whole.
    if ((mode & ReadWrite) == ReadWrite || (mode & Append))
        return false;
    m_bytes = (mode & ReadOnly) ? m_table.blob(m_field) : QByteArray();
    if (mode & WriteOnly)
        m_table.fieldByName(m_field); // an unknown field fails here, not at close
    return QIODevice::open(mode | Unbuffered);
}

void DbBlobStream::close()
{
    // Whether the stream was writing is read before QIODevice::close resets the open mode.
    const bool writing = isOpen() && (openMode() & WriteOnly);
    QIODevice::close();
    if (writing)
        m_table.setBlob(m_field, m_bytes);
}

bool DbBlobStream::seek(qint64 pos)
{
    // Seeking up to size is allowed, but not past it, so writes never leave a gap.
    if (pos < 0 || pos > m_bytes.size())
        return false;
    return QIODevice::seek(pos);
}

qint64 DbBlobStream::readData(char *data, qint64 maxSize)
{
    // At the end of the buffer n is 0, which reports end of data.
    const qint64 n = std::min<qint64>(maxSize, m_bytes.size() - pos());
    if (n <= 0)
        return n < 0 ? -1 : 0;
    std::memcpy(data, m_bytes.constData() + pos(), size_t(n));
    return n;
}

qint64 DbBlobStream::writeData(const char *data, qint64 size)
{
    const qint64 at = pos();
    // Writing past the end grows the buffer; writing inside it overwrites bytes in place.
    if (at + size > m_bytes.size())
        m_bytes.resize(at + size);
    std::memcpy(m_bytes.data() + at, data, size_t(size));
    return size;
}

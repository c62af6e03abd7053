#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class DbTable;

// A memo or blob field of a table's current row as a device. Opened for reading, it
// reads the field's bytes; opened for writing (the table in edit or insert state), the
// bytes written become the field's value when the stream is closed (or destroyed), and
// post() stores them with the row.
class DbBlobStream : public QIODevice
{
public:
    DbBlobStream(DbTable &table, const QString &field);
    ~DbBlobStream() override;

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    DbTable &m_table;
    QString m_field;
    QByteArray m_bytes;
};

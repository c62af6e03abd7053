#pragma once

#include <QFile>
#include <QSet>
#include <QVariant>
#include <QVector>

// Reads the rows on the table leaf pages of an SQLite file straight from its pages, without
// the b-tree above them: what a repair can still find of a table whose root or inner pages
// are lost. Only what fits inside the file is read; a page or cell that does not parse
// gives nothing.
class SqliteLeafReader
{
public:
    struct Row {
        qint64 rowid = 0;
        QVariantList values; // null, qlonglong, double, QString (UTF-8 files) or QByteArray
    };

    explicit SqliteLeafReader(const QString &path);

    // False when the file cannot be read or its header is not an SQLite one.
    bool isOpen() const { return m_pageSize > 0; }
    quint32 pageCount() const { return m_pageCount; }
    // The pages of the free list (their contents are stale rows).
    QSet<quint32> freePages();
    // The rows of page (1-based); none when it is no table leaf page.
    QVector<Row> rows(quint32 page);

private:
    QByteArray page(quint32 number);
    bool payload(const QByteArray &page, int offset, qint64 size, QByteArray *out);

    QFile m_file;
    int m_pageSize = 0;
    int m_usable = 0;
    quint32 m_pageCount = 0;
    bool m_utf8 = true;
};

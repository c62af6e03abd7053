/*
 * The constructor loads the whole file, indexes the zip's central directory, then reads the
 * styles, the shared strings and the workbook's sheet names. Every later read goes through
 * entry(), which finds the entry's data in the buffered file and inflates it. cells() copies each
 * cell's style from the list built by readStyles() and resolves shared-string indexes, so styles
 * and strings must be read before any cells are asked for. Failures are reported through the
 * public error text, which ok() checks.
 */
#pragma once

// Reads back what the export wrote: the zip entries of an .xlsx (zlib), the sheets' cells
// with their number formats and boldness (QXmlStreamReader). Enough of the format for the
// tests, nothing more.
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QtEndian>

#include <zlib.h>

struct XlsxCell {
    QString text; // the text, or the number as written in the file
    bool isNumber = false;
    QString numberFormat; // "" for General
    bool bold = false;
    bool filled = false; // has a solid fill
    QString align;       // horizontal alignment ("centerContinuous", "center", "")
};

class XlsxReader
{
public:
    // On failure, error is set and construction stops, leaving the style, string and sheet lists
    // empty.
    explicit XlsxReader(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            error = f.errorString();
            return;
        }
        m_zip = f.readAll();
        if (!readDirectory())
            return;
        readStyles();
        QXmlStreamReader x(entry(QStringLiteral("xl/workbook.xml")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("sheet"))
                sheetNames << x.attributes().value(QLatin1String("name")).toString();
        }
    }

    bool ok() const { return error.isEmpty(); }
    QStringList entries() const { return m_entries.keys(); }

    QByteArray entry(const QString &name) const
    {
        if (!m_entries.contains(name))
            return {};
        const Entry &e = m_entries[name];
        const char *p = m_zip.constData() + e.offset;
        // The local header has a fixed 30 bytes, with its own name and extra lengths at 26 and 28,
        // which can differ from the directory's. The data starts after them: with a 19-byte name
        // and no extra, at offset + 49.
        const int nameLen = qFromLittleEndian<quint16>(p + 26);
        const int extraLen = qFromLittleEndian<quint16>(p + 28);
        const QByteArray data = m_zip.mid(e.offset + 30 + nameLen + extraLen, e.compressed);
        if (e.method == 0)
            return data;
        // The output is sized by the directory's uncompressed size and inflated in one Z_FINISH
        // call. Anything short of Z_STREAM_END, such as a short buffer or damaged data, gives an
        // empty array.
        QByteArray out(int(e.size), Qt::Uninitialized);
        z_stream s = {};
        // Negative window bits select raw deflate with no zlib header, which is how zip stores the
        // data.
        inflateInit2(&s, -MAX_WBITS);
        s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        s.avail_in = uInt(data.size());
        s.next_out = reinterpret_cast<Bytef *>(out.data());
        s.avail_out = uInt(out.size());
        const int rc = inflate(&s, Z_FINISH);
        inflateEnd(&s);
        return rc == Z_STREAM_END ? out : QByteArray();
    }

    // Cells of sheet index (from 0) by address ("A1").
    QMap<QString, XlsxCell> cells(int index) const
    {
        QMap<QString, XlsxCell> out;
        // Index 0 reads xl/worksheets/sheet1.xml.
        QXmlStreamReader x(entry(QStringLiteral("xl/worksheets/sheet%1.xml").arg(index + 1)));
        QString address;
        XlsxCell cell;
        QString type;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("c")) {
                address = x.attributes().value(QLatin1String("r")).toString();
                type = x.attributes().value(QLatin1String("t")).toString();
                cell = XlsxCell();
                // A missing s attribute reads as 0, giving the first cellXfs style. An index
                // outside m_xfs leaves a default cell.
                const int s = x.attributes().value(QLatin1String("s")).toInt();
                if (s >= 0 && s < m_xfs.size())
                    cell = m_xfs[s];
                cell.isNumber = type.isEmpty() || type == QLatin1String("n");
                out[address] = cell;
            } else if (x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) {
                // The text is appended to the current address, so several t runs of an inline
                // string join. For t="s" the value is an index into m_shared, and an unknown index
                // gives an empty text.
                QString v = x.readElementText();
                if (type == QLatin1String("s"))
                    v = m_shared.value(v.toInt());
                out[address].text += v;
            }
        }
        return out;
    }

    // The width set for a column (from 0), 0 when none.
    double columnWidth(int index, int column) const
    {
        QXmlStreamReader x(entry(QStringLiteral("xl/worksheets/sheet%1.xml").arg(index + 1)));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("col")) {
                // The min and max attributes are 1-based and inclusive: min 2 and max 4 cover
                // columns 1 to 3 here. The first matching col wins.
                const int min = x.attributes().value(QLatin1String("min")).toInt() - 1;
                const int max = x.attributes().value(QLatin1String("max")).toInt() - 1;
                if (column >= min && column <= max)
                    return x.attributes().value(QLatin1String("width")).toDouble();
            }
        }
        return 0;
    }

    QString error;
    QStringList sheetNames;

private:
    struct Entry {
        qint64 offset = 0;
        qint64 compressed = 0;
        qint64 size = 0;
        int method = 0;
    };

    bool readDirectory()
    {
        // The end-of-central-directory record is searched from the end because a comment may
        // follow it. Its fixed part is 22 bytes.
        const int end = m_zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
        if (end < 0 || end + 22 > m_zip.size()) {
            error = QStringLiteral("no zip directory");
            return false;
        }
        const char *e = m_zip.constData() + end;
        // The total entry count is at offset 10 and the directory's start is at 16.
        const int count = qFromLittleEndian<quint16>(e + 10);
        qint64 pos = qFromLittleEndian<quint32>(e + 16);
        for (int i = 0; i < count; ++i) {
            if (pos + 46 > m_zip.size() || m_zip.mid(pos, 4) != QByteArray("PK\x01\x02", 4)) {
                error = QStringLiteral("damaged zip directory");
                return false;
            }
            const char *c = m_zip.constData() + pos;
            Entry entry;
            entry.method = qFromLittleEndian<quint16>(c + 10);
            entry.compressed = qFromLittleEndian<quint32>(c + 20);
            entry.size = qFromLittleEndian<quint32>(c + 24);
            const int nameLen = qFromLittleEndian<quint16>(c + 28);
            const int extraLen = qFromLittleEndian<quint16>(c + 30);
            const int commentLen = qFromLittleEndian<quint16>(c + 32);
            entry.offset = qFromLittleEndian<quint32>(c + 42);
            m_entries.insert(QString::fromUtf8(c + 46, nameLen), entry);
            // Each record is 46 fixed bytes plus its name, extra and comment: a 15-byte name alone
            // moves pos on by 61.
            pos += 46 + nameLen + extraLen + commentLen;
        }
        return true;
    }

    void readStyles()
    {
        // Built-in ids 0, 1 and 2 are preset, and numFmt elements add custom ids. An id found
        // nowhere gives an empty format, the same as General.
        QMap<int, QString> formats = {{0, QString()}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}};
        QVector<bool> fontBold;
        QVector<bool> fillSolid;
        QXmlStreamReader x(entry(QStringLiteral("xl/styles.xml")));
        // The section is the last container opened. Fonts and bold count only inside fonts, and xf
        // entries only inside cellXfs, so cellStyleXfs entries do not shift the style indexes.
        QString section;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            const auto a = x.attributes();
            const QString n = x.name().toString();
            if (n == QLatin1String("numFmt"))
                formats[a.value(QLatin1String("numFmtId")).toInt()] = a.value(QLatin1String("formatCode")).toString();
            else if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("cellXfs")
                     || n == QLatin1String("cellStyleXfs"))
                section = n;
            else if (n == QLatin1String("font") && section == QLatin1String("fonts"))
                fontBold.append(false);
            else if (n == QLatin1String("b") && section == QLatin1String("fonts"))
                fontBold.last() = true;
            else if (n == QLatin1String("fill"))
                fillSolid.append(false);
            else if (n == QLatin1String("patternFill"))
                fillSolid.last() = a.value(QLatin1String("patternType")) == QLatin1String("solid");
            else if (n == QLatin1String("xf") && section == QLatin1String("cellXfs")) {
                XlsxCell c;
                c.numberFormat = formats.value(a.value(QLatin1String("numFmtId")).toInt());
                c.bold = fontBold.value(a.value(QLatin1String("fontId")).toInt());
                c.filled = fillSolid.value(a.value(QLatin1String("fillId")).toInt());
                m_xfs.append(c);
            } else if (n == QLatin1String("alignment") && section == QLatin1String("cellXfs") && !m_xfs.isEmpty())
                m_xfs.last().align = a.value(QLatin1String("horizontal")).toString();
        }
        QXmlStreamReader s(entry(QStringLiteral("xl/sharedStrings.xml")));
        while (!s.atEnd()) {
            s.readNext();
            if (s.isStartElement() && s.name() == QLatin1String("si"))
                m_shared.append(QString());
            else if (s.isStartElement() && s.name() == QLatin1String("t"))
                m_shared.last() += s.readElementText();
        }
    }

    // The whole file stays in memory, and entry offsets point into it.
    QByteArray m_zip;
    // Keyed by entry name; the QMap makes entries() come out sorted.
    QMap<QString, Entry> m_entries;
    // One style per cellXfs xf in document order, indexed by a cell's s attribute.
    QVector<XlsxCell> m_xfs;
    QStringList m_shared;
};

#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVector>

#include <memory>

class DbStatement;
class SqliteStatement;

// Rows read from a table, stored by column: one key per row and, per column read, the
// values in the type the column holds (integers, reals or text; anything else as
// variants). Blocks are shared and never change once filled; a cursor looks at a slice
// of one.
class RowBlock
{
public:
    enum class Kind { Integer, Real, Text, Any };

    // One column per kind; the values go in as the statement's columns 1..n (column 0 is
    // the row key).
    explicit RowBlock(const QVector<Kind> &kinds = {});
    void reserve(int rows);
    void appendFrom(const DbStatement &st);
    void appendFrom(const SqliteStatement &st);
    void appendRow(const RowBlock &from, int row);
    void removeLast();
    void reverse();

    int size() const { return int(m_keys.size()); }
    int width() const { return int(m_columns.size()); }
    qint64 key(int row) const { return m_keys.at(row); }
    // The stored value: null, qlonglong, double, QString or QByteArray.
    QVariant value(int row, int column) const;
    bool isNull(int row, int column) const;
    Kind kind(int column) const { return m_columns.at(column).kind; }
    // Direct reads for a column of that kind (the row's value must not be null).
    qint64 intAt(int row, int column) const { return m_columns.at(column).ints.at(row); }
    QStringView textAt(int row, int column) const { return m_columns.at(column).text(row); }
    // SQLite's order between the stored value and v (see compareStored).
    int compare(int row, int column, const QVariant &v, bool noCase) const;

private:
    struct Column {
        Kind kind = Kind::Any;
        QVector<qint64> ints;
        QVector<double> reals;
        // Texts one after another in one buffer (no allocation per row); row r spans
        // ends[r - 1] (0 for the first) to ends[r].
        QVector<char16_t> chars;
        QVector<qsizetype> ends;
        QVector<QVariant> any;
        QVector<quint8> nulls; // empty until the first null arrives
        bool nullAt(int row) const { return !nulls.isEmpty() && nulls.at(row); }
        void appendNull(bool null, int rowsBefore);
        QStringView text(int row) const
        {
            const qsizetype start = row ? ends.at(row - 1) : 0;
            return QStringView(chars.constData() + start, ends.at(row) - start);
        }
        void appendText(QStringView t);
        void appendUtf8(const char *utf8, int bytes);
    };
    static void toAny(Column &c);

    QVector<qint64> m_keys;
    QVector<Column> m_columns;
};

using RowBlockPtr = std::shared_ptr<const RowBlock>;

enum class ScanDirection { Forward, Backward };
// Where a read starts relative to a given row: after it, at it (or after), before it.
enum class ScanSeek { None, After, AtOrAfter, Before };

// Compares stored values in SQLite's order: null, numbers, text (NOCASE folds ASCII
// letters only, as SQLite's NOCASE does), blobs.
int compareStored(const QVariant &a, const QVariant &b, bool noCase);

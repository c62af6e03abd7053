#pragma once

#include "db/tree/NodeRef.h"

#include <QDate>
#include <QString>
#include <QVector>

class TdmData;

// One entry of a node's remarks list: a date (null when unknown) and a text.
struct RemarkEntry {
    QDate date;
    QString text;

    friend bool operator==(const RemarkEntry &a, const RemarkEntry &b) { return a.date == b.date && a.text == b.text; }
};

// The remarks list of a tree node, kept in the REMARK memo of the node's row (any level)
// as one text: per entry the date as "yyyymmdd", a NUL, the text (a single blank when it
// is empty), a NUL.
class NodeRemarks
{
public:
    explicit NodeRemarks(TdmData &module) : m_module(module) {}

    // The stored text of a list. An entry without a date is written as "00000000", which
    // reads back as no date; NULs inside a text become blanks so that they cannot split it.
    static QString encode(const QVector<RemarkEntry> &entries);
    // Splits a stored text at NULs (consecutive NULs count as one) and takes the pieces
    // in pairs; a date piece that is not a valid yyyymmdd date gives no date. A last piece
    // without a partner is kept: as a date without text when it is a date, else as a text
    // without date (a REMARK written as plain text by some other means is not lost).
    static QVector<RemarkEntry> decode(const QString &text);

    // The node's REMARK text; empty when the table is closed or the row is gone.
    QString remarkText(const NodeRef &node);
    QVector<RemarkEntry> load(const NodeRef &node) { return decode(remarkText(node)); }
    // The node's row can be changed: its table is open and writable and the row exists.
    bool canModify(const NodeRef &node);
    // Writes the list into REMARK of the node's row. The row is edited and posted even when
    // the text is unchanged, which updates its MODIFICATION_DATE; the write does not wait
    // for the disk (DbTable::postWithoutWaiting). False (nothing written) when the row
    // cannot be changed; throws DatabaseError when the write fails.
    bool store(const NodeRef &node, const QVector<RemarkEntry> &entries);

private:
    TdmData &m_module;
};

/*
 * Converts a node's dated remarks to and from the single NUL-separated text stored in the REMARK
 * memo, and reads or writes that memo on the node's row in its level table. store calls canModify,
 * which positions the cursor on the row that is then edited.
 */
#include "db/tree/NodeRemarks.h"

#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/TreeNodes.h"

namespace {

using DbColumns::REMARK;
const QString DateFormat = QStringLiteral("yyyyMMdd");
const QChar Nul(u'\0');

QDate parseDate(const QString &piece)
{
    // A piece counts as a date only if it is exactly eight ASCII digits that QDate also accepts.
    // "00000000" passes the digit test, but QDate rejects it, giving a null date.
    if (piece.size() != 8)
        return {};
    for (QChar c : piece)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return QDate::fromString(piece, DateFormat);
}

} // namespace

QString NodeRemarks::encode(const QVector<RemarkEntry> &entries)
{
    QString out;
    for (const RemarkEntry &e : entries) {
        out += e.date.isValid() ? e.date.toString(DateFormat) : QStringLiteral("00000000");
        out += Nul;
        QString text = e.text;
        text.replace(Nul, QLatin1Char(' '));
        // The blank for an empty text matters: decode drops empty pieces, so a truly empty text
        // would shift the date/text pairing of every later entry.
        out += text.isEmpty() ? QStringLiteral(" ") : text;
        out += Nul;
    }
    return out;
}

QVector<RemarkEntry> NodeRemarks::decode(const QString &text)
{
    // For example, a plain REMARK "abc" gives one piece. It is not a date, so it becomes one text
    // entry without a date.
    const QStringList pieces = text.split(Nul, Qt::SkipEmptyParts);
    QVector<RemarkEntry> entries;
    entries.reserve(pieces.size() / 2 + 1);
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2)
        entries.append({parseDate(pieces.at(i)), pieces.at(i + 1)});
    if (pieces.size() % 2 == 1) {
        const QString &last = pieces.last();
        const QDate d = parseDate(last);
        entries.append(d.isValid() ? RemarkEntry {d, QString()} : RemarkEntry {QDate(), last});
    }
    return entries;
}

QString NodeRemarks::remarkText(const NodeRef &node)
{
    DbTable *t = m_module.levelTable(node.level);
    if (!node.isValid() || !t || !t->isOpen() || !TreeNodes::gotoRow(*t, node.id))
        return {};
    return t->value(REMARK).toString();
}

bool NodeRemarks::canModify(const NodeRef &node)
{
    DbTable *t = m_module.levelTable(node.level);
    // Both the table's and the module's read-only flags block changes.
    if (!node.isValid() || !t || !t->isOpen() || t->isReadOnly() || m_module.readOnly())
        return false;
    return TreeNodes::gotoRow(*t, node.id);
}

bool NodeRemarks::store(const NodeRef &node, const QVector<RemarkEntry> &entries)
{
    if (!canModify(node))
        return false;
    DbTable &t = *m_module.levelTable(node.level);
    // The row is put in edit state before the try, so the catch can cancel it if setting or
    // posting fails.
    t.edit();
    try {
        t.setValue(REMARK, encode(entries));
        // Stored when the user leaves the node: the click does not wait for the disk.
        t.postWithoutWaiting();
    } catch (...) {
        t.cancel();
        throw;
    }
    return true;
}

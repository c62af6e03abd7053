/*
 * Reads and writes the pictures table, the nodes' picture links and their alarm markers through
 * the module's open tables. Link and marker writes first check the table is writable, then locate
 * the node's row by (PID, PTYPE) and edit it or append one, so a node keeps one row per table.
 * Calls that touch two tables run inside a TableBatch that is committed only after both writes
 * returned. Reads return nullopt or an empty value when a table is closed or the row is missing;
 * writes throw DatabaseError, and bytes in no known format throw FormatError.
 */
#include "db/tree/PictureStore.h"

#include "base/OrvantaError.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/MarkerGeometry.h"
#include "db/tree/PictureFormat.h"
#include "db/tree/TableBatch.h"
#include "db/tree/TreeNodes.h"

#include <QCoreApplication>

namespace Links = DbColumns::PictureLinks;
namespace Marks = DbColumns::Alarms;
namespace Pics = DbColumns::Pictures;

namespace {

// Translations of this file use the "PictureStore" context.
QString tr(const char *text) { return QCoreApplication::translate("PictureStore", text); }

} // namespace

bool PictureStore::isOpen() const
{
    // All three tables must be open; one closed table makes the whole store closed.
    return m_module.tbPictures.isOpen() && m_module.tbPictureLinks.isOpen() && m_module.tbAlarms.isOpen();
}

bool PictureStore::isReadOnly() const
{
    // A closed store also counts as read-only, so callers need only this one test before offering
    // edits.
    return m_module.readOnly() || !isOpen() || m_module.tbPictures.isReadOnly() || m_module.tbPictureLinks.isReadOnly()
           || m_module.tbAlarms.isReadOnly();
}

void PictureStore::checkWritable(DbTable &table) const
{
    // The open test comes first, so a closed table is reported by name rather than as read-only.
    if (!table.isOpen())
        throw DatabaseError(tr("The table %1 is not open").arg(table.tableName()));
    if (table.isReadOnly() || m_module.readOnly())
        throw DatabaseError(tr("The database is read-only; the pictures cannot be changed"), table.tableName());
}

bool PictureStore::locateNode(DbTable &table, const NodeRef &node)
{
    // The table's filter is cleared first so a hidden row cannot make an existing node look
    // unlinked and cause a duplicate append.
    TreeNodes::showAllRows(table);
    // On success the cursor stands on the node's row, which the following edit or remove relies
    // on.
    return table.locate({Links::PID, Links::PTYPE}, {node.id, node.level});
}

void PictureStore::setPictureLink(const NodeRef &node, int pictureId, int sx, int sy, int ex, int ey, bool zoomed)
{
    DbTable &t = m_module.tbPictureLinks;
    checkWritable(t);
    // Editing the existing row instead of always appending keeps a node at one link.
    if (locateNode(t, node))
        t.edit();
    else
        t.append();
    // ID holds the picture the link names, not a key of the link row itself; REMARK is left
    // untouched, so an existing link keeps its remark.
    t.setValue(Links::ID, pictureId);
    t.setValue(Links::PID, node.id);
    t.setValue(Links::PTYPE, node.level);
    t.setValue(Links::SX, sx);
    t.setValue(Links::SY, sy);
    t.setValue(Links::EX, ex);
    t.setValue(Links::EY, ey);
    t.setValue(Links::ZOOMED, zoomed);
    t.post();
}

void PictureStore::deletePictureLink(const NodeRef &node)
{
    DbTable &t = m_module.tbPictureLinks;
    checkWritable(t);
    // A node without a link is not an error; nothing happens.
    if (locateNode(t, node))
        t.remove();
}

void PictureStore::setAlarmMarker(const NodeRef &node, const QString &remark, int x, int y)
{
    DbTable &t = m_module.tbAlarms;
    checkWritable(t);
    // The stored position is whatever MarkerGeometry::storedPosition makes of the given point, not
    // the raw coordinates.
    const QPoint p = MarkerGeometry::storedPosition(QPoint(x, y));
    if (locateNode(t, node))
        t.edit();
    else
        t.append();
    t.setValue(Marks::PID, node.id);
    t.setValue(Marks::PTYPE, node.level);
    t.setValue(Marks::X, p.x());
    t.setValue(Marks::Y, p.y());
    // The remark is cut to its first 250 characters.
    t.setValue(Marks::REMARK, remark.left(250));
    t.post();
}

void PictureStore::deleteAlarmMarker(const NodeRef &node)
{
    DbTable &t = m_module.tbAlarms;
    checkWritable(t);
    if (locateNode(t, node))
        t.remove();
}

std::optional<AlarmMarker> PictureStore::alarmMarker(const NodeRef &node)
{
    DbTable &t = m_module.tbAlarms;
    // A closed table is checked before locateNode so no cursor is moved on it.
    if (!t.isOpen() || !locateNode(t, node))
        return std::nullopt;
    return AlarmMarker {QPoint(t.value(Marks::X).toInt(), t.value(Marks::Y).toInt()),
                        t.value(Marks::REMARK).toString()};
}

void PictureStore::linkWithMarker(const NodeRef &node, int pictureId, const QString &remark, int x, int y)
{
    // Both writes run inside one batch; an exception from either skips the commit.
    TableBatch batch({&m_module.tbPictureLinks, &m_module.tbAlarms}, nullptr,
                     QCoreApplication::translate("PictureStore", "picture link"));
    // The link gets the default rectangle of zeros and zoomed false.
    setPictureLink(node, pictureId);
    setAlarmMarker(node, remark, x, y);
    batch.commit();
}

void PictureStore::removeNodePicture(const NodeRef &node)
{
    // The marker is deleted before the link, matching the order of the tables given to the batch.
    TableBatch batch({&m_module.tbAlarms, &m_module.tbPictureLinks}, nullptr,
                     QCoreApplication::translate("PictureStore", "picture removal"));
    deleteAlarmMarker(node);
    deletePictureLink(node);
    batch.commit();
}

std::optional<NodePicture> PictureStore::nodePicture(const NodeRef &node)
{
    if (!isOpen())
        return std::nullopt;
    DbTable &links = m_module.tbPictureLinks;
    // The link's values are read before the pictures cursor moves, since they come from another
    // table.
    if (!locateNode(links, node))
        return std::nullopt;
    NodePicture p;
    p.pictureId = links.value(Links::ID).toInt();
    p.linkRemark = links.value(Links::REMARK).toString();
    DbTable &pics = m_module.tbPictures;
    // A link to a picture that no longer exists gives nullopt, the same as no link.
    if (!TreeNodes::gotoRow(pics, p.pictureId))
        return std::nullopt;
    p.data = pics.blob(Pics::DATA);
    return p;
}

void PictureStore::setLinkRemark(const NodeRef &node, const QString &remark)
{
    DbTable &t = m_module.tbPictureLinks;
    checkWritable(t);
    if (!locateNode(t, node))
        return;
    // An unchanged remark leaves the row unposted; the writability check above still throws on a
    // read-only table.
    if (t.value(Links::REMARK).toString() == remark)
        return;
    t.edit();
    t.setValue(Links::REMARK, remark);
    t.post();
}

QVector<NodeRef> PictureStore::linkedNodes(int pictureId)
{
    QVector<NodeRef> nodes;
    DbTable &t = m_module.tbPictureLinks;
    if (!t.isOpen())
        return nodes;
    TreeNodes::showAllRows(t);
    // A full scan: every link row is read and compared, whatever the table's size.
    for (t.first(); !t.eof(); t.next())
        if (t.value(Links::ID).toInt() == pictureId)
            nodes << NodeRef(t.value(Links::PTYPE).toInt(), t.value(Links::PID).toInt());
    return nodes;
}

// Each row's DATA is read only to take its size.
QVector<PictureInfo> PictureStore::pictures()
{
    QVector<PictureInfo> list;
    DbTable &t = m_module.tbPictures;
    if (!t.isOpen())
        return list;
    TreeNodes::showAllRows(t);
    for (t.first(); !t.eof(); t.next())
        list << PictureInfo {t.value(Pics::ID).toInt(), t.value(Pics::NAME).toString(),
                             t.value(Pics::REMARK).toString(), t.blob(Pics::DATA).size()};
    return list;
}

std::optional<PictureInfo> PictureStore::picture(int id)
{
    DbTable &t = m_module.tbPictures;
    if (!t.isOpen() || !TreeNodes::gotoRow(t, id))
        return std::nullopt;
    return PictureInfo {id, t.value(Pics::NAME).toString(), t.value(Pics::REMARK).toString(),
                        t.blob(Pics::DATA).size()};
}

QByteArray PictureStore::pictureData(int id)
{
    DbTable &t = m_module.tbPictures;
    if (!t.isOpen() || !TreeNodes::gotoRow(t, id))
        return {};
    // An empty array means either no such picture or an empty DATA field; callers cannot tell the
    // two apart.
    return t.blob(Pics::DATA);
}

void PictureStore::checkPicture(const QByteArray &bytes)
{
    // No data at all is left to the table, which refuses the required field by name.
    if (!bytes.isEmpty() && PictureFormats::recognise(bytes) == PictureFormat::Unknown)
        throw FormatError(tr("This is not a picture in a known format (GIF, JPEG, BMP, ICO, PNG, WMF, EMF); "
                             "nothing was stored."));
}

int PictureStore::addPicture(const QString &name, const QByteArray &bytes)
{
    // The format is checked before writability, so bad bytes are refused even on a read-only
    // table.
    checkPicture(bytes);
    DbTable &t = m_module.tbPictures;
    checkWritable(t);
    TreeNodes::showAllRows(t);
    t.append();
    // A blank name leaves NAME unset on the new row.
    if (!name.trimmed().isEmpty())
        t.setValue(Pics::NAME, name.left(250));
    if (!bytes.isEmpty())
        t.setBlob(Pics::DATA, bytes);
    // A failed post cancels the append so the table is not left holding an unposted row, then the
    // error goes on to the caller.
    try {
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
    // The ID is read from the row just posted, where the cursor still stands.
    return t.value(Pics::ID).toInt();
}

void PictureStore::updatePicture(int id, const QString &name, const QString &remark, const QByteArray &bytes)
{
    checkPicture(bytes);
    DbTable &t = m_module.tbPictures;
    checkWritable(t);
    if (!TreeNodes::gotoRow(t, id))
        throw DatabaseError(tr("The picture %1 no longer exists").arg(id));
    t.edit();
    // A blank name is stored as the translated placeholder instead of an empty string.
    t.setValue(Pics::NAME, name.trimmed().isEmpty() ? tr("[Unnamed picture]") : name.left(250));
    t.setValue(Pics::REMARK, remark);
    // Empty bytes store a null DATA rather than an empty blob.
    t.setValue(Pics::DATA, bytes.isEmpty() ? QVariant() : QVariant(bytes));
    try {
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
}

bool PictureStore::deletePicture(int id)
{
    DbTable &t = m_module.tbPictures;
    checkWritable(t);
    if (!TreeNodes::gotoRow(t, id))
        return false;
    t.remove(); // the module's delete event removes the links first
    return true;
}

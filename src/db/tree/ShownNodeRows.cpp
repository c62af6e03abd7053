/*
 * Writes the rows the data panel changes while it shows a node: a point's level-settings row in
 * InfoLevel, and the HEADER and DATA blobs of a measurement row. Each function first checks that
 * the table and the module can be written and finds its row, returning false otherwise. It then
 * appends or edits, sets the values and posts. Any exception during that step cancels the pending
 * row before being rethrown, so the table is not left in insert or edit state.
 */
#include "db/tree/ShownNodeRows.h"

#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/TreeNodes.h"
#include "meas/MeasurementDecoder.h"

namespace ShownNodeRows {

namespace {
// A write needs all three: the table open, the table not read-only and the module not read-only.
bool writable(TdmData &module, DbTable &t) { return t.isOpen() && !t.isReadOnly() && !module.readOnly(); }
} // namespace

bool ensurePointLevelSettings(TdmData &module, int pointId)
{
    DbTable &t = module.tbInfoLevel;
    // A point ID of zero or below is never valid, so nothing is inserted for it.
    if (pointId <= 0 || !writable(module, t))
        return false;
    TreeNodes::showAllRows(t);
    // An existing row is kept as it is: false here means nothing was added, not that something
    // failed.
    if (t.locate({DbColumns::InfoLevel::TYPE, DbColumns::InfoLevel::PID}, {NodeLevel::Point, pointId}))
        return false;
    t.append();
    try {
        // Only these three fields are set; every other field keeps the table's default.
        t.setValue(DbColumns::InfoLevel::ID, 1);
        t.setValue(DbColumns::InfoLevel::PID, pointId);
        t.setValue(DbColumns::InfoLevel::TYPE, NodeLevel::Point);
        // Added when a point is shown: the click does not wait for the disk.
        t.postWithoutWaiting();
    } catch (...) {
        // Cancelling drops the half-filled appended row before the error reaches the caller.
        t.cancel();
        throw;
    }
    return true;
}

bool writeAlignmentImage(TdmData &module, const NodeRef &measurement, const QByteArray &image, const QByteArray &data)
{
    DbTable &t = module.tbMeas;
    if (measurement.level != NodeLevel::Measurement || !writable(module, t) || !TreeNodes::gotoRow(t, measurement.id))
        return false;
    QByteArray header = image;
    // An image shorter than AlignmentImageSize is padded with zero bytes up to that size; a longer
    // one is kept whole, not cut.
    if (header.size() < MeasurementDecoder::AlignmentImageSize)
        header.append(QByteArray(MeasurementDecoder::AlignmentImageSize - header.size(), '\0'));
    QByteArray tail = data;
    // DATA always holds at least 4 bytes: a 1-byte tail gets three zero bytes appended.
    if (tail.size() < 4)
        tail.append(QByteArray(4 - tail.size(), '\0'));
    t.edit();
    try {
        t.setBlob(DbColumns::Measurements::HEADER, header);
        t.setBlob(DbColumns::Measurements::DATA, tail);
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
    return true;
}

bool writeTemplateSetup(TdmData &module, const NodeRef &measurement, const QByteArray &header,
                        const QByteArray &description)
{
    DbTable &t = module.tbMeas;
    // IS_TEMPLATE is read from the located row itself, so a measurement that is not a template is
    // never overwritten.
    if (measurement.level != NodeLevel::Measurement || !writable(module, t) || !TreeNodes::gotoRow(t, measurement.id)
        || !t.value(DbColumns::Measurements::IS_TEMPLATE).toBool())
        return false;
    t.edit();
    try {
        t.setValue(DbColumns::Measurements::CREATION_DATE, QVariant());
        t.setBlob(DbColumns::Measurements::HEADER, header);
        // An empty description leaves the row's existing DATA blob untouched rather than clearing
        // it.
        if (!description.isEmpty())
            t.setBlob(DbColumns::Measurements::DATA, description);
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
    return true;
}

} // namespace ShownNodeRows

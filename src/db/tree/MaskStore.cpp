/*
 * Reads and writes rows of tbMasks and their point links in tbMaskLinks. gotoMask moves the mask
 * table's cursor to a row, and currentInfo and the blob readers then read whatever row the cursor
 * is on, so every reader positions first. Writers either edit the found row or append one, set the
 * columns, then post; on any exception they cancel and rethrow, so the table is not left in edit
 * or insert state. Queries clear the table's filter before and after use, so later callers see all
 * rows again. A spectrum mask's kind, envelope or linear, lives only in its name's tag, which
 * taggedName adds and which currentInfo reads back.
 */
#include "db/tree/MaskStore.h"

#include "base/OrvantaError.h"
#include "db/DbColumns.h"
#include "db/TableFilter.h"
#include "db/TdmData.h"
#include "db/tree/SpectrumMaskRecord.h"
#include "db/tree/TreeNodes.h"
#include "meas/DecodedMeasurement.h"

#include <QCoreApplication>

#include <algorithm>

namespace Col = DbColumns::Masks;
namespace LinkCol = DbColumns::MaskLinks;

namespace {

// name with the tag of its kind, within the column's 100 characters: the tag is kept whole.
QString taggedName(const QString &name, bool envelope)
{
    // When the tagged name exceeds the width and the mask is an envelope mask, the name is cut to
    // leave room for the whole tag plus one character. With a tag of n characters, the name is cut
    // to 99 − n characters before tagging.
    constexpr int Width = 100;
    const QString tagged = SpectrumMaskRecord::nameOfKind(name, envelope);
    if (tagged.size() <= Width || !envelope)
        return tagged.left(Width);
    const QString tag = SpectrumMaskRecord::nameOfKind(QString(), true);
    return SpectrumMaskRecord::nameOfKind(name.left(Width - tag.size() - 1), true);
}

} // namespace

bool MaskStore::gotoMask(int maskId)
{
    DbTable &t = m_module.tbMasks;
    // Returns false without moving the cursor when the table is closed or the id is 0 or negative;
    // on true the cursor rests on the mask's row.
    return t.isOpen() && maskId > 0 && TreeNodes::gotoRow(t, maskId);
}

// Reads the row under the cursor, so callers must have positioned it with gotoMask or a table
// walk.
MaskInfo MaskStore::currentInfo()
{
    DbTable &t = m_module.tbMasks;
    MaskInfo i;
    i.id = t.value(Col::ID).toInt();
    i.type = t.value(Col::Type).toInt();
    i.name = t.value(Col::Name).toString();
    i.date = t.value(Col::Date).toDateTime();
    i.dataType = MeasurementTypes::fromCode(t.value(Col::DataType).toInt());
    i.parameter = t.value(Col::DataSubType).toInt();
    i.minFrequency = t.value(Col::MinFrq).toInt();
    i.maxFrequency = t.value(Col::MaxFrq).toInt();
    i.lineCount = t.value(Col::LinesCount).toInt();
    // Only spectrum masks carry a kind, derived from their name's tag; a linear mask is never
    // envelope, whatever its name.
    i.envelope = i.type == Spectrum && SpectrumMaskRecord::isEnvelopeName(i.name);
    return i;
}

std::optional<MaskInfo> MaskStore::info(int maskId)
{
    if (!gotoMask(maskId))
        return std::nullopt;
    return currentInfo();
}

QVector<QPointF> MaskStore::spectrumMask(int maskId)
{
    if (!gotoMask(maskId))
        return {};
    DbTable &t = m_module.tbMasks;
    // A damaged blob decodes to nullopt, which is returned as an empty vector.
    return SpectrumMaskRecord::decode(t.blob(Col::Data), t.value(Col::LinesCount).toInt()).value_or(QVector<QPointF>());
}

std::optional<LinearMask> MaskStore::linearMask(int maskId)
{
    if (!gotoMask(maskId))
        return std::nullopt;
    DbTable &t = m_module.tbMasks;
    return LinearMask::decode(t.blob(Col::Data), t.value(Col::LinesCount).toInt());
}

int MaskStore::storeSpectrumMask(const QVector<QPointF> &points, const DecodedMeasurement &m, int pointId,
                                 int parameter, int existingId, const QString &name)
{
    DbTable &t = m_module.tbMasks;
    // A nonzero existingId whose row is gone counts as new: a row is appended and linked instead
    // of failing.
    const bool existing = existingId > 0 && gotoMask(existingId);
    const bool envelope = m.integrator.isEnvelope();
    if (existing) {
        t.edit();
    } else {
        TreeNodes::showAllRows(t);
        t.append();
    }
    try {
        t.setValue(Col::Type, int(Spectrum));
        t.setValue(Col::LinesCount, int(points.size()));
        // An empty name keeps the row's own ("(Noname)" for a new row), tagged with the kind.
        const QString given = name.trimmed().isEmpty() ? t.value(Col::Name).toString() : name;
        // For an appended row, an empty name keeps whatever Name the new row starts with, then
        // tags it.
        t.setValue(Col::Name, taggedName(given, envelope));
        t.setValue(Col::DataType, MeasurementTypes::code(m.type));
        t.setValue(Col::DataSubType, parameter);
        t.setValue(Col::MinFrq, m.minFrequency);
        t.setValue(Col::MaxFrq, m.maxFrequency);
        t.setBlob(Col::Data, SpectrumMaskRecord::encode(points));
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
    // The ID is read after post, from the row the cursor still rests on.
    const int id = t.value(Col::ID).toInt();
    // Only new rows are linked, with oldId 0, so relink appends (point, id) unless such a link
    // already exists.
    if (!existing)
        relink(pointId, 0, id);
    return id;
}

int MaskStore::storeLinearMask(int maskId, const QString &name, const LinearMask &mask)
{
    if (mask.lines.isEmpty())
        throw OrvantaError(QCoreApplication::translate("MaskStore", "A linear mask needs at least one line."));
    DbTable &t = m_module.tbMasks;
    if (maskId > 0) {
        // Unlike storeSpectrumMask, a vanished id is an error here rather than a reason to append.
        if (!gotoMask(maskId))
            throw OrvantaError(QCoreApplication::translate("MaskStore", "The linear mask no longer exists."));
        t.edit();
    } else {
        TreeNodes::showAllRows(t);
        t.append();
    }
    try {
        t.setValue(Col::Type, int(Linear));
        // Linear names are stored untagged and cut to 100 characters; an empty name leaves the
        // stored Name unchanged, or unset on an appended row.
        if (!name.trimmed().isEmpty())
            t.setValue(Col::Name, name.left(100));
        t.setValue(Col::LinesCount, int(mask.lines.size()));
        t.setBlob(Col::Data, mask.encode());
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
    return t.value(Col::ID).toInt();
}

bool MaskStore::hasLinks(int pointId)
{
    DbTable &links = m_module.tbMaskLinks;
    if (!links.isOpen())
        return false;
    // Clearing any earlier filter keeps a filtered-out link from hiding the point's links.
    TreeNodes::showAllRows(links);
    return links.locate(LinkCol::PID, pointId);
}

void MaskStore::relink(int pointId, int oldId, int newId)
{
    DbTable &links = m_module.tbMaskLinks;
    TreeNodes::showAllRows(links);
    const QStringList key {LinkCol::PID, LinkCol::MID};
    // The second search runs only when (point, oldId) is missing. For example, relink(p, 5, 0)
    // deletes (p, 5). relink(p, 0, 7) with no (p, 0) row edits an existing (p, 7) in place, or
    // else appends (p, 7), so no duplicate arises.
    const bool found = links.locate(key, {pointId, oldId}) || links.locate(key, {pointId, newId});
    if (found && newId == 0) {
        links.remove();
    } else if (found) {
        links.edit();
        links.setValue(LinkCol::MID, newId);
        links.post();
    } else if (newId != 0) {
        links.append();
        links.setValue(LinkCol::PID, pointId);
        links.setValue(LinkCol::MID, newId);
        links.post();
    }
    links.refresh();
}

bool MaskStore::rename(int maskId, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !gotoMask(maskId))
        return false;
    DbTable &t = m_module.tbMasks;
    // The old info is read before editing, so the new name gets the same envelope tag the old one
    // had.
    const MaskInfo old = currentInfo();
    t.edit();
    t.setValue(Col::Name, old.type == Spectrum ? taggedName(trimmed, old.envelope) : trimmed.left(100));
    t.post();
    return true;
}

void MaskStore::remove(int maskId)
{
    if (gotoMask(maskId))
        m_module.tbMasks.remove(); // the table's delete event removes the links
}

QVector<MaskInfo> MaskStore::select(const TableFilter &filter)
{
    DbTable &t = m_module.tbMasks;
    QVector<MaskInfo> out;
    if (!t.isOpen())
        return out;
    // The filter is set on an unfiltered table and removed again after the walk; the cursor ends
    // past the last row.
    TreeNodes::showAllRows(t);
    t.setFilter(filter);
    t.setFiltered(true);
    for (t.first(); !t.eof(); t.next())
        out << currentInfo();
    TreeNodes::showAllRows(t);
    return out;
}

QVector<MaskInfo> MaskStore::linkedMasks(int pointId)
{
    DbTable &links = m_module.tbMaskLinks;
    TreeNodes::showAllRows(links);
    links.setFilter(TableFilter().equal(LinkCol::PID, pointId));
    links.setFiltered(true);
    QVector<int> ids;
    // The IDs are gathered first and the filter removed before any mask is read. Links to masks
    // that no longer exist are skipped.
    for (links.first(); !links.eof(); links.next())
        ids << links.value(LinkCol::MID).toInt();
    TreeNodes::showAllRows(links);
    QVector<MaskInfo> out;
    for (int id : std::as_const(ids))
        if (const auto i = info(id))
            out << *i;
    return out;
}

QVector<MaskInfo> MaskStore::linearMasks()
{
    QVector<MaskInfo> out = select(TableFilter().equal(Col::Type, int(Linear)));
    // The stable sort keeps table order for names that are equal ignoring case.
    std::stable_sort(out.begin(), out.end(), [](const MaskInfo &a, const MaskInfo &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

QVector<MaskInfo> MaskStore::spectrumMasks(MeasurementType dataType, int parameter, int minFrequency, int maxFrequency,
                                           int upperLines, bool envelope)
{
    using Op = TableFilter::Op;
    // The upper line bound limits LinesCount to 1..upperLines, so an upperLines of 0, as
    // upperLineBound gives for other data types, selects nothing.
    QVector<MaskInfo> masks = select(TableFilter()
                                         .equal(Col::Type, int(Spectrum))
                                         .equal(Col::DataType, MeasurementTypes::code(dataType))
                                         .equal(Col::DataSubType, parameter)
                                         .equal(Col::MinFrq, minFrequency)
                                         .equal(Col::MaxFrq, maxFrequency)
                                         .where(Col::LinesCount, Op::GreaterEqual, 1)
                                         .where(Col::LinesCount, Op::LessEqual, upperLines));
    // The kind is not a column, so it is filtered after the query using each mask's name tag.
    masks.removeIf([envelope](const MaskInfo &i) { return i.envelope != envelope; });
    return masks;
}

int MaskStore::renameCatalogueLines()
{
    int renamed = 0;
    for (const MaskInfo &i : select(TableFilter().equal(Col::Type, int(Linear)).equal(Col::LinesCount, 10))) {
        // linearMask moves the cursor to mask i's row, which the edit below then rewrites. The
        // loop walks the returned vector, not the table, so this repositioning is harmless.
        std::optional<LinearMask> mask = linearMask(i.id);
        // Masks that fail to decode, or whose lines renameGeometryLines leaves unchanged, are
        // neither written nor counted.
        if (!mask || !mask->renameGeometryLines())
            continue;
        DbTable &t = m_module.tbMasks;
        t.edit();
        t.setBlob(Col::Data, mask->encode());
        t.post();
        ++renamed;
    }
    return renamed;
}

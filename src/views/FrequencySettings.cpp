/*
 * Reads and writes the binary record of a point's frequency settings: a header with the speed,
 * bearing id, print flag and one row count per list, then fixed-size rows of all lists one list
 * after another. Rows carry an origin, so applyRotation and setBearingRows can rebuild the
 * rotation and bearing rows from a speed while user rows stay. load reads the record from the
 * point's report data and, when nothing is set up, falls back to the point's tachometer and linked
 * linear mask; save writes encode() back.
 */
#include "views/FrequencySettings.h"

#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/archive/Cp1251.h"
#include "db/tree/LinearMask.h"
#include "db/tree/MaskStore.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/ReportNodeData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "meas/DecodedMeasurement.h"
#include "meas/LeBytes.h"
#include "meas/Rounding.h"
#include "views/GraphSource.h"

// Rounds to thousandths through Rounding::halfEven; the stored frequencies and spacings all pass
// through it.
double roundTo3(double x) { return Rounding::halfEven(x * 1000) / 1000; }

void FrequencyRow::normalise()
{
    // Counts below 2 harmonics or subharmonics, or below 1 sideband, mean none; each is capped at
    // 255 to fit its byte, so 1 becomes 0 and 300 becomes 255.
    harmonics = harmonics < 2 ? 0 : qMin(harmonics, 255);
    subharmonics = subharmonics < 2 ? 0 : qMin(subharmonics, 255);
    sidebands = sidebands < 1 ? 0 : qMin(sidebands, 255);
}

int FrequencySettings::recordSize(const QByteArray &header)
{
    // Without the counts the size is unknown; 0 lets callers treat the record as unsized.
    if (header.size() < HeaderSize)
        return 0;
    int rows = 0;
    for (int i = 0; i < ListCount; ++i)
        rows += LeBytes::u16(header, CountsOffset + 2 * i);
    // Example: counts 3 and 2 give HeaderSize plus five rows.
    return HeaderSize + RowSize * rows;
}

FrequencySettings FrequencySettings::decode(const QByteArray &data, bool *complete)
{
    FrequencySettings s;
    // Complete means every row the counts announce is present in data.
    if (complete)
        *complete = data.size() >= HeaderSize && data.size() >= recordSize(data);
    if (data.size() < HeaderSize)
        return s;
    s.rpm = LeBytes::f32(data, RpmOffset);
    s.bearingId = qint32(LeBytes::u32(data, BearingOffset));
    s.printBearing = LeBytes::u8(data, PrintOffset) != 0;
    qsizetype at = HeaderSize;
    for (int list = 0; list < ListCount; ++list) {
        const int count = LeBytes::u16(data, CountsOffset + 2 * list);
        // Rows follow the counts list by list, so a short record yields the lists up to the first
        // missing row.
        for (int i = 0; i < count; ++i, at += RowSize) {
            if (!LeBytes::has(data, at, RowSize))
                return s; // never read past what is there
            FrequencyRow r;
            r.frequency = LeBytes::f32(data, at + RowFrequency);
            // The length byte is clipped to DescriptionMax so the text never runs past its field.
            const int length = qMin<int>(LeBytes::u8(data, at + RowDescription), DescriptionMax);
            r.description = Cp1251::toUnicode(data.constData() + at + RowDescription + 1, length);
            r.active = LeBytes::u8(data, at + RowActive) != 0;
            r.harmonics = LeBytes::u8(data, at + RowHarmonics);
            r.subharmonics = LeBytes::u8(data, at + RowSubharmonics);
            r.sidebands = LeBytes::u8(data, at + RowSidebands);
            r.sidebandSpacing = LeBytes::f32(data, at + RowSpacing);
            r.origin = LeBytes::u8(data, at + RowOrigin);
            r.coefficient = LeBytes::f32(data, at + RowCoefficient);
            s.lists[list].append(r);
        }
    }
    return s;
}

QByteArray FrequencySettings::encode() const
{
    // Zero-filled, so the description's unused bytes and any unset header byte are written as 0.
    QByteArray data(HeaderSize + RowSize * rowCount(), '\0');
    LeBytes::setF32(data, RpmOffset, float(rpm));
    LeBytes::setU32(data, BearingOffset, quint32(bearingId));
    for (int i = 0; i < ListCount; ++i)
        LeBytes::setU16(data, CountsOffset + 2 * i, quint16(lists[i].size()));
    LeBytes::setU8(data, PrintOffset, printBearing ? 1 : 0);
    qsizetype at = HeaderSize;
    for (const QVector<FrequencyRow> &list : lists)
        for (FrequencyRow r : list) {
            r.normalise();
            LeBytes::setF32(data, at + RowFrequency, float(roundTo3(r.frequency)));
            QByteArray text;
            // Characters are encoded one at a time, so a character Cp1251 cannot hold becomes a
            // single "?" instead of failing the whole text.
            for (QChar c : r.description.left(DescriptionMax)) {
                QByteArray one;
                text += Cp1251::fromUnicode(QString(c), &one) ? one : QByteArray("?");
            }
            LeBytes::setU8(data, at + RowDescription, quint8(text.size()));
            data.replace(at + RowDescription + 1, text.size(), text);
            LeBytes::setU8(data, at + RowActive, r.active ? 1 : 0);
            LeBytes::setU8(data, at + RowHarmonics, quint8(r.harmonics));
            LeBytes::setU8(data, at + RowSubharmonics, quint8(r.subharmonics));
            LeBytes::setU8(data, at + RowSidebands, quint8(r.sidebands));
            LeBytes::setF32(data, at + RowSpacing, float(roundTo3(r.sidebandSpacing)));
            LeBytes::setU8(data, at + RowOrigin, quint8(qBound(0, r.origin, 255)));
            // Unlike the frequency and spacing, the coefficient is stored unrounded.
            LeBytes::setF32(data, at + RowCoefficient, float(r.coefficient));
            at += RowSize;
        }
    return data;
}

int FrequencySettings::rowCount() const
{
    int n = 0;
    for (const QVector<FrequencyRow> &list : lists)
        n += int(list.size());
    return n;
}

// Example: 1500 rpm gives 25 Hz; 0 rpm stays 0.
double FrequencySettings::frequencyOfRpm(double rpm) { return rpm == 0 ? 0 : roundTo3(rpm / 60); }

// In each list keeps exactly one rotation row, set to hz and rotationText, appending one if
// absent; with hz 0 all rotation rows go and none is added. Bearing rows are recomputed from their
// coefficients when hz is not 0.
void FrequencySettings::applyRotation(double hz, const QString &rotationText)
{
    for (QVector<FrequencyRow> &list : lists) {
        bool kept = false;
        for (qsizetype i = 0; i < list.size();) {
            FrequencyRow &r = list[i];
            if (r.origin == FrequencyRow::Rotation) {
                if (hz == 0 || kept) {
                    // No ++i: the removal moves the next row to index i.
                    list.remove(i);
                    continue;
                }
                kept = true;
                r.frequency = hz;
                r.description = rotationText;
            } else if (r.origin == FrequencyRow::Bearing && hz != 0) {
                // Example: coefficient 3.57 at 25 Hz gives 89.25 Hz.
                r.frequency = roundTo3(r.coefficient * hz);
            }
            ++i;
        }
        if (hz != 0 && !kept) {
            FrequencyRow r;
            r.description = rotationText;
            r.frequency = hz;
            r.origin = FrequencyRow::Rotation;
            list.append(r);
        }
    }
}

// Replaces the bearing rows of one list by one row for each active mask line whose coded value is
// below HarmonicsOffset and not 1; a null mask or hz 0 leaves the list without bearing rows.
void FrequencySettings::setBearingRows(int list, const LinearMask *mask, double hz)
{
    QVector<FrequencyRow> &rows = lists[list];
    rows.removeIf([](const FrequencyRow &r) { return r.origin == FrequencyRow::Bearing; });
    if (!mask || hz == 0)
        return;
    for (const LinearMaskLine &line : mask->lines) {
        if (!line.active || line.coded >= LinearMaskLine::HarmonicsOffset || line.coded == 1)
            continue;
        FrequencyRow r;
        r.description = line.name;
        r.coefficient = line.coded;
        r.origin = FrequencyRow::Bearing;
        // The coded value itself is the multiplier kept for later speed changes.
        r.frequency = roundTo3(r.coefficient * hz);
        rows.append(r);
    }
}

bool FrequencySettings::hasBearingRows(int list) const
{
    for (const FrequencyRow &r : lists[list])
        if (r.origin == FrequencyRow::Bearing)
            return true;
    return false;
}

FrequencySettings FrequencySettings::load(TreeContext &tree, int pointId, bool *found, bool *complete)
{
    const QString id = QString::fromLatin1(ReportId);
    QByteArray data;
    const bool stored =
        ReportNodeData::readReportNodeData(tree.module, id, NodeLevel::Point, pointId, &data, FirstReadSize);
    // The first read tells the counts; the record is read again whole when it has more rows.
    if (stored && recordSize(data) > data.size())
        ReportNodeData::readReportNodeData(tree.module, id, NodeLevel::Point, pointId, &data, recordSize(data));
    if (found)
        *found = stored;
    FrequencySettings s = stored ? decode(data, complete) : FrequencySettings();
    // Nothing stored counts as complete: there is no partial record.
    if (!stored && complete)
        *complete = true;
    // A point never set up here starts from what the point itself holds: the speed of its
    // tachometer reading, else its stored tachometer value, and its first linked bearing.
    if (s.rpm == 0) {
        TreeReader reader(tree.module);
        NodeDataReader nodes(tree);
        // Every undeleted tachometer measurement overwrites the speed, so the last one in the
        // children order decides.
        for (const TreeRow &row : reader.children({NodeLevel::Point, pointId})) {
            TNodeData d;
            if (row.level == NodeLevel::Measurement && row.type == MeasurementType::Tacho && !row.deleted
                && nodes.read(row.ref(), &d, false))
                s.rpm = DatabaseGraphSource::tachoReading(d.header);
        }
    }
    if (s.rpm == 0) {
        DbTable &t = tree.module.tbLocation;
        if (t.isOpen() && TreeNodes::gotoRow(t, pointId))
            s.rpm = qMax(0.0, t.value(DbColumns::Location::TACHO).toDouble());
    }
    // A stored record keeps its own bearing id, even 0; only a point never saved takes its first
    // linked linear mask.
    if (!stored) {
        for (const MaskInfo &mask : MaskStore(tree.module).linkedMasks(pointId))
            if (mask.type == MaskStore::Linear) {
                s.bearingId = mask.id;
                break;
            }
    }
    return s;
}

void FrequencySettings::save(TdmData &module, int pointId) const
{
    // The whole encoded record replaces the point's stored report data under ReportId.
    ReportNodeData::copyReportNodeData(module, {QString::fromLatin1(ReportId), NodeLevel::Point, pointId, encode()});
}

#include "filters/MeasurementParameterCache.h"

#include "db/DbColumns.h"
#include "db/DbStatement.h"
#include "db/TdmData.h"
#include "db/tree/TreeReader.h"
#include "meas/DecodedMeasurement.h"
#include "meas/MeasurementDecoder.h"
#include "meas/TFirstClusterRec.h"

#include <QMutex>
#include <QMutexLocker>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

namespace {

namespace M = DbColumns::Measurements;

// One table per measurements table object of the process (the window holds one per
// database role); a few at most, the least recently used goes first.
constexpr std::size_t KeptTables = 4;

struct Kept {
    const DbTable *table = nullptr;
    std::shared_ptr<const MeasurementParameterCache::Table> data;
    quint64 used = 0;
};

QMutex keptLock;
std::vector<Kept> kept;
quint64 uses = 0;
std::atomic<int> fullReadCount {0};

// The type codes with parameters, for a query.
QString parameterTypes()
{
    QStringList codes;
    for (int code = 0; code < 32; ++code)
        if (MeasurementParameterCache::hasParameters(MeasurementTypes::fromCode(code)))
            codes << QString::number(code);
    return codes.join(QLatin1Char(','));
}

QByteArray blobOf(DbStatement &st, int column)
{
    if (st.isServer())
        return st.columnBlob(column);
    const char *bytes = static_cast<const char *>(sqlite3_column_blob(st.sqlite().handle(), column));
    // A view of SQLite's buffer, valid until the next step: the decoding copies what it keeps.
    return bytes ? QByteArray::fromRawData(bytes, sqlite3_column_bytes(st.sqlite().handle(), column)) : QByteArray();
}

} // namespace

bool MeasurementParameterCache::hasParameters(MeasurementType type)
{
    return MeasurementTypes::hasVibrationHeader(type) || type == MeasurementType::Balance
           || type == MeasurementType::Apfc;
}

MeasurementParameterCache::Parameters MeasurementParameterCache::decode(MeasurementType type, bool isTemplate,
                                                                        const QByteArray &header)
{
    // The parameters come from the header alone: its derived quantities, without DATA. One
    // record per thread is reused: a fresh one per row costs more than the decoding.
    thread_local DecodedMeasurement m;
    m.type = type;
    m.isTemplate = isTemplate;
    // What a type's layout does not set stays as in a fresh record, never the previous row's.
    m.integrator = Integrator();
    m.quantity = Quantity::Acceleration;
    m.envelopeCarrier = 0;
    m.lineCount = 0;
    m.triggerInternal = false;
    m.header = header.size() > TFirstClusterRec::Size ? header.left(TFirstClusterRec::Size) : header;
    m.head = TFirstClusterRec::fromBytes(m.header);
    MeasurementDecoder::deriveQuantities(m);
    Parameters p;
    p.type = type;
    p.integrator = m.integrator;
    p.quantity = m.quantity;
    p.carrier = m.envelopeCarrier;
    p.pointCount = m.lineCount;
    p.trigger = m.triggerInternal ? 1 : 0;
    return p;
}

MeasurementParameterCache::Parameters MeasurementParameterCache::readOne(TdmData &module, int id, MeasurementType type,
                                                                         bool isTemplate)
{
    DbStatement st = module.tbMeas.connection().prepare(
        QStringLiteral("SELECT substr(\"V\", 1, %1) FROM blb.\"%2\" WHERE \"RID\" = ?")
            .arg(TFirstClusterRec::Size)
            .arg(M::HEADER));
    st.bindInt(1, id);
    return decode(type, isTemplate, st.step() ? blobOf(st, 0) : QByteArray());
}

MeasurementParameterCache::Table::Entry MeasurementParameterCache::Table::entryOf(MeasurementType type, bool isTemplate,
                                                                                  const Parameters &p)
{
    Entry e;
    e.pointCount = p.pointCount;
    e.carrier = qint32(p.carrier);
    e.type = quint8(MeasurementTypes::code(type));
    e.integrator = quint8(p.integrator.code());
    e.quantity = quint8(Quantities::index(p.quantity));
    e.flags = quint8((p.trigger ? 1 : 0) | (isTemplate ? 2 : 0));
    return e;
}

MeasurementParameterCache::Parameters MeasurementParameterCache::Table::parametersOf(const Entry &e)
{
    Parameters p;
    p.type = MeasurementTypes::fromCode(e.type);
    p.integrator = Integrator::fromCode(e.integrator);
    p.quantity = Quantities::fromCode(e.quantity);
    p.carrier = e.carrier;
    p.pointCount = e.pointCount;
    p.trigger = e.flags & 1;
    return p;
}

const MeasurementParameterCache::Table::Entry *MeasurementParameterCache::Table::entry(int id) const
{
    if (m_ids.empty()) {
        const qint64 i = qint64(id) - m_first;
        if (i < 0 || i >= qint64(m_entries.size()) || m_entries[std::size_t(i)].type == 0)
            return nullptr;
        return &m_entries[std::size_t(i)];
    }
    const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end() || *it != id)
        return nullptr;
    return &m_entries[std::size_t(it - m_ids.begin())];
}

std::optional<MeasurementParameterCache::Parameters>
MeasurementParameterCache::Table::find(int id, MeasurementType type, bool isTemplate) const
{
    const Entry *e = entry(id);
    if (!e || e->type != quint8(MeasurementTypes::code(type)) || bool(e->flags & 2) != isTemplate)
        return std::nullopt;
    return parametersOf(*e);
}

std::shared_ptr<MeasurementParameterCache::Table> MeasurementParameterCache::read(TdmData &module,
                                                                                  const DbTable::ChangeMark &mark)
{
    ++fullReadCount;
    auto table = std::make_shared<Table>();
    table->m_mark = mark;
    DbTable &t = module.tbMeas;
    // Two passes in ID order merged as they go, both inside one read of the files: the
    // rows of the types with parameters, and the start of every header from the blob table
    // (keyed by the row's ID), which a scan reads faster than a look-up per row. DATA is
    // never read.
    DbStatement rows = t.connection().prepare(
        QStringLiteral("SELECT \"%1\", \"%2\", \"%3\" FROM %4 WHERE \"%2\" IN (%5) ORDER BY \"%1\"")
            .arg(M::ID, M::TYPE, M::IS_TEMPLATE, TreeReader::sqlTable(t), parameterTypes()));
    DbStatement headers =
        t.connection().prepare(QStringLiteral("SELECT \"RID\", substr(\"V\", 1, %1) FROM blb.\"%2\" ORDER BY \"RID\"")
                                   .arg(TFirstClusterRec::Size)
                                   .arg(M::HEADER));
    std::vector<int> ids;
    std::vector<Table::Entry> entries;
    bool moreHeaders = headers.step();
    while (rows.step()) {
        const int id = int(rows.columnInt(0));
        const MeasurementType type = MeasurementTypes::fromCode(int(rows.columnInt(1)));
        const bool isTemplate = rows.columnInt(2) != 0;
        while (moreHeaders && headers.columnInt(0) < id)
            moreHeaders = headers.step();
        const QByteArray header = moreHeaders && headers.columnInt(0) == id ? blobOf(headers, 1) : QByteArray();
        ids.push_back(id);
        entries.push_back(Table::entryOf(type, isTemplate, decode(type, isTemplate, header)));
    }
    table->m_count = int(ids.size());
    if (ids.empty())
        return table;
    // Dense when the span of IDs costs no more than twice the list of IDs beside the entries.
    const qint64 span = qint64(ids.back()) - ids.front() + 1;
    if (span * qint64(sizeof(Table::Entry)) <= 2 * qint64(ids.size()) * qint64(sizeof(Table::Entry) + sizeof(int))) {
        table->m_first = ids.front();
        table->m_entries.resize(std::size_t(span));
        for (std::size_t i = 0; i < ids.size(); ++i)
            table->m_entries[std::size_t(ids[i] - table->m_first)] = entries[i];
    } else {
        table->m_ids = std::move(ids);
        table->m_entries = std::move(entries);
    }
    return table;
}

std::shared_ptr<const MeasurementParameterCache::Table> MeasurementParameterCache::current(TdmData &module)
{
    DbTable &t = module.tbMeas;
    const DbTable::ChangeMark mark = t.changeMark();
    QMutexLocker lock(&keptLock);
    auto it = std::find_if(kept.begin(), kept.end(), [&](const Kept &k) { return k.table == &t; });
    if (it != kept.end() && it->data->m_mark == mark) {
        it->used = ++uses;
        return it->data;
    }
    std::shared_ptr<const Table> fresh = read(module, mark);
    // A mark that is never equal (inside a transaction, a closed table) keeps nothing.
    if (!(mark == mark)) {
        if (it != kept.end())
            kept.erase(it);
        return fresh;
    }
    if (it == kept.end()) {
        if (kept.size() >= KeptTables)
            kept.erase(std::min_element(kept.begin(), kept.end(),
                                        [](const Kept &a, const Kept &b) { return a.used < b.used; }));
        kept.push_back(Kept {&t, fresh, 0});
        it = kept.end() - 1;
    }
    it->data = fresh;
    it->used = ++uses;
    return fresh;
}

int MeasurementParameterCache::fullReads() { return fullReadCount.load(); }

void MeasurementParameterCache::clear()
{
    QMutexLocker lock(&keptLock);
    kept.clear();
}

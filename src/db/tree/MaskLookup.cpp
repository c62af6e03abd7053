/*
 * Finds the mask linked to a point that fits a measurement: MaskLinks gives the candidate mask
 * ids, and the first whose Masks row matches the kind and line-count bound (and, for spectrum
 * masks, the type, parameter, frequency range and envelope naming) wins. MasksUsed and nameMasks
 * build their lists and names on findMask.
 */
#include "db/tree/MaskLookup.h"

#include "base/Log.h"
#include "base/OrvantaError.h"
#include "db/DbColumns.h"
#include "db/DbStatement.h"
#include "db/TdmData.h"
#include "db/tree/SpectrumMaskRecord.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "meas/DecodedMeasurement.h"
#include "meas/NodeProperties.h"

namespace MaskLookup {

int upperLineBound(MeasurementType dataType, int lineCount)
{
    // A third-octave spectrum always uses 34; an FFT rounds its line count up to the next standard
    // bound, so 1000 lines give 1600 and more than 6400 lines give 0, meaning no mask.
    if (dataType == MeasurementType::ThirdOctave)
        return 34;
    if (dataType != MeasurementType::Fft || lineCount <= 0)
        return 0;
    for (int bound : {400, 800, 1600, 3200, 6400})
        if (bound >= lineCount)
            return bound;
    return 0;
}

int findMask(TdmData &module, int pointId, const DecodedMeasurement &m, Kind kind, int parameter)
{
    const int upper = upperLineBound(m.type, m.lineCount);
    if (upper < 1)
        return 0;
    DbTable &links = module.tbMaskLinks;
    QVector<int> linked;
    {
        DbStatement st = links.connection().prepare(
            QStringLiteral("SELECT \"MID\" FROM %1 WHERE \"PID\" = ? ORDER BY \"PID\", \"MID\"")
                .arg(TreeReader::sqlTable(links)));
        st.bindInt(1, pointId);
        while (st.step())
            linked.append(int(st.columnInt(0)));
    }
    DbTable &masks = module.tbMasks;
    QString sql = QStringLiteral("SELECT \"Name\" FROM %1 WHERE \"ID\" = ? AND \"Type\" = ? AND \"LinesCount\" >= 1 "
                                 "AND \"LinesCount\" <= ?")
                      .arg(TreeReader::sqlTable(masks));
    // A linear mask is matched by kind and line count only; a spectrum mask must also match the
    // measurement's type code, the parameter and both frequency limits.
    if (kind == SpectrumMask)
        sql += QStringLiteral(" AND \"DataType\" = ? AND \"DataSubType\" = ? AND \"MinFrq\" = ? AND \"MaxFrq\" = ?");
    for (int id : std::as_const(linked)) {
        DbStatement st = masks.connection().prepare(sql);
        st.bindInt(1, id);
        st.bindInt(2, kind);
        st.bindInt(3, upper);
        if (kind == SpectrumMask) {
            st.bindInt(4, MeasurementTypes::code(m.type));
            st.bindInt(5, parameter);
            st.bindInt(6, m.minFrequency);
            st.bindInt(7, m.maxFrequency);
        }
        // A spectrum mask is also taken only when the envelope marking in its name agrees with
        // whether the measurement's integrator is an envelope.
        if (st.step()
            && (kind != SpectrumMask
                || SpectrumMaskRecord::isEnvelopeName(st.columnText(0)) == m.integrator.isEnvelope()))
            return id;
    }
    return 0;
}

QVector<int> MasksUsed(TdmData &module, int pointId, const DecodedMeasurement &m)
{
    QVector<int> ids;
    auto add = [&ids](int id) {
        // Zero and repeated ids are skipped, so an FFT whose three parameters share one mask lists
        // it once.
        if (id && !ids.contains(id))
            ids.append(id);
    };
    if (m.type == MeasurementType::Fft) {
        for (int p = 0; p < 3; ++p)
            add(findMask(module, pointId, m, SpectrumMask, p));
    } else {
        add(findMask(module, pointId, m, SpectrumMask, Quantities::index(m.quantity)));
    }
    add(findMask(module, pointId, m, LinearMask, 0));
    return ids;
}

QString maskName(TdmData &module, int maskId)
{
    DbTable &t = module.tbMasks;
    // Returns an empty name for id 0 or a closed table, and when the id is not found.
    if (!maskId || !t.isOpen())
        return {};
    TreeNodes::showAllRows(t);
    return t.locate(DbColumns::Masks::ID, maskId) ? t.value(DbColumns::Masks::Name).toString() : QString();
}

void nameMasks(TdmData &module, const NodeRef &measurement, NodePropertiesInput &in)
{
    const DecodedMeasurement *m = in.measurement;
    // The same condition as MaskAlarm::Applies: only non-template FFT and third-octave spectra get
    // mask names.
    if (!m || m->isTemplate || (m->type != MeasurementType::Fft && m->type != MeasurementType::ThirdOctave))
        return;
    try {
        // The measurement's parent is its point, whose links findMask searches.
        const int pointId = TreeReader(module).parentOf(measurement).id;
        for (int p = 0; p < 3; ++p)
            in.envelopeMask[p] = maskName(module, findMask(module, pointId, *m, SpectrumMask, p));
        in.linearMask = maskName(module, findMask(module, pointId, *m, LinearMask, 0));
    } catch (const OrvantaError &e) {
        Log::append(e.message());
    }
}

} // namespace MaskLookup

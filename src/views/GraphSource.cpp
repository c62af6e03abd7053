/*
 * Serves the graph window from the module's tables. rpm and setRpm read and write the TACHO column
 * of the point's Location row, and lastTachoReading finds the point's tachometer records in the
 * Measurements table. The masks are found through MaskLookup by point and measurement. Each row
 * access first moves the table's cursor with TreeNodes::gotoRow. If that fails, reads return 0 and
 * setRpm throws DatabaseError.
 */
#include "views/GraphSource.h"

#include "base/OrvantaError.h"
#include "db/DbColumns.h"
#include "db/DbStatement.h"
#include "db/TdmData.h"
#include "db/tree/MaskAlarm.h"
#include "db/tree/MaskLookup.h"
#include "db/tree/MaskStore.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "meas/DecodedMeasurement.h"
#include "meas/LeBytes.h"

#include <QCoreApplication>

#include <cmath>

double DatabaseGraphSource::rpm()
{
    DbTable &t = m_ctx.module.tbLocation;
    if (!t.isOpen() || !TreeNodes::gotoRow(t, m_point))
        return 0;
    return t.value(DbColumns::Location::TACHO).toDouble();
}

void DatabaseGraphSource::setRpm(double rpm)
{
    DbTable &t = m_ctx.module.tbLocation;
    // Read-only is checked before the cursor moves, so a read-only database reports that, not a
    // missing point.
    if (m_ctx.module.readOnly() || !t.isOpen() || t.isReadOnly())
        throw DatabaseError(QCoreApplication::translate(
            "GraphSource", "The tachometer value cannot be stored: the database is open read-only."));
    if (!TreeNodes::gotoRow(t, m_point))
        throw DatabaseError(
            QCoreApplication::translate("GraphSource", "The tachometer value cannot be stored: the point is gone."));
    // The value is stored on the row gotoRow just selected, by the edit, setValue, post sequence.
    t.edit();
    t.setValue(DbColumns::Location::TACHO, rpm);
    t.post();
}

double DatabaseGraphSource::tachoReading(const QByteArray &header)
{
    // A header of four bytes or fewer has no exponent byte and uses exponent 0. Example: a word of
    // 3000 with byte 4 = 2 gives 3000 / 4 = 750 rpm.
    const int exponent = header.size() > 4 ? quint8(header[4]) : 0;
    return LeBytes::u16(header, 2) / std::ldexp(1.0, exponent);
}

double DatabaseGraphSource::lastTachoReading()
{
    DbTable &t = m_ctx.module.tbMeas;
    if (!t.isOpen())
        return 0;
    namespace M = DbColumns::Measurements;
    // Takes the lowest id among the point's non-template tachometer records. The query returns
    // only the id, and the header is then read through the table cursor.
    DbStatement st = t.connection().prepare(
        QStringLiteral("SELECT \"%1\" FROM %2 WHERE \"%3\" = ? AND \"%4\" = ? AND %5 ORDER BY \"%1\" LIMIT 1")
            .arg(M::ID, TreeReader::sqlTable(t), M::PID, M::TYPE, TreeReader::falseOrEmpty(M::IS_TEMPLATE)));
    st.bindInt(1, m_point);
    st.bindInt(2, MeasurementTypes::code(MeasurementType::Tacho));
    if (!st.step())
        return 0;
    const int id = int(st.columnInt(0));
    if (!TreeNodes::gotoRow(t, id))
        return 0;
    // Only the header's first 8 bytes are fetched, enough for bytes 2 to 4 read by tachoReading.
    return tachoReading(t.blobPrefix(M::HEADER, 8));
}

QVector<QPointF> DatabaseGraphSource::spectrumMask(int parameter)
{
    return MaskAlarm::loadSpectrumMask(
        m_ctx.module, MaskLookup::findMask(m_ctx.module, m_point, m_measurement, MaskLookup::SpectrumMask, parameter));
}

TdmData *DatabaseGraphSource::maskDatabase() { return &m_ctx.module; }

std::optional<LinearMask> DatabaseGraphSource::linearMask()
{
    const int id = MaskLookup::findMask(m_ctx.module, m_point, m_measurement, MaskLookup::LinearMask, 0);
    // An id of 0 from findMask means there is no linear mask, so the store is not asked.
    return id ? MaskStore(m_ctx.module).linearMask(id) : std::nullopt;
}

/*
 * Performs the database writes that showing a node triggers, all through the TreeContext's module.
 * pointShown hands its work to ShownNodeRows and turns an OrvantaError into a log line.
 * evaluatesMaskAlarm decides whether a spectrum qualifies, and evaluateMaskAlarm then computes its
 * state and stores it. storeBearingState saves a state that has already been read.
 * editAlignmentValue parses the typed text, changes the decoded record, formats the cell and
 * writes the record's image back, turning a failure into a message for the user.
 */
#include "db/tree/ShownNodeWriter.h"

#include "base/Log.h"
#include "base/OrvantaError.h"
#include "db/TdmData.h"
#include "db/tree/AlarmStates.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/ShownNodeRows.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "meas/DisplayFormat.h"
#include "meas/MeasurementTable.h"
#include "meas/ValueTables.h"

#include <QCoreApplication>
#include <QLocale>

void ShownNodeWriter::pointShown(int pointId)
{
    try {
        ShownNodeRows::ensurePointLevelSettings(m_ctx.module, pointId);
    } catch (const OrvantaError &e) {
        Log::append(
            QStringLiteral("The level settings of point %1 could not be added: %2").arg(pointId).arg(e.message()));
    }
}

bool ShownNodeWriter::evaluatesMaskAlarm(const TNodeData &data)
{
    // The measurement must be decoded (non-null) for its type to be checked.
    return data.measurement && !data.isTemplate
           && (data.measurementType == MeasurementType::Fft || data.measurementType == MeasurementType::ThirdOctave);
}

int ShownNodeWriter::evaluateMaskAlarm(TNodeData &data)
{
    if (!evaluatesMaskAlarm(data))
        return 0;
    // The point is the measurement's parent in the tree; its masks and machine class judge the
    // spectrum.
    const int point = TreeReader(m_ctx.module).parentOf(data.node).id;
    const int state = AlarmStates(m_ctx).spectrumState(point, *data.measurement);
    // The state is returned in every case, but only a state above 0 is written, and never into a
    // read-only database.
    if (state > 0 && !m_ctx.module.readOnly())
        NodeDataReader(m_ctx).setMeasurementAlarm(data, state);
    return state;
}

bool ShownNodeWriter::storeBearingState(const TNodeData &data)
{
    // The && chain stops early, so the row is written only for a bearing state in a writable
    // database; the last operand reports whether the row changed.
    return NodeDataReader::hasBearingState(data) && !m_ctx.module.readOnly()
           && NodeDataReader(m_ctx).setMeasurementAlarm(data.node, data.alarmState);
}

float ShownNodeWriter::alignmentValueOf(const QString &text)
{
    bool ok = false;
    // The C locale is tried first, so "1.5" parses in every locale; the user's locale then accepts
    // forms such as "1,5" where its decimal separator is a comma.
    double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale().toDouble(text.trimmed(), &ok);
    return ok ? float(value) : 0.0f;
}

ShownNodeWriter::AlignmentEdit ShownNodeWriter::editAlignmentValue(TNodeData &data, const MeasurementTable &table,
                                                                   int row, const QString &text, bool databaseCurrent)
{
    AlignmentEdit edit;
    DecodedMeasurement *m = data.measurement.get();
    const int pointer = table.value(row, QStringLiteral("FieldPointer")).toInt();
    // With no decoded record, pointer 0 or a FieldType other than 6, the edit comes back with
    // applied false, no cell text and no error.
    if (!m || pointer == 0 || table.value(row, QStringLiteral("FieldType")).toInt() != 6)
        return edit;
    const float value = alignmentValueOf(text);
    // A value the record does not take at this pointer changes nothing and leaves the edit
    // unapplied.
    if (!setAlignmentValue(*m, pointer, value))
        return edit;
    // applied is set before the write: the record holds the new value even when the database write
    // below fails, so the cell text and the error are both returned.
    edit.applied = true;
    const QString format = table.value(row, QStringLiteral("Format")).toString();
    edit.cellText = DisplayFormat::sprintf(format, {double(value)});
    try {
        // When databaseCurrent is false the write is never tried and the same message as a failed
        // write is given; a thrown error gives its own message instead.
        if (!databaseCurrent
            || !ShownNodeRows::writeAlignmentImage(m_ctx.module, data.node, m->header, m->valueBytes()))
            edit.error = QCoreApplication::translate("DataPanel", "The measurement %1 could not be changed")
                             .arg(data.descriptorText());
    } catch (const OrvantaError &e) {
        edit.error = e.message();
    }
    return edit;
}

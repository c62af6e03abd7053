#pragma once

#include "db/tree/TNodeData.h"

#include <QString>

class MeasurementTable;
struct TreeContext;

// What showing a node writes into its database: the level-settings row of a point, the
// alarm state a spectrum gets from its point's masks, and the alignment values typed into
// the value table. The data panel calls it and shows the errors it reports.
class ShownNodeWriter
{
public:
    explicit ShownNodeWriter(TreeContext &context) : m_ctx(context) {}

    // A shown point gets its level-settings row when it has none. A failure is logged:
    // the point shows all the same.
    void pointShown(int pointId);

    // Whether showing the node evaluates the mask alarm: a decoded FFT or 1/3-octave
    // measurement that is not a template.
    static bool evaluatesMaskAlarm(const TNodeData &data);
    // The alarm state of such a calculated measurement from its point's masks and machine
    // class (AlarmStates::spectrumState; 0: a mask is linked but none applies and no class
    // judges it); a state above 0 goes into the row (and data.alarmState) unless the database
    // is read-only. Throws OrvantaError when the masks or the row cannot be read or written.
    int evaluateMaskAlarm(TNodeData &data);
    // A shown bearing measurement's state as read from its levels goes into its row when the
    // row holds another, unless the database is read-only; the observer is told. Returns
    // whether the row changed. Throws OrvantaError when the row cannot be written.
    bool storeBearingState(const TNodeData &data);

    struct AlignmentEdit {
        bool applied = false; // the record holds the new value
        QString cellText;     // the value as the table shows it (AlStrValue)
        QString error;        // why the row could not be written, for the user
    };
    // Text typed into row of an alignment measurement's value table. Rows without a stored
    // value (FieldPointer 0, FieldType other than 6) take nothing. The value goes into the
    // record and the record's image is written back into its row; `databaseCurrent` false
    // (the database shown has been closed or changed) writes nothing and reports it.
    AlignmentEdit editAlignmentValue(TNodeData &data, const MeasurementTable &table, int row, const QString &text,
                                     bool databaseCurrent);
    // A text that is not a number stores 0; the C and the user's decimal separator both count.
    static float alignmentValueOf(const QString &text);

private:
    TreeContext &m_ctx;
};

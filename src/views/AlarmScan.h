#pragma once

#include "db/tree/NodeRef.h"
#include "meas/MeasurementCodes.h"
#include "meas/VibrationSeverity.h"

#include <QDateTime>
#include <QString>
#include <QVector>

struct TreeContext;

// The spectra in alarm: every FFT and 1/3-octave spectrum of a database (templates
// aside), decoded, calculated and held against its point's spectrum masks
// (MaskAlarm::Worst) and, where its point has a machine class (MachineClassStore), against
// the severity zones; listed when either puts it in state 2 or 3, in measurement ID order. What `orvanta-cli alarms` lists and what
// an alarm overview of the window shows.
class AlarmScan
{
public:
    struct Options {
        int onlyState = 0;           // 2 or 3: only spectra whose worse state is that; 0: 2 and 3
        bool noiseReduction = false; // the raw rows, as the data panel calculates them
        // The subtrees looked at (measurements in the recycle bin aside); empty: the whole
        // database.
        QVector<NodeRef> nodes;
        // Only the latest spectrum of each kind of a point (AlarmStates::kindOf), the one
        // its point's state follows.
        bool latestOnly = false;
        // The severity zones of the machine classes (settings "SeverityLimits").
        VibrationSeverity::LimitTable limits = VibrationSeverity::defaultLimitTable();
    };

    struct Alarm {
        NodeRef measurement;
        int point = 0;
        QDateTime date;
        int state = 0;                               // 2 or 3 (MaskAlarm::stateForExcess)
        Quantity parameter = Quantity::Acceleration; // the parameter of the largest excess
        double excess = 0;                           // percent above the mask
        QString path;                                // "Plant/Shop/Route/Point (Measurement)"
        // The overall severity of an FFT spectrum whose point has a machine class (its own
        // or inherited): the class, the velocity RMS over 10-1000 Hz, its zone and the
        // zone's state; class 0 and zone 0 without one.
        int machineClass = 0;
        double velocityRms = -1;
        char zone = 0;
        int severityState = 0;
        // The worse of the mask state and the severity state.
        int worstState() const { return qMax(state, severityState); }
    };

    struct Result {
        QVector<Alarm> alarms;
        int spectra = 0; // spectra looked at
    };

    static Result run(TreeContext &tree, const Options &options);
};

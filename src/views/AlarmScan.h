#pragma once

#include "db/tree/NodeRef.h"
#include "meas/MeasurementCodes.h"

#include <QDateTime>
#include <QString>
#include <QVector>

struct TreeContext;

// The spectra in mask alarm: every FFT and 1/3-octave spectrum of a database (templates
// aside), decoded, calculated and held against its point's spectrum masks
// (MaskAlarm::Worst), in measurement ID order. What `orvanta-cli alarms` lists and what
// an alarm overview of the window shows.
class AlarmScan
{
public:
    struct Options {
        int onlyState = 0;           // 2 or 3: only spectra in that state; 0: states 2 and 3
        bool noiseReduction = false; // the raw rows, as the data panel calculates them
        // The subtrees looked at (measurements in the recycle bin aside); empty: the whole
        // database.
        QVector<NodeRef> nodes;
        // Only the latest spectrum of each kind of a point (AlarmStates::kindOf), the one
        // its point's state follows.
        bool latestOnly = false;
    };

    struct Alarm {
        NodeRef measurement;
        int point = 0;
        QDateTime date;
        int state = 0;                               // 2 or 3 (MaskAlarm::stateForExcess)
        Quantity parameter = Quantity::Acceleration; // the parameter of the largest excess
        double excess = 0;                           // percent above the mask
        QString path;                                // "Plant/Shop/Route/Point (Measurement)"
    };

    struct Result {
        QVector<Alarm> alarms;
        int spectra = 0; // spectra looked at
    };

    static Result run(TreeContext &tree, const Options &options);
};

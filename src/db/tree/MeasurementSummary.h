#pragma once

#include "meas/TFirstClusterRec.h"

#include <QByteArray>
#include <QDateTime>

// What the quick reader returns for a measurement without reading its DATA: enough to
// list it in reports and to decide what to do with it.
struct MeasurementSummary {
    bool isTemplate = false;
    MeasurementType type = MeasurementType::Nothing;
    QDateTime creationDate;
    // Types above 2: the first 74 bytes of HEADER and its parsed fields.
    QByteArray header;
    TFirstClusterRec head;
};

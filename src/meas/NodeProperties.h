#pragma once

#include "meas/DecodedMeasurement.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// The read-only properties list ("Parameter", "Value") of the node shown in the data
// panel, also used by the reports.
struct NodePropertyRow {
    QString parameter; // at most 40 characters
    QString value;     // at most 130 characters
};

struct NodePropertiesInput {
    bool hasNode = false; // a descriptor with a tree node
    int level = 0;        // 0..4
    QString name;
    QDateTime creationDate;
    const DecodedMeasurement *measurement = nullptr; // level 4 (decoded, and calculated for values)
    // Names of the point's masks that match the measurement (Part of the masks page);
    // empty when there is none.
    QString envelopeMask[3]; // kind 1 for A, V, S
    QString linearMask;      // kind 2
    // The overall severity of an FFT spectrum whose point has a machine class: "C (class
    // II, 3.29 mm/s)"; empty without a class.
    QString severity;
};

QVector<NodePropertyRow> nodeProperties(const NodePropertiesInput &input);

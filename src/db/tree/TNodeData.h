#pragma once

#include "db/tree/AttributeList.h"
#include "db/tree/NodeRef.h"
#include "meas/DecodedMeasurement.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

// The descriptor of one tree node that the windows, reports and exports pass around,
// filled from the node's row and the rows attached to it (NodeDataReader). It names its
// node by (level, ID) and never points into a tree.
struct TNodeData {
    NodeRef node;

    QString Name;
    QString path;       // names of levels 0..3 down to the node (a measurement: its point), "/", <= 255
    QString parentPath; // the parent node's path
    QDateTime creationDate;

    // The node's Alarms row (PID = ID, PTYPE = level): the marker on the plant picture.
    bool hasAlarmMarker = false;
    int alarmX = 0;
    int alarmY = 0;
    QString alarmRemark;

    // Points and measurements: ALARM (0 none, 1 normal, 2 warning, 3 alarm).
    int alarmState = 0;

    // Measurements only.
    MeasurementType measurementType = MeasurementType::Nothing; // TYPE
    QString typeName;                                           // the type's name in the catalogue
    bool isTemplate = false;                                    // IS_TEMPLATE
    QByteArray header;       // the HEADER blob (74 bytes; type 10: the alignment image)
    QByteArray templateData; // templates: the first 65 bytes of DATA
    // The decoded record (HEADER and DATA), when the reader was asked to decode.
    std::shared_ptr<DecodedMeasurement> measurement;
    // Decoded spectra: the names of the point's masks the spectrum uses (the spectrum masks
    // of A, V and S, the linear mask); empty where none applies.
    QString envelopeMask[3];
    QString linearMask;

    // The attributes shown for the node and the node they belong to (a measurement shows
    // its nearest ancestor's; invalid when none has any).
    AttributeList attributes;
    NodeRef attributesOwner;

    int level() const { return node.level; }
    int id() const { return node.id; }
    // "<point path> (<name>)" for a measurement, the path for any other node.
    QString descriptorText() const
    {
        return node.level == NodeLevel::Measurement ? path + QStringLiteral(" (") + Name + QLatin1Char(')') : path;
    }
};

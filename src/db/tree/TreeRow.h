#pragma once

#include "db/tree/NodeRef.h"
#include "meas/MeasurementCodes.h"

#include <QString>

// What a tree shows of one row of a level table: enough to draw the node (text, level
// image, deleted look, state image, bold template look) without reading the row again.
struct TreeRow {
    int level = NodeLevel::None;
    int id = 0;
    int pid = 0; // parent's ID (0 for plants)
    QString name;
    MeasurementType type = MeasurementType::Nothing; // measurements: TYPE
    bool isTemplate = false;                         // measurements: IS_TEMPLATE
    int alarm = 0;         // points and measurements: ALARM (0 none, 1 normal, 2 warning, 3 alarm)
    bool deleted = false;  // marked deleted (in the recycle bin)
    bool hasMasks = false; // points: at least one MaskLinks row (state image 8)

    NodeRef ref() const { return {level, id}; }
    NodeRef parentRef() const { return level > 0 ? NodeRef(level - 1, pid) : NodeRef(); }
    // The state image of the tree: 0 for levels 0..2, 8 for a point with masks, else ALARM.
    int stateImage() const { return level < 3 ? 0 : (level == 3 && hasMasks ? 8 : alarm); }
};
// Lists of rows (a large database's tree has tens of thousands) grow by moving memory.
Q_DECLARE_TYPEINFO(TreeRow, Q_RELOCATABLE_TYPE);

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
    // Points and measurements: ALARM (0 none, 1 normal, 2 warning, 3 alarm); plants,
    // workshops and routes: the worst of their children, as the loader finds it.
    int alarm = 0;
    bool deleted = false;  // marked deleted (in the recycle bin)
    bool hasMasks = false; // points: at least one MaskLinks row (state image 8)

    NodeRef ref() const { return {level, id}; }
    NodeRef parentRef() const { return level > 0 ? NodeRef(level - 1, pid) : NodeRef(); }
    // The state image of the tree: a warning or an alarm (2, 3) shows on every level; else
    // 8 for a point with masks, else the state.
    int stateImage() const { return stateImageOf(level, alarm, hasMasks); }
    static int stateImageOf(int level, int alarm, bool hasMasks)
    {
        return alarm >= 2 ? alarm : (level == 3 && hasMasks ? 8 : alarm);
    }
};
// Lists of rows (a large database's tree has tens of thousands) grow by moving memory.
Q_DECLARE_TYPEINFO(TreeRow, Q_RELOCATABLE_TYPE);

#pragma once

#include "views/TrendStack.h"

#include <QVector>

struct TreeContext;

// The readings of a point's node resource: every bearing-state measurement (no templates,
// table order) as its dBm level against the machine's mileage on the measurement's day
// (`ElVozWorkOut` of the point's workshop), and the point's dBm limit.
struct NodeResourceData {
    QVector<NodeResourceReading> readings;
    double limit = 140;
};
NodeResourceData readNodeResource(TreeContext &ctx, int pointId);

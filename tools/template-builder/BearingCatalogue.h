#pragma once

#include "ReferenceData.h"

#include <QString>
#include <QVector>

class DbTable;

// The starter bearing catalogue of the template databases: linear masks made from the
// geometry of widely used rolling bearings, so that a new database can link a bearing to a
// point at once. Only bearings whose internal geometry (number and diameter of the rolling
// elements, pitch diameter) is published with a source we can name are listed.
namespace BearingCatalogue {

struct Bearing {
    const char *name;
    int z;          // rolling elements
    double d;       // rolling-element diameter, mm
    double pitch;   // pitch diameter, mm
    double bore;    // inner (shaft) diameter, mm
    double outside; // outer diameter, mm
    const char *source;
};

const QVector<Bearing> &bearings();

// Appends one `Masks` row of Type 2 per bearing (ten lines from the geometry, named in
// the language) to the open table.
void addTo(DbTable &masks, ReferenceData::Language language);

} // namespace BearingCatalogue

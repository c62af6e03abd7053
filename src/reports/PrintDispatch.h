#pragma once

#include "db/tree/TNodeData.h"
#include "reports/ReportKind.h"

#include <QVector>

// The data panel's print command: which measurement types a selection offers and which
// reports the chosen ones start, in what order.
namespace PrintDispatch {

// The distinct types of the non-deleted, non-template measurements, tachometer (1) and
// thermometer (11) left out, in the order they first appear.
QVector<MeasurementType> candidateTypes(const QVector<TNodeData> &entries);
// The reports of the chosen types in ascending type order; types without a report
// (0, 5, 6, and those whose report this program does not make) start nothing.
QVector<ReportKind> reportsFor(const QVector<MeasurementType> &chosenTypes);

} // namespace PrintDispatch

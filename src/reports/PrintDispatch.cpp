/*
 * Works out the print command's choices. candidateTypes gathers the measurement types of the
 * selected nodes. reportsFor maps the types the user chose onto report kinds through
 * ReportKinds::ofType, in ascending enum order, with no kind listed twice.
 */
#include "reports/PrintDispatch.h"

#include "meas/DecodedMeasurement.h"

#include <algorithm>

QVector<MeasurementType> PrintDispatch::candidateTypes(const QVector<TNodeData> &entries)
{
    QVector<MeasurementType> types;
    for (const TNodeData &d : entries) {
        const MeasurementType t = d.measurementType;
        if (d.level() != NodeLevel::Measurement || d.isTemplate || t == MeasurementType::Tacho
            || t == MeasurementType::Termo)
            continue;
        // This keeps the first-appearance order.
        if (!types.contains(t))
            types.append(t);
    }
    return types;
}

QVector<ReportKind> PrintDispatch::reportsFor(const QVector<MeasurementType> &chosenTypes)
{
    QVector<MeasurementType> sorted = chosenTypes;
    std::sort(sorted.begin(), sorted.end());
    QVector<ReportKind> kinds;
    for (MeasurementType t : sorted) {
        ReportKind k;
        // Several types that map to the same kind start it only once.
        if (ReportKinds::ofType(t, &k) && !kinds.contains(k))
            kinds.append(k);
    }
    return kinds;
}

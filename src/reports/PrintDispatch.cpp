#include "reports/PrintDispatch.h"

#include "meas/DecodedMeasurement.h"

#include <algorithm>

QVector<int> PrintDispatch::candidateTypes(const QVector<TNodeData> &entries)
{
    QVector<int> types;
    for (const TNodeData &d : entries) {
        const int t = d.measurementType;
        if (d.level() != NodeLevel::Measurement || d.isTemplate || t == MeasType::Tacho || t == MeasType::Termo)
            continue;
        if (!types.contains(t))
            types.append(t);
    }
    return types;
}

QVector<ReportKind> PrintDispatch::reportsFor(const QVector<int> &chosenTypes)
{
    QVector<int> sorted = chosenTypes;
    std::sort(sorted.begin(), sorted.end());
    QVector<ReportKind> kinds;
    for (int t : sorted) {
        ReportKind k;
        if (ReportKinds::ofType(t, &k) && !kinds.contains(k))
            kinds.append(k);
    }
    return kinds;
}

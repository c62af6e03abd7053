#include "views/TrendSource.h"

#include "base/ProgressReporter.h"
#include "base/UserPrompt.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/TNodeData.h"
#include "db/tree/TreeContext.h"
#include "meas/DecodedMeasurement.h"
#include "views/MeasurementPresentation.h"

#include <QCoreApplication>

#include <algorithm>

namespace TrendSource {

QVector<Candidate> candidates(TreeContext &ctx, const QVector<NodeRef> &nodes)
{
    QVector<Candidate> out;
    NodeDataReader reader(ctx);
    for (const NodeRef &ref : nodes) {
        if (ref.level != NodeLevel::Measurement || ref.id <= 0)
            continue;
        TNodeData data;
        if (!reader.read(ref, &data, false) || data.isTemplate || data.measurementType != MeasurementType::Fft)
            continue;
        out.append({ref, data.creationDate});
    }
    return out;
}

void sortByDate(QVector<Candidate> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const Candidate &a, const Candidate &b) { return a.date < b.date; });
}

bool askOrder(QVector<Candidate> &list, UserPrompt &prompt)
{
    QVector<QDateTime> dates;
    for (const Candidate &c : list)
        dates << c.date;
    if (!trendNeedsSorting(dates))
        return true;
    const UserPrompt::Button answer =
        prompt.ask(UserPrompt::Kind::Confirmation,
                   QCoreApplication::translate("TrendSource", "The chosen nodes aren`t sorted by date and time!\n"
                                                              "Do you want to sort it for trend?"),
                   UserPrompt::Yes | UserPrompt::No | UserPrompt::Cancel);
    if (answer == UserPrompt::Yes)
        sortByDate(list);
    return answer == UserPrompt::Yes || answer == UserPrompt::No;
}

Loaded load(TreeContext &ctx, const QVector<Candidate> &list, ProgressReporter &progress, bool noiseReduction)
{
    Loaded out;
    const QString before = QCoreApplication::translate("TrendSource", "Forming data [");
    const QString after = QCoreApplication::translate("TrendSource", "]...");
    progress.setMaximum(int(list.size()));
    NodeDataReader reader(ctx);
    MeasurementPresentation::Options calc;
    calc.noiseReduction = noiseReduction;
    for (const Candidate &c : list) {
        if (progress.isCancelled()) {
            out = Loaded();
            out.stopped = true;
            return out;
        }
        progress.setText(before + QStringLiteral("%1/%2").arg(progress.position() + 1).arg(list.size()) + after);
        TNodeData data;
        if (reader.read(c.ref, &data, true) && data.measurement) {
            MeasurementPresentation::calculate(*data.measurement, calc);
            out.members << data.measurement;
            out.descriptors << data.descriptorText();
        }
        progress.step();
    }
    return out;
}

} // namespace TrendSource

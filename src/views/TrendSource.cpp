/*
 * Drives the reading of a trend. candidates() filters the chosen tree nodes down to FFT spectra
 * and labels each with a point-and-kind group. chooseGroup() and askOrder() let the user narrow
 * and reorder that list in place, and load() reads and calculates every candidate it is given.
 * Questions go through UserPrompt and progress through ProgressReporter.
 */
#include "views/TrendSource.h"

#include "base/ProgressReporter.h"
#include "base/UserPrompt.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/TNodeData.h"
#include "db/tree/TreeContext.h"
#include "meas/DecodedMeasurement.h"
#include "meas/MeasurementDecoder.h"
#include "meas/TFirstClusterRec.h"
#include "views/MeasurementPresentation.h"

#include <QCoreApplication>

#include <algorithm>

namespace TrendSource {

QVector<Candidate> candidates(TreeContext &ctx, const QVector<NodeRef> &nodes)
{
    QVector<Candidate> out;
    NodeDataReader reader(ctx);
    for (const NodeRef &ref : nodes) {
        // Nodes other than measurements, and ids of 0 or below, are skipped without reading.
        if (ref.level != NodeLevel::Measurement || ref.id <= 0)
            continue;
        TNodeData data;
        if (!reader.read(ref, &data, false) || data.isTemplate || data.measurementType != MeasurementType::Fft)
            continue;
        // The kind comes from the header alone.
        DecodedMeasurement m;
        m.type = data.measurementType;
        // Only the fixed header part is parsed; the quantities derived from it give the letter and
        // integrator name of the label.
        m.header = data.header.left(TFirstClusterRec::Size);
        m.head = TFirstClusterRec::fromBytes(m.header);
        MeasurementDecoder::deriveQuantities(m);
        const QString kind = QStringLiteral("FFT %1 (%2)").arg(Quantities::letterText(m.quantity), m.integrator.name());
        // Two candidates share a group only when path and kind text match exactly.
        out.append({ref, data.creationDate, data.path + QStringLiteral(": ") + kind});
    }
    return out;
}

bool chooseGroup(QVector<Candidate> &list, UserPrompt &prompt)
{
    QStringList groups;
    QVector<int> counts;
    for (const Candidate &c : list) {
        const qsizetype at = groups.indexOf(c.group);
        if (at < 0) {
            groups << c.group;
            counts << 1;
        } else {
            ++counts[at];
        }
    }
    // Zero or one group needs no question; the list is kept as it is.
    if (groups.size() < 2)
        return true;
    QStringList choices;
    for (qsizetype i = 0; i < groups.size(); ++i)
        choices << QCoreApplication::translate("TrendSource", "%1 - %2 spectra").arg(groups[i]).arg(counts[i]);
    const int chosen = prompt.choose(
        QCoreApplication::translate("TrendSource", "The chosen nodes hold spectra of several points or kinds. "
                                                   "Which of them make the trend?"),
        choices, 0);
    // Any answer outside the choices, such as a negative one, counts as cancel and leaves the list
    // untouched.
    if (chosen < 0 || chosen >= groups.size())
        return false;
    const QString kept = groups[chosen];
    list.removeIf([&kept](const Candidate &c) { return c.group != kept; });
    return true;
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
    // Cancel, or any answer other than Yes and No, returns false.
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
            // Cancelling drops everything loaded so far, so members and descriptors come back
            // empty.
            out = Loaded();
            out.stopped = true;
            return out;
        }
        // position()+1 shows the spectrum being read, e.g. 3/10 after two steps.
        progress.setText(before + QStringLiteral("%1/%2").arg(progress.position() + 1).arg(list.size()) + after);
        TNodeData data;
        // A candidate that fails to read or has no measurement is skipped but still counts a step,
        // so members and descriptors stay paired but can be fewer than the list.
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

/*
 * Lays out one table over every loaded FFT and 1/3-octave measurement in selection order. Each
 * line holds the path, the RMS in the column of the measurement's own quantity and the Width taken
 * from the summary's Diff field. Cancelling returns false before the table is added.
 */
#include "reports/OverallLevelReport.h"

#include "base/ProgressReporter.h"
#include "meas/DecodedMeasurement.h"
#include "meas/ValueTables.h"
#include "reports/ReportKind.h"

QString OverallLevelReport::documentName() const { return ReportKinds::title(ReportKind::OverallLevel); }

bool OverallLevelReport::generate(Paginator &p, ProgressReporter &progress)
{
    p.setPageHeader(documentName());
    p.addTitle(documentName());
    ReportTable t;
    t.columns = {{reportText(QT_TRANSLATE_NOOP("Reports", "Path")), 4, false},
                 {reportText(QT_TRANSLATE_NOOP("Reports", "RMS(A)")), 1, true},
                 {reportText(QT_TRANSLATE_NOOP("Reports", "RMS(V)")), 1, true},
                 {reportText(QT_TRANSLATE_NOOP("Reports", "RMS(S)")), 1, true},
                 {reportText(QT_TRANSLATE_NOOP("Reports", "Width")), 1, true}};
    const QVector<int> accepted = m_selection.indexesOfTypes({MeasurementType::ThirdOctave, MeasurementType::Fft});
    progress.setMaximum(int(accepted.size()));
    for (int i : accepted) {
        if (progress.isCancelled())
            return false;
        TNodeData d = m_selection.entries[i];
        if (m_selection.load && m_selection.load(d) && d.measurement) {
            const DecodedMeasurement &m = *d.measurement;
            // The five cells match the five columns; the RMS goes to column 1 plus the quantity
            // index, and an invalid quantity leaves all three RMS cells empty.
            QStringList cells {d.descriptorText(), QString(), QString(), QString(), QString()};
            if (Quantities::isValid(m.quantity)) {
                const int q = Quantities::index(m.quantity);
                cells[1 + q] = QString::number(m.rms[q], 'f', 3);
            }
            // Peak to peak means something for bands and for displacement spectra only.
            if (m.type == MeasurementType::ThirdOctave || m.integrator == Integrator::Second) {
                MeasurementTable summary = MeasurementTable::summaryData();
                fillSummaryTable(summary, m, false);
                // Width stays empty when the summary has no rows.
                cells[4] = summary.rowCount() > 0 ? summary.displayText(0, QStringLiteral("Diff")) : QString();
            }
            t.addRow(cells);
        }
        progress.step();
    }
    p.addTable(t);
    return true;
}

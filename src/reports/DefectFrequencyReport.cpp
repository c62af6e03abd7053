/*
 * Evaluates FFT spectra against the defect kinds and prints one table per spectrum. build takes
 * the selection's FFT entries, loads each one and passes it, with the graph source of its point,
 * to spectrumOf. spectrumOf fills the RMS values and the peak-to-peak value, then runs evaluate on
 * a DefectCalculator made of the present kinds. generate later prints the resulting list of
 * Spectrum values. The kinds from kindsOf must be the ones the calculator was built from, because
 * evaluate numbers the present kinds to match the calculator's indexes.
 */
#include "reports/DefectFrequencyReport.h"

#include "base/ProgressReporter.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "meas/DecodedMeasurement.h"
#include "meas/ValueTables.h"
#include "reports/ReportKind.h"
#include "reports/ReportSelection.h"
#include "views/DefectCalculator.h"
#include "views/DefectLevels.h"
#include "views/GraphMath.h"
#include "views/GraphSource.h"

#include <cmath>

QVector<DefectFrequencyReport::Kind> DefectFrequencyReport::kindsOf(const QVector<LevelType> &defectTypes)
{
    // Kind n matches the first type whose ltype is -n. A kind with no match takes only dbm and
    // dbmText from the nearest lower present kind. For example, with rows for kinds 1 and 4, kinds
    // 2 and 3 copy kind 1's thresholds and kinds 5 to 11 copy kind 4's. Kinds below the first
    // present one get the values of a default LevelType.
    QVector<Kind> kinds(KindCount);
    LevelType carried;
    for (int n = 1; n <= KindCount; ++n) {
        Kind &k = kinds[n - 1];
        for (const LevelType &t : defectTypes)
            if (t.ltype == -n) {
                k.present = true;
                k.type = t;
                break;
            }
        if (k.present) {
            carried = k.type;
            continue;
        }
        for (int i = 0; i < 3; ++i)
            k.type.dbm[i] = carried.dbm[i];
        for (int i = 0; i < 4; ++i)
            k.type.dbmText[i] = carried.dbmText[i];
    }
    return kinds;
}

QVector<LevelType> DefectFrequencyReport::presentTypes(const QVector<Kind> &kinds)
{
    QVector<LevelType> types;
    for (const Kind &k : kinds)
        if (k.present)
            types << k.type;
    return types;
}

void DefectFrequencyReport::evaluate(Spectrum &s, DefectCalculator &calc, const QVector<Kind> &kinds, double rpm,
                                     int criterion, bool shortForm)
{
    const DecodedMeasurement *m = calc.measurement();
    // A spectrum with 4 lines or fewer gets no rows at all.
    if (!m || s.linesCount <= 4)
        return;
    // The end of the harmonic range is the measurement's maximum frequency when it is positive,
    // and otherwise the calculator's end frequency.
    const double end = m->maxFrequency > 0 ? m->maxFrequency : calc.endFrequency();
    // Every kind is read at the one speed within +-3 % that explains the spectrum best, as
    // diagnose reads it.
    calc.setRotationFrequency(rpm / 60);
    // A speed of 0 or less skips the refinement and gives a rotation frequency of 0. The refined
    // speed is set again for each kind before that kind's frequencies are read.
    const double r = rpm > 0 ? DefectLevels::refinedRpm(calc, rpm, 3) / 60 : 0;
    // i counts only the present kinds, which matches the calculator made of presentTypes. With
    // kinds 1 and 4 present, kind 4 has index 1.
    int i = -1;
    for (const Kind &kind : kinds) {
        if (!kind.present)
            continue;
        ++i;
        const LevelType &type = kind.type;
        const qsizetype kindRow = s.lines.size();
        // This is the kind's own row, a placeholder. Its index is kept because the level and
        // advice are filled in only after all its harmonics have been appended.
        s.lines.append({type.name, 0, 0, -1, QString(), true});
        calc.setRotationFrequency(r);
        const QVector<double> frequencies = calc.frequencies(i);
        double sum = 0;
        for (int j = 0; j < frequencies.size() && j < type.lines.size(); ++j) {
            const double hz = frequencies[j];
            // The harmonic count is floor(end / hz), capped by the line's own harmonics when that
            // is non-zero and smaller. For example, end 1000 Hz and hz 30 give 33, and a cap of 5
            // gives 5. A frequency of 0 or below, or a non-finite ratio, gives no harmonics.
            int count = hz > 0 && std::isfinite(end / hz) ? int(std::floor(end / hz)) : 0;
            if (type.lines[j].harmonics != 0 && type.lines[j].harmonics < count)
                count = type.lines[j].harmonics;
            for (int h = 1; h <= count; ++h) {
                const double level = calc.criterionLevel(h * hz, criterion);
                // Every harmonic adds to the sum, even in the short form or at level zero. The
                // kind's level is the root of the sum of squares, so harmonic levels 3 and 4 give
                // 5.
                sum += level * level;
                // The short form keeps only the kind rows. Zero-level harmonics above the first
                // are left out, but the fundamental is listed even at zero.
                if (shortForm || (level == 0 && h > 1))
                    continue;
                const DefectLevels::ReportBand band = DefectLevels::reportBand(type, level);
                // The name is indented by seven spaces, with "h*" in front for harmonics above the
                // first; for h = 3 it reads "3*" followed by the line's name and " =".
                const QString name = QString(7, QLatin1Char(' '))
                                     + (h == 1 ? QString() : QString::number(h) + QLatin1Char('*')) + type.lines[j].name
                                     + QStringLiteral(" =");
                const DefectLevels::Verdict verdict = DefectLevels::verdict(calc, i, band.band);
                // The percent is -1 when the verdict is not judged, PastLast when the band lies
                // past the last threshold, and otherwise the band's percent.
                const int percent = !verdict.judged ? -1 : band.pastLast ? Line::PastLast : band.percent;
                s.lines.append({name, h * hz, level, percent, verdict.text, false});
            }
        }
        Line &own = s.lines[kindRow];
        own.level = std::sqrt(sum);
        // The kind row's advice is judged from its combined level in the same way each harmonic is
        // judged.
        own.advice = DefectLevels::verdict(calc, i, DefectLevels::reportBand(type, own.level).band).text;
    }
}

bool DefectFrequencyReport::spectrumOf(const TNodeData &d, const DecodedMeasurement &m, GraphSource &source,
                                       const QVector<Kind> &kinds, bool shortForm, int criterion, Spectrum *out)
{
    Spectrum &s = *out;
    s.measurementId = d.id();
    s.name = d.Name;
    s.path = d.path;
    for (int q = 0; q < 3; ++q)
        s.rms[q] = m.rms[q];
    // The peak-to-peak text is filled only for second-integrator measurements, from the "Diff"
    // cell of the first row of the summary table. Otherwise it stays empty.
    if (m.integrator == Integrator::Second) {
        MeasurementTable summary = MeasurementTable::summaryData();
        fillSummaryTable(summary, m, false);
        s.peakToPeak = summary.rowCount() > 0 ? summary.displayText(0, QStringLiteral("Diff")) : QString();
    }
    const std::optional<LinearMask> linear = source.linearMask();
    s.linesCount = linear ? int(linear->lines.size()) : 0;
    // Without linear-mask lines this returns false before any calculator is built. The name, path
    // and RMS values are already filled in, but build drops such a spectrum.
    if (s.linesCount == 0)
        return false;
    DefectCalculator calc(presentTypes(kinds));
    // The measurement, the spectrum mask for its quantity and the linear mask all have to be set
    // before evaluate, which reads the frequencies and levels from them.
    calc.setMeasurement(&m, Quantities::index(m.quantity));
    calc.setSpectrumMask(source.spectrumMask(Quantities::index(m.quantity)));
    calc.setLinearMask(linear);
    evaluate(s, calc, kinds, source.rpm(), criterion, shortForm);
    // This is read after evaluation, so it reflects the masks the calculator actually used.
    s.middleLine = calc.usesMiddleLine();
    return true;
}

QVector<DefectFrequencyReport::Spectrum> DefectFrequencyReport::build(TreeContext &tree,
                                                                      const ReportSelection &selection, bool shortForm,
                                                                      int criterion, ProgressReporter &progress)
{
    // The kinds are read once and shared by all spectra, so every spectrum uses the same kind
    // numbering.
    const QVector<Kind> kinds = kindsOf(LevelTypeStore(tree.module).defectTypes());
    QVector<Spectrum> out;
    TreeReader reader(tree.module);
    const QVector<int> accepted = selection.indexesOfTypes({MeasurementType::Fft});
    // The maximum counts every accepted FFT entry. Entries that are skipped still take a step, so
    // the progress always reaches its end unless cancelled.
    progress.setMaximum(int(accepted.size()));
    for (int index : accepted) {
        if (progress.isCancelled())
            break;
        progress.step();
        TNodeData d = selection.entries[index];
        // d is a copy, so loading fills it without changing the selection. Entries with no loader,
        // a failed load or no decoded measurement are skipped without notice.
        if (!selection.load || !selection.load(d) || !d.measurement)
            continue;
        // The graph source is built for the measurement's parent node, the point that holds its
        // speed and masks.
        DatabaseGraphSource source(tree, reader.parentOf(d.node).id, *d.measurement);
        Spectrum s;
        if (spectrumOf(d, *d.measurement, source, kinds, shortForm, criterion, &s))
            out << s;
    }
    return out;
}

QString DefectFrequencyReport::documentName() const { return ReportKinds::title(ReportKind::DefectFrequencies); }

bool DefectFrequencyReport::generate(Paginator &p, ProgressReporter &progress)
{
    p.setPageHeader(documentName());
    p.addTitle(documentName());
    progress.setMaximum(int(m_spectra.size()));
    for (const Spectrum &s : m_spectra) {
        // A cancel returns false and stops the printing partway through.
        if (progress.isCancelled())
            return false;
        p.keepTogether(60);
        // The path and spectrum headings appear only for spectra that have linear-mask lines.
        if (s.linesCount > 0) {
            p.addHeading(reportText(QT_TRANSLATE_NOOP("Reports", "Path:")) + QLatin1Char(' ') + s.path);
            p.addText(reportText(QT_TRANSLATE_NOOP("Reports", "Spectrum:")) + QLatin1Char(' ') + s.name,
                      ReportFont::Bold);
        }
        p.addText(QStringLiteral("rms(A): %1    rms(V): %2    rms(S): %3    %4 %5    %6")
                      .arg(QString::number(s.rms[0], 'f', 3), QString::number(s.rms[1], 'f', 3),
                           QString::number(s.rms[2], 'f', 3), reportText(QT_TRANSLATE_NOOP("Reports", "Amplitude:")),
                           s.peakToPeak,
                           s.middleLine ? reportText(QT_TRANSLATE_NOOP("Reports", "Reference: the middle line"))
                                        : reportText(QT_TRANSLATE_NOOP("Reports", "Reference: the spectrum mask"))));
        ReportTable t;
        t.columns = {{reportText(QT_TRANSLATE_NOOP("Reports", "Defect")), 3.2, false},
                     {reportText(QT_TRANSLATE_NOOP("Reports", "Frequency")), 1, true},
                     {reportText(QT_TRANSLATE_NOOP("Reports", "Amplitude")), 1, true},
                     {reportText(QT_TRANSLATE_NOOP("Reports", "Threshold exceeding (%)   Advice")), 6, false}};
        for (const Line &l : s.lines) {
            // The percent cell is the number with "%" when one was judged, the DefectLevels
            // past-last text for PastLast, empty for a kind row and "-" for a harmonic that was
            // not judged.
            const QString percent = l.percent >= 0 ? QString::number(l.percent) + QStringLiteral("%   ")
                                    : l.percent == Line::PastLast
                                        ? DefectLevels::pastLastThreshold() + QStringLiteral("   ")
                                    : l.kind ? QString()
                                             : QStringLiteral("-   ");
            // Kind rows leave the frequency cell empty and pass true as the row flag, so the table
            // can set them apart from harmonic rows.
            t.addRow({l.name, l.kind ? QString() : QString::number(l.hz, 'f', 2), QString::number(l.level, 'f', 2),
                      percent + l.advice},
                     l.kind);
        }
        p.addTable(t);
        p.addSpace(4);
        progress.step();
    }
    return true;
}

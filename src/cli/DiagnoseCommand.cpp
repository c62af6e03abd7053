// orvanta-cli diagnose: the defect levels of one FFT spectrum for every defect type, with
// the thresholds reached and the recommendation, from the point's bearing (linear mask)
// and tachometer value - what the graph window reads, for scripts.
#include "base/OrvantaError.h"
#include "base/Settings.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "db/tree/LevelTypes.h"
#include "db/tree/TNodeData.h"
#include "db/tree/TreeReader.h"
#include "views/DefectCalculator.h"
#include "views/DefectLevels.h"
#include "views/GraphSource.h"
#include "views/MeasurementPresentation.h"
#include "views/MiddleLine.h"

namespace {

int runDiagnose(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    // The options are removed from the local copy of the arguments; expectPositional(args, 0, 0)
    // then rejects anything left over, such as a stray positional word.
    const QString which = CliArgs::takeOption(args, QStringLiteral("--id"));
    const TableText::Style style = CliArgs::takeTableStyle(args);
    const QString folder = CliArgs::takeDatabase(args);
    CliArgs::expectPositional(args, 0, 0);
    if (folder.isEmpty() || which.isEmpty())
        throw CliUsageError {QStringLiteral("--db and --id are needed")};

    CliSession session(folder);
    TNodeData data;
    const NodeRef ref = session.readMeasurement(which, &data);
    DecodedMeasurement &m = *data.measurement;
    // Only FFT spectra go on. Any other type fails with a DatabaseError that names the type and
    // the given --id.
    if (m.type != MeasurementType::Fft)
        throw DatabaseError(QStringLiteral("%1 is a %2 measurement; defect levels are read from FFT spectra")
                                .arg(which, data.typeName));

    // The coefficients are loaded, and the spectrum is calculated in place with the saved
    // noise-reduction setting, before the defect calculator sees m.
    CliSession::loadCoefficients();
    MeasurementPresentation::Options calc;
    calc.noiseReduction = settings().NoiseReduction;
    MeasurementPresentation::calculate(m, calc);

    // The graph source gets the measurement's parent node. That is where the bearing mask and the
    // tachometer value are read from.
    DatabaseGraphSource source(session.context, TreeReader(session.module).parentOf(ref).id, m);
    DefectCalculator defects(LevelTypeStore(session.module).defectTypes());
    // The quantity index is clamped to 0..2: an index of 5 becomes 2, and -1 becomes 0.
    defects.setMeasurement(&m, qBound(0, Quantities::index(m.quantity), 2));
    defects.loadPoint(source);
    // Formula faults are printed to stderr only; the run goes on and still prints every defect
    // type.
    for (const DefectCalculator::FormulaFault &f : defects.faults())
        ctx.err << cliPrintable(f.text) << '\n';
    const double rpm = source.rpm();
    // These three checks only warn. With rpm 0 the refined speed stays 0, so the rotation
    // frequency below is 0.
    if (rpm == 0)
        ctx.err << "The point's tachometer value is 0: set it (the graph window's rpm field) to read defect levels.\n";
    if (!source.linearMask())
        ctx.err << "The point has no linear (bearing) mask: link one to read defect levels.\n";
    if (!defects.hasValues())
        ctx.err << "The spectrum has no values: no defect type can be judged.\n";

    // The levels are read at the speed within +-3 % of the tachometer's that explains the
    // spectrum best; the stored tachometer value stays.
    const double refined = rpm > 0 && source.linearMask() ? DefectLevels::refinedRpm(defects, rpm, 3) : rpm;
    // Revolutions per minute become hertz: 1500 rpm gives 25 Hz.
    defects.setRotationFrequency(refined / 60);
    // The middle-line notice is given only when the spectrum has values.
    if (defects.hasValues() && !MiddleLine::applies(m) && defects.usesMiddleLine())
        ctx.err << "The point has no spectrum mask for this spectrum: its levels are read against the spectrum's "
                   "middle line.\n";
    // Three cases: if the middle line does not apply and the calculator does not use it, the
    // point's mask is the reference; if it applies, the reference is the envelope middle line;
    // otherwise the calculator fell back to the middle line for want of a mask.
    const QString reference =
        !MiddleLine::applies(m) && !defects.usesMiddleLine() ? QStringLiteral("the point's spectrum mask")
        : MiddleLine::applies(m)                             ? QStringLiteral("the middle line (envelope spectrum)")
                                 : QStringLiteral("the middle line (the point has no spectrum mask)");

    // Any style other than Text (csv or json) fills the grid. Only text output prints the
    // descriptor, speed and reference lines first.
    const bool table = style != TableText::Style::Text;
    TableText::Grid grid;
    grid.headers = QStringList {QStringLiteral("ltype"),
                                QStringLiteral("name"),
                                QStringLiteral("level"),
                                QStringLiteral("thresholds_reached"),
                                QStringLiteral("threshold_percent"),
                                QStringLiteral("recommendation")};
    grid.rightAligned = {true, false, true, true, true, false};
    if (!table) {
        ctx.out << cliPrintable(data.descriptorText()) << '\n';
        ctx.out << "Rotation speed " << QString::number(rpm, 'f', 2) << " rpm";
        // The refined speed is mentioned only when it differs from the stored one. The stored
        // value is always printed.
        if (refined != rpm)
            ctx.out << ", refined " << QString::number(refined, 'f', 2) << " rpm (+-3 %): levels at the refined speed";
        ctx.out << '\n';
        ctx.out << "Reference: " << reference << '\n';
    }
    for (int i = 0; i < defects.count(); ++i) {
        const LevelType &t = defects.type(i);
        const double level = defects.defectLevel(i);
        // range gives how many thresholds the level reaches, printed as "N of 3".
        const int reached = t.range(level);
        const DefectLevels::Verdict verdict = DefectLevels::verdict(defects, i, reached);
        const QString text = verdict.text.simplified();
        // Unjudged types keep their level, threshold and percent cells blank, so only the verdict
        // text is shown.
        if (!verdict.judged) {
            // A level that means nothing is not shown beside the thresholds.
            if (table)
                grid.rows.append({QString::number(t.ltype), t.name, QString(), QString(), QString(), text});
            else
                ctx.out << cliPrintable(t.name) << ": not judged\n    " << cliPrintable(text) << '\n';
            continue;
        }
        const double toNext = DefectLevels::thresholdPercent(t, level);
        // A negative result means the level is past the last threshold, and that text replaces the
        // number. Otherwise 42.04 prints as "42.0 % of the next".
        const QString percent = toNext < 0 ? DefectLevels::pastLastThreshold() : QString::number(toNext, 'f', 1);
        if (table)
            grid.rows.append({QString::number(t.ltype), t.name, QString::number(level, 'f', 2),
                              QString::number(reached), percent, text});
        else
            ctx.out << cliPrintable(t.name) << ": " << QString::number(level, 'f', 2) << ", " << reached << " of 3 "
                    << "thresholds (" << (toNext < 0 ? percent : percent + QStringLiteral(" % of the next"))
                    << ")\n    " << cliPrintable(text) << '\n';
    }
    // The table is rendered once, after every defect type has added its row.
    if (table)
        ctx.out << TableText::render(grid, style);
    return CliOk;
}

// The command is registered during static initialisation, under the name "diagnose".
const CliRegistration reg({QStringLiteral("diagnose"),
                           QStringLiteral("Print the defect levels of an FFT spectrum for every defect type"),
                           QStringLiteral("--db FOLDER --id N|PATH [--format text|csv|json]"), runDiagnose});

} // namespace

// orvanta-cli alarms: the spectra whose mask excess or severity zone puts them in alarm
// state 2 or 3, the list a route user reads first in the morning; --update stores the states of a database
// written before they were kept on arrival.
#include "cli/AlarmOptions.h"
#include "cli/CliProgress.h"
#include "cli/DrawingCommands.h"
#include "db/tree/AlarmStates.h"

namespace {

// Parses the options in a fixed order and opens the database session. It then either stores alarm
// states (--update) or prints the scan as text lines or as a CSV/JSON table.
int runAlarms(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    // PDF output is detected on the untouched arguments, and argsIn is forwarded whole, so the
    // drawing helper parses every option itself.
    if (args.contains(QLatin1String("--format"))
        && args.value(args.indexOf(QLatin1String("--format")) + 1) == QLatin1String("pdf"))
        return forwardToDrawingHelper(QStringLiteral("alarms"), argsIn, ctx);
    const bool update = CliArgs::takeFlag(args, QStringLiteral("--update"));
    QStringList ids;
    AlarmScan::Options options = takeAlarmOptions(args, &ids);
    // --out only has meaning for the PDF path handled above, so reaching here with it is a usage
    // error.
    if (!CliArgs::takeOption(args, QStringLiteral("--out")).isEmpty())
        throw CliUsageError {QStringLiteral("--out goes with --format pdf")};
    const TableText::Style style = CliArgs::takeTableStyle(args);
    const QString folder = CliArgs::requireDatabase(args);
    CliArgs::expectPositional(args, 0, 0);

    CliSession::loadCoefficients();
    CliSession session(folder);
    options.nodes = session.nodes(ids);
    // The update branch prints the counts of stored states and returns without scanning for
    // alarms.
    if (update) {
        CliProgress progress(ctx);
        session.context.progress = &progress;
        const AlarmStates::Result r = AlarmStates(session.context).updateAll();
        ctx.out << r.changed << " of " << r.evaluated << " measurements updated, " << r.pointsChanged
                << " points updated\n";
        return CliOk;
    }
    const AlarmScan::Result scan = AlarmScan::run(session.context, options);

    // state is the worse of the mask's and the severity zone's; a spectrum in alarm by its
    // zone alone has no parameter and excess.
    const bool table = style != TableText::Style::Text;
    TableText::Grid grid;
    grid.headers = QStringList {QStringLiteral("path"),
                                QStringLiteral("date"),
                                QStringLiteral("state"),
                                QStringLiteral("parameter"),
                                QStringLiteral("excess_percent"),
                                QStringLiteral("machine_class"),
                                QStringLiteral("velocity_rms_mm_s"),
                                QStringLiteral("severity_zone")};
    grid.rightAligned = {false, false, true, false, true, false, true, false};
    for (const AlarmScan::Alarm &a : scan.alarms) {
        const QString date = a.date.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        // A mask state below 2 means the spectrum is in alarm by its severity zone only, so
        // parameter and excess are left blank.
        const bool byMask = a.state >= 2;
        const QString parameter = byMask ? Quantities::letterText(a.parameter) : QString();
        const QString excess = byMask ? QString::number(a.excess, 'f', 1) : QString();
        const QString machineClass = VibrationSeverity::className(VibrationSeverity::MachineClass(a.machineClass));
        // A zone of 0 means the spectrum has no severity zone: the velocity and zone columns stay
        // empty, while the machine class is printed for every row.
        const QString rms = a.zone ? QString::number(a.velocityRms, 'f', 2) : QString();
        const QString zone = a.zone ? QString(QLatin1Char(a.zone)) : QString();
        if (table) {
            grid.rows.append(
                {a.path, date, QString::number(a.worstState()), parameter, excess, machineClass, rms, zone});
            continue;
        }
        // The text form prints worstState, the combined state, not the mask state alone.
        ctx.out << cliPrintable(a.path) << "  " << date << "  state " << a.worstState();
        if (byMask)
            ctx.out << "  " << parameter << "  +" << excess << " %";
        if (a.zone)
            ctx.out << "  zone " << zone << " (class " << machineClass << ", " << rms << " mm/s)";
        ctx.out << '\n';
    }
    // The summary goes to stderr so standard output carries only the list. Table formats print no
    // summary.
    if (table)
        ctx.out << TableText::render(grid, style);
    else
        ctx.err << scan.alarms.size() << " of " << scan.spectra << " spectra in alarm\n";
    return CliOk;
}

// Registered under the name alarms at static initialisation. The usage line shows the list form
// and the --update form as alternatives.
const CliRegistration reg(
    {QStringLiteral("alarms"),
     QStringLiteral(
         "List the spectra whose mask excess or severity zone puts them in alarm state 2 or 3, or store the states"),
     QStringLiteral("--db FOLDER [--id N|PATH]... [--state 2|3] [--latest] [--format text|csv|json|pdf] "
                    "[--out FILE.pdf] | --db FOLDER --update"),
     runAlarms});

} // namespace

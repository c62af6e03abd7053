// orvanta-cli alarms: the spectra whose mask excess puts them in alarm state 2 or 3, the
// list a route user reads first in the morning.
#include "base/Settings.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "views/AlarmScan.h"

namespace {

int runAlarms(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString stateText = CliArgs::takeOption(args, QStringLiteral("--state"));
    const TableText::Style style = CliArgs::takeTableStyle(args);
    const QString folder = CliArgs::requireDatabase(args);
    CliArgs::expectPositional(args, 0, 0);
    if (!stateText.isEmpty() && stateText != QLatin1String("2") && stateText != QLatin1String("3"))
        throw CliUsageError {QStringLiteral("--state must be 2 or 3")};

    CliSession::loadCoefficients();
    CliSession session(folder);
    AlarmScan::Options options;
    options.onlyState = stateText.toInt();
    options.noiseReduction = settings().NoiseReduction;
    const AlarmScan::Result scan = AlarmScan::run(session.context, options);

    const bool table = style != TableText::Style::Text;
    TableText::Grid grid;
    grid.headers = QStringList {QStringLiteral("path"), QStringLiteral("date"), QStringLiteral("state"),
                                QStringLiteral("parameter"), QStringLiteral("excess_percent")};
    grid.rightAligned = {false, false, true, false, true};
    for (const AlarmScan::Alarm &a : scan.alarms) {
        const QString date = a.date.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        const QString parameter = Quantities::letterText(a.parameter);
        const QString excess = QString::number(a.excess, 'f', 1);
        if (table)
            grid.rows.append({a.path, date, QString::number(a.state), parameter, excess});
        else
            ctx.out << cliPrintable(a.path) << "  " << date << "  state " << a.state << "  " << parameter << "  +"
                    << excess << " %\n";
    }
    if (table)
        ctx.out << TableText::render(grid, style);
    else
        ctx.err << scan.alarms.size() << " of " << scan.spectra << " spectra in alarm\n";
    return CliOk;
}

const CliRegistration reg({QStringLiteral("alarms"),
                           QStringLiteral("List the spectra whose mask excess puts them in alarm state 2 or 3"),
                           QStringLiteral("--db FOLDER [--state 2|3] [--format text|csv|json]"), runAlarms});

} // namespace

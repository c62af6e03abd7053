// orvanta-cli trend: the time series of a stack of FFT spectra (the band level or the value
// at one frequency), its least-squares line and the date on which it reaches a limit.
#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "meas/DecodedMeasurement.h"
#include "views/GraphMath.h"
#include "views/TrendSource.h"
#include "views/TrendStack.h"

#include <cmath>

namespace {

// Takes the option out of args and returns def when its text is empty; text that does not parse,
// or parses to infinity or NaN, stops the run with a usage error naming the option, e.g. "--upper
// abc".
double numberOption(QStringList &args, const QString &name, double def)
{
    const QString text = CliArgs::takeOption(args, name);
    if (text.isEmpty())
        return def;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw CliUsageError {QStringLiteral("%1 must be a number, not \"%2\"").arg(name, text)};
    return v;
}

int runTrend(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString folder = CliArgs::takeDatabase(args);
    const QStringList ids = CliArgs::takeAll(args, QStringLiteral("--id"));
    const QString param = CliArgs::takeOption(args, QStringLiteral("--param"));
    const QString band = CliArgs::takeOption(args, QStringLiteral("--band"));
    // Presence is read before the value, because the default 0 could also be a value given on
    // purpose: "--at 0" must still pick the value at the first line.
    const bool hasAt = args.contains(QStringLiteral("--at"));
    const double at = numberOption(args, QStringLiteral("--at"), 0);
    const double lower = numberOption(args, QStringLiteral("--lower"), 0);
    // Without --lower and --upper the limits are 0 and 10.
    const double upper = numberOption(args, QStringLiteral("--upper"), 10);
    const TableText::Style style = CliArgs::takeTableStyle(args);
    CliArgs::expectPositional(args, 0, 0);
    if (folder.isEmpty() || ids.isEmpty())
        throw CliUsageError {QStringLiteral("--db and at least one --id are needed")};
    if (!band.isEmpty() && hasAt)
        throw CliUsageError {QStringLiteral("--band and --at exclude each other")};
    // -1 stands for "not given"; once the stack is built it falls back to the quantity of the
    // first member.
    int parameter = -1;
    if (!param.isEmpty()) {
        const std::optional<Quantity> q = Quantities::fromLetter(param);
        if (!q)
            throw CliUsageError {QStringLiteral("--param must be A, V or S")};
        parameter = Quantities::index(*q);
    }
    // Without --band both ends take TrendStack's unbounded limits, so the band level covers every
    // line.
    qint64 fmin = -TrendStack::Unbounded - 1, fmax = TrendStack::Unbounded;
    if (!band.isEmpty()) {
        // Both ok flags stay false unless there are exactly two parts and each parses as a whole
        // number: "10:200" passes; "10", "10:20:30", "10.5:20" and "200:10" are refused.
        const QStringList parts = band.split(QLatin1Char(':'));
        bool ok1 = false, ok2 = false;
        if (parts.size() == 2) {
            fmin = parts[0].toLongLong(&ok1);
            fmax = parts[1].toLongLong(&ok2);
        }
        if (!ok1 || !ok2 || fmin > fmax)
            throw CliUsageError {QStringLiteral("--band must be F1:F2 in whole Hz with F1 <= F2, for example 10:200")};
    }

    CliSession session(folder);
    CliSession::loadCoefficients();
    const QVector<TrendSource::Candidate> list = TrendSource::candidates(session.context, session.nodes(ids));
    // candidates drops nodes that are not FFT spectra with values, so a shorter list is reported
    // as a count, not as an error.
    if (list.size() != ids.size())
        ctx.err << QStringLiteral("%1 of the %2 nodes named are not FFT spectra with values and are left out\n")
                       .arg(ids.size() - list.size())
                       .arg(ids.size());
    NullProgress progress;
    const TrendSource::Loaded loaded = TrendSource::load(session.context, list, progress, settings().NoiseReduction);
    const TrendStack stack(loaded.members);
    // Members without lines or a maximum frequency are left out of the stack and named here; if
    // none remain, the run fails just below.
    for (const QString &name : stack.skipped())
        ctx.err << QStringLiteral("%1 has no lines or no maximum frequency and is left out\n").arg(cliPrintable(name));
    if (stack.count() < 1)
        throw DatabaseError(QStringLiteral("No FFT spectrum with lines to make a trend of"));
    if (parameter < 0)
        parameter = Quantities::index(stack.members().first()->quantity);
    const TrendStack::Built built = stack.build(parameter, fmin, fmax);

    int cursor = -1;
    // lower_bound needs the longest series' x values in ascending order and returns the first line
    // at or above the requested frequency: with lines at 0, 1.25, 2.5 Hz, "--at 2" picks index 2,
    // the 2.5 Hz line. An index equal to x.size() means every line lies below the frequency.
    if (hasAt) {
        const QVector<double> &x = built.series[built.longest].x;
        cursor = int(std::lower_bound(x.begin(), x.end(), at) - x.begin());
        if (cursor >= x.size())
            throw CliUsageError {
                QStringLiteral("--at %1 Hz lies beyond the spectra (up to %2 Hz)").arg(at).arg(x.value(x.size() - 1))};
    }
    QVector<double> days, values;
    QStringList names;
    // sourceIndex maps each stack position back to its place in loaded, whose descriptors still
    // include the skipped members; without it the names would shift after the first skipped
    // spectrum.
    for (int k = 0; k < stack.count(); ++k) {
        days << trendDayNumber(stack.members()[k]->creationDate);
        values << (hasAt ? TrendStack::valueAt(built, k, cursor) : stack.sampleLevel(built, k));
        names << loaded.descriptors.value(stack.sourceIndex()[k]);
    }
    // The line is fitted to the values against day numbers, and the crossing is searched against
    // the lower and upper limits.
    const TrendForecast f = forecastTrend(days, values, lower, upper);
    const QString dateForm = QStringLiteral("dd.MM.yyyy hh:mm:ss");
    const QString crossing = trendDate(f.crossing).toString(dateForm);
    // Every style other than Text collects rows into the grid and renders it once; Text writes
    // tab-separated lines at once.
    const bool table = style != TableText::Style::Text;
    TableText::Grid grid;
    grid.headers = QStringList {QStringLiteral("row"), QStringLiteral("date"), QStringLiteral("value"),
                                QStringLiteral("measurement")};
    grid.rightAligned = {false, false, true, false};
    const auto number = [](double v) { return QString::number(v, 'g', 6); };
    for (int k = 0; k < stack.count(); ++k) {
        const QString date = trendDate(days[k]).toString(dateForm);
        if (table)
            grid.rows.append({QStringLiteral("point"), date, number(values[k]), names[k]});
        else
            ctx.out << date << '\t' << values[k] << '\t' << cliPrintable(names[k]) << '\n';
    }
    // A rising line (b > 0) can only reach the upper limit and a falling one only the lower, so
    // the slope's sign chooses both the label and, in text output, which limit is printed.
    const QString what = f.flat         ? QStringLiteral("flat")
                         : f.line.b > 0 ? QStringLiteral("upper")
                                        : QStringLiteral("lower");
    // The point rows come first, then a start row with the line's value at x0, then one row that
    // is either "beyond since" or "crossing".
    if (table) {
        grid.rows.append(
            {QStringLiteral("start"), trendDate(f.x0).toString(dateForm), number(f.line.at(f.x0)), QString()});
        if (f.alreadyBeyond)
            grid.rows.append({QStringLiteral("beyond since"), trendDate(f.beyondSince).toString(dateForm),
                              number(f.line.at(f.beyondSince)), what});
        else
            grid.rows.append({QStringLiteral("crossing"), crossing, number(f.crossingValue), what});
        ctx.out << TableText::render(grid, style);
    } else {
        ctx.out << QStringLiteral("parameter: %1%2\n")
                       .arg(Quantities::letter(Quantities::fromCode(built.parameter)))
                       .arg(hasAt ? QStringLiteral(", value at %1 Hz").arg(TrendStack::frequencyAt(built, cursor))
                                  : QStringLiteral(", band level of lines %1...%2").arg(built.b0).arg(built.b1));
        // The sign is printed apart from the absolute slope, so b = -0.03 reads "-0.03 per day"
        // and b = 0.03 reads "+0.03 per day".
        ctx.out << QStringLiteral("line: value %1 on %2, %3%4 per day\n")
                       .arg(f.line.at(f.x0), 0, 'g', 10)
                       .arg(trendDate(f.x0).toString(dateForm))
                       .arg(f.line.b < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                       .arg(std::abs(f.line.b), 0, 'g', 10);
        if (f.flat)
            ctx.out << QStringLiteral("the line is flat: no limit crossing\n");
        else if (f.alreadyBeyond)
            ctx.out << QStringLiteral("already beyond the %1 limit %2 since %3\n")
                           .arg(what)
                           .arg(f.line.b > 0 ? upper : lower)
                           .arg(trendDate(f.beyondSince).toString(dateForm));
        else
            ctx.out << QStringLiteral("reaches the %1 limit %2 on %3\n")
                           .arg(what)
                           .arg(f.line.b > 0 ? upper : lower)
                           .arg(crossing);
    }
    return CliOk;
}

const CliRegistration
    reg({QStringLiteral("trend"),
         QStringLiteral("Trend of FFT spectra: band level or value at a frequency, fitted line and the "
                        "date it reaches a limit"),
         QStringLiteral("--db FOLDER (--id N|PATH)... [--param A|V|S] [--band F1:F2 | --at F] "
                        "[--lower L --upper U] [--format text|csv|json]"),
         runTrend});

} // namespace

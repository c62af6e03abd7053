// orvanta-cli export: the marked-measurement export of the program, from scripts: .xlsx
// workbooks (and CSV files for tools that read no .xlsx) in a folder.
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "export/SpreadsheetExport.h"

namespace {

// Reads the export options, checks the output folder, resolves the nodes and writes the workbooks
// or CSV files.
int runExportCommand(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    // --id may repeat; every occurrence is collected, in order.
    const QStringList ids = CliArgs::takeAll(args, QStringLiteral("--id"));
    const QString out = CliArgs::takeOption(args, QStringLiteral("--out"));
    SpreadsheetExport::Options options;
    options.perPoint = CliArgs::takeFlag(args, QStringLiteral("--per-point"));
    // The format defaults to xlsx. Only xlsx and csv are accepted, and csv only sets options.csv.
    const QString format = CliArgs::takeOption(args, QStringLiteral("--format"), QStringLiteral("xlsx"));
    if (format != QLatin1String("xlsx") && format != QLatin1String("csv"))
        throw CliUsageError {QStringLiteral("--format must be xlsx or csv")};
    options.csv = format == QLatin1String("csv");
    CliArgs::takeDataFormat(args, options.format);
    const QString folder = CliArgs::takeDatabase(args);
    CliArgs::expectPositional(args, 0, 0);
    if (folder.isEmpty() || ids.isEmpty() || out.isEmpty())
        throw CliUsageError {QStringLiteral("--db, --out and at least one --id are needed")};
    // Third-octave conversion and noise reduction come from the saved settings, not from the
    // command line.
    options.thirdOctave = settings().ConvertTo_1_3;
    options.noiseReduction = settings().NoiseReduction;

    // Before the database opens: a folder that cannot be written fails at once.
    SpreadsheetExport::checkFolder(out);
    CliSession session(folder);
    const QVector<NodeRef> nodes = session.nodes(ids);
    // The coefficients are loaded after the nodes resolve and before collect and run use them.
    CliSession::loadCoefficients();

    ReportSelection selection = SpreadsheetExport::collect(session.context, nodes, options);
    // NullProgress makes the export show no progress.
    NullProgress progress;
    const SpreadsheetExport::Result result =
        SpreadsheetExport::run(selection, options, out, progress, &session.context);
    // Notes and the summary go to stderr, while stdout gets only the written paths, one per line,
    // for scripts to capture.
    for (const QString &note : result.notes)
        ctx.err << cliPrintable(note) << '\n';
    for (const QString &file : result.files)
        ctx.out << file << '\n';
    ctx.err << QStringLiteral("%1 sheets in %2 workbooks\n").arg(result.sheets).arg(result.files.size());
    return CliOk;
}

const CliRegistration reg({QStringLiteral("export"),
                           QStringLiteral("Export measurements to .xlsx workbooks, one sheet per measurement"),
                           QStringLiteral("--db FOLDER (--id N|PATH)... --out DIR [--per-point] [--decibel] "
                                          "[--filter-db X [--filter-unit A|V|S]] [--format xlsx|csv]"),
                           runExportCommand});

} // namespace

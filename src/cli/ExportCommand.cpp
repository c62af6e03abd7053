// orvanta-cli export: the marked-measurement export of the program, from scripts: .xlsx
// workbooks (and CSV files for tools that read no .xlsx) in a folder.
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "cli/CliCommand.h"
#include "cli/CliDatabase.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "export/SpreadsheetExport.h"

namespace {

int runExportCommand(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString folder = CliArgs::takeOption(args, QStringLiteral("--db"));
    const QStringList ids = CliArgs::takeAll(args, QStringLiteral("--id"));
    const QString out = CliArgs::takeOption(args, QStringLiteral("--out"));
    SpreadsheetExport::Options options;
    options.perPoint = CliArgs::takeFlag(args, QStringLiteral("--per-point"));
    options.csv = CliArgs::takeFlag(args, QStringLiteral("--csv"));
    CliArgs::takeDataFormat(args, options.format);
    CliArgs::expectPositional(args, 0, 0);
    if (folder.isEmpty() || ids.isEmpty() || out.isEmpty())
        throw CliUsageError {QStringLiteral("--db, --out and at least one --id are needed")};
    options.thirdOctave = settings().ConvertTo_1_3;
    options.noiseReduction = settings().NoiseReduction;

    // Before the database opens: a folder that cannot be written fails at once.
    SpreadsheetExport::checkFolder(out);
    TdmData module;
    openCliDatabase(module, folder);
    TreeContext tree(module);
    const QVector<NodeRef> nodes = cliNodes(tree, ids);
    loadCliCoefficients();

    ReportSelection selection = SpreadsheetExport::collect(tree, nodes, options);
    NullProgress progress;
    const SpreadsheetExport::Result result = SpreadsheetExport::run(selection, options, out, progress, &tree);
    for (const QString &note : result.notes)
        ctx.err << cliPrintable(note) << '\n';
    for (const QString &file : result.files)
        ctx.out << file << '\n';
    ctx.err << QStringLiteral("%1 sheets in %2 workbooks\n").arg(result.sheets).arg(result.files.size());
    return CliOk;
}

const CliRegistration reg({QStringLiteral("export"),
                           QStringLiteral("Export measurements to .xlsx workbooks, one sheet per measurement"),
                           QStringLiteral("--db FOLDER (--id N|PATH)... --out DIR [--per-point] [--in-db] "
                                          "[--filter-db X [--filter-unit A|V|S]] [--csv]"),
                           runExportCommand});

} // namespace

// orvanta-cli bearings ...: bearing tables of the makers into the bearing catalogue (the
// linear masks), and the catalogue listed and written back as such a table.
#include "base/OrvantaError.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "db/tree/LinearMaskCsv.h"
#include "db/tree/MaskStore.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Writes one stderr line per refusal in the form file:line: what name: reason, with the file and
// the name passed through cliPrintable.
void printRefusals(QTextStream &err, const QString &file, const QVector<LinearMaskCsv::Refusal> &refusals,
                   const char *what)
{
    for (const LinearMaskCsv::Refusal &r : refusals)
        err << cliPrintable(file) << ':' << r.line << ": " << what << ' ' << cliPrintable(r.name) << ": " << r.reason
            << '\n';
}

int runImport(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString folder = CliArgs::requireDatabase(args);
    const bool skipRefused = CliArgs::takeFlag(args, QStringLiteral("--skip-refused"));
    const bool check = CliArgs::takeFlag(args, QStringLiteral("--check"));
    CliArgs::expectPositional(args, 1, 1);
    const QString file = args.first();
    QFile f(file);
    // The whole file is read into memory and parsed at once. An error at the level of the whole
    // file aborts before any database is opened.
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("%1 cannot be read: %2").arg(file, f.errorString()), file);
    const LinearMaskCsv::Parsed parsed = LinearMaskCsv::parse(f.readAll());
    if (!parsed.fileError.isEmpty())
        throw OrvantaError(QStringLiteral("%1: %2").arg(file, parsed.fileError));
    // Refusals are printed in every mode, before deciding whether to import.
    printRefusals(ctx.err, file, parsed.refused, "refused");
    // The session is opened even for --check, so the database folder must be usable for a dry run
    // too.
    CliSession session(folder);
    // Nothing is stored with --check, or when rows were refused and --skip-refused is absent. For
    // example, 10 good rows and 2 refused print "10 rows in order, 2 refused; nothing imported"
    // and return CliFailure.
    if (check || (!parsed.refused.isEmpty() && !skipRefused)) {
        ctx.err << parsed.bearings.size() << " rows in order, " << parsed.refused.size() << " refused; nothing imported"
                << (check ? "" : " (--skip-refused imports the rows in order)") << '\n';
        return parsed.refused.isEmpty() ? CliOk : CliFailure;
    }
    // Rows already in the catalogue come back as skipped and are reported like refusals, but they
    // do not fail the command.
    const LinearMaskCsv::Stored stored = LinearMaskCsv::store(session.module, parsed.bearings);
    printRefusals(ctx.err, file, stored.skipped, "skipped");
    ctx.out << stored.added << " bearings imported, " << stored.skipped.size() << " already there, "
            << parsed.refused.size() << " refused\n";
    return CliOk;
}

int runList(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const TableText::Style style = CliArgs::takeTableStyle(args);
    const QString folder = CliArgs::requireDatabase(args);
    CliArgs::expectPositional(args, 0, 0);
    CliSession session(folder);
    MaskStore masks(session.module);
    TableText::Grid grid;
    grid.headers =
        QStringList {QStringLiteral("id"),   QStringLiteral("name"), QStringLiteral("lines"), QStringLiteral("bpfo"),
                     QStringLiteral("bpfi"), QStringLiteral("bsf"),  QStringLiteral("ftf")};
    grid.rightAligned = {true, false, true, true, true, true, true};
    for (const MaskInfo &i : masks.linearMasks()) {
        // Names are made printable only for the text table; CSV and JSON keep them as stored.
        QStringList row {QString::number(i.id), style == TableText::Style::Text ? cliPrintable(i.name) : i.name,
                         QString::number(i.lineCount)};
        const std::optional<LinearMask> mask = masks.linearMask(i.id);
        // A mask that cannot be loaded, or that has no defect multiples, leaves its four frequency
        // columns blank.
        const auto k = mask ? mask->defectMultiples() : std::nullopt;
        // The four multiples fill the bpfo, bpfi, bsf and ftf columns in that order, each with 4
        // decimals.
        for (int n = 0; n < 4; ++n)
            row << (k ? QString::number((*k)[n], 'f', 4) : QString());
        grid.rows << row;
    }
    ctx.out << TableText::render(grid, style);
    return CliOk;
}

int runExport(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString target = CliArgs::takeOption(args, QStringLiteral("--out"));
    const QString folder = CliArgs::requireDatabase(args);
    CliArgs::expectPositional(args, 0, 0);
    CliSession session(folder);
    const QByteArray table = LinearMaskCsv::write(session.module);
    // Without --out, the table goes to stdout as UTF-8 text.
    if (target.isEmpty()) {
        ctx.out << QString::fromUtf8(table);
        return CliOk;
    }
    QSaveFile f(target);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file untouched.
    if (!f.open(QIODevice::WriteOnly) || f.write(table) != table.size() || !f.commit())
        throw FileError(QStringLiteral("%1 could not be written: %2").arg(target, f.errorString()), target);
    // Only the written file's name is reported, on stderr.
    ctx.err << target << '\n';
    return CliOk;
}

// The description lists the columns that import accepts; export writes a table in the same form.
const CliRegistration import({QStringLiteral("bearings import"),
                              QStringLiteral("Add the bearings of a CSV table (designation, maker, z, ball_diameter, "
                                             "pitch_diameter, contact_angle or bpfo, bpfi, bsf, ftf) as linear masks"),
                              QStringLiteral("--db FOLDER [--check] [--skip-refused] FILE.csv"), runImport});
const CliRegistration list({QStringLiteral("bearings list"),
                            QStringLiteral("List the bearings (linear masks) with their defect multiples"),
                            QStringLiteral("--db FOLDER [--format text|csv|json]"), runList});
const CliRegistration exportCommand({QStringLiteral("bearings export"),
                                     QStringLiteral("Write the bearings as a CSV table that bearings import reads"),
                                     QStringLiteral("--db FOLDER [--out FILE]"), runExport});

} // namespace

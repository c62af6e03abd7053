// orvanta-cli import and import-buffer: instrument files from a folder, or a memory image
// saved from the serial analyser, into a database folder. Conflicts are answered by a flag
// (or on the terminal), so nightly imports run unattended.
#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "cli/CliCommand.h"
#include "cli/CliProgress.h"
#include "cli/CliSession.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/tree/ActionChooser.h"
#include "db/tree/TreeContext.h"
#include "device/DeviceManager.h"
#include "device/FolderInstrument.h"
#include "device/ReadState.h"
#include "device/files/InstrumentImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

// The --on-conflict answer, or a question on the terminal.
class FlagChooser : public ActionChooser
{
public:
    // An answer of 0 means "ask"; any other value is returned for every conflict.
    FlagChooser(CliContext &ctx, int answer) : m_ctx(ctx), m_answer(answer) {}
    int chooseAction(const QString &, const QString &text) override
    {
        if (m_answer)
            return m_answer;
        // Without a terminal on stdin, the chooser records that a question was needed and cancels.
        // runImport then explains this and fails.
        if (!isatty(STDIN_FILENO)) {
            m_needed = true;
            return ChooseAction::Cancel;
        }
        // CRLF pairs in the question become spaces, so the prompt stays on one line. The flush
        // shows it before reading.
        m_ctx.err << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                  << " [r]eplace, [c]reate, [s]kip, R/C/S for all, anything else cancels: " << Qt::flush;
        std::string line;
        // At end of input the line is empty, which cancels.
        std::getline(std::cin, line);
        const QString a = QString::fromStdString(line).trimmed();
        // Lowercase answers this conflict only, uppercase answers all the rest. Case matters, so
        // "R" is ReplaceAll while "r" is Replace.
        if (a == "r")
            return ChooseAction::Replace;
        if (a == "R")
            return ChooseAction::ReplaceAll;
        if (a == "c")
            return ChooseAction::Create;
        if (a == "C")
            return ChooseAction::CreateAll;
        if (a == "s")
            return ChooseAction::Skip;
        if (a == "S")
            return ChooseAction::SkipAll;
        return ChooseAction::Cancel;
    }
    // Read by runImport after placing, to tell a missing terminal from an ordinary cancel.
    bool m_needed = false;

private:
    CliContext &m_ctx;
    int m_answer;
};

// Every nodeUpdated call is counted as a replaced measurement. With 10 written and 3 updates, the
// summary says 7 placed and 3 replaced.
class ReplaceCounter : public TreeObserver
{
public:
    void nodeUpdated(const TreeRow &) override { ++replaced; }
    int replaced = 0;
};

// Maps --on-conflict to a chooser answer. "ask" gives 0, so the chooser asks on the terminal; an
// unknown word is a usage error.
int conflictAnswer(const QString &flag)
{
    if (flag == "ask")
        return 0;
    if (flag == "replace")
        return ChooseAction::ReplaceAll;
    if (flag == "create")
        return ChooseAction::CreateAll;
    if (flag == "skip")
        return ChooseAction::SkipAll;
    throw CliUsageError {QStringLiteral("--on-conflict takes ask, replace, create or skip")};
}

int runImport(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    QString from = CliArgs::takeOption(args, "--from");
    // The inner takeOption runs first, so --target is removed from args even when --under is
    // given. --under wins over it.
    const QString under = CliArgs::takeOption(args, "--under", CliArgs::takeOption(args, "--target"));
    // Likewise --on-duplicate is always consumed, and --on-conflict wins; the default is "ask".
    const QString conflict =
        CliArgs::takeOption(args, "--on-conflict", CliArgs::takeOption(args, "--on-duplicate", "ask"));
    const bool routesOnly = CliArgs::takeFlag(args, "--routes-only");
    // --db DATABASE --from DIR; before --db: DATABASE --from DIR or DIR DATABASE.
    QString dbFolder = CliArgs::takeDatabase(args);
    // One positional is wanted per missing option. With neither --from nor --db given, two are
    // wanted, taken as DIR then DATABASE.
    const int wanted = (from.isEmpty() ? 1 : 0) + (dbFolder.isEmpty() ? 1 : 0);
    CliArgs::expectPositional(args, wanted, wanted);
    if (from.isEmpty())
        from = args.takeFirst();
    if (dbFolder.isEmpty())
        dbFolder = args.takeFirst();
    // The flag is checked before the database opens, so a bad value touches nothing.
    const int answer = conflictAnswer(conflict);
    // A drive that is not mounted is a failure to report, not a wrong command line.
    if (!QFileInfo(from).isDir())
        throw FileError(QStringLiteral("%1 is not a folder").arg(from), from);

    CliSession db(dbFolder);
    CliProgress progress(ctx);
    FlagChooser chooser(ctx, answer);
    ReplaceCounter counter;
    db.context.chooser = &chooser;
    db.context.observer = &counter;
    // With no --under, the target is an empty NodeRef, passed on as is.
    const NodeRef target = under.isEmpty() ? NodeRef() : db.node(under);

    FolderInstrument folder(from);
    ReadState state;
    ReadRequest request;
    // --routes-only reads only the route list. Otherwise measurements are read, then routes.
    request.files = routesOnly ? InstrumentFiles::RouteList : InstrumentFiles::MeasurementsThenRoutes;
    request.progress = &progress;
    request.filesFound = [&progress](int files) { progress.setText(QStringLiteral("Reading %1 files").arg(files)); };
    const ReadOutcome read = DeviceManager::read(folder, state, request);
    QStringList warnings = read.warnings;
    progress.setText(QStringLiteral("Placing"));
    // The progress is attached to the context for placing only, and detached afterwards.
    db.context.progress = &progress;
    const InstrumentPlacer::Result r =
        InstrumentImport::applyInstrumentFiles(db.context, state.files(), target, &warnings);
    db.context.progress = nullptr;
    for (const QString &w : std::as_const(warnings))
        ctx.err << w << '\n';
    // The summary is printed even when the run then fails. "Unreadable" counts all warnings, from
    // reading and from placing.
    ctx.out << QStringLiteral("%1 files found, %2 placed, %3 skipped, %4 replaced, %5 unreadable\n")
                   .arg(read.filesFound)
                   .arg(r.written.size() - counter.replaced)
                   .arg(r.skipped)
                   .arg(counter.replaced)
                   .arg(warnings.size())
            << Qt::flush;
    // A missing terminal is reported before any placement error, and both give CliFailure.
    if (chooser.m_needed) {
        ctx.err
            << "A measurement exists already and there is no terminal to ask; give --on-conflict replace|create|skip\n";
        return CliFailure;
    }
    if (!r.error.isEmpty()) {
        ctx.err << r.error << '\n';
        return CliFailure;
    }
    return r.cancelled ? CliFailure : CliOk;
}

// positionalImage is true only for import-image. It allows IMAGE as a positional word and makes
// --new-firmware default to yes.
int runImportBuffer(const QStringList &argsIn, CliContext &ctx, bool positionalImage)
{
    QStringList args = argsIn;
    QString file = CliArgs::takeOption(args, "--file");
    // For import-buffer the default is empty, so omitting --new-firmware fails the yes/no check
    // below.
    const QString firmware = CliArgs::takeOption(args, "--new-firmware", positionalImage ? "yes" : QString());
    QString factory = CliArgs::takeOption(args, "--factory", "Plant");
    QString workshop = CliArgs::takeOption(args, "--workshop", "Workshop");
    const bool noise = CliArgs::takeFlag(args, "--noise-reduction");
    // --db DATABASE --file IMAGE; before --db: DATABASE --file IMAGE, and IMAGE DATABASE
    // for import-image.
    QString dbFolder = CliArgs::takeDatabase(args);
    // The image comes from a positional word only when --file was not given.
    const bool imageArgument = positionalImage && file.isEmpty();
    const int wanted = (imageArgument ? 1 : 0) + (dbFolder.isEmpty() ? 1 : 0);
    CliArgs::expectPositional(args, wanted, wanted);
    if (imageArgument)
        file = args.takeFirst();
    if (dbFolder.isEmpty())
        dbFolder = args.takeFirst();
    if (file.isEmpty())
        throw CliUsageError {QStringLiteral("--file IMAGE is needed")};
    if (firmware != "yes" && firmware != "no")
        throw CliUsageError {QStringLiteral("--new-firmware takes yes or no")};
    QFile f(file);
    // The whole image is read before the database opens, so an unreadable file fails without
    // touching it.
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot read %1: %2").arg(file, f.errorString()), file);
    const QByteArray image = f.readAll();

    CliSession db(dbFolder);
    CliProgress progress(ctx);
    db.context.progress = &progress;
    QString missing;
    // factory and workshop are passed by pointer and may be changed here. The values that follow
    // are the ones used in the message and the import.
    InstrumentImport::pathlessPlacement(db.context, &factory, &workshop);
    if (InstrumentImport::findRoutesWithoutPath(image, &missing))
        ctx.err << "Routes without a route path, placed under " << factory << "/" << workshop << ":\n"
                << missing << Qt::flush;
    // The yes/no choice only selects which of two fixed strings is passed to applyMemoryImage.
    const auto r = InstrumentImport::applyMemoryImage(db.context, image, firmware == "yes" ? "080101000" : "071231000",
                                                      noise, workshop, factory);
    ctx.out << QStringLiteral("%1 bytes read, %2 placed, %3 skipped\n").arg(image.size()).arg(r.written).arg(r.skipped)
            << Qt::flush;
    for (const QString &w : r.warnings)
        ctx.err << w << '\n';
    if (!r.error.isEmpty()) {
        ctx.err << r.error << '\n';
        return CliFailure;
    }
    return r.cancelled ? CliFailure : CliOk;
}

const CliRegistration importReg {
    CliCommand {QStringLiteral("import"), QStringLiteral("Import instrument files from a folder into a database"),
                QStringLiteral("--db DATABASE --from DIR [--under PATH|LEVEL:ID] [--on-conflict "
                               "ask|replace|create|skip] [--routes-only]"),
                runImport}};
// import-buffer and import-image share runImportBuffer and differ only in the positionalImage
// flag.
const CliRegistration bufferReg {CliCommand {
    QStringLiteral("import-buffer"), QStringLiteral("Import a memory image (buffer file) of the serial analyser"),
    QStringLiteral(
        "--db DATABASE --file IMAGE --new-firmware yes|no [--factory NAME] [--workshop NAME] [--noise-reduction]"),
    [](const QStringList &a, CliContext &c) { return runImportBuffer(a, c, false); }}};
const CliRegistration imageReg {CliCommand {
    QStringLiteral("import-image"), QStringLiteral("Import a memory image file (same as import-buffer)"),
    QStringLiteral(
        "--db DATABASE --file IMAGE [--new-firmware yes|no] [--factory NAME] [--workshop NAME] [--noise-reduction]"),
    [](const QStringList &a, CliContext &c) { return runImportBuffer(a, c, true); }}};

} // namespace

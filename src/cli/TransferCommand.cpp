// orvanta-cli transfer: the "Data transfer" window's copy of one database folder into
// another, from scripts.
#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "cli/CliCommand.h"
#include "cli/CliPrompt.h"
#include "db/tree/DatabaseTransfer.h"

namespace {

// Every option is read first and checked before anything is opened. The choices are folded into a
// TransferOptions, and the copy runs through TransferFolders::transfer with a prompt that answers
// per --yes and no progress display. The exit code is CliOk only when the outcome is Done; any
// other outcome gives CliFailure.
int runTransfer(const QStringList &argsIn, CliContext &ctx)
{
    // The take calls consume options from this mutable copy, so what is left afterwards is the
    // positional arguments.
    QStringList args = argsIn;
    const QString levels = CliArgs::takeOption(args, QStringLiteral("--levels"));
    const bool onlyDeleted = CliArgs::takeFlag(args, QStringLiteral("--deleted"));
    const bool onlyLive = CliArgs::takeFlag(args, QStringLiteral("--not-deleted"));
    const bool replace = CliArgs::takeFlag(args, QStringLiteral("--replace"));
    const bool rename = CliArgs::takeFlag(args, QStringLiteral("--rename"));
    const bool merge = CliArgs::takeFlag(args, QStringLiteral("--merge"));
    const QString masks = CliArgs::takeOption(args, QStringLiteral("--masks"), QStringLiteral("all"));
    const QString existingMasks =
        CliArgs::takeOption(args, QStringLiteral("--existing-masks"), QStringLiteral("replace"));
    const bool noMaskLinks = CliArgs::takeFlag(args, QStringLiteral("--no-mask-links"));
    const QString without = CliArgs::takeOption(args, QStringLiteral("--without"));
    const bool yes = CliArgs::takeFlag(args, QStringLiteral("--yes"));
    const QString language = CliArgs::takeOption(args, QStringLiteral("--lang"), QStringLiteral("en"));
    // --from SOURCE --db DESTINATION; before --db: SOURCE DESTINATION.
    QString source = CliArgs::takeOption(args, QStringLiteral("--from"));
    QString destination = CliArgs::takeDatabase(args);
    // Positionals stand in only for what the options did not give. For example, "--from A --db B"
    // needs 0 of them, while "A B" needs 2, read as source then destination.
    const int wanted = (source.isEmpty() ? 1 : 0) + (destination.isEmpty() ? 1 : 0);
    // Exactly the wanted count is asked for, which is the number of takeFirst calls made just
    // below.
    CliArgs::expectPositional(args, wanted, wanted);
    if (source.isEmpty())
        source = args.takeFirst();
    if (destination.isEmpty())
        destination = args.takeFirst();
    if (onlyDeleted && onlyLive)
        throw CliUsageError {QStringLiteral("give --deleted or --not-deleted, not both")};
    // Counting the set flags rejects any two or three of the modes together; none of them selects
    // replace.
    if (int(replace) + int(rename) + int(merge) > 1)
        throw CliUsageError {QStringLiteral("give one of --replace, --rename and --merge")};
    if (masks != QLatin1String("all") && masks != QLatin1String("used") && masks != QLatin1String("none"))
        throw CliUsageError {QStringLiteral("--masks must be all, used or none")};
    if (existingMasks != QLatin1String("replace") && existingMasks != QLatin1String("rename")
        && existingMasks != QLatin1String("keep"))
        throw CliUsageError {QStringLiteral("--existing-masks must be replace, rename or keep")};
    if (language != QLatin1String("en") && language != QLatin1String("ru"))
        throw CliUsageError {QStringLiteral("--lang must be en or ru")};

    TransferOptions options;
    // --merge: a node of the same name takes the copied rows below it and keeps its own
    // fields; measurements of the same name arrive as "name_1", "name_2"...
    options.replace = !rename && !merge;
    options.rename = rename;
    // all sets masksUsed and masksUnused, used sets only masksUsed, and none sets neither. Mask
    // links follow masksUsed unless --no-mask-links is given.
    options.masksUsed = masks != QLatin1String("none");
    options.masksUnused = masks == QLatin1String("all");
    options.maskLinks = options.masksUsed && !noMaskLinks;
    // keep leaves both masksReplace and masksRename false.
    options.masksReplace = existingMasks == QLatin1String("replace");
    options.masksRename = existingMasks == QLatin1String("rename");
    // The list is comma-separated, with each part trimmed and empty parts skipped. Each known part
    // switches its option off, and any other part is a usage error.
    for (const QString &w : without.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString part = w.trimmed();
        if (part == QLatin1String("report-settings"))
            options.reportSettings = false;
        else if (part == QLatin1String("alarm-markers"))
            options.semaphores = false;
        else if (part == QLatin1String("pictures"))
            options.pictures = false;
        else
            throw CliUsageError {QStringLiteral("--without takes report-settings, alarm-markers and pictures, e.g. "
                                                "--without pictures,alarm-markers")};
    }
    // Both kinds of node are copied by default. The check above ensures that the two flags never
    // clear both of these.
    options.deleted = !onlyLive;
    options.notDeleted = !onlyDeleted;
    // Without --levels the defaults of TransferOptions stand. With it, every level is cleared and
    // only the listed ones are set, so "3,4" leaves just levels 3 and 4.
    if (!levels.isEmpty()) {
        options.levels.fill(false);
        for (const QString &l : levels.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int level = l.trimmed().toInt(&ok);
            if (!ok || level < 0 || level > 4)
                throw CliUsageError {QStringLiteral("--levels takes level codes 0 to 4, e.g. 3,4")};
            options.levels[level] = true;
        }
    }
    CliPrompt prompt(ctx, yes);
    NullProgress progress;
    const TransferFolders::Result r = TransferFolders::transfer(source, destination, options, prompt, &progress,
                                                                language == QLatin1String("en") ? 2 : 1);
    return r.outcome == TransferFolders::Outcome::Done ? CliOk : CliFailure;
}

const CliRegistration
    reg({QStringLiteral("transfer"),
         QStringLiteral("Copy the plant tree of one database folder into another, merging by name"),
         QStringLiteral("--from SOURCE --db DESTINATION [--levels 0,1,2,3,4] [--deleted|--not-deleted] "
                        "[--replace|--rename|--merge] [--masks all|used|none] [--existing-masks replace|rename|keep] "
                        "[--no-mask-links] [--without report-settings,alarm-markers,pictures] [--lang en|ru] [--yes]"),
         runTransfer});

} // namespace

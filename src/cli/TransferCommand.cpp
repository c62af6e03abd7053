// orvanta-cli transfer: the "Data transfer" window's copy of one database folder into
// another, from scripts.
#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "cli/CliCommand.h"
#include "cli/CliPrompt.h"
#include "db/tree/DatabaseTransfer.h"

namespace {

int runTransfer(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString levels = CliArgs::takeOption(args, QStringLiteral("--levels"));
    const bool onlyDeleted = CliArgs::takeFlag(args, QStringLiteral("--deleted"));
    const bool onlyLive = CliArgs::takeFlag(args, QStringLiteral("--not-deleted"));
    const bool replace = CliArgs::takeFlag(args, QStringLiteral("--replace"));
    const bool rename = CliArgs::takeFlag(args, QStringLiteral("--rename"));
    const bool yes = CliArgs::takeFlag(args, QStringLiteral("--yes"));
    const QString language = CliArgs::takeOption(args, QStringLiteral("--lang"), QStringLiteral("en"));
    // --from SOURCE --db DESTINATION; before --db: SOURCE DESTINATION.
    QString source = CliArgs::takeOption(args, QStringLiteral("--from"));
    QString destination = CliArgs::takeDatabase(args);
    const int wanted = (source.isEmpty() ? 1 : 0) + (destination.isEmpty() ? 1 : 0);
    CliArgs::expectPositional(args, wanted, wanted);
    if (source.isEmpty())
        source = args.takeFirst();
    if (destination.isEmpty())
        destination = args.takeFirst();
    if (onlyDeleted && onlyLive)
        throw CliUsageError {QStringLiteral("give --deleted or --not-deleted, not both")};
    if (replace && rename)
        throw CliUsageError {QStringLiteral("give --replace or --rename, not both")};
    if (language != QLatin1String("en") && language != QLatin1String("ru"))
        throw CliUsageError {QStringLiteral("--lang must be en or ru")};

    TransferOptions options;
    options.replace = !rename;
    options.rename = rename;
    options.deleted = !onlyLive;
    options.notDeleted = !onlyDeleted;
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
                        "[--replace|--rename] [--lang en|ru] [--yes]"),
         runTransfer});

} // namespace

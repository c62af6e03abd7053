/*
 * Implements backup run, backup now and restore for the command-line tool. BackupRunner does the
 * archiving, using the ServerBackupAccess that CliDatabases supplies. RestoreOperation and
 * ServerBackupAccess::restore do the restoring, asking their questions through a CliPrompt that
 * --yes answers. Errors the runner logs go to stderr, and report lists the archives made and
 * deleted afterwards.
 */
#include "base/OrvantaError.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "cli/CliCommand.h"
#include "cli/CliProgress.h"
#include "cli/CliPrompt.h"
#include "db/DbSchema.h"
#include "db/RestoreOperation.h"
#include "db/TdmData.h"
#include "db/archive/BackupDatabaseAccess.h"
#include "db/archive/BackupRunner.h"
#include "db/server/ServerBackup.h"
#include "db/server/ServerUri.h"

#include <QDir>

#include <optional>

namespace {

// The tool keeps no database modules open, so there are no tables to close.
class CliDatabases : public ServerBackupAccess
{
public:
    // The prompt may stay null for backups. restore passes one so the database check in
    // isCompleteDatabase has one to use.
    explicit CliDatabases(UserPrompt *prompt = nullptr) : m_prompt(prompt) {}
    void closeTables(DatabaseRole) override {}
    bool isCompleteDatabase(const QString &folder) override
    {
        TdmData module;
        module.setPrompt(m_prompt);
        try {
            return module.isUsableDatabase(folder, DatabaseRole::Working);
        } catch (const OperationCancelled &) {
            // A version this program does not know is still somebody's data.
            return true;
        }
    }

private:
    UserPrompt *m_prompt;
};

QVector<BackupDatabase> settingsDatabases()
{
    // Templates are given an empty folder. The additional database comes from AnotherFolder, which
    // may be empty.
    const SettingsRecord &s = settings();
    return {{DatabaseRole::Working, s.DataFolder},
            {DatabaseRole::Templates, QString()},
            {DatabaseRole::Additional, s.AnotherFolder}};
}

void report(const BackupRunner &runner, CliContext &ctx)
{
    for (const QString &f : runner.made())
        ctx.out << "made    " << f << '\n';
    for (const QString &f : runner.deleted())
        ctx.out << "deleted " << f << '\n';
    // A run that deleted old archives but made none still prints this line.
    if (runner.made().isEmpty())
        ctx.out << "no new archive was due\n";
}

int runBackup(const QStringList &args, CliContext &ctx)
{
    CliArgs::expectPositional(args, 0, 0);
    CliDatabases dbs;
    // No progress display for the start-up plans.
    BackupRunner runner(nullptr, &dbs);
    runner.OnErrorLogged = [&ctx](const QString &m) { ctx.err << m << '\n'; };
    runner.runStartupPlans(settingsDatabases());
    report(runner, ctx);
    return CliOk;
}

int runBackupNow(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString folder = CliArgs::takeOption(args, QStringLiteral("--to"));
    QString database = CliArgs::takeOption(args, QStringLiteral("--db"));
    CliArgs::expectPositional(args, 0, 0);
    if (folder.isEmpty())
        throw CliUsageError {QStringLiteral("--to FOLDER is required")};
    // Without --db, the working database from the settings is backed up.
    if (database.isEmpty())
        database = settings().DataFolder;
    CliDatabases dbs;
    // A server database is copied first: its progress is worth showing.
    CliProgress progress(ctx);
    // Progress is passed only for a server URI; a folder backup gets null.
    BackupRunner runner(ServerUri::isUri(database) ? &progress : nullptr, &dbs);
    bool problems = false;
    runner.OnErrorLogged = [&ctx, &problems](const QString &m) {
        ctx.err << m << '\n';
        problems = true;
    };
    runner.runManual(folder, {{DatabaseRole::Working, database}}, settings().BackupFolder);
    // The runner logs a missing data folder (or a server database it cannot copy) and goes
    // on; a backup of nothing has failed.
    if (problems && runner.made().isEmpty()) {
        ctx.err << "Nothing was backed up.\n";
        return CliFailure;
    }
    // Also reached when errors were logged but at least one archive was made: the command then
    // succeeds, with the errors already on stderr.
    report(runner, ctx);
    return CliOk;
}

int runRestore(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const bool yes = CliArgs::takeFlag(args, QStringLiteral("--yes"));
    const QString folder = CliArgs::takeDatabase(args, 1);
    CliArgs::expectPositional(args, 1, 1);
    // A missing --db is a usage error, raised before any archive is read.
    if (folder.isEmpty())
        throw CliUsageError {QStringLiteral("--db FOLDER is required")};
    const SettingsRecord &s = settings();
    // A server database: the archive goes into a new folder first, which is then copied into
    // the (empty or new) schema.
    if (ServerUri::isUri(folder)) {
        // Parsed only to name the schema and the server in the success message.
        const ServerUri uri = ServerUri::parse(folder);
        CliPrompt prompt(ctx, yes);
        CliProgress progress(ctx);
        const std::optional<ServerTransfer::Result> r =
            ServerBackupAccess::restore(args.at(0), folder, prompt, &progress);
        // An empty optional ends the command with CliFailure and no further output.
        if (!r)
            return CliFailure;
        ctx.out << r->rows << " rows of " << r->tables << " tables restored into the schema " << uri.schema() << " of "
                << uri.text() << '\n';
        return CliOk;
    }
    RestoreRequest request;
    request.archive = args.at(0);
    // The working or additional database by its folder; any other folder is a new database.
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (clean == QDir::cleanPath(s.DataFolder)) {
        request.selectedFolder = folder;
        request.selectedRole = DatabaseRole::Working;
    } else if (!s.AnotherFolder.isEmpty() && clean == QDir::cleanPath(s.AnotherFolder)) {
        request.selectedFolder = folder;
        request.selectedRole = DatabaseRole::Additional;
    } else {
        // Any folder that matches neither setting becomes a new database at the given path.
        request.createNew = true;
        request.newFolder = folder;
    }
    CliPrompt prompt(ctx, yes);
    CliDatabases dbs(&prompt);
    RestoreOperation op(prompt, nullptr, &dbs);
    if (!op.run(request))
        return CliFailure;
    ctx.out << op.extracted().size() << " files restored into " << op.target() << '\n';
    return CliOk;
}

// backup run passes an empty usage text because it takes no options.
const CliRegistration regRun({QStringLiteral("backup run"),
                              QStringLiteral("Run the backup plans of the settings file, as at start-up"), QString(),
                              runBackup});
const CliRegistration regNow({QStringLiteral("backup now"),
                              QStringLiteral("Back up the working database into a folder (manual backup)"),
                              QStringLiteral("--to FOLDER [--db FOLDER|URI]"), runBackupNow});
const CliRegistration regRestore({QStringLiteral("restore"),
                                  QStringLiteral("Restore a backup archive into a database folder"),
                                  QStringLiteral("ARCHIVE --db FOLDER|URI [--yes]"), runRestore});

} // namespace

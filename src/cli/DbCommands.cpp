/*
 * Implements the `db` commands of the command-line tool: create, version, check, push, pull, pack
 * and upgrade. Each run function parses its own flags and options first, then checks its
 * positional count, and is registered through CliRegistration wrapped by quietly. An argument that
 * ServerUri::isUri accepts goes to the server path (PgConnection, ServerTransfer, ServerSchema);
 * any other argument is taken as a database folder and made absolute. TdmData's questions are
 * answered by FlagPrompt from the flags, its folder choices by GivenFolder, and its progress
 * captions are printed by CaptionProgress, so the module runs without a user. Results go to the
 * output stream and diagnostics to the error stream; the exit code is CliOk or CliFailure, and bad
 * usage throws CliUsageError.
 */
#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "cli/CliCommand.h"
#include "cli/CliProgress.h"
#include "db/DatabaseCheck.h"
#include "db/DbSchema.h"
#include "db/FolderChooser.h"
#include "db/TdmData.h"
#include "db/UnfinishedOperation.h"
#include "db/server/PgConnection.h"
#include "db/server/ServerSchema.h"
#include "db/server/ServerTransfer.h"
#include "db/server/ServerUri.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

// Questions of the database operations answered by the command's flags; messages go to
// the error stream.
class FlagPrompt : public UserPrompt
{
public:
    FlagPrompt(CliContext &ctx, std::function<bool(const QString &)> answer) : m_ctx(ctx), m_answer(std::move(answer))
    {}

    // Anything but a confirmation is only a message: it is printed on one line, with each CRLF
    // turned into a space, and acknowledged with Ok. A confirmation is decided by the callback,
    // which gets the question text so that a caller can tell questions apart (runUpgrade does).
    // The buttons argument is ignored.
    Button ask(Kind kind, const QString &text, int) override
    {
        if (kind != Kind::Confirmation) {
            // The copy is needed because replace changes its string in place and text is const.
            m_ctx.err << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << '\n' << Qt::flush;
            return Ok;
        }
        return m_answer(text) ? Yes : No;
    }

private:
    // Held by reference, so the context must outlive the prompt; every caller here keeps both on
    // the same stack frame.
    CliContext &m_ctx;
    std::function<bool(const QString &)> m_answer;
};

class GivenFolder : public FolderChooser
{
public:
    explicit GivenFolder(const QString &folder) : m_folder(folder) {}
    QString chooseFolder(const QString &, const QString &proposed) override
    {
        // An empty folder means "accept the module's proposal". runUpgrade relies on this when no
        // --backup was given.
        return m_folder.isEmpty() ? proposed : m_folder;
    }

private:
    QString m_folder;
};

// Prints each progress caption once.
class CaptionProgress : public NullProgress
{
public:
    explicit CaptionProgress(CliContext &ctx) : m_ctx(ctx) {}
    void setText(const QString &text) override
    {
        // A caption is printed only when it differs from the previous one. m_last is updated even
        // for an empty text, so the sequence "A", "", "A" prints A twice, while "A", "A" prints it
        // once.
        if (!text.isEmpty() && text != m_last)
            m_ctx.err << text << '\n' << Qt::flush;
        m_last = text;
    }

private:
    CliContext &m_ctx;
    QString m_last;
};

// The result always ends in a slash, because callers build file paths by plain concatenation, as
// in folder + f in runVersion. Example: "data" in /home/u gives "/home/u/data/".
QString absoluteFolder(const QString &folder) { return QDir(folder).absolutePath() + QLatin1Char('/'); }

// A database in a schema of a server: what a new folder made from the template holds, in
// one transaction, and only in an empty schema (a database there is never replaced).
int createOnServer(const QString &address, int languageIndex, CliContext &ctx)
{
    PgConnection connection(ServerUri::parse(address));
    NullProgress progress;
    // Progress is discarded here, so a server create prints only the final line.
    ServerTransfer::create(connection, languageIndex, progress);
    // The version reported is the program's current one. Unlike the folder path, it is not read
    // back from the new database.
    ctx.out << "Created a database of version " << DbSchema::currentVersion() << " in the schema "
            << connection.uri().schema() << " of " << connection.uri().text() << '\n';
    return CliOk;
}

int checkOnServer(const QString &address, CliContext &ctx)
{
    PgConnection connection(ServerUri::parse(address));
    const ServerSchema::Check check = ServerSchema::check(connection);
    ctx.out << check.message << '\n';
    for (const QString &p : check.problems)
        ctx.out << "  " << p << '\n';
    // Problems are listed under the message whatever the state, but only State::Ok counts as
    // success.
    return check.state == ServerSchema::State::Ok ? CliOk : CliFailure;
}

int runCreate(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    // The default language follows the settings: ActiveLanguage 1 means ru, anything else en. The
    // language index passed on is 1 for ru and 2 for en.
    const QString lang = CliArgs::takeOption(
        args, QStringLiteral("--lang"), settings().ActiveLanguage == 1 ? QStringLiteral("ru") : QStringLiteral("en"));
    const bool yes = CliArgs::takeFlag(args, QStringLiteral("--yes"));
    // The options are taken out first, so exactly one argument, the folder or URI, may remain.
    CliArgs::expectPositional(args, 1, 1);
    if (lang != QLatin1String("en") && lang != QLatin1String("ru"))
        throw CliUsageError {QStringLiteral("--lang must be en or ru")};
    // The server path never asks anything, so --yes has no effect there.
    if (ServerUri::isUri(args.first()))
        return createOnServer(args.first(), lang == QLatin1String("ru") ? 1 : 2, ctx);
    const QString folder = absoluteFolder(args.first());
    bool asked = false;
    // The only confirmation expected is about replacing an existing database. asked records that
    // it came, and --yes is the answer.
    FlagPrompt prompt(ctx, [&](const QString &) {
        asked = true;
        return yes;
    });
    GivenFolder chooser(folder);
    TdmData module;
    module.setPrompt(&prompt);
    module.setFolderChooser(&chooser);
    if (!module.createFromTemplate(folder, lang == QLatin1String("ru") ? 1 : 2, false)) {
        // A failure that came after that question is reported as an occupied folder. Any other
        // failure returns CliFailure with no message here.
        if (asked)
            ctx.err << folder << " already holds a database; add --yes to replace it.\n";
        return CliFailure;
    }
    // The version is read back from the new folder rather than assumed.
    ctx.out << "Created a database of version " << TdmData::getDatabaseVersion(folder) << " in " << folder << '\n';
    return CliOk;
}

// db push FOLDER URI: the folder's database into an empty (or new) schema.
int runPush(const QStringList &args, CliContext &ctx)
{
    CliArgs::expectPositional(args, 2, 2);
    // The order is fixed: a folder first, then a URI. Two folders or two URIs are a usage error.
    if (ServerUri::isUri(args.at(0)) || !ServerUri::isUri(args.at(1)))
        throw CliUsageError {QStringLiteral("db push takes a database folder, then the URI of a server database")};
    const QString folder = absoluteFolder(args.at(0));
    PgConnection connection(ServerUri::parse(args.at(1)));
    CliProgress progress(ctx);
    const ServerTransfer::Result r = ServerTransfer::push(folder, connection, progress);
    ctx.out << "Copied " << r.rows << " rows of " << r.tables << " tables from " << folder << " into the schema "
            << connection.uri().schema() << " of " << connection.uri().text() << '\n';
    return CliOk;
}

// db pull URI FOLDER: a server database into a new (or empty) folder.
int runPull(const QStringList &args, CliContext &ctx)
{
    CliArgs::expectPositional(args, 2, 2);
    // The mirror of runPush's rule: a URI first, then a folder.
    if (!ServerUri::isUri(args.at(0)) || ServerUri::isUri(args.at(1)))
        throw CliUsageError {QStringLiteral("db pull takes the URI of a server database, then a new folder")};
    PgConnection connection(ServerUri::parse(args.at(0)));
    const QString folder = absoluteFolder(args.at(1));
    CliProgress progress(ctx);
    const ServerTransfer::Result r = ServerTransfer::pull(connection, folder, progress);
    ctx.out << "Copied " << r.rows << " rows of " << r.tables << " tables from the schema " << connection.uri().schema()
            << " of " << connection.uri().text() << " into " << folder << '\n';
    return CliOk;
}

int runVersion(const QStringList &args, CliContext &ctx)
{
    CliArgs::expectPositional(args, 1, 1);
    const QString folder = absoluteFolder(args.first());
    if (!QFileInfo(folder).isDir()) {
        ctx.err << "The folder " << folder << " does not exist.\n";
        return CliFailure;
    }
    const QString version = TdmData::getDatabaseVersion(folder);
    // An empty version means the configuration table could not be read. Like any version DbSchema
    // does not know, it fails without the completeness check.
    if (!DbSchema::isKnownVersion(version)) {
        ctx.out << "Version: "
                << (version.isEmpty() ? QStringLiteral("(the configuration table cannot be read)") : version)
                << " (unknown)\n";
        return CliFailure;
    }
    bool complete = true;
    for (const QString &f : DbSchema::versionFileList(version))
        complete = complete && QFileInfo::exists(folder + f);
    ctx.out << "Version: " << version << '\n'
            << "Complete: " << (complete ? "yes" : "no") << '\n'
            << "Needs upgrade: "
            << (complete && DbSchema::compareVersions(version, DbSchema::currentVersion()) < 0 ? "yes" : "no") << '\n';
    return complete ? CliOk : CliFailure;
}

// An operation that stopped half way is a problem of its own: the tables may each be sound
// while together they hold part of it. --repair undoes it (as opening the database does).
bool checkUnfinishedOperation(const QString &folder, bool repair, CliContext &ctx)
{
    // Nothing pending means this part of the check passes silently.
    const auto left = UnfinishedOperation::pending(folder);
    if (!left)
        return true;
    // An operation still running in a live process is not treated as damage, but the check cannot
    // pass while it runs, and no recovery is tried.
    if (left->running) {
        ctx.out << "unfinished: a " << left->kind << " of process " << left->pid
                << " is changing the database now; check it again when it has finished\n";
        return false;
    }
    ctx.out << "unfinished: the " << left->kind << " begun at " << left->began.toString(Qt::ISODate) << " by process "
            << left->pid << " did not finish; the database holds part of it\n";
    if (!repair) {
        ctx.out << "  opening the database, or db check --repair, puts it back as it was before the " << left->kind
                << '\n';
        return false;
    }
    QString message;
    // Only Recovery::Undone counts as repaired; any other outcome prints the module's message and
    // fails.
    if (UnfinishedOperation::recover(folder, &message) != UnfinishedOperation::Recovery::Undone) {
        ctx.out << "  not undone: " << message << '\n';
        return false;
    }
    ctx.out << "  undone: the database is as it was before the " << left->kind << '\n';
    return true;
}

int runCheck(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const bool repair = CliArgs::takeFlag(args, QStringLiteral("--repair"));
    CliArgs::expectPositional(args, 1, 1);
    if (ServerUri::isUri(args.first())) {
        // Repair works on folders only, so --repair with a URI is a usage error before anything is
        // opened.
        if (repair)
            throw CliUsageError {QStringLiteral("--repair works on a database folder only")};
        return checkOnServer(args.first(), ctx);
    }
    const QString folder = absoluteFolder(args.first());
    // The unfinished-operation result seeds allOk but does not stop the table checks that follow.
    bool allOk = checkUnfinishedOperation(folder, repair, ctx);
    const QString version = TdmData::getDatabaseVersion(folder);
    // Version 1.0 is refused even though DbSchema knows it.
    if (!DbSchema::isKnownVersion(version) || version == QLatin1String("1.0")) {
        ctx.err << "No database this program can check in " << folder << " (version '" << version << "').\n";
        return CliFailure;
    }
    for (const DatabaseCheck::TableResult &r : DatabaseCheck::checkTables(folder, version, repair)) {
        // Blobs that rows of the table normally hold and that are gone (a repair could not
        // save them, or they were lost before).
        QString missing;
        if (r.rowsWithoutBlobs > 0) {
            QStringList fields;
            for (const TableFiles::MissingBlobs &m : r.missingBlobs)
                fields << QStringLiteral("%1 %2").arg(m.field).arg(m.rows);
            missing = QStringLiteral("%1 rows without their blobs (%2)")
                          .arg(r.rowsWithoutBlobs)
                          .arg(fields.join(QStringLiteral(", ")));
            // Rows that lost their blobs fail the whole check, even for a table that is otherwise
            // ok.
            allOk = false;
        }
        if (r.ok) {
            ctx.out << r.table << ": " << (missing.isEmpty() ? QStringLiteral("ok") : missing) << '\n';
            continue;
        }
        ctx.out << r.table << ": damaged\n";
        for (const QString &p : r.problems)
            ctx.out << "  " << p << '\n';
        if (r.repaired) {
            for (const QString &line : DatabaseCheck::describeRepair(r.repair))
                ctx.out << "  " << line << '\n';
            // A successful repair fails the check only when it lost data.
            if (r.repair.lostData())
                allOk = false;
            // The blob summary is repeated only when its count differs from the one in the repair
            // report that describeRepair has just printed.
            if (!missing.isEmpty() && r.rowsWithoutBlobs != r.repair.rowsWithoutBlobs)
                ctx.out << "  " << missing << '\n';
        } else {
            allOk = false;
            if (r.accessDenied)
                ctx.out << "  not repaired: the table password does not match\n";
            else if (repair)
                ctx.out << "  not repaired: " << r.repairError << '\n';
        }
    }
    // Orphan rows are looked for only in a database of the current version. They are printed but
    // do not change the exit code.
    if (version == DbSchema::currentVersion())
        for (const DatabaseCheck::Orphans &o : DatabaseCheck::orphans(folder))
            ctx.out << o.table << ": " << o.rows << " rows without a row in " << o.parentTable << '\n';
    // An older version alone does not fail the check; it only adds this hint.
    if (DbSchema::compareVersions(version, DbSchema::currentVersion()) < 0)
        ctx.out << "The database is of version " << version << "; upgrade it with 'db upgrade'.\n";
    return allOk ? CliOk : CliFailure;
}

int runPack(const QStringList &args, CliContext &ctx)
{
    CliArgs::expectPositional(args, 1, 1);
    const QString folder = absoluteFolder(args.first());
    // Packing needs exactly the current version; an older or newer database is refused.
    if (TdmData::getDatabaseVersion(folder) != DbSchema::currentVersion()) {
        ctx.err << "No database of version " << DbSchema::currentVersion() << " in " << folder << ".\n";
        return CliFailure;
    }
    CaptionProgress progress(ctx);
    TdmData module;
    module.setProgress(&progress);
    module.setDataFolder(folder);
    // packTables returns the names of the tables it could not pack; the packed count is derived
    // from it.
    const QStringList failed = module.packTables();
    for (const QString &t : failed)
        ctx.out << t << ": not packed (in use, read-only or damaged)\n";
    ctx.out << "Packed " << module.tables().size() - failed.size() << " of " << module.tables().size() << " tables.\n";
    return failed.isEmpty() ? CliOk : CliFailure;
}

int runUpgrade(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const bool yes = CliArgs::takeFlag(args, QStringLiteral("--yes"));
    const QString backup = CliArgs::takeOption(args, QStringLiteral("--backup"));
    CliArgs::expectPositional(args, 1, 1);
    const QString folder = absoluteFolder(args.first());
    bool refused = false;
    // The texts as the module shows them, in the active language.
    const QString backupQuestion =
        QCoreApplication::translate("TdmData", "Do you want to backup the database before it will be uprgrading?");
    const QString createQuestion =
        QCoreApplication::translate("TdmData", "The folder does not exists!\r\nDo you want to create it?");
    // Answers: a backup only when --backup names a folder, always yes to creating a missing
    // folder, and --yes for anything else. refused remembers that the upgrade itself was declined.
    FlagPrompt prompt(ctx, [&](const QString &question) {
        if (question == backupQuestion)
            return !backup.isEmpty();
        if (question == createQuestion)
            return true;
        refused = !yes; // the upgrade itself
        return yes;
    });
    // The backup folder, made absolute, answers the module's folder choice. With no --backup, the
    // chooser falls back to the module's proposal.
    GivenFolder chooser(backup.isEmpty() ? QString() : absoluteFolder(backup));
    CaptionProgress progress(ctx);
    TdmData module;
    module.setPrompt(&prompt);
    module.setFolderChooser(&chooser);
    module.setProgress(&progress);
    // Without an upgrade to do, the command succeeds only for a usable database of the current
    // version. Anything else is reported as incomplete.
    if (!module.needsUpgrade(folder, DatabaseRole::Working)) {
        const QString version = TdmData::getDatabaseVersion(folder);
        if (version == DbSchema::currentVersion() && module.isUsableDatabase(folder, DatabaseRole::Working)) {
            ctx.out << folder << " is of version " << version << " already.\n";
            return CliOk;
        }
        ctx.err << "No complete database in " << folder << ".\n";
        return CliFailure;
    }
    if (!module.upgradeDatabase(folder, DatabaseRole::Working)) {
        // The --yes hint is printed only when the upgrade confirmation was declined. Other
        // failures return CliFailure silently.
        if (refused)
            ctx.err << "Add --yes to upgrade " << folder << ".\n";
        return CliFailure;
    }
    ctx.out << "Upgraded " << folder << " to version " << TdmData::getDatabaseVersion(folder) << '\n';
    return CliOk;
}

// A silent abort ends the command with a failure and no further message. The folder is
// the command's first argument or --db FOLDER.
std::function<int(const QStringList &, CliContext &)>
quietly(const std::function<int(const QStringList &, CliContext &)> &runIn)
{
    // run is captured by value, so the wrapper stays valid after the argument it was built from is
    // gone. Only OperationCancelled is turned into a failure code; every other exception passes
    // through.
    return CliArgs::databaseFirst([run = runIn](const QStringList &args, CliContext &ctx) {
        try {
            return run(args, ctx);
        } catch (const OperationCancelled &) {
            return int(CliFailure);
        }
    });
}

// These are namespace-scope constants, so their constructors register each command at static
// initialisation with its name, summary, usage line and handler. Every db command goes through
// quietly.
const CliRegistration regCreate({QStringLiteral("db create"),
                                 QStringLiteral("Create an empty database from the template"),
                                 QStringLiteral("--db FOLDER|URI [--lang en|ru] [--yes]"), quietly(runCreate)});
const CliRegistration regVersion({QStringLiteral("db version"), QStringLiteral("Show the database version of a folder"),
                                  QStringLiteral("--db FOLDER"), quietly(runVersion)});
const CliRegistration regCheck({QStringLiteral("db check"), QStringLiteral("Verify every table, optionally repairing"),
                                QStringLiteral("--db FOLDER|URI [--repair]"), quietly(runCheck)});
const CliRegistration regPush({QStringLiteral("db push"),
                               QStringLiteral("Copy a database folder into an empty schema of a database server"),
                               QStringLiteral("FOLDER URI"), quietly(runPush)});
const CliRegistration regPull({QStringLiteral("db pull"),
                               QStringLiteral("Copy a database of a server into a new folder"),
                               QStringLiteral("URI FOLDER"), quietly(runPull)});
const CliRegistration regPack({QStringLiteral("db pack"), QStringLiteral("Pack (optimise) every table"),
                               QStringLiteral("--db FOLDER"), quietly(runPack)});
const CliRegistration regUpgrade({QStringLiteral("db upgrade"), QStringLiteral("Upgrade an older database"),
                                  QStringLiteral("--db FOLDER [--yes] [--backup DIR]"), quietly(runUpgrade)});

} // namespace

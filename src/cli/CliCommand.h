#pragma once

#include "meas/TableText.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>
#include <vector>

class QCoreApplication;
struct ReportOptions;

// Exit codes of orvanta-cli.
enum CliExit { CliOk = 0, CliFailure = 1, CliUsage = 2 };

// Where a command writes: out for results, err for errors and progress.
struct CliContext {
    QTextStream &out;
    QTextStream &err;
};

// Thrown by commands for a usage error; main() prints it with the command's usage and
// exits with CliUsage.
struct CliUsageError {
    QString message;
};

// One sub-command of orvanta-cli ("info", "archive list", ...). Each command file
// registers its commands with a static CliRegistration object.
struct CliCommand {
    QString name;    // may contain a blank: "archive list"
    QString summary; // one line for --help
    QString usage;   // arguments, e.g. "<archive> [--password P]"
    std::function<int(const QStringList &args, CliContext &ctx)> run;
};

std::vector<CliCommand> &cliCommands();

// An option spelling of an earlier release that a command still accepts: main() replaces
// it by the current one and says so on stderr. Kept for one release.
struct CliDeprecatedSpelling {
    QString command; // "export", "device read"
    QString old;     // "--in-db"
    QString now;     // "--decibel"; may be two words: "--format csv"
};
const QList<CliDeprecatedSpelling> &cliDeprecatedSpellings();
// The one line main() prints for an old spelling.
QString cliDeprecationNotice(const QString &old, const QString &now);
// args with the command's old spellings replaced, and a notice for each on err.
QStringList cliReplaceDeprecated(const QString &command, const QStringList &args, QTextStream &err);

// The application object of a run: a core application in orvanta-cli
// (DrawingForward.cpp), a GUI application drawing off screen in the drawing helper
// (draw/DrawingApplication.cpp).
std::unique_ptr<QCoreApplication> createCliApplication(int &argc, char **argv);

struct CliRegistration {
    explicit CliRegistration(CliCommand command) { cliCommands().push_back(std::move(command)); }
};

// Text output of stored texts (node names, paths): control characters, line breaks among
// them, are shown as C escapes (\n, \t, \r, \xHH, \uHHHH) so that one name stays on its
// line and cannot drive the terminal.
QString cliPrintable(const QString &text);

// Small argument helpers for commands.
namespace CliArgs {
// Removes "--name value" from args and returns value (or def when absent). A missing value
// is a usage error.
QString takeOption(QStringList &args, const QString &name, const QString &def = QString());
// Removes "--name" from args and returns whether it was there.
bool takeFlag(QStringList &args, const QString &name);
// Fails with a usage error unless exactly n positional arguments remain (no options).
void expectPositional(const QStringList &args, int min, int max);
// Removes every "--name value" from args and returns the values in order.
QStringList takeAll(QStringList &args, const QString &name);
// The database folder of a command, taken after its other options: "--db FOLDER", else
// (where the command took its folder as an argument before there was --db) the argument
// at positional; empty when neither is given.
QString takeDatabase(QStringList &args, int positional = -1);
// The same, for a command that needs its database: a missing folder is a usage error.
QString requireDatabase(QStringList &args, int positional = -1);
// A command that reads its database folder as its first argument, as every command did
// before there was --db: "--db FOLDER" is moved there before the command runs.
std::function<int(const QStringList &, CliContext &)>
databaseFirst(std::function<int(const QStringList &, CliContext &)> run);
// "--format text|csv|json" (text when absent).
TableText::Style takeTableStyle(QStringList &args);
// The data-format options of the reports and the export: "--decibel", "--filter-db X" and
// "--filter-unit A|V|S" (only with --filter-db), into options.
void takeDataFormat(QStringList &args, ReportOptions &options);
} // namespace CliArgs

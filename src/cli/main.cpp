/*
 * Entry point of orvanta-cli: it turns the argument list into one registered command and maps its
 * outcome to an exit code. Help, the manual's COMMANDS section and the version are answered first,
 * without loading settings. A command is found by the longest registered name the arguments begin
 * with; a lone group word lists that group's commands instead. Deprecated spellings are rewritten
 * before the command's own help check, and only then are settings and language loaded and the
 * command run, with each exception kind turned into an exit code.
 */
#include "base/Language.h"
#include "base/OrvantaError.h"
#include "base/Settings.h"
#include "cli/CliCommand.h"
#include "cli/CommandManual.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

void printHelp(QTextStream &out)
{
    out << "Usage: orvanta-cli [--help] [--version] <command> [arguments]\n\n"
        << "Commands:\n";
    auto commands = cliCommands();
    // The registered commands are copied and sorted by name so the list is alphabetical whatever
    // the registration order.
    std::sort(commands.begin(), commands.end(),
              [](const CliCommand &a, const CliCommand &b) { return a.name < b.name; });
    for (const CliCommand &c : commands)
        out << "  " << (c.name + QLatin1Char(' ') + c.usage).trimmed().leftJustified(44) << ' ' << c.summary << '\n';
    out << "\nConventions (docs/CLI.md):\n"
        << "  --db FOLDER                 the database folder of every command that uses one\n"
        << "  --from DIR                  the source of an import, merge or transfer\n"
        << "  --decibel                   values in decibels\n"
        << "  --format text|csv|json      tables as aligned text, CSV (RFC 4180) or JSON\n"
        << "The spellings of the earlier release (--in-db, --db-scale, --csv, --pdf, --into, show --db\n"
        << "as the decibel flag) still work and print a notice.\n"
        << "\nThe home folder is $ORVANTA_HOME, else ~/.local/share/orvanta/.\n"
        << "Exit codes: 0 success, 1 failure, 2 usage error.\n";
}

bool asksForHelp(const QStringList &args)
{
    // The flag counts anywhere in the arguments, not only in first place.
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

void printUsage(QTextStream &out, const CliCommand &c)
{
    out << "Usage: orvanta-cli " << c.name << ' ' << c.usage << '\n' << c.summary << '\n';
}

// Text folded at spaces into lines of at most width characters, each indented.
QString folded(const QString &text, int width, const QString &indent)
{
    QStringList lines;
    QString line;
    // A word longer than width is put on a line of its own; text with no words returns an empty
    // string. Example with width 10: "aaa bbb" is 7 characters, and adding " ccc" would make 11,
    // so "ccc" starts a new line.
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << indent + line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << indent + line;
    return lines.join(QLatin1Char('\n'));
}

// One command's help: its usage, its summary, what it does and an example.
void printCommandHelp(QTextStream &out, const CliCommand &c)
{
    printUsage(out, c);
    if (const std::optional<CommandManual> m = commandManual(c.name)) {
        // A description that only repeats the summary is not printed twice.
        if (m->description != c.summary + QLatin1Char('.'))
            out << '\n' << folded(m->description, 88, QString()) << '\n';
        out << "\nExample:\n  " << m->example << '\n';
    }
}

// The COMMANDS section of the manual page, from the same text as the help.
void printManualCommands(QTextStream &out)
{
    const auto roff = [](QString text) {
        // Backslashes are escaped before hyphens; in the other order the backslash of each "\-"
        // would be escaped again.
        text.replace(QLatin1Char('\\'), QStringLiteral("\\e")).replace(QLatin1Char('-'), QStringLiteral("\\-"));
        return text;
    };
    auto commands = cliCommands();
    std::sort(commands.begin(), commands.end(),
              [](const CliCommand &a, const CliCommand &b) { return a.name < b.name; });
    for (const CliCommand &c : commands) {
        out << ".TP\n";
        // A command without usage gets its name in bold; otherwise .BI shows the name bold and the
        // usage italic.
        if (c.usage.isEmpty())
            out << ".B " << roff(c.name) << '\n';
        else
            out << ".BI \"" << roff(c.name) << " \" \"" << roff(c.usage) << "\"\n";
        const std::optional<CommandManual> m = commandManual(c.name);
        // Without a manual entry, the summary with a full stop stands in as the description, and
        // no example is printed.
        out << folded(roff(m ? m->description : c.summary + QLatin1Char('.')), 90, QString()) << '\n';
        if (m)
            out << ".IP\n.EX\n" << roff(m->example) << "\n.EE\n";
    }
}

// The commands whose name starts with the given word ("device" -> device read, device info ...).
QList<CliCommand> commandsOfGroup(const QString &group)
{
    QList<CliCommand> out;
    for (const CliCommand &c : cliCommands())
        if (c.name.startsWith(group + QLatin1Char(' ')))
            out << c;
    std::sort(out.begin(), out.end(), [](const CliCommand &a, const CliCommand &b) { return a.name < b.name; });
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    const std::unique_ptr<QCoreApplication> application = createCliApplication(argc, argv);
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("orvanta-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANTA_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliContext ctx {out, err};

    // mid(1) drops the program name.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        // Running with no arguments prints help to stderr and counts as a usage error.
        printHelp(err);
        return CliUsage;
    }
    if (args.first() == QStringLiteral("--help") || args.first() == QStringLiteral("-h")) {
        printHelp(out);
        return CliOk;
    }
    // "help COMMAND" is "COMMAND --help"; "help" alone the list of commands.
    if (args.first() == QStringLiteral("help")) {
        if (args.size() == 1) {
            printHelp(out);
            return CliOk;
        }
        // The remaining words get --help appended and go on through the normal lookup, so "help
        // report" behaves like "report --help".
        args = args.mid(1) << QStringLiteral("--help");
    }
    if (args.first() == QStringLiteral("--manual-commands")) {
        printManualCommands(out);
        return CliOk;
    }
    if (args.first() == QStringLiteral("--version")) {
        out << "orvanta-cli " << ORVANTA_VERSION << '\n';
        return CliOk;
    }

    // The longest registered name that the arguments start with wins ("archive list").
    const CliCommand *found = nullptr;
    int foundWords = 0;
    for (const CliCommand &c : cliCommands()) {
        const QStringList words = c.name.split(QLatin1Char(' '));
        // Only names longer than the best match so far are tried, so the longest match wins and,
        // between equal lengths, the first registered one stays.
        if (words.size() > args.size() || words.size() <= foundWords)
            continue;
        if (args.mid(0, words.size()) == words) {
            found = &c;
            foundWords = words.size();
        }
    }
    if (!found) {
        // With no command matched, the first word may still name a group of commands.
        const QList<CliCommand> group = commandsOfGroup(args.first());
        if (group.isEmpty()) {
            err << "orvanta-cli: unknown command '" << args.first() << "'. Try --help.\n";
            return CliUsage;
        }
        // A group word alone: its commands, as asked-for help or as a usage error.
        const bool help = asksForHelp(args);
        QTextStream &to = help ? out : err;
        if (!help)
            to << "orvanta-cli " << args.first() << ": a command is missing.\n";
        for (const CliCommand &c : group)
            printUsage(to, c);
        return help ? CliOk : CliUsage;
    }
    // Only the words after the command name are passed on, with earlier-release spellings
    // rewritten and a notice written to err.
    args = cliReplaceDeprecated(found->name, args.mid(foundWords), err);
    // The help check runs after the rewrite, so help never needs settings or language loaded.
    if (asksForHelp(args)) {
        printCommandHelp(out, *found);
        return CliOk;
    }

    try {
        // Settings and language are loaded only here, when a command actually runs.
        loadSettings();
        Language::instance().create();
        return found->run(args, ctx);
    } catch (const CliUsageError &e) {
        // A usage error also prints the command's usage line and exits with the usage code; other
        // errors exit with the failure code.
        err << "orvanta-cli " << found->name << ": " << e.message << "\nUsage: orvanta-cli " << found->name << ' '
            << found->usage << '\n';
        return CliUsage;
    } catch (const OrvantaError &e) {
        err << "orvanta-cli " << found->name << ": " << e.message() << '\n';
        return CliFailure;
    } catch (const std::exception &e) {
        err << "orvanta-cli " << found->name << ": " << e.what() << '\n';
        return CliFailure;
    }
}

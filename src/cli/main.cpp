#include "base/Language.h"
#include "base/OrvantaError.h"
#include "base/Settings.h"
#include "cli/CliCommand.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

void printHelp(QTextStream &out)
{
    out << "Usage: orvanta-cli [--help] [--version] <command> [arguments]\n\n"
        << "Commands:\n";
    auto commands = cliCommands();
    std::sort(commands.begin(), commands.end(),
              [](const CliCommand &a, const CliCommand &b) { return a.name < b.name; });
    for (const CliCommand &c : commands)
        out << "  " << (c.name + QLatin1Char(' ') + c.usage).trimmed().leftJustified(44) << ' ' << c.summary << '\n';
    out << "\nThe home folder is $ORVANTA_HOME, else ~/.local/share/orvanta/.\n"
        << "Exit codes: 0 success, 1 failure, 2 usage error.\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvanta-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANTA_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliContext ctx {out, err};

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printHelp(err);
        return CliUsage;
    }
    if (args.first() == QStringLiteral("--help") || args.first() == QStringLiteral("-h")) {
        printHelp(out);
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
        if (words.size() > args.size() || words.size() <= foundWords)
            continue;
        if (args.mid(0, words.size()) == words) {
            found = &c;
            foundWords = words.size();
        }
    }
    if (!found) {
        err << "orvanta-cli: unknown command '" << args.first() << "'. Try --help.\n";
        return CliUsage;
    }
    args = args.mid(foundWords);
    if (args.contains(QStringLiteral("--help"))) {
        out << "Usage: orvanta-cli " << found->name << ' ' << found->usage << '\n' << found->summary << '\n';
        return CliOk;
    }

    LoadSettings();
    Language::instance().create();
    try {
        return found->run(args, ctx);
    } catch (const CliUsageError &e) {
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

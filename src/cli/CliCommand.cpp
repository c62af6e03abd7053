#include "cli/CliCommand.h"

std::vector<CliCommand> &cliCommands()
{
    static std::vector<CliCommand> commands;
    return commands;
}

namespace CliArgs {

QString takeOption(QStringList &args, const QString &name, const QString &def)
{
    const int i = args.indexOf(name);
    if (i < 0)
        return def;
    if (i + 1 >= args.size())
        throw CliUsageError {QStringLiteral("option %1 needs a value").arg(name)};
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    return value;
}

bool takeFlag(QStringList &args, const QString &name) { return args.removeAll(name) > 0; }

void expectPositional(const QStringList &args, int min, int max)
{
    for (const QString &a : args)
        if (a.startsWith(QStringLiteral("--")))
            throw CliUsageError {QStringLiteral("unknown option %1").arg(a)};
    if (args.size() < min)
        throw CliUsageError {QStringLiteral("missing arguments")};
    if (max >= 0 && args.size() > max)
        throw CliUsageError {QStringLiteral("too many arguments")};
}

} // namespace CliArgs

/*
 * Keeps the registry of sub-commands, the table of old option spellings and the rewriting of them,
 * an escaper for printing stored text, and the CliArgs helpers that commands use to consume their
 * arguments. The registry and the spelling table are function-local statics, built on first call,
 * so static registration objects in other files reach the same vector whatever order static
 * initialisation takes. Every take helper edits the QStringList in place and removes what it
 * consumes. A command therefore takes its options first and calls expectPositional last, which
 * refuses any leftover "--" argument and checks how many remain. Usage problems leave by throwing
 * CliUsageError.
 */
#include "cli/CliCommand.h"

#include "base/Settings.h"

// Built on first use, so a CliRegistration constructed during static initialisation of another
// file never pushes into a vector that does not exist yet.
std::vector<CliCommand> &cliCommands()
{
    static std::vector<CliCommand> commands;
    return commands;
}

const QList<CliDeprecatedSpelling> &cliDeprecatedSpellings()
{
    // Each row is command, old spelling, current spelling; matching is on the whole command name,
    // so "device read" needs both words.
    static const QList<CliDeprecatedSpelling> spellings = {
        {QStringLiteral("device read"), QStringLiteral("--into"), QStringLiteral("--db")},
        {QStringLiteral("export"), QStringLiteral("--csv"), QStringLiteral("--format csv")},
        {QStringLiteral("export"), QStringLiteral("--in-db"), QStringLiteral("--decibel")},
        {QStringLiteral("plot"), QStringLiteral("--db-scale"), QStringLiteral("--decibel")},
        {QStringLiteral("report"), QStringLiteral("--in-db"), QStringLiteral("--decibel")},
        {QStringLiteral("report"), QStringLiteral("--pdf"), QStringLiteral("--out")},
    };
    return spellings;
}

QString cliDeprecationNotice(const QString &old, const QString &now)
{
    return QStringLiteral("orvanta-cli: %1 is deprecated; use %2").arg(old, now);
}

// Goes through args in order and keeps every argument that is not an old spelling of this command.
// An argument that is one is replaced by the current spelling, split on blanks: with export,
// "--csv" becomes the two arguments "--format" and "csv". One notice line goes to err per
// replacement. Arguments are compared whole, wherever they stand.
QStringList cliReplaceDeprecated(const QString &command, const QStringList &args, QTextStream &err)
{
    QStringList out;
    for (const QString &a : args) {
        const CliDeprecatedSpelling *found = nullptr;
        // With several matching rows the last would win; the table holds no repeated (command,
        // old) pair.
        for (const CliDeprecatedSpelling &s : cliDeprecatedSpellings())
            if (s.command == command && s.old == a)
                found = &s;
        if (!found) {
            out << a;
            continue;
        }
        err << cliDeprecationNotice(found->old, found->now) << '\n';
        // A one-word replacement yields a single element, a two-word one two, so the command then
        // parses it like any spelled-out option.
        out << found->now.split(QLatin1Char(' '));
    }
    return out;
}

QString cliPrintable(const QString &text)
{
    QString out;
    // Reserved at the input's length, which the output reaches exactly when nothing needs
    // escaping.
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
                             || c.category() == QChar::Separator_Paragraph;
        if (!control)
            out += c;
        else if (u == u'\n')
            out += QLatin1String("\\n");
        else if (u == u'\t')
            out += QLatin1String("\\t");
        else if (u == u'\r')
            out += QLatin1String("\\r");
        else if (u <= 0xFF)
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    return out;
}

namespace CliArgs {

// Only the first occurrence of name is removed, which is why takeAll loops. The following argument
// is taken as the value even when it starts with "--": with "--out --db" the value is "--db".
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

// Every occurrence is removed, so a repeated flag counts once.
bool takeFlag(QStringList &args, const QString &name) { return args.removeAll(name) > 0; }

// Each round removes one name-value pair, so the loop ends. ["--id","1","x","--id","2"] gives
// ["1","2"] and leaves ["x"]; a trailing "--id" without a value throws from takeOption.
QStringList takeAll(QStringList &args, const QString &name)
{
    QStringList values;
    while (args.contains(name))
        values.append(takeOption(args, name));
    return values;
}

// The fallback counts the arguments not starting with "--" among those still in args, so the
// command's other options and their values must already be taken. Otherwise a value such as
// "~/out" would be counted. With args ["a","b"] and positional 1 it returns "b" and leaves ["a"].
QString takeDatabase(QStringList &args, int positional)
{
    const QString option = takeOption(args, QStringLiteral("--db"));
    // A non-empty --db always wins; positional below zero means the command has no positional
    // form, and the result may be empty.
    if (!option.isEmpty() || positional < 0)
        return option;
    int seen = 0;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i].startsWith(QStringLiteral("--")))
            continue;
        // The comparison uses seen before the increment, so positional 0 picks the first
        // non-option argument.
        if (seen++ == positional)
            return args.takeAt(i);
    }
    return QString();
}

QString requireDatabase(QStringList &args, int positional)
{
    const QString folder = takeDatabase(args, positional);
    if (folder.isEmpty())
        throw CliUsageError {QStringLiteral("--db FOLDER is required")};
    return folder;
}

// The returned function works on its own copy of the arguments. A "--db FOLDER" pair is removed
// and FOLDER put first, so the wrapped command finds its folder at index 0 either way. A "--db"
// with an empty value is removed and nothing is prepended.
std::function<int(const QStringList &, CliContext &)>
databaseFirst(std::function<int(const QStringList &, CliContext &)> run)
{
    return [run = std::move(run)](const QStringList &argsIn, CliContext &ctx) {
        QStringList args = argsIn;
        const QString folder = takeOption(args, QStringLiteral("--db"));
        if (!folder.isEmpty())
            args.prepend(folder);
        return run(args, ctx);
    };
}

// Any name that styleFromName refuses is a usage error; when --format is absent "text" is looked
// up.
TableText::Style takeTableStyle(QStringList &args)
{
    TableText::Style style = TableText::Style::Text;
    if (!TableText::styleFromName(takeOption(args, QStringLiteral("--format"), QStringLiteral("text")), &style))
        throw CliUsageError {QStringLiteral("--format must be text, csv or json")};
    return style;
}

// InDecibels is always overwritten, false when --decibel is absent. Both filter options are
// removed before either is checked, so they leave args even when a check below throws.
void takeDataFormat(QStringList &args, ReportOptions &options)
{
    options.InDecibels = takeFlag(args, QStringLiteral("--decibel"));
    const QString filterDb = takeOption(args, QStringLiteral("--filter-db"));
    const QString unit = takeOption(args, QStringLiteral("--filter-unit"));
    if (!filterDb.isEmpty()) {
        bool ok = false;
        options.FilterValue = filterDb.toDouble(&ok);
        // Zero, negative and unparsable values are refused; DecibelFilter is only set after that
        // check passes.
        if (!ok || options.FilterValue <= 0)
            throw CliUsageError {QStringLiteral("--filter-db must be a positive number of decibels")};
        options.DecibelFilter = true;
        // A later --filter-unit overrides this 0, which stands for no unit given.
        options.FilterUnit = 0;
    }
    if (!unit.isEmpty()) {
        const std::optional<Quantity> u = Quantities::fromLetter(unit);
        if (!u || filterDb.isEmpty())
            throw CliUsageError {QStringLiteral("--filter-unit must be A, V or S, with --filter-db")};
        // Stored one above the quantity's index, so 0 stays free for no unit: the quantity of
        // index 0 is stored as 1.
        options.FilterUnit = Quantities::index(*u) + 1;
    }
}

// Unknown options are checked first, so a leftover "--x" is reported as such even when the count
// is also wrong. A negative max sets no upper bound.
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

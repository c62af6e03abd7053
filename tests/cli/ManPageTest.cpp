#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

// The manual page is written at build time from the program's own help: every command that
// --help lists has its entry, and the page describes no command that no longer exists.
TEST(ManPage, ListsExactlyTheCommandsOfHelp)
{
    TempHome home;
    const ProgramRun r = runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("--help")}, home.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList helpCommands;
    static const QRegularExpression commandLine(QStringLiteral("^  ([a-z][a-z-]*(?: [a-z][a-z-]*)?)(?= |$)"));
    for (const QString &line : r.out.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = commandLine.match(line);
        if (m.hasMatch())
            helpCommands << m.captured(1);
    }
    ASSERT_GE(helpCommands.size(), 20);

    QFile page(QStringLiteral(ORVANTA_BIN_DIR "/../packaging/orvanta-cli.1"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList pageCommands;
    const QStringList lines = QString::fromUtf8(page.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != QStringLiteral(".TP") || !lines[i + 1].startsWith(QLatin1Char('.')))
            continue;
        static const QRegularExpression entry(QStringLiteral("^\\.BI? \"?((?:[a-z]|\\\\-)+(?: (?:[a-z]|\\\\-)+)?)"));
        const QRegularExpressionMatch m = entry.match(lines[i + 1]);
        if (m.hasMatch() && !m.captured(1).startsWith(QStringLiteral("\\-")))
            pageCommands << m.captured(1).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    }
    helpCommands.sort();
    pageCommands.sort();
    EXPECT_EQ(pageCommands.join(QLatin1Char('\n')).toStdString(), helpCommands.join(QLatin1Char('\n')).toStdString());
}

// Every command's help says what it does and shows one example of its own use, the text the
// manual page prints too; an entry without its command would be a page of a gone command.
TEST(ManPage, EveryCommandHasADescriptionAndAnExample)
{
    TempHome home;
    const ProgramRun all = runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("--help")}, home.path());
    static const QRegularExpression commandLine(QStringLiteral("^  ([a-z][a-z-]*(?: [a-z][a-z-]*)?)(?= |$)"));
    QStringList commands;
    for (const QString &line : all.out.split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch m = commandLine.match(line); m.hasMatch())
            commands << m.captured(1);
    for (const QString &command : commands) {
        const ProgramRun r = runProgram(QStringLiteral("orvanta-cli"),
                                        QStringList {QStringLiteral("help")} + command.split(' '), home.path());
        EXPECT_EQ(r.exitCode, 0) << command.toStdString();
        static const QRegularExpression example(QStringLiteral("\nExample:\n  orvanta-cli (.*)\n$"));
        const QRegularExpressionMatch m = example.match(r.out);
        ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
        EXPECT_TRUE(m.captured(1) == command || m.captured(1).startsWith(command + QLatin1Char(' ')))
            << r.out.toStdString();
    }
    // The keys of template set and the kinds of attr come from their tables.
    EXPECT_TRUE(runProgram(QStringLiteral("orvanta-cli"),
                           {QStringLiteral("help"), QStringLiteral("template"), QStringLiteral("set")}, home.path())
                    .out.contains(QStringLiteral("window=rectangle|hanning|blackman-harris (analyser)")));
    EXPECT_TRUE(runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("help"), QStringLiteral("attr")}, home.path())
                    .out.contains(QStringLiteral("4 Machine")));
}

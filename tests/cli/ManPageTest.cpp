#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

// The manual page is written by hand: every command that --help lists must have its entry,
// and the page must not describe commands that no longer exist.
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

    QFile page(QStringLiteral(ORVANTA_SOURCE_DIR "/packaging/orvanta-cli.1"));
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

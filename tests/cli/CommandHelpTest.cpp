#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

// Help asked for is output, not an error: stdout and exit 0, for a command and for a
// group of commands ("device" lists device read, device info ...).
TEST(CommandHelp, HelpOfCommandsAndGroupsGoesToStdout)
{
    TempHome home;
    const struct {
        QStringList args;
        const char *needle;
    } cases[] = {
        {{QStringLiteral("device"), QStringLiteral("--help")}, "orvanta-cli device read"},
        {{QStringLiteral("device"), QStringLiteral("-h")}, "orvanta-cli device info"},
        {{QStringLiteral("db"), QStringLiteral("--help")}, "orvanta-cli db create"},
        {{QStringLiteral("device"), QStringLiteral("read"), QStringLiteral("--help")}, "orvanta-cli device read"},
        {{QStringLiteral("import"), QStringLiteral("-h")}, "orvanta-cli import --db DATABASE"},
        {{QStringLiteral("tree"), QStringLiteral("--help")}, "orvanta-cli tree --db FOLDER"},
        {{QStringLiteral("help"), QStringLiteral("report")}, "fft|third-octave|apfc"},
        {{QStringLiteral("help"), QStringLiteral("db")}, "orvanta-cli db check"},
        {{QStringLiteral("help")}, "Commands:"},
    };
    for (const auto &c : cases) {
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        const ProgramRun r = runProgram(QStringLiteral("orvanta-cli"), c.args, home.path());
        EXPECT_EQ(r.exitCode, 0) << what << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(c.needle))) << what << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << what << r.err.toStdString();
    }
    // A group without a command or help is still a usage error naming its commands.
    const ProgramRun r = runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("device")}, home.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("orvanta-cli device read"))) << r.err.toStdString();
}

#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

// A name with line breaks or terminal control sequences would break the tree's lines or
// drive the terminal: text output shows such characters escaped.
TEST(TreeCommands, ControlCharactersInNamesAreShownEscaped)
{
    TempHome home;
    const auto cli = [](const TempHome &h, const QStringList &args) {
        return runProgram(QStringLiteral("orvanta-cli"), args, h.path());
    };
    const QString db = home.file(QStringLiteral("db"));
    ASSERT_EQ(cli(home, {QStringLiteral("db"), QStringLiteral("create"), db, QStringLiteral("--yes")}).exitCode, 0);
    const struct {
        QString name;
        const char *shown;
    } cases[] = {
        {QStringLiteral("Line\nbreak"), "Line\\nbreak"},
        {QStringLiteral("Tab\tand\rreturn"), "Tab\\tand\\rreturn"},
        {QStringLiteral("Esc\x1b[31mred\x7f"), "Esc\\x1b[31mred\\x7f"},
        {QStringLiteral("Завод №1 \\ back"), "Завод №1 \\ back"},
    };
    for (const auto &c : cases) {
        const ProgramRun r = cli(home, {QStringLiteral("node"), QStringLiteral("add"), db, c.name});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(),
                  QStringLiteral("added 0:%1 %2\n").arg(&c - cases + 1).arg(QString::fromUtf8(c.shown)).toStdString());
    }
    const ProgramRun r = cli(home, {QStringLiteral("tree"), db});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList want;
    for (const auto &c : cases)
        want << QString::fromUtf8(c.shown);
    want.sort();
    QStringList got = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    got.sort();
    EXPECT_EQ(got.join(QLatin1Char('|')).toStdString(), want.join(QLatin1Char('|')).toStdString());
}

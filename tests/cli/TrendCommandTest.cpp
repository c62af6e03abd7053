#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class TrendCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = home.path() + QStringLiteral("Data/");
        ASSERT_EQ(runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("demo"), folder}, home.path()).exitCode, 0);
    }
    ProgramRun trend(const QStringList &args)
    {
        QStringList all {QStringLiteral("trend"), QStringLiteral("--db"), folder};
        // The motor's velocity spectra on four dates.
        for (const char *id : {"1", "2", "3", "4"})
            all << QStringLiteral("--id") << QString::fromLatin1(id);
        return runProgram(QStringLiteral("orvanta-cli"), all + args, home.path());
    }
    TempHome home;
    QString folder;
};

} // namespace

TEST_F(TrendCommand, CsvRowsFittedLineAndCrossing)
{
    const ProgramRun r = trend({QStringLiteral("--at"), QStringLiteral("89"), QStringLiteral("--format"),
                                QStringLiteral("csv"), QStringLiteral("--upper"), QStringLiteral("1")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 7) << r.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("row,date,value,measurement"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("point,08.01.2024 09:20:00,")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("start,08.01.2024 09:20:00,")));
    // The motor's bearing tone grows: the line rises to the upper limit.
    const QStringList crossing = lines[6].split(QLatin1Char(','));
    ASSERT_EQ(crossing.size(), 4);
    EXPECT_EQ(crossing[0], QStringLiteral("crossing"));
    EXPECT_EQ(crossing[2].toDouble(), 1);
    EXPECT_EQ(crossing[3], QStringLiteral("upper"));
}

// Values already beyond the limit have no crossing ahead: the text says since when they are
// beyond it, and the fitted line is given by its value on the first date, never by a day
// count from 1899.
TEST_F(TrendCommand, AlreadyBeyondTheLimitAndTheLineInDates)
{
    const ProgramRun beyond =
        trend({QStringLiteral("--at"), QStringLiteral("89"), QStringLiteral("--upper"), QStringLiteral("0.000001")});
    ASSERT_EQ(beyond.exitCode, 0) << beyond.err.toStdString();
    EXPECT_TRUE(beyond.out.contains(QStringLiteral("already beyond the upper limit 1e-06 since 08.01.2024 09:20:00")))
        << beyond.out.toStdString();
    EXPECT_FALSE(beyond.out.contains(QStringLiteral("reaches"))) << beyond.out.toStdString();
    const ProgramRun ahead =
        trend({QStringLiteral("--at"), QStringLiteral("89"), QStringLiteral("--upper"), QStringLiteral("1")});
    EXPECT_TRUE(ahead.out.contains(QStringLiteral("reaches the upper limit 1 on "))) << ahead.out.toStdString();
    for (const ProgramRun &r : {beyond, ahead}) {
        EXPECT_TRUE(r.out.contains(QStringLiteral(" on 08.01.2024 09:20:00, +"))) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("1899"))) << r.out.toStdString();
    }
    const ProgramRun csv = trend({QStringLiteral("--at"), QStringLiteral("89"), QStringLiteral("--format"),
                                  QStringLiteral("csv"), QStringLiteral("--upper"), QStringLiteral("0.000001")});
    EXPECT_TRUE(csv.out.contains(QStringLiteral("beyond since,08.01.2024 09:20:00,"))) << csv.out.toStdString();
}

TEST_F(TrendCommand, UsageErrorsSayWhatIsWrong)
{
    struct Case {
        QStringList args;
        const char *message;
    };
    const QVector<Case> cases = {
        {{QStringLiteral("--lower"), QStringLiteral("low")}, "--lower must be a number"},
        {{QStringLiteral("--band"), QStringLiteral("200:10")}, "--band must be F1:F2"},
        {{QStringLiteral("--band"), QStringLiteral("1:2"), QStringLiteral("--at"), QStringLiteral("5")},
         "exclude each other"},
        {{QStringLiteral("--param"), QStringLiteral("X")}, "--param must be A, V or S"},
    };
    for (const Case &c : cases) {
        const ProgramRun r = trend(c.args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << r.err.toStdString();
    }
}

// The spectra of a trend: marked across a plant they are of several points and kinds, and
// the user picks the one group that makes a trend.
#include "support/TempHome.h"

#include "base/Language.h"
#include "base/UserPrompt.h"
#include "db/TdmData.h"
#include "db/tree/DemoPlant.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "views/TrendSource.h"

#include <gtest/gtest.h>

namespace {

// Picks a fixed choice and records what it was offered.
class ChoosingPrompt : public UserPrompt
{
public:
    Button ask(Kind, const QString &, int) override { return Yes; }
    int choose(const QString &, const QStringList &actions, int) override
    {
        offered = actions;
        for (int i = 0; i < actions.size(); ++i)
            if (actions[i].contains(wanted))
                return i;
        return -1;
    }
    QString wanted;
    QStringList offered;
};

} // namespace

TEST(TrendSource, SpectraOfSeveralPointsOrKindsAreNarrowedToTheChosenGroup)
{
    Language::instance().setLanguage(2);
    TempHome home;
    const DemoPlant::Result demo = DemoPlant::create(home.path() + QStringLiteral("Data/"), 2);
    ASSERT_TRUE(demo.error.isEmpty()) << demo.error.toStdString();
    TdmData db;
    db.setDataFolder(demo.folder);
    ASSERT_TRUE(db.openTablesChecked());
    TreeContext ctx(db);
    // Every measurement of the database, as "Show trend" on the plants gathers them.
    QVector<NodeRef> all;
    for (const TreeRow &row : TreeReader(db).allRows(NodeLevel::Measurement))
        all << row.ref();
    const QVector<TrendSource::Candidate> candidates = TrendSource::candidates(ctx, all);

    QVector<TrendSource::Candidate> list = candidates;
    ChoosingPrompt prompt;
    prompt.wanted = QStringLiteral("Motor DE horizontal: FFT V (Int1) - 4 spectra");
    ASSERT_TRUE(TrendSource::chooseGroup(list, prompt)) << prompt.offered.join('\n').toStdString();
    EXPECT_GT(prompt.offered.size(), 2);
    ASSERT_EQ(list.size(), 4);
    for (const TrendSource::Candidate &c : list)
        EXPECT_EQ(c.group, list.first().group);

    // Cancel keeps nothing; one group alone is not asked about.
    list = candidates;
    prompt.wanted = QStringLiteral("no such group");
    EXPECT_FALSE(TrendSource::chooseGroup(list, prompt));
    list = candidates.mid(0, 1);
    prompt.offered.clear();
    EXPECT_TRUE(TrendSource::chooseGroup(list, prompt));
    EXPECT_TRUE(prompt.offered.isEmpty());
}

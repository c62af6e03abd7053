#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "db/TdmData.h"
#include "db/UnfinishedOperation.h"
#include "db/server/PgTestCluster.h"
#include "db/server/ServerTransfer.h"
#include "db/tree/DemoPlant.h"
#include "db/tree/LoadedTree.h"
#include "db/tree/TreeLoader.h"
#include "db/tree/TreeReader.h"

#include <QTemporaryDir>
#include <QThread>

namespace {

// The tree of a server database as the window reads it: a point's measurements come from
// the rows of its route kept after the first point of it was asked for, and what this
// program or another one changed shows.
class ServerTreeTest : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (!cluster)
            return;
        const DemoPlant::Result demo = DemoPlant::create(dir.path() + QStringLiteral("/demo/"), 2);
        ASSERT_TRUE(demo.error.isEmpty()) << qPrintable(demo.error);
        other = std::make_unique<PgConnection>(cluster->serverUri(PgTestCluster::freshSchema()));
        NullProgress progress;
        ServerTransfer::push(demo.folder, *other, progress);
        other->useSchema();
        module.setDataFolder(other->uri().text());
        module.openTables();
        // Two points of one route, each with measurements.
        const PgResult points = other->exec(
            QStringLiteral("SELECT p.\"ID\" FROM \"Location\" p WHERE p.\"PID\" = (SELECT l.\"PID\" FROM \"Location\" "
                           "l JOIN \"Measurements\" m ON m.\"PID\" = l.\"ID\" GROUP BY l.\"PID\" HAVING "
                           "count(DISTINCT l.\"ID\") >= 2 ORDER BY l.\"PID\" LIMIT 1) AND EXISTS (SELECT 1 FROM "
                           "\"Measurements\" m WHERE m.\"PID\" = p.\"ID\") ORDER BY p.\"ID\" LIMIT 2"));
        ASSERT_EQ(points.rows(), 2);
        first = points.value(0, 0).toInt();
        second = points.value(1, 0).toInt();
    }

    // What the tables hold now, read without anything kept.
    QVector<TreeRow> stored(int point) { return TreeReader(module).children(NodeRef(NodeLevel::Point, point)); }
    static QStringList described(const QVector<TreeRow> &rows)
    {
        QStringList out;
        for (const TreeRow &r : rows)
            out << QStringLiteral("%1:%2:%3").arg(r.id).arg(r.name).arg(r.deleted ? "deleted" : "");
        return out;
    }
    // With the recycle bin shown, as the window's "show deleted" does.
    QStringList shown(int point)
    {
        TreeScope everything;
        everything.showDeleted = true;
        return described(TreeLoader(module).measurementsOf(point, everything));
    }

    // Another program adds a copy of a measurement of point under it; returns its ID.
    int addedByOthers(int point)
    {
        return other
            ->exec(QStringLiteral("INSERT INTO \"Measurements\" (\"PID\", \"TYPE\", \"ALARM\", \"CREATION_DATE\", "
                                  "\"MODIFICATION_DATE\", \"COMPESSED\", \"Name\", \"IS_TEMPLATE\") SELECT \"PID\", "
                                  "\"TYPE\", \"ALARM\", \"CREATION_DATE\", \"MODIFICATION_DATE\", \"COMPESSED\", "
                                  "'by others', \"IS_TEMPLATE\" FROM \"Measurements\" WHERE \"PID\" = $1 ORDER BY "
                                  "\"ID\" LIMIT 1 RETURNING \"ID\""),
                   {point})
            .value(0, 0)
            .toInt();
    }
    // Longer than the interval at which kept rows are checked against other programs.
    static void pastTheCheckInterval() { QThread::msleep(150); }

    QTemporaryDir dir;
    std::unique_ptr<PgConnection> other;
    TdmData module;
    int first = 0, second = 0;
};

TEST_F(ServerTreeTest, KeptRouteMeasurementsFollowEveryChange)
{
    ASSERT_EQ(shown(first), described(stored(first)));
    ASSERT_EQ(shown(second), described(stored(second)));
    ASSERT_FALSE(stored(second).isEmpty());

    // Another program's new row and recycle-bin mark show once the kept rows are checked.
    const int added = addedByOthers(second);
    const int binned = stored(first).first().id;
    other->exec(QStringLiteral("INSERT INTO \"DeletedNodes\" (\"ID\", \"TYPE\") VALUES ($1, $2)"),
                {binned, NodeLevel::Measurement});
    pastTheCheckInterval();
    EXPECT_TRUE(shown(second).contains(QStringLiteral("%1:by others:").arg(added)));
    EXPECT_EQ(shown(first), described(stored(first)));
    EXPECT_TRUE(shown(first).first().endsWith(QStringLiteral("deleted")));

    // This program's own change shows at once.
    ASSERT_TRUE(module.tbMeas.gotoKey(added));
    module.tbMeas.remove();
    EXPECT_EQ(shown(second), described(stored(second)));

    // Inside an operation the rows are read as they are, the operation's own included.
    {
        UnfinishedOperation operation(other->uri().text(), QStringLiteral("test"));
        ASSERT_TRUE(module.tbMeas.gotoKey(stored(second).first().id));
        module.tbMeas.edit();
        module.tbMeas.setValue(QStringLiteral("Name"), QStringLiteral("renamed inside"));
        module.tbMeas.post();
        EXPECT_TRUE(shown(second).first().contains(QStringLiteral("renamed inside")));
        operation.undo();
    }
    EXPECT_EQ(shown(second), described(stored(second)));
    EXPECT_FALSE(shown(second).first().contains(QStringLiteral("renamed inside")));
}

// A route of very many points is not read whole for one of them: its points' rows come
// from the tables at every selection, another program's change included.
TEST_F(ServerTreeTest, ARouteOfVeryManyPointsIsReadPointByPoint)
{
    other->exec(QStringLiteral("INSERT INTO \"Location\" (\"PID\", \"NAME\") SELECT l.\"PID\", 'extra ' || g FROM "
                               "\"Location\" l, generate_series(1, 400) g WHERE l.\"ID\" = $1"),
                {first});
    ASSERT_EQ(shown(first), described(stored(first)));
    const int added = addedByOthers(first);
    EXPECT_TRUE(shown(first).contains(QStringLiteral("%1:by others:").arg(added)));
    EXPECT_EQ(shown(second), described(stored(second)));
}

} // namespace

// A process copying subtrees is killed (SIGKILL) at arbitrary moments; afterwards the
// database opens with verification and every copy is either absent or a part of its
// source, with complete rows and no row below a missing parent.
#include "TreeFixture.h"

#include "db/TableFiles.h"
#include "db/TablePasswords.h"
#include "db/tree/SubtreeCopier.h"

#include <QRandomGenerator>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Points = 12;
constexpr int MeasurementsPerPoint = 25;

// The child: copies the source route under its workshop until it is killed; one byte per
// finished copy.
[[noreturn]] void copyForever(const QString &folder, int signalFd)
{
    try {
        TdmData m;
        m.SetDataFolder(folder);
        m.OpenTables();
        TreeContext ctx(m);
        SubtreeCopier copier(ctx);
        for (;;) {
            if (!copier.CopySubtree(NodeRef(2, 1), NodeRef(1, 1), SubtreeCopier::Rename).isValid())
                ::_exit(5);
            const char c = 1;
            if (::write(signalFd, &c, 1) != 1)
                ::_exit(4);
        }
    } catch (...) {
        ::_exit(3);
    }
}

class CopyKillTest : public TreeFixture
{};

TEST_F(CopyKillTest, AKilledCopyLeavesTheOldTreeOrAPartOfTheCopy)
{
    chain("");
    QStringList sourcePoints {"Point"};
    for (int p = 1; p < Points; ++p) {
        sourcePoints << QStringLiteral("Point %1").arg(p);
        add(NodeRef(2, 1), sourcePoints.last());
    }
    module.tbMeas.startTransaction();
    for (const TreeRow &point : TreeReader(module).children(NodeRef(2, 1)))
        for (int i = 0; i < MeasurementsPerPoint; ++i)
            add(point.ref(), QStringLiteral("%1 m%2").arg(point.name).arg(i));
    module.tbMeas.commit();
    module.CloseTables();

    int copiesSeen = 0;
    for (int round = 0; round < 6; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            copyForever(folder, fds[1]);
        }
        ::close(fds[1]);
        const int copies = int(QRandomGenerator::global()->bounded(2));
        char c;
        for (int seen = 0; seen < copies && ::read(fds[0], &c, 1) == 1; ++seen) {}
        ::usleep(QRandomGenerator::global()->bounded(250000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the copier stopped by itself with " << WEXITSTATUS(status);

        ScriptedPrompt answers;
        TdmData m;
        m.setPrompt(&answers);
        m.SetDataFolder(folder);
        ASSERT_TRUE(m.OpenTablesChecked()) << qPrintable(answers.texts.join(" | "));
        EXPECT_TRUE(answers.texts.isEmpty());
        TreeReader reader(m);
        const QVector<TreeRow> routes = reader.children(NodeRef(1, 1));
        ASSERT_GE(routes.size(), 1);
        EXPECT_GE(routes.size(), copiesSeen + 1);
        copiesSeen = int(routes.size()) - 1;
        for (const TreeRow &route : routes) {
            QStringList points;
            for (const TreeRow &point : reader.children(route.ref())) {
                points << point.name;
                const QVector<TreeRow> meas = reader.children(point.ref());
                EXPECT_LE(meas.size(), MeasurementsPerPoint);
                for (const TreeRow &r : meas) {
                    EXPECT_TRUE(r.name.startsWith(point.name + " m")) << qPrintable(r.name);
                    ASSERT_TRUE(m.tbMeas.locate("ID", r.id));
                    EXPECT_EQ(m.tbMeas.blob("DATA"), r.name.toUtf8().repeated(40)) << qPrintable(r.name);
                    EXPECT_EQ(m.tbMeas.blob("HEADER"), QByteArray(74, char(r.name.size())));
                }
            }
            EXPECT_EQ(points, sourcePoints.mid(0, points.size())) << qPrintable(route.name);
        }
        // No row hangs below a parent that is not there.
        for (int level = 1; level < 5; ++level)
            for (const TreeRow &r : reader.allRows(level))
                EXPECT_TRUE(reader.exists(r.parentRef())) << level << " " << r.id;
        m.CloseTables();
        for (const TableDef &def : DbSchema::tables(DbSchema::currentVersion()))
            EXPECT_TRUE(TableFiles::verify(folder, def, TablePasswords::sessionPasswords(), true).ok)
                << qPrintable(def.name());
    }
}

} // namespace

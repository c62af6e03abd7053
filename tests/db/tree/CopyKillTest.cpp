// A process copying subtrees is killed at arbitrary moments and right after each of its
// commits; afterwards the database opens with verification and every copy is either
// absent or complete, with no row below a missing parent.
#include "TreeFixture.h"

#include "db/DatabaseCheck.h"
#include "db/TableFiles.h"
#include "db/TablePasswords.h"
#include "db/tree/SubtreeCopier.h"

#include <QRandomGenerator>

#include <sqlite3.h>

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
        m.setDataFolder(folder);
        m.openTables();
        TreeContext ctx(m);
        SubtreeCopier copier(ctx);
        for (;;) {
            if (!copier.copySubtree(NodeRef(2, 1), NodeRef(1, 1), SubtreeCopier::Rename).isValid())
                ::_exit(5);
            const char c = 1;
            if (::write(signalFd, &c, 1) != 1)
                ::_exit(4);
        }
    } catch (...) {
        ::_exit(3);
    }
}

// Every file SQLite deletes ends a commit (the journal of each file, the super-journal
// of a change over attached files). This file system kills the process right after the
// n-th deletion: everything committed up to that point is on the disk, nothing after it.
sqlite3_vfs killingVfs;
sqlite3_vfs *realVfs = nullptr;
int deletionsLeft = -1; // no killing while negative

int deleteThenMaybeDie(sqlite3_vfs *, const char *name, int syncDir)
{
    const int rc = realVfs->xDelete(realVfs, name, syncDir);
    if (deletionsLeft > 0 && --deletionsLeft == 0)
        ::_exit(0);
    return rc;
}

void installKillingVfs()
{
    realVfs = sqlite3_vfs_find(nullptr);
    killingVfs = *realVfs;
    killingVfs.zName = "killing";
    killingVfs.xDelete = deleteThenMaybeDie;
    sqlite3_vfs_register(&killingVfs, 1);
}

class CopyKillTest : public TreeFixture
{
protected:
    // Route 2:1 with Points points of MeasurementsPerPoint measurements each.
    void makeSource()
    {
        chain("");
        sourcePoints = QStringList {"Point"};
        for (int p = 1; p < Points; ++p) {
            sourcePoints << QStringLiteral("Point %1").arg(p);
            add(NodeRef(2, 1), sourcePoints.last());
        }
        module.tbMeas.startTransaction();
        for (const TreeRow &point : TreeReader(module).children(NodeRef(2, 1)))
            for (int i = 0; i < MeasurementsPerPoint; ++i)
                add(point.ref(), QStringLiteral("%1 m%2").arg(point.name).arg(i));
        module.tbMeas.commit();
        module.closeTables();
    }

    // Opens the folder as the program does after a crash and checks that every route
    // under the workshop is a whole copy of the source; returns their number.
    int checkRoutesAreWholeCopies()
    {
        ScriptedPrompt answers;
        TdmData m;
        m.setPrompt(&answers);
        m.setDataFolder(folder);
        EXPECT_TRUE(m.openTablesChecked()) << qPrintable(answers.texts.join(" | "));
        // Nothing to repair; at most the notice that an unfinished copy was undone.
        for (const QString &text : std::as_const(answers.texts))
            EXPECT_TRUE(text.contains(QStringLiteral("did not finish (its program stopped)"))) << qPrintable(text);
        TreeReader reader(m);
        const QVector<TreeRow> routes = reader.children(NodeRef(1, 1));
        for (const TreeRow &route : routes) {
            QStringList points;
            for (const TreeRow &point : reader.children(route.ref())) {
                points << point.name;
                const QVector<TreeRow> meas = reader.children(point.ref());
                EXPECT_EQ(meas.size(), MeasurementsPerPoint) << qPrintable(route.name + "/" + point.name);
                for (const TreeRow &r : meas) {
                    EXPECT_TRUE(r.name.startsWith(point.name + " m")) << qPrintable(r.name);
                    EXPECT_TRUE(m.tbMeas.locate("ID", r.id));
                    EXPECT_EQ(m.tbMeas.blob("DATA"), r.name.toUtf8().repeated(40)) << qPrintable(r.name);
                    EXPECT_EQ(m.tbMeas.blob("HEADER"), QByteArray(74, char(r.name.size())));
                }
            }
            EXPECT_EQ(points, sourcePoints) << qPrintable(route.name);
        }
        // No row hangs below a parent that is not there.
        for (int level = 1; level < 5; ++level)
            for (const TreeRow &r : reader.allRows(level))
                EXPECT_TRUE(reader.exists(r.parentRef())) << level << " " << r.id;
        m.closeTables();
        EXPECT_TRUE(DatabaseCheck::orphans(folder).isEmpty());
        for (const TableDef &def : DbSchema::tables(DbSchema::currentVersion()))
            EXPECT_TRUE(TableFiles::verify(folder, def, TablePasswords::sessionPasswords(), true).ok)
                << qPrintable(def.name());
        return int(routes.size());
    }

    // Copies the source route again and again, killing the copier right after its first
    // commit, then its second, ... until a copy finishes; every kill leaves whole copies.
    // rowsPerCommit: the copy's commits on the way (0: as many as it makes by default).
    void killAfterEachCommit(int rowsPerCommit)
    {
        makeSource();
        int routes = 1;
        for (int commits = 1;; ++commits) {
            ASSERT_LT(commits, 200) << "the copy never ends";
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                try {
                    installKillingVfs();
                    TdmData m;
                    m.setDataFolder(folder);
                    m.openTables();
                    TreeContext ctx(m);
                    SubtreeCopier copier(ctx);
                    if (rowsPerCommit > 0)
                        copier.setRowsPerCommit(rowsPerCommit);
                    deletionsLeft = commits;
                    if (!copier.copySubtree(NodeRef(2, 1), NodeRef(1, 1), SubtreeCopier::Rename).isValid())
                        ::_exit(5);
                    deletionsLeft = -1;
                    m.closeTables();
                    ::_exit(1); // finished before the n-th commit
                } catch (...) {
                    ::_exit(3);
                }
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1) << WEXITSTATUS(status);
            SCOPED_TRACE(commits);
            const int now = checkRoutesAreWholeCopies();
            EXPECT_TRUE(now == routes || now == routes + 1) << now;
            routes = now;
            if (WEXITSTATUS(status) == 1)
                break;
        }
        EXPECT_GE(routes, 2);
    }

    QStringList sourcePoints;
};

TEST_F(CopyKillTest, ACopyKilledAfterAnyOfItsCommitsIsWholeOrAbsent) { killAfterEachCommit(0); }

TEST_F(CopyKillTest, ACopyCommittingOnTheWayKilledAfterAnyCommitIsWholeOrAbsent) { killAfterEachCommit(100); }

TEST_F(CopyKillTest, AKilledCopyLeavesTheOldTreeOrAWholeCopy)
{
    makeSource();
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

        const int routes = checkRoutesAreWholeCopies();
        ASSERT_GE(routes, 1);
        EXPECT_GE(routes, copiesSeen + 1);
        copiesSeen = routes - 1;
    }
}

} // namespace

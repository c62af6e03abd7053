#include "db/TestTables.h"

#include "base/OrvantaError.h"
#include "db/UnfinishedOperation.h"
#include "db/server/PgConnection.h"
#include "db/server/PgTestCluster.h"

#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace {

// Items without a unique index: their inserts inside an operation may wait.
TableDef plainDef()
{
    return TableDef(QStringLiteral("Plain"), itemsDef().fields(),
                    {{QStringLiteral("PID_ID"), {QStringLiteral("PID"), QStringLiteral("ID")}}});
}

// The table engine on a server database where others work at the same time: what the
// folder cannot show (several writers) and what a server adds (optimistic edits, one
// transaction for an operation).
class ServerTableTest : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (!cluster)
            return;
        other = cluster->schemaWithTables({itemsDef(), linksDef(), plainDef()});
        address = other->uri().text();
        open(items, itemsDef());
    }

    void open(DbTable &t, const TableDef &def)
    {
        t.setFolder(address);
        t.setDefinition(def);
        t.open();
    }

    void add(DbTable &t, int pid, const QString &name)
    {
        t.append();
        t.setValue(QStringLiteral("PID"), pid);
        t.setValue(QStringLiteral("NAME"), name);
        t.post();
    }

    QString address;
    std::unique_ptr<PgConnection> other; // another user's session
    DbTable items {QStringLiteral("tbItems")};
};

// The window asks the measurements table for other users' changes of any table: a table
// that has run no statement of its own yet shares its database's session and hears them.
TEST_F(ServerTableTest, ATableThatRanNothingYetHearsOtherUsersChanges)
{
    DbTable links;
    open(links, linksDef());
    add(items, 1, QStringLiteral("Pump"));
    EXPECT_TRUE(links.connection().takeChangesOfOthers().isEmpty()); // this program's own
    other->exec(QStringLiteral("INSERT INTO \"Items\" (\"PID\", \"NAME\") VALUES (2, 'Fan')"));
    QStringList changed;
    QElapsedTimer waited;
    waited.start();
    while (!changed.contains(QStringLiteral("Items")) && waited.elapsed() < 10000) {
        changed += links.connection().takeChangesOfOthers();
        QThread::msleep(20);
    }
    EXPECT_TRUE(changed.contains(QStringLiteral("Items"))) << qPrintable(changed.join(QLatin1Char(',')));
}

// An edit of a row that another user changed since it was read is refused with a message
// naming the change, and nothing of it is saved; an edit of a row nobody touched, or read
// again after the other change, is saved.
TEST_F(ServerTableTest, EditOfARowChangedByAnotherUserIsRefusedNamingTheChange)
{
    add(items, 1, QStringLiteral("Pump"));
    const qint64 key = items.rowKey();
    items.first();
    items.edit();
    items.setValue(QStringLiteral("KIND"), 3);
    other->exec(QStringLiteral("UPDATE \"Items\" SET \"NAME\" = 'Fan' WHERE \"ID\" = $1"), {key});
    try {
        items.post();
        FAIL() << "the edit overwrote the other user's change";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("changed by another user"))) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QStringLiteral("NAME: 'Pump' -> 'Fan'"))) << qPrintable(e.message());
    }
    items.cancel();
    EXPECT_TRUE(other->exec(QStringLiteral("SELECT \"KIND\" FROM \"Items\"")).isNull(0, 0));
    // Read again, the same edit is saved.
    items.refresh();
    items.first();
    items.edit();
    items.setValue(QStringLiteral("KIND"), 3);
    items.post();
    EXPECT_EQ(other->exec(QStringLiteral("SELECT \"KIND\", \"NAME\" FROM \"Items\"")).value(0, 0).toInt(), 3);
    // A row deleted meanwhile is named as such.
    items.edit();
    items.setValue(QStringLiteral("KIND"), 4);
    other->exec(QStringLiteral("DELETE FROM \"Items\""));
    EXPECT_THROW(
        {
            try {
                items.post();
            } catch (const DatabaseError &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("deleted"))) << qPrintable(e.message());
                throw;
            }
        },
        DatabaseError);
    items.cancel();
}

// An operation over several tables is one transaction on the server: the tables' own
// commits join it, and undoing the operation takes back every table's rows; others see
// nothing of it before it finishes.
TEST_F(ServerTableTest, OperationAcrossTablesIsSavedWholeOrNotAtAll)
{
    DbTable links;
    open(links, linksDef());
    const auto count = [&](const char *table) {
        return other->exec(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QLatin1String(table))).value(0, 0).toInt();
    };
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish ? "finished" : "undone");
        UnfinishedOperation operation(address, QStringLiteral("test"));
        items.startTransaction();
        add(items, 1, QStringLiteral("a"));
        items.commit();
        links.append();
        links.setValue(QStringLiteral("PID"), 1);
        links.setValue(QStringLiteral("REF"), finish ? 2 : 3);
        links.post();
        EXPECT_EQ(count("Items"), 0); // not yet
        if (finish)
            operation.finish();
        else
            operation.undo();
        EXPECT_EQ(count("Items"), finish ? 1 : 0);
        EXPECT_EQ(count("Links"), finish ? 1 : 0);
        items.refresh();
    }
}

// A session the server dropped (a restart, an administrator) is made again at the next
// statement, with everything a session of the table engine needs: a case-insensitive
// lookup works again.
TEST_F(ServerTableTest, TablesGoOnAfterTheServerDroppedTheirSession)
{
    add(items, 1, QStringLiteral("Pump"));
    other->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> "
                               "pg_backend_pid() AND datname = current_database()"));
    const auto find = [&] { return items.locate({QStringLiteral("NAME")}, {QStringLiteral("PUMP")}, {true, false}); };
    try {
        find(); // meets the dropped session
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("connection"))) << qPrintable(e.message());
    }
    EXPECT_TRUE(find());
    EXPECT_EQ(items.value(QStringLiteral("NAME")).toString(), QStringLiteral("Pump"));
}

// Inside an operation the rows' inserts wait and go to the server together: the session
// reads its own rows meanwhile, others see them all at the end, a blob written twice in
// one batch keeps its second value, and the keys taken ahead that were not used are given
// back, so the next row's key follows the last.
TEST_F(ServerTableTest, InsertsOfAnOperationArriveTogetherWithKeysWithoutGaps)
{
    DbTable plain;
    open(plain, plainDef());
    const auto count = [&] {
        return other->exec(QStringLiteral("SELECT count(*) FROM \"Plain\"")).value(0, 0).toInt();
    };
    {
        UnfinishedOperation operation(address, QStringLiteral("test"));
        for (int i = 1; i <= 300; ++i) {
            plain.append();
            plain.setValue(QStringLiteral("PID"), i % 7);
            plain.setValue(QStringLiteral("NAME"), QStringLiteral("n%1").arg(i));
            plain.setValue(QStringLiteral("NOTE"), QStringLiteral("note %1").arg(i));
            plain.setBlob(QStringLiteral("DATA"), QByteArray(100 + i, char(i)));
            plain.post();
            if (i == 150) { // the same blob again, before the first went out
                plain.edit();
                plain.setBlob(QStringLiteral("DATA"), QByteArrayLiteral("second"));
                plain.post();
            }
        }
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(plain.count(TableFilter()), 300); // the session sees its own rows
        operation.finish();
    }
    EXPECT_EQ(count(), 300);
    const PgResult rows = other->exec(QStringLiteral("SELECT min(\"ID\"), max(\"ID\") FROM \"Plain\""));
    EXPECT_EQ(rows.value(0, 0).toLongLong(), 1);
    EXPECT_EQ(rows.value(0, 1).toLongLong(), 300);
    plain.refresh();
    ASSERT_TRUE(plain.locate({QStringLiteral("ID")}, {150}));
    EXPECT_EQ(plain.blob(QStringLiteral("DATA")), QByteArrayLiteral("second"));
    ASSERT_TRUE(plain.locate({QStringLiteral("ID")}, {299}));
    EXPECT_EQ(plain.value(QStringLiteral("NOTE")).toString(), QStringLiteral("note 299"));
    EXPECT_EQ(plain.blob(QStringLiteral("DATA")), QByteArray(399, char(299)));
    add(plain, 1, QStringLiteral("after"));
    EXPECT_EQ(plain.rowKey(), 301);
}

// An insert that the server refuses while it waits fails the whole operation, whether the
// finish, a read or a later write meets it: the message names the server's reason, nothing
// is saved, no later write of the operation is saved on its own, and the next operation
// works.
TEST_F(ServerTableTest, ARefusedWaitingInsertFailsTheWholeOperation)
{
    DbTable plain;
    open(plain, plainDef());
    other->exec(QStringLiteral("ALTER TABLE \"Plain\" ADD CONSTRAINT no_bad CHECK (\"NAME\" <> 'bad')"));
    add(plain, 1, QStringLiteral("before"));
    const auto count = [&] {
        return other->exec(QStringLiteral("SELECT count(*) FROM \"Plain\"")).value(0, 0).toInt();
    };
    const auto messageOf = [](const std::function<void()> &work) {
        try {
            work();
        } catch (const DatabaseError &e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    };
    // Ahead: so many rows follow that the waiting ones, the refused one among them, are
    // sent without waiting for their answers; a later row's write meets the refusal.
    enum class MetBy { Finish, Read, Write, Ahead };
    for (const MetBy metBy : {MetBy::Finish, MetBy::Read, MetBy::Write, MetBy::Ahead}) {
        SCOPED_TRACE(int(metBy));
        {
            UnfinishedOperation operation(address, QStringLiteral("test"));
            add(plain, 2, QStringLiteral("good"));
            add(plain, 2, QStringLiteral("bad")); // waits: no error yet
            if (metBy == MetBy::Ahead) {
                const QString ahead = messageOf([&] {
                    for (int i = 0; i < 5000; ++i)
                        add(plain, 5, QStringLiteral("many"));
                });
                EXPECT_TRUE(ahead.contains(QStringLiteral("no_bad"))) << qPrintable(ahead);
                plain.cancel();
            } else if (metBy == MetBy::Read) {
                EXPECT_TRUE(messageOf([&] { plain.count(TableFilter()); }).contains(QStringLiteral("no_bad")));
                add(plain, 3, QStringLiteral("later"));
            } else if (metBy == MetBy::Write) {
                plain.edit();
                plain.setValue(QStringLiteral("KIND"), 5);
                const QString post = messageOf([&] { plain.post(); });
                EXPECT_TRUE(post.contains(QStringLiteral("no_bad"))) << qPrintable(post);
                plain.cancel();
                const QString later = messageOf([&] { add(plain, 3, QStringLiteral("later")); });
                EXPECT_TRUE(later.contains(QStringLiteral("nothing of it was saved"))) << qPrintable(later);
                plain.cancel();
            }
            const QString finish = messageOf([&] { operation.finish(); });
            const bool written = metBy == MetBy::Write || metBy == MetBy::Ahead;
            EXPECT_TRUE(finish.contains(written ? QStringLiteral("failed") : QStringLiteral("no_bad")))
                << qPrintable(finish);
        }
        EXPECT_EQ(count(), 1);
        plain.refresh();
    }
    {
        UnfinishedOperation operation(address, QStringLiteral("test"));
        add(plain, 4, QStringLiteral("fine"));
        operation.finish();
    }
    const PgResult all = other->exec(QStringLiteral("SELECT string_agg(\"NAME\", ',' ORDER BY \"ID\") FROM \"Plain\""));
    EXPECT_EQ(all.value(0, 0).toString(), QStringLiteral("before,fine"));
}

} // namespace

#include "db/TestTables.h"

#include "base/OrvantaError.h"
#include "db/UnfinishedOperation.h"
#include "db/server/PgConnection.h"
#include "db/server/PgTestCluster.h"

namespace {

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
        other = cluster->schemaWithTables({itemsDef(), linksDef()});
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

} // namespace

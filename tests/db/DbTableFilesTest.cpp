/*
 * Checks what a DbTable leaves in its folder and when opening it refuses or falls back. Each table
 * is three files: .DAT and .BLB, which the tests open as SQLite databases, and .IDX, whose broken
 * JSON gives a FormatError. Opening is refused for a wrong password, a definition other than the
 * stored one, or a .DAT whose indexes differ from the .IDX. An exclusive holder also keeps other
 * openings out. Read-only files or a read-only folder make the table open read-only instead of
 * failing. DbBlobStream is checked as a QIODevice that puts its written bytes into a blob field
 * when closed.
 */
#include "TestTables.h"

#include "base/OrvantaError.h"
#include "db/IdxFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

// The files of a table in a database folder: what stays in the folder, and the checks of
// opening them.
class DbTableFilesTest : public ::testing::Test
{
protected:
    // Creates the table files from the shared test definition and opens items on them, so each
    // test starts with an open, empty table.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // File paths below are made by appending names, so the folder must end in a slash.
        folder = dir.path() + QLatin1Char('/');
        createAndOpen(items, folder, itemsDef());
    }

    QTemporaryDir dir;
    QString folder;
    DbTable items {QStringLiteral("tbItems")};
};

TEST_F(DbTableFilesTest, OnlyTheTableFilesStayInTheFolder)
{
    items.append();
    items.setValue("PID", 1);
    items.setValue("NAME", "a");
    items.setBlob("DATA", QByteArray("blob"));
    items.post();
    items.first();
    items.remove();
    items.close();
    // Once the table is closed, the write and the delete leave no file in the folder beside the
    // table's three.
    EXPECT_EQ(folderFiles(folder), (QStringList {"Items.BLB", "Items.DAT", "Items.IDX"}));
}

// ---- opening checks

class DbTableOpenTest : public ::testing::Test
{
protected:
    // Creates the files with the data password but leaves t closed, so each test chooses how, or
    // whether, to open it.
    void SetUp() override
    {
        folder = dir.path() + QLatin1Char('/');
        TableFiles::create(folder, itemsDef(), TablePasswords::dataPassword());
        t.setFolder(folder);
        t.setDefinition(itemsDef());
        t.setPasswords(testPasswords());
    }
    QTemporaryDir dir;
    QString folder;
    DbTable t;
};

TEST_F(DbTableOpenTest, WrongPasswordDoesNotOpen)
{
    // A single password other than the one the files were made with.
    t.setPasswords({QStringLiteral("12345")});
    EXPECT_THROW(t.open(), DatabaseError);
    EXPECT_FALSE(t.isOpen());
}

TEST_F(DbTableOpenTest, DefinitionOtherThanExpectedDoesNotOpen)
{
    TableDef other = itemsDef();
    // A definition with only an ID field, set against the stored definition of the items table.
    other = TableDef(QStringLiteral("Items"), {{QStringLiteral("ID"), FieldType::AutoInc}});
    t.setDefinition(other);
    EXPECT_THROW(t.open(), DatabaseError);
    // Without an expected definition the stored one is used.
    t.setDefinition(TableDef());
    // The name is given in lower case with the extension, and opening still finds the Items files.
    t.setTableName(QStringLiteral("items.dat"));
    t.open();
    EXPECT_EQ(t.definition().fields().size(), itemsDef().fields().size());
}

TEST_F(DbTableOpenTest, DatSchemaOtherThanIdxDoesNotOpen)
{
    {
        // Drops an index inside the .DAT, so its schema no longer matches the .IDX.
        SqliteDb db;
        db.open(folder + "Items.DAT", false);
        db.exec("DROP INDEX PID_ID");
    }
    EXPECT_THROW(t.open(), DatabaseError);
    // verify reports the same mismatch without opening the table.
    EXPECT_FALSE(TableFiles::verify(folder, itemsDef(), testPasswords()).ok);
}

TEST_F(DbTableOpenTest, DamagedIdxDoesNotOpen)
{
    QFile f(folder + "Items.IDX");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ not json");
    f.close();
    // A FormatError, not a DatabaseError, since the .IDX text cannot be read.
    EXPECT_THROW(t.open(), FormatError);
}

// SQLite keeps names starting with "sqlite_" for itself; blob fields become tables of
// the .BLB, so a definition naming a table or a field so would pass the reader and then
// fail in SQLite.
TEST(TableDefTest, ReaderRefusesNamesReservedBySqlite)
{
    // The unchanged definition must pass first, so each failure below comes from the changed name
    // alone.
    const QJsonObject sound = itemsDef().toJson();
    QString error;
    ASSERT_TRUE(TableDef::fromJson(sound, &error).isValid()) << qPrintable(error);
    struct Case {
        const char *what;
        int field; // -1: the table's name
        const char *name;
    };
    // Case is ignored: SQLITE_NAME is refused just as sqlite_data is. Fields 8 and 2 are the blob
    // and text fields named in each case.
    for (const Case &c : {Case {"table", -1, "sqlite_items"}, Case {"blob field", 8, "sqlite_data"},
                          Case {"text field", 2, "SQLITE_NAME"}}) {
        SCOPED_TRACE(c.what);
        QJsonObject def = sound;
        if (c.field < 0) {
            def.insert("table", QString(c.name));
        } else {
            QJsonArray fields = def.value("fields").toArray();
            QJsonObject f = fields.at(c.field).toObject();
            f.insert("name", QString(c.name));
            fields.replace(c.field, f);
            def.insert("fields", fields);
            // Indexes are emptied along with the rename, so none of them still names the old
            // field.
            def.insert("indexes", QJsonArray());
        }
        error.clear();
        EXPECT_FALSE(TableDef::fromJson(def, &error).isValid());
        // Every case's error text starts with invalid.
        EXPECT_TRUE(error.startsWith("invalid")) << qPrintable(error);
    }
}

TEST_F(DbTableOpenTest, ReadOnlyFilesOpenReadOnly)
{
    for (const char *f : {"Items.DAT", "Items.BLB", "Items.IDX"})
        ::chmod(QFile::encodeName(folder + QLatin1String(f)).constData(), 0444);
    // Files mode 0444: opening does not fail, the table is read-only and empty, and append throws.
    t.open();
    EXPECT_TRUE(t.isReadOnly());
    EXPECT_TRUE(t.isEmpty());
    EXPECT_THROW(t.append(), DatabaseError);
}

TEST_F(DbTableOpenTest, ReadOnlyFolderOpensReadOnly)
{
    // A row is posted first so that reading it can be checked after the folder turns read-only
    // (0555).
    t.open();
    t.append();
    t.setValue("PID", 1);
    t.setValue("NAME", "a");
    t.post();
    t.close();
    ::chmod(QFile::encodeName(dir.path()).constData(), 0555);
    t.open();
    EXPECT_TRUE(t.isReadOnly());
    EXPECT_EQ(t.value("NAME").toString(), "a");
    // The table is closed before write access goes back to the folder, so the temporary dir can be
    // removed.
    t.close();
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
}

// A super-journal left by a crashed writer is named after the table's file, in any case;
// files of other tables and folders stay.
TEST_F(DbTableOpenTest, OpeningRemovesOnlyTheTablesLeftoverSuperJournals)
{
    // Only the two Items.DAT files with an -mj suffix, in either case, go. Other's journal, the
    // short Items.DAT-m and a folder named like a journal stay.
    for (const char *name : {"Items.DAT-mj1A2B3C4D", "ITEMS.dat-MJ00000001", "Other.DAT-mj12345678", "Items.DAT-m"}) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(folder).mkdir("Items.DAT-mjfolder"));
    t.open();
    // Sorted by name, so the expected list has a fixed order.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList {"Items.BLB", "Items.DAT", "Items.DAT-m", "Items.DAT-mjfolder", "Items.IDX",
                            "Other.DAT-mj12345678"}));
}

TEST_F(DbTableOpenTest, ExclusiveOpeningKeepsOthersOut)
{
    // While t holds the files exclusively, a second object on the same folder cannot use them.
    t.setExclusive(true);
    t.open();
    DbTable other;
    other.setFolder(folder);
    other.setDefinition(itemsDef());
    other.setPasswords(testPasswords());
    // The refusal may come from open or from the first read, so both run inside the check.
    EXPECT_THROW(
        {
            other.open();
            other.isEmpty();
        },
        DatabaseError);
    t.close();
    other.close();
    // Once t is closed, the second object opens and reads normally.
    other.open();
    EXPECT_TRUE(other.isEmpty());
}

} // namespace

#include "db/DbBlobStream.h"

#include <QDataStream>

namespace {

// The write stream stores its bytes in the field only on close, and the read stream serves the
// stored value.
TEST(DbBlobStreamTest, WritesOnCloseAndReadsBack)
{
    QTemporaryDir dir;
    DbTable t;
    createAndOpen(t, dir.path() + QLatin1Char('/'), itemsDef());
    t.append();
    t.setValue("PID", 1);
    t.setValue("NAME", "s");
    {
        DbBlobStream out(t, "DATA");
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        QDataStream ds(&out);
        // A fixed number followed by a string, so reading back checks both their order and their
        // lengths.
        ds << quint32(0xCAFE) << QStringLiteral("text");
    } // closing sets the field
    t.post();
    t.first();
    DbBlobStream in(t, "DATA");
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QDataStream ds(&in);
    quint32 magic = 0;
    QString text;
    ds >> magic >> text;
    EXPECT_EQ(magic, 0xCAFEu);
    EXPECT_EQ(text, "text");
    EXPECT_TRUE(in.atEnd());
    // The stream's size equals the stored blob's size.
    EXPECT_EQ(in.size(), t.blob("DATA").size());
    // Writing needs the row in edit state.
    DbBlobStream out(t, "DATA");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("x");
    // The row was posted, so it is no longer in edit state: write is accepted but close throws.
    EXPECT_THROW(out.close(), DatabaseError);
}

} // namespace

// A writer that crashed leaves its rollback journal beside the table file. Whatever puts
// new files into that folder (restore, a new database from the template, a copy) must not
// let SQLite roll the old file's journal back into the new file.
#include "TestTables.h"

#include "base/UserPrompt.h"
#include "db/DbSchema.h"
#include "db/RestoreOperation.h"
#include "db/SqliteDb.h"
#include "db/TdmData.h"
#include "db/archive/RestoreRequest.h"
#include "db/archive/TZLBArchive.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class AnswerOk : public UserPrompt
{
public:
    Button ask(Kind, const QString &, int) override { return Ok; }
};

// A database from the template whose plants are named "<prefix>0", "<prefix>1", ...
QString makeDatabase(const QString &folder, const QString &prefix)
{
    TdmData m;
    if (!m.createFromTemplate(folder, 2, true))
        throw std::runtime_error("no template");
    DbTable t;
    t.setFolder(folder);
    t.setDefinition(DbSchema::table(DbSchema::Tables::Factory));
    t.setPasswords(testPasswords());
    t.open();
    t.startTransaction();
    for (int i = 0; i < 1500; ++i) {
        t.append();
        t.setValue("NAME", prefix + QString::number(i).repeated(8));
        t.post();
    }
    t.commit();
    return folder;
}

// Leaves the journal of an interrupted change of Factory.DAT beside it, as a writer
// killed in the middle of its transaction does.
void leaveJournal(const QString &folder)
{
    const QString dat = folder + "Factory.DAT";
    const QString saved = folder + "saved-journal";
    {
        SqliteDb db;
        db.open(dat, false);
        // A small cache makes SQLite write changed pages to the file before the commit,
        // so the journal is all that can put them back.
        db.exec("PRAGMA cache_size=2");
        db.exec("BEGIN");
        db.exec("UPDATE Factory SET NAME = 'changed ' || ID");
        ASSERT_TRUE(QFile::copy(dat + "-journal", saved));
        QFile::copy(dat, folder + "saved-dat");
        db.exec("ROLLBACK");
    }
    // The file as the crash left it: changed pages and their hot journal.
    ASSERT_TRUE(QFile::remove(dat));
    ASSERT_TRUE(QFile::rename(folder + "saved-dat", dat));
    ASSERT_TRUE(QFile::rename(saved, dat + "-journal"));
}

// Every table sound and the plants those of the database with this prefix.
void expectDatabaseOf(const QString &folder, const QString &prefix, int plants)
{
    for (const TableDef &def : DbSchema::tables(DbSchema::currentVersion())) {
        const TableFiles::VerifyResult v = TableFiles::verify(folder, def, testPasswords(), true);
        EXPECT_TRUE(v.ok) << qPrintable(def.name() + ": " + v.problems.join("; "));
    }
    SqliteDb db;
    db.open(folder + "Factory.DAT", true);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Factory").toInt(), plants);
    EXPECT_EQ(db.scalar(QString("SELECT count(*) FROM Factory WHERE NAME LIKE '%1%'").arg(prefix)).toInt(), plants);
}

TEST(StaleJournalTest, NewFilesInAFolderWithALeftoverJournalAreSound)
{
    TempHome home;
    const QString source = makeDatabase(home.path() + "Source/", "S");
    const QString archive = home.path() + "Source.z";
    {
        TZLBArchive a;
        a.create(archive);
        QStringList files;
        for (const QString &f : DbSchema::versionFileList(DbSchema::currentVersion()))
            files << source + f;
        a.addFiles(files);
        a.close();
    }
    enum Way { Restore, Template, Copy };
    for (const Way way : {Restore, Template, Copy}) {
        SCOPED_TRACE(int(way));
        const QString target = home.path() + "Target/";
        QDir(target).removeRecursively();
        makeDatabase(target, "T");
        leaveJournal(target);
        TdmData m;
        switch (way) {
        case Restore: {
            AnswerOk ok;
            ASSERT_TRUE(RestoreOperation(ok).run({archive, target, DatabaseRole::None, false, {}}));
            expectDatabaseOf(target, "S", 1500);
            break;
        }
        case Template:
            ASSERT_TRUE(m.createFromTemplate(target, 2, true));
            expectDatabaseOf(target, "S", 0);
            break;
        case Copy:
            ASSERT_TRUE(m.copyDatabaseFiles(source, target, "copy", DbSchema::currentVersion()));
            expectDatabaseOf(target, "S", 1500);
            break;
        }
        EXPECT_FALSE(QFile::exists(target + "Factory.DAT-journal"));
    }
}

} // namespace

/*
 * Builds an Items table of 3000 rows, each with a 300-byte DATA blob, then damages Items.DAT or
 * Items.BLB on disk. Pages are found through SQLite's dbstat virtual table and written at (page -
 * 1) * 4096. The tests then hold TableFiles::verify, repair, missingBlobs and optimize, as well as
 * TdmData::packTables and DatabaseCheck, to what was lost. expectIntactRowsWithOneGap reopens the
 * table after a repair and accepts only intact rows and one run of missing keys. Tests that loop
 * call SetUp again for each case and delete the kept .damaged files, so the next case starts
 * without them.
 */
#include "TestTables.h"

#include "base/OrvantaError.h"
#include "db/DatabaseCheck.h"
#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/IdxFile.h"
#include "db/TdmData.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Overwrites the start of one page of a table's b-tree (found through SQLite's page
// statistics) with garbage; returns the number of rows on it.
int damagePage(const QString &file, const QString &tree, const QString &pageType, int which)
{
    qint64 page = 0;
    int cells = 0;
    {
        SqliteDb db;
        db.open(file, true);
        // dbstat lists every page of the named b-tree together with its cell count. OFFSET picks
        // the page of that type at position which in page order, so which = 10 gives the eleventh
        // leaf.
        SqliteStatement st = db.prepareOnce(
            "SELECT pageno, ncell FROM dbstat WHERE name = ? AND pagetype = ? ORDER BY pageno LIMIT 1 OFFSET ?");
        st.bindText(1, tree);
        st.bindText(2, pageType);
        st.bindInt(3, which);
        // If the tree has fewer pages of that type than which + 1, the function throws instead of
        // damaging some other page.
        if (!st.step())
            throw std::runtime_error("no such page");
        page = st.columnInt(0);
        cells = int(st.columnInt(1));
    }
    QFile f(file);
    // Pages are 1-based and taken as 4096 bytes, so page 3 starts at byte 8192.
    if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * 4096))
        throw std::runtime_error("cannot write the file");
    // 64 bytes of 0xFF cover the b-tree page header and the start of its cell pointer array, so
    // none of the page's cells can be reached. The count returned is the number of rows or blobs
    // that were on it.
    f.write(QByteArray(64, '\xff'));
    return cells;
}

// Overwrites a whole page (1-based) of file with zeros.
void zeroPage(const QString &file, qint64 page)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * 4096))
        throw std::runtime_error("cannot write the file");
    f.write(QByteArray(4096, '\0'));
}

// The pages of a b-tree of file of the given kind ("internal", "leaf").
QVector<qint64> pagesOf(const QString &file, const QString &tree, const QString &pageType)
{
    SqliteDb db;
    db.open(file, true);
    SqliteStatement st = db.prepareOnce("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = ? ORDER BY pageno");
    st.bindText(1, tree);
    st.bindText(2, pageType);
    QVector<qint64> pages;
    while (st.step())
        pages << st.columnInt(0);
    return pages;
}

int cellsOn(const QString &file, qint64 page)
{
    SqliteDb db;
    db.open(file, true);
    SqliteStatement st = db.prepareOnce("SELECT ncell FROM dbstat WHERE pageno = ?");
    st.bindInt(1, page);
    // A page that dbstat does not list gives -1.
    return st.step() ? int(st.columnInt(0)) : -1;
}

class RepairTest : public ::testing::Test
{
protected:
    static constexpr int kRows = 3000;

    void SetUp() override
    {
        folder = dir.path() + QLatin1Char('/');
        DbTable t;
        createAndOpen(t, folder, itemsDef());
        t.startTransaction();
        // Keys are taken to run from 1 to kRows in insertion order. PID is i % 7, and the blob is
        // 300 copies of 'a' + i % 26, so row 27 gets 'b'.
        for (int i = 1; i <= kRows; ++i) {
            t.append();
            t.setValue("PID", i % 7);
            t.setValue("NAME", QStringLiteral("n%1").arg(i));
            t.setBlob("DATA", QByteArray(300, char('a' + i % 26)));
            t.post();
        }
        t.commit();
    }

    // Every row left must be intact; the rows missing must be one run of keys (one page).
    void expectIntactRowsWithOneGap(int maxMissing, bool blobsIntact)
    {
        DbTable t;
        t.setFolder(folder);
        t.setDefinition(itemsDef());
        t.setPasswords(testPasswords());
        t.open();
        QVector<int> missing;
        // Every key missing below a row's ID is recorded, so the IDs 1, 2, 5 give missing keys 3
        // and 4.
        int expected = 1;
        for (t.first(); !t.eof(); t.next()) {
            const int id = t.value("ID").toInt();
            while (expected < id)
                missing << expected++;
            ++expected;
            EXPECT_EQ(t.value("NAME").toString(), QStringLiteral("n%1").arg(id));
            EXPECT_EQ(t.value("PID").toInt(), id % 7);
            const QByteArray data = t.blob("DATA");
            // Where blobs may be lost, an empty DATA blob is accepted, but a blob that is present
            // must still be exact.
            if (blobsIntact || !data.isEmpty()) {
                EXPECT_EQ(data, QByteArray(300, char('a' + id % 26))) << id;
            }
        }
        // Keys above the last surviving row up to kRows also count as missing.
        while (expected <= kRows)
            missing << expected++;
        EXPECT_LE(missing.size(), maxMissing);
        if (!missing.isEmpty()) {
            // The missing keys must run without holes. For example, keys 40 to 52 give 52 - 40 + 1
            // = 13, equal to their count.
            EXPECT_EQ(missing.last() - missing.first() + 1, missing.size()) << "the lost rows are not one page";
        }
    }

    QTemporaryDir dir;
    QString folder;
};

TEST_F(RepairTest, SoundTableVerifiesAndRepairKeepsEverything)
{
    EXPECT_TRUE(TableFiles::verify(folder, itemsDef(), testPasswords(), true).ok);
    // On a sound table the repair must salvage nothing, keep every row and blob, and leave no
    // .damaged copies.
    const auto r = TableFiles::repair(folder, itemsDef(), testPasswords(), TablePasswords::dataPassword());
    EXPECT_FALSE(r.salvaged);
    EXPECT_EQ(r.rowsKept, kRows);
    EXPECT_EQ(r.blobsKept, kRows);
    EXPECT_FALSE(r.lostData());
    EXPECT_TRUE(r.keptFiles.isEmpty());
    expectIntactRowsWithOneGap(0, true);
}

TEST_F(RepairTest, DamagedDataPageIsReportedAndOnlyItsRowsAreLost)
{
    // The eleventh leaf of the rows' tree is damaged, and onPage holds how many rows were on it.
    const int onPage = damagePage(folder + "Items.DAT", "Items", "leaf", 10);
    // The passwords are right, so verify must report damage, not denied access.
    const auto v = TableFiles::verify(folder, itemsDef(), testPasswords());
    EXPECT_FALSE(v.ok);
    EXPECT_FALSE(v.accessDenied);
    DbTable t;
    t.setFolder(folder);
    t.setDefinition(itemsDef());
    t.setPasswords(testPasswords());

    const auto r = TableFiles::repair(folder, itemsDef(), testPasswords(), TablePasswords::dataPassword());
    EXPECT_TRUE(r.salvaged);
    EXPECT_EQ(r.rowsKept, kRows - onPage);
    // The rows on the page leave no key the walk can see; the indexes still list them.
    EXPECT_EQ(r.rowsLost, onPage);
    EXPECT_EQ(r.blobsKept, kRows - onPage);
    EXPECT_EQ(r.blobsLost, onPage); // went with their rows
    EXPECT_TRUE(r.lostData());
    // Both files of the table are kept with the .damaged suffix, even though only Items.DAT was
    // hit.
    EXPECT_EQ(r.keptFiles, QStringList({folder + "Items.DAT.damaged", folder + "Items.BLB.damaged"}));
    EXPECT_TRUE(QFileInfo::exists(folder + "Items.DAT.damaged"));
    EXPECT_TRUE(TableFiles::verify(folder, itemsDef(), testPasswords(), true).ok);
    expectIntactRowsWithOneGap(onPage, true);
    // The blobs of lost rows went with them.
    SqliteDb db;
    db.open(folder + "Items.BLB", true);
    // The BLB's DATA table holds one row per kept row: blobs of lost rows are not carried over.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM DATA").toInt(), r.rowsKept);
}

TEST_F(RepairTest, DamagedBlobPageLosesOnlyThoseBlobs)
{
    // The 21st leaf of the blob tree is hit. Rows stay complete, and only the blobs on that page
    // go.
    damagePage(folder + "Items.BLB", "DATA", "leaf", 20);
    EXPECT_FALSE(TableFiles::verify(folder, itemsDef(), testPasswords()).ok);
    const auto r = TableFiles::repair(folder, itemsDef(), testPasswords(), TablePasswords::dataPassword());
    EXPECT_TRUE(r.salvaged);
    EXPECT_EQ(r.rowsKept, kRows); // every row survives, a page of blobs does not
    // No key may be missing, but empty DATA blobs are accepted for the rows whose blobs were on
    // the page.
    expectIntactRowsWithOneGap(0, false);
}

// A zeroed root page of the rows' or the blobs' tree: SQLite reaches nothing of it, the
// repair reads the leaf pages; what was on a lost leaf page is reported (rows lost with their
// blobs, or rows that lost their blob). A second repair keeps the first one's originals.
TEST_F(RepairTest, ZeroedRootPageLosesOnlyWhatIsOnLostLeaves)
{
    const QString dat = folder + "Items.DAT";
    const QString blb = folder + "Items.BLB";
    struct Case {
        const char *name;
        QString file;
        QVector<qint64> zeroed;
        int rowsLost;
        int blobsLost;
    };
    QVector<Case> cases;
    for (const auto &[file, tree] : {std::pair {dat, "Items"}, std::pair {blb, "DATA"}}) {
        // The lowest-numbered internal page is zeroed as the root. The sixth leaf is the one lost
        // in the second case of each file.
        const QVector<qint64> roots = pagesOf(file, tree, "internal");
        const QVector<qint64> leaves = pagesOf(file, tree, "leaf");
        ASSERT_FALSE(roots.isEmpty());
        ASSERT_GT(leaves.size(), 10);
        const int onLeaf = cellsOn(file, leaves.at(5));
        const bool rows = file == dat;
        // Zeroing only the root must lose nothing. Adding a leaf of the rows' tree loses its rows
        // along with their blobs, while a leaf of the blob tree loses only blobs.
        cases << Case {rows ? "rows' root" : "blobs' root", file, {roots.first()}, 0, 0}
              << Case {rows ? "rows' root and leaf" : "blobs' root and leaf",
                       file,
                       {roots.first(), leaves.at(5)},
                       rows ? onLeaf : 0,
                       onLeaf};
    }
    // One expected blob field, DATA, with an empty QString as its second member, is passed to
    // repair and missingBlobs.
    const QVector<TableFiles::ExpectedBlob> expected {{"DATA", QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the table here. Its expected counts rely on the rebuilt files having
        // the same layout as the files measured above.
        SetUp();
        for (qint64 page : c.zeroed)
            zeroPage(c.file, page);
        EXPECT_FALSE(TableFiles::verify(folder, itemsDef(), testPasswords(), true).ok);
        const auto r =
            TableFiles::repair(folder, itemsDef(), testPasswords(), TablePasswords::dataPassword(), expected);
        EXPECT_TRUE(r.salvaged);
        EXPECT_EQ(r.rowsKept, kRows - c.rowsLost);
        EXPECT_EQ(r.rowsLost, c.rowsLost);
        EXPECT_EQ(r.blobsKept, kRows - c.blobsLost);
        EXPECT_EQ(r.blobsLost, c.blobsLost);
        // Rows kept without their blob: a blob leaf holding 10 cells gives 10, while a lost rows'
        // leaf gives 0 because its rows went too.
        const int withoutBlobs = c.blobsLost - c.rowsLost;
        EXPECT_EQ(r.rowsWithoutBlobs, withoutBlobs);
        EXPECT_EQ(r.lostData(), c.blobsLost > 0);
        EXPECT_TRUE(TableFiles::verify(folder, itemsDef(), testPasswords(), true).ok);
        expectIntactRowsWithOneGap(c.rowsLost, false);
        int rows = -1;
        // missingBlobs must report, per expected field, the rows the repair left without their
        // blob, and put the total in rows.
        const QVector<TableFiles::MissingBlobs> missing = TableFiles::missingBlobs(folder, itemsDef(), expected, &rows);
        EXPECT_EQ(rows, withoutBlobs);
        if (withoutBlobs > 0) {
            ASSERT_EQ(missing.size(), 1);
            EXPECT_EQ(missing.first().field, "DATA");
            EXPECT_EQ(missing.first().rows, withoutBlobs);
        } else {
            EXPECT_TRUE(missing.isEmpty());
        }
        // The damaged originals stay; the next repair's get a suffix of their own.
        EXPECT_EQ(r.keptFiles, QStringList({dat + ".damaged", blb + ".damaged"}));
        // Damaging the last blob leaf of the repaired file forces a second repair while the first
        // one's .damaged files are still there.
        zeroPage(blb, pagesOf(blb, "DATA", "leaf").last());
        const auto again =
            TableFiles::repair(folder, itemsDef(), testPasswords(), TablePasswords::dataPassword(), expected);
        // The names ending in .damaged are taken, so the second repair must use .damaged.2 and
        // leave the first copies in place.
        EXPECT_EQ(again.keptFiles, QStringList({dat + ".damaged.2", blb + ".damaged.2"}));
        EXPECT_TRUE(QFileInfo::exists(blb + ".damaged"));
        // The kept copies are removed so the next case starts without them, and its names start
        // again at .damaged.
        for (const QString &old : QDir(folder).entryList({"*.damaged*"}, QDir::Files))
            QFile::remove(folder + old);
    }
}

// The leaf pages that the repair reads by itself hold garbage behind a sound page type:
// their cells are skipped, the rest is read.
TEST_F(RepairTest, LeafPagesWithGarbageCellsAreSkipped)
{
    const QString blb = folder + "Items.BLB";
    const QVector<qint64> leaves = pagesOf(blb, "DATA", "leaf");
    int onGarbage = 0;
    // onGarbage sums the cells of the first four blob leaves, which are the blobs expected to be
    // lost.
    for (int i = 0; i < 4; ++i)
        onGarbage += cellsOn(blb, leaves.at(i));
    zeroPage(blb, pagesOf(blb, "DATA", "internal").first());
    QFile f(blb);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // A xorshift32 generator with shifts 13, 17 and 5 and a fixed seed makes the same garbage on
    // every run.
    quint32 x = 2463534242u;
    for (int i = 0; i < 4; ++i) {
        QByteArray garbage(4095, '\0');
        for (char &c : garbage) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        // Writing starts one byte into each page, so the first byte, which holds the b-tree page
        // type, keeps its sound value.
        ASSERT_TRUE(f.seek((leaves.at(i) - 1) * 4096 + 1));
        f.write(garbage);
    }
    f.close();
    const auto r =
        TableFiles::repair(folder, itemsDef(), testPasswords(), TablePasswords::dataPassword(), {{"DATA", QString()}});
    // Only blob pages were hit, so every row survives and exactly the blobs on the four garbage
    // leaves are missing.
    EXPECT_EQ(r.rowsKept, kRows);
    EXPECT_EQ(r.blobsKept, kRows - onGarbage);
    EXPECT_EQ(r.rowsWithoutBlobs, onGarbage);
    EXPECT_TRUE(TableFiles::verify(folder, itemsDef(), testPasswords(), true).ok);
    expectIntactRowsWithOneGap(0, false);
}

TEST_F(RepairTest, DamagedIndexPageKeepsEveryRow)
{
    // Only a leaf of the PID_ID index is hit, so the repair must keep every row and blob.
    damagePage(folder + "Items.DAT", "PID_ID", "leaf", 2);
    EXPECT_FALSE(TableFiles::verify(folder, itemsDef(), testPasswords(), true).ok);
    const auto r = TableFiles::repair(folder, itemsDef(), testPasswords(), TablePasswords::dataPassword());
    EXPECT_EQ(r.rowsKept, kRows);
    expectIntactRowsWithOneGap(0, true);
}

TEST_F(RepairTest, GarbageFileGivesAnEmptyTable)
{
    QFile f(folder + "Items.DAT");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two pages of 'x' leave no valid SQLite header. Repair keeps zero rows but must still leave a
    // table that verifies.
    f.write(QByteArray(8192, 'x'));
    f.close();
    EXPECT_FALSE(TableFiles::verify(folder, itemsDef(), testPasswords()).ok);
    const auto r = TableFiles::repair(folder, itemsDef(), testPasswords(), TablePasswords::dataPassword());
    EXPECT_EQ(r.rowsKept, 0);
    EXPECT_TRUE(TableFiles::verify(folder, itemsDef(), testPasswords()).ok);
}

// A whole page of random bytes (a torn write of one 4 KB block) at each page near the
// start of either file: the repair must end, keep the table usable and leave no scratch
// files behind.
TEST_F(RepairTest, RandomPageInEitherFileIsRepairedAndLeavesNoScratchFiles)
{
    for (const char *file : {"Items.DAT", "Items.BLB"}) {
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(std::string(file) + " page " + std::to_string(page));
            SetUp();
            QFile f(folder + file);
            // The seek goes to page * 4096, so 1-based pages 2 to 4 are overwritten and page 1 is
            // never touched.
            ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(page * 4096));
            QByteArray garbage(4096, '\0');
            // The seed changes with the page number, so each case writes different bytes.
            quint32 x = 2463534242u + quint32(page);
            for (char &c : garbage) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                c = char(x);
            }
            f.write(garbage);
            f.close();
            const TableFiles::VerifyResult v = TableFiles::verify(folder, itemsDef(), testPasswords(), true);
            EXPECT_FALSE(v.ok);
            // The report names the file that is damaged, not the other one of the table.
            const QString problems = v.problems.join(' ');
            // Both files of the table are checked, and the report must name only the damaged one.
            EXPECT_TRUE(problems.contains(file)) << qPrintable(problems);
            EXPECT_FALSE(problems.contains(QString(file) == "Items.DAT" ? "Items.BLB" : "Items.DAT"))
                << qPrintable(problems);
            TableFiles::repair(folder, itemsDef(), testPasswords(), TablePasswords::dataPassword());
            EXPECT_TRUE(TableFiles::verify(folder, itemsDef(), testPasswords(), true).ok);
            // No file matching *.repair* may be left after the repair; the message lists the
            // folder's files if one is.
            EXPECT_TRUE(QDir(folder).entryList({"*.repair*"}, QDir::Files).isEmpty())
                << qPrintable(QDir(folder).entryList(QDir::Files).join(' '));
            // Only one repair runs per case, so only plain .damaged copies need removing before
            // the next SetUp.
            for (const QString &old : QDir(folder).entryList({"*.damaged"}, QDir::Files))
                QFile::remove(folder + old);
        }
    }
}

TEST_F(RepairTest, RepairDoesNotReplaceAForeignPassword)
{
    // The IDX file is rewritten with a password the test passwords do not match. verify must
    // report access denied, and repair must throw DatabaseError instead of rewriting the table.
    IdxFile::write(folder + "Items.IDX", itemsDef(), QStringLiteral("someone else's"));
    const auto v = TableFiles::verify(folder, itemsDef(), testPasswords());
    EXPECT_TRUE(v.accessDenied);
    EXPECT_THROW(TableFiles::repair(folder, itemsDef(), testPasswords(), TablePasswords::dataPassword()),
                 DatabaseError);
}

TEST_F(RepairTest, OptimizeShrinksAfterDeletes)
{
    {
        DbTable t;
        t.setFolder(folder);
        t.setDefinition(itemsDef());
        t.setPasswords(testPasswords());
        t.open();
        // emptyTable deletes all 3000 rows, but the BLB file keeps its size of roughly 3000 * 300
        // bytes until optimize.
        t.emptyTable();
    }
    const qint64 before = QFileInfo(folder + "Items.BLB").size();
    TableFiles::optimize(folder, itemsDef(), testPasswords());
    // After optimize, the BLB file must be under a tenth of its earlier size and must still
    // verify.
    EXPECT_LT(QFileInfo(folder + "Items.BLB").size(), before / 10);
    EXPECT_TRUE(TableFiles::verify(folder, itemsDef(), testPasswords(), true).ok);
}

TEST(PackTest, PacksEveryTableAndSkipsOnesThatFail)
{
    TempHome home;
    const QString data = home.path() + "Data/";
    TdmData module;
    ASSERT_TRUE(module.createFromTemplate(data, 2, true));
    module.setDataFolder(data);
    module.openTables();
    // Another program holds the Pictures table exclusively.
    DbTable holder;
    holder.setFolder(data);
    holder.setDefinition(DbSchema::table("Pictures"));
    holder.setPasswords(testPasswords());
    // The exclusive open by holder is what makes packing Pictures fail.
    holder.setExclusive(true);
    holder.open();
    // packTables returns the names of the tables it could not pack. Afterwards every table of the
    // module is closed, whether it was packed or not.
    EXPECT_EQ(module.packTables(), QStringList {"Pictures"});
    for (DbTable *t : module.tables())
        EXPECT_FALSE(t->isOpen());
    holder.close();
    // Once holder lets go, every table packs and the list comes back empty.
    EXPECT_TRUE(module.packTables().isEmpty());
}

// The check counts the rows that lack a blob rows of their kind hold: measurements without
// their header, measurements without their values unless the header holds them or they
// are templates, masks with lines but without their data.
TEST(DatabaseCheckTest, CountsRowsWithoutTheBlobsOfTheirKind)
{
    TempHome home;
    const QString data = home.path() + "Data/";
    {
        TdmData module;
        ASSERT_TRUE(module.createFromTemplate(data, 2, true));
        module.setDataFolder(data);
        module.openTables();
        DbTable &m = module.tbMeas;
        struct Row {
            int type;
            bool isTemplate;
            bool header;
            bool values;
        };
        // TYPE, IS_TEMPLATE and which blobs get written decide, per row, whether the check should
        // count it as lacking a blob.
        const Row rows[] = {
            {4, false, true, true},  // a spectrum: sound
            {4, false, true, false}, // a spectrum without its values
            {4, false, false, true}, // a spectrum without its header
            {4, true, true, false},  // a template
            {1, false, true, false}, // a tachometer: its value is in the header
            {10, false, true, false} // an alignment without its image
        };
        for (const Row &r : rows) {
            m.append();
            m.setValue("PID", 1);
            m.setValue("TYPE", r.type);
            m.setValue("IS_TEMPLATE", r.isTemplate);
            if (r.header)
                m.setBlob("HEADER", QByteArray(74, 'h'));
            if (r.values)
                m.setBlob("DATA", QByteArray(100, 'v'));
            m.post();
        }
        // Two masks are added, with 0 and 3 lines. Only the mask with lines but without its Data
        // blob should be counted.
        for (int lines : {0, 3}) {
            module.tbMasks.append();
            module.tbMasks.setValue("Type", 1);
            module.tbMasks.setValue("LinesCount", lines);
            module.tbMasks.post();
        }
        module.closeTables();
    }
    QHash<QString, QStringList> found;
    for (const DatabaseCheck::TableResult &r : DatabaseCheck::checkTables(data, DbSchema::currentVersion(), false)) {
        EXPECT_TRUE(r.ok) << qPrintable(r.table);
        if (r.rowsWithoutBlobs == 0)
            continue;
        // Each table found is summarised as its total of rows without blobs, followed by one
        // "field rows" entry per missing field.
        QStringList fields {QString::number(r.rowsWithoutBlobs)};
        for (const TableFiles::MissingBlobs &b : r.missingBlobs)
            fields << QStringLiteral("%1 %2").arg(b.field).arg(b.rows);
        found.insert(r.table, fields);
    }
    EXPECT_EQ(found.size(), 2);
    // Measurements counts 3 rows. The spectrum without values and the alignment give DATA 2, the
    // spectrum without a header gives HEADER 1, and the template and the tachometer are not
    // counted.
    EXPECT_EQ(found.value("Measurements"), QStringList({"3", "DATA 2", "HEADER 1"}));
    EXPECT_EQ(found.value("Masks"), QStringList({"1", "Data 1"}));
}

} // namespace

/*
 * Exercises how TdmData and DbSchema handle database versions on real folders: the file set each
 * known version writes, how a folder's version is detected, creating from the built-in template,
 * importing reference tables and upgrading older databases to 3.6. Every test runs in the
 * VersionsTest fixture. It gives each test a private home folder and points TMPDIR at a private
 * tmp subfolder. It also wires the module to a scripted prompt and a fixed folder chooser, so
 * questions are answered from a queue and their texts recorded. makeOldDatabase builds an
 * older-version database with a small node chain and measurements, which the upgrade tests then
 * convert and inspect.
 */
#include "ScriptedPrompt.h"
#include "TestTables.h"

#include "base/OrvantaError.h"
#include "base/Texts.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/archive/Cp1251.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Takes the list by value and returns it sorted, so a directory listing and an expected file set
// compare equal regardless of order while the caller's list is left untouched.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// The expected 3.6 file set in the order versionFileList returns it; FileListsOfTheVersions
// compares this order exactly, while the other tests sort it before comparing with a folder
// listing.
const QStringList kFiles36 = {
    "Alarms.DAT",         "Alarms.IDX",         "ElVozWorkOut.DAT", "ElVozWorkOut.IDX", "Factory.BLB",
    "Factory.DAT",        "Factory.IDX",        "InfoLevel.DAT",    "InfoLevel.IDX",    "InfoLevelTypes.BLB",
    "InfoLevelTypes.DAT", "InfoLevelTypes.IDX", "Location.BLB",     "Location.DAT",     "Location.IDX",
    "MaskLinks.DAT",      "MaskLinks.IDX",      "Masks.BLB",        "Masks.DAT",        "Masks.IDX",
    "Measurements.BLB",   "Measurements.DAT",   "Measurements.IDX", "PictureLinks.BLB", "PictureLinks.DAT",
    "PictureLinks.IDX",   "Pictures.BLB",       "Pictures.DAT",     "Pictures.IDX",     "Routes.BLB",
    "Routes.DAT",         "Routes.IDX",         "WMBSetup.DAT",     "WMBSetup.IDX",     "Workshop.BLB",
    "Workshop.DAT",       "Workshop.IDX",       "Config.DAT",       "Config.IDX",       "ReportsData.BLB",
    "ReportsData.DAT",    "ReportsData.IDX",    "DeletedNodes.DAT", "DeletedNodes.IDX", "Attributes.BLB",
    "Attributes.DAT",     "Attributes.IDX"};

// Fixture shared by every test; module is declared last, so it is destroyed before the prompt and
// chooser it was given pointers to.
class VersionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Paths are built by appending straight onto home.path(); the Data folder itself is not
        // made here but by createFromTemplate, createDatabase or the test.
        data = home.path() + QStringLiteral("Data/");
        module.setPrompt(&prompt);
        module.setFolderChooser(&chooser);
        // Upgrades work in the system's temporary folder: a private one per test.
        oldTmp = qgetenv("TMPDIR");
        QDir().mkpath(home.path() + QStringLiteral("tmp"));
        qputenv("TMPDIR", (home.path() + QStringLiteral("tmp")).toUtf8());
    }

    void TearDown() override
    {
        if (oldTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
    }

    // A database of an older version as this engine writes it, with a small tree.
    void makeOldDatabase(const QString &version, const QStringList &measurementNames)
    {
        // createDatabase writes that version's file set, and each table is then opened with the
        // same version's definition so records match the old field layout.
        DbSchema::createDatabase(data, version);
        auto open = [&](DbTable &t, const QString &name) {
            t.setFolder(data);
            t.setDefinition(DbSchema::table(name, version));
            t.setPasswords(TablePasswords::sessionPasswords());
            t.open();
        };
        DbTable f, w, r, l, m;
        open(f, "Factory");
        open(w, "Workshop");
        open(r, "Routes");
        open(l, "Location");
        open(m, "Measurements");
        // Each node takes the ID of the one posted before it, giving Plant, then Shop, then Route,
        // then Point; pid ends as the Point's ID, which every measurement then uses as its parent.
        int pid = 0;
        for (auto [t, name] : {std::pair {&f, "Plant"}, {&w, "Shop"}, {&r, "Route"}, {&l, "Point"}}) {
            t->append();
            if (pid)
                t->setValue("PID", pid);
            t->setValue("NAME", name);
            t->post();
            // The ID is read after post, where the row has been given its key.
            pid = t->value("ID").toInt();
        }
        // TYPE counts up from 1, so names {"kept?", ""} give rows of TYPE 1 and 2; the upgrade
        // tests rebuild the expected names from these types.
        int type = 1;
        for (const QString &n : measurementNames) {
            m.append();
            m.setValue("PID", pid);
            m.setValue("TYPE", type++);
            // A fixed creation time yields the "2021/05/01 08:00:00" prefix that the upgraded
            // names are expected to carry.
            m.setValue("CREATION_DATE", QDateTime(QDate(2021, 5, 1), QTime(8, 0)));
            // The given name is stored only when this version's Measurements definition has a Name
            // field; otherwise the argument has no effect.
            if (m.hasField("Name"))
                m.setValue("Name", n);
            // Blob sizes 74 and 3000 are checked again after upgrading to show the blobs come
            // through whole.
            m.setBlob("HEADER", QByteArray(74, 'h'));
            m.setBlob("DATA", QByteArray(3000, 'd'));
            m.post();
        }
    }

    // Lists regular files only, sorted, so subfolders such as a backup do not disturb comparisons.
    QStringList files(const QString &folder) const { return sorted(QDir(folder).entryList(QDir::Files)); }

    TempHome home;
    QString data;
    QByteArray oldTmp;
    ScriptedPrompt prompt;
    FixedFolderChooser chooser;
    TdmData module;
};

// Version 2.0 holds 37 files and 1.0 holds 19; the lines after this show which tables appear in
// which version, and that 3.7 is unknown and yields an empty list.
TEST_F(VersionsTest, FileListsOfTheVersions)
{
    EXPECT_EQ(DbSchema::versionFileList("3.6"), kFiles36);
    EXPECT_EQ(DbSchema::versionFileList("2.0").size(), 37);
    EXPECT_FALSE(DbSchema::versionFileList("3.0").contains("ReportsData.DAT"));
    EXPECT_TRUE(DbSchema::versionFileList("3.3").contains("ReportsData.DAT"));
    EXPECT_FALSE(DbSchema::versionFileList("3.3").contains("DeletedNodes.DAT"));
    EXPECT_TRUE(DbSchema::versionFileList("3.51").contains("DeletedNodes.DAT"));
    EXPECT_FALSE(DbSchema::versionFileList("3.51").contains("Attributes.DAT"));
    EXPECT_EQ(DbSchema::versionFileList("1.0").size(), 19);
    EXPECT_TRUE(DbSchema::versionFileList("3.7").isEmpty());
    EXPECT_EQ(TdmData::dataFileExtension("1.0"), "DB");
    EXPECT_EQ(TdmData::dataFileExtension("3.51"), "DAT");
    // A negative result ranks the first version before the second, so 3.51 is older than 3.6.
    EXPECT_LT(DbSchema::compareVersions("3.51", "3.6"), 0);
    EXPECT_LT(DbSchema::compareVersions("1.0", "2.0"), 0);
}

// Creates every known version except 1.0 in its own folder and checks the file set, detected
// version, usability and whether an upgrade is wanted.
TEST_F(VersionsTest, EveryVersionWrittenHoldsExactlyItsFiles)
{
    for (const QString &v : DbSchema::knownVersions()) {
        // The 1.0 set is not created here; other tests build it by hand from empty files.
        if (v == "1.0")
            continue;
        const QString folder = home.path() + "v" + v + "/";
        DbSchema::createDatabase(folder, v);
        EXPECT_EQ(files(folder), sorted(DbSchema::versionFileList(v))) << qPrintable(v);
        // Anything older than 3.0 is reported as "2.0": a 2.0 folder reads "2.0", while 3.1 reads
        // "3.1".
        EXPECT_EQ(TdmData::getDatabaseVersion(folder), DbSchema::compareVersions(v, "3.0") < 0 ? "2.0" : v);
        EXPECT_TRUE(module.isUsableDatabase(folder, DatabaseRole::Working)) << qPrintable(v);
        // Only 3.6, the current version, needs no upgrade.
        EXPECT_EQ(module.needsUpgrade(folder, DatabaseRole::Working), v != "3.6") << qPrintable(v);
    }
}

TEST_F(VersionsTest, CreateFromTemplateGivesTheCurrentFileSetAndReferenceRows)
{
    // Language code 2 gives the English texts checked here and 1 the Russian ones in the next
    // test; true makes the call silent.
    ASSERT_TRUE(module.createFromTemplate(data, 2, true));
    EXPECT_EQ(files(data), sorted(kFiles36));
    EXPECT_EQ(TdmData::getDatabaseVersion(data), "3.6");
    EXPECT_EQ(TdmData::readDbState(data), 1);
    EXPECT_EQ(TdmData::readDbType(data), 1);
    EXPECT_TRUE(module.isUsableDatabase(data, DatabaseRole::Working));
    // A template database is accepted as a Working database but not as a Device one.
    EXPECT_FALSE(module.isUsableDatabase(data, DatabaseRole::Device));
    EXPECT_FALSE(module.needsUpgrade(data, DatabaseRole::Working));

    module.setDataFolder(data);
    module.openTables();
    DbTable &types = module.tbInfoLevelTypes;
    // Filtering is switched off so recordCount counts every row, not only those a default filter
    // would leave visible.
    types.setFiltered(false);
    EXPECT_EQ(types.recordCount(), 23);
    // 23 rows in all, 11 of them with a negative LTYPE, which are exactly the types -1 to -11
    // walked below.
    EXPECT_EQ(types.count(TableFilter().where("LTYPE", TableFilter::Op::Less, 0)), 11);
    ASSERT_TRUE(types.locate("ID", 1));
    EXPECT_EQ(types.value("LTYPE").toInt(), 0);
    EXPECT_EQ(types.value("DBM1").toDouble(), 15);
    EXPECT_EQ(types.value("DBM2").toDouble(), 30);
    EXPECT_EQ(types.value("DBM3").toDouble(), 40);
    EXPECT_EQ(types.value("DBC1").toDouble(), 10);
    EXPECT_EQ(types.value("DBC2").toDouble(), 25);
    EXPECT_EQ(types.value("DBMRECOMMEND4").toString(), "Strong defects of bearing. The Risk of damage.");
    EXPECT_EQ(types.value("DBCRECOMMEND2").toString(),
              " Satisfactory condition of lubrication. Partial additive of lubrication.");
    // Inner ring spalls: three inner-race harmonics and one of each sideband, so thresholds
    // for five harmonics summed (docs/DIAGNOSIS.md).
    ASSERT_TRUE(types.locate("LTYPE", -7));
    EXPECT_EQ(types.value("DBM1").toDouble(), 17);
    EXPECT_EQ(types.value("DBM2").toDouble(), 28);
    EXPECT_EQ(types.value("DBM3").toDouble(), 47);
    // DData holds fixed 514-byte lines: a string prefixed by its length byte at offset 0, another
    // at 256, then a 16-bit little-endian harmonic count at 512; LTYPE -7 has three lines.
    const QByteArray lines = types.blob("DData");
    ASSERT_EQ(lines.size(), 3 * 514);
    // Third line: "upper sideband", [Fin]+[Fvr], 1 harmonic.
    const QByteArray third = lines.mid(2 * 514);
    EXPECT_EQ(third.mid(1, quint8(third.at(0))), "upper sideband");
    EXPECT_EQ(third.mid(257, quint8(third.at(256))), "[Fin]+[Fvr]");
    // Builds the count from bytes 512 and 513, low byte first; this third line counts 1 harmonic.
    EXPECT_EQ(quint8(third.at(512)) | (quint8(third.at(513)) << 8), 1);
    // Walks all eleven negative types, each of which must have a name, whole 514-byte lines and
    // four recommendation texts.
    for (int lt = -1; lt >= -11; --lt) {
        ASSERT_TRUE(types.locate("LTYPE", lt));
        EXPECT_FALSE(types.value("Name").toString().isEmpty());
        EXPECT_EQ(types.blob("DData").size() % 514, 0);
        // Every shipped line has a harmonic limit: no sum runs up the whole spectrum.
        const QByteArray data = types.blob("DData");
        for (qsizetype at = 0; at + 514 <= data.size(); at += 514)
            EXPECT_NE(quint8(data.at(at + 512)) | (quint8(data.at(at + 513)) << 8), 0) << lt << " line at " << at;
        for (int i = 1; i <= 4; ++i)
            EXPECT_FALSE(types.value(QStringLiteral("DBMRECOMMEND%1").arg(i)).toString().isEmpty());
    }
    // Nothing else holds rows.
    EXPECT_TRUE(module.tbFactory.isEmpty());
    EXPECT_TRUE(module.tbMeas.isEmpty());
}

TEST_F(VersionsTest, RussianTemplateHasRussianNames)
{
    ASSERT_TRUE(module.createFromTemplate(data, 1, true));
    module.setDataFolder(data);
    module.openTables();
    DbTable &types = module.tbInfoLevelTypes;
    ASSERT_TRUE(types.locate("LTYPE", -10));
    // The row name is compared as Unicode, while the DData line text below is stored in CP1251 and
    // decoded with Cp1251::toUnicode before comparing.
    EXPECT_EQ(types.value("Name").toString(), QStringLiteral("Разрушение сепаратора"));
    const QByteArray line = types.blob("DData");
    EXPECT_EQ(Cp1251::toUnicode(line.mid(1, quint8(line.at(0)))), QStringLiteral("сепаратор"));
}

// Puts one user row into a template database, then checks that a non-silent create asks first and
// wipes the data only after a Yes.
TEST_F(VersionsTest, CreatingOverADatabaseAsksUnlessSilent)
{
    ASSERT_TRUE(module.createFromTemplate(data, 2, true));
    module.setDataFolder(data);
    module.openTables();
    module.tbFactory.append();
    module.tbFactory.setValue("NAME", "Mine");
    module.tbFactory.post();
    module.closeTables();

    // A No makes createFromTemplate return false after one question, and the Factory row added
    // above is still there.
    prompt.answers = {UserPrompt::No};
    EXPECT_FALSE(module.createFromTemplate(data, 2, false));
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts.first(), "This folder already contains data and it will be deleted. Continue?");
    module.openTables();
    EXPECT_EQ(module.tbFactory.recordCount(), 1);
    module.closeTables();

    // A Yes replaces the database, so Factory is empty again.
    prompt.answers = {UserPrompt::Yes};
    EXPECT_TRUE(module.createFromTemplate(data, 2, false));
    module.openTables();
    EXPECT_TRUE(module.tbFactory.isEmpty());
    module.closeTables();

    // Silent: no question.
    prompt.texts.clear();
    EXPECT_TRUE(module.createFromTemplate(data, 2, true));
    EXPECT_TRUE(prompt.texts.isEmpty());
}

// A folder whose database is partial or of an unknown version still holds data: the
// question comes before any of it is replaced.
TEST_F(VersionsTest, CreatingOverPartialOrUnknownDatabaseAsks)
{
    // Two kinds of damage: a config that claims the unknown version 3.7, and a set missing one
    // data file.
    const std::function<void()> spoil[] = {
        [&] { TdmData::writeConfig(data, QStringLiteral("3.7"), 0, 1, 1); },
        [&] { QFile::remove(data + QStringLiteral("Measurements.DAT")); },
    };
    for (const auto &damage : spoil) {
        // Each round starts from a fresh template, created silently over whatever the previous
        // round left.
        ASSERT_TRUE(module.createFromTemplate(data, 2, true));
        damage();
        // Factory.DAT is captured before the refused create; after the No it must be byte for byte
        // the same, showing nothing was replaced before asking.
        const QByteArray factory = [&] {
            QFile f(data + QStringLiteral("Factory.DAT"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        ASSERT_FALSE(factory.isEmpty());
        prompt.texts.clear();
        prompt.answers = {UserPrompt::No};
        EXPECT_FALSE(module.createFromTemplate(data, 2, false));
        ASSERT_EQ(prompt.texts.size(), 1);
        EXPECT_EQ(prompt.texts.first(), "This folder already contains data and it will be deleted. Continue?");
        QFile f(data + QStringLiteral("Factory.DAT"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), factory);
    }
}

TEST_F(VersionsTest, CancelledFolderChoiceCreatesNothing)
{
    // The chooser turns down the proposed folder, which acts as a cancelled choice, so the
    // non-silent create stops without making the folder.
    chooser.useProposed = false;
    const QString folder = home.path() + "New/";
    EXPECT_FALSE(module.createFromTemplate(folder, 2, false));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(VersionsTest, VersionOfAFolder)
{
    // No config and no complete 1.0 set.
    QDir().mkpath(data);
    // An empty folder with no config reads as "2.0" but is not usable, since its files are
    // missing.
    EXPECT_EQ(TdmData::getDatabaseVersion(data), "2.0");
    EXPECT_FALSE(module.isUsableDatabase(data, DatabaseRole::Working));
    // The complete 1.0 set.
    for (const QString &f : DbSchema::versionFileList("1.0")) {
        QFile file(data + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(TdmData::getDatabaseVersion(data), "1.0");
    EXPECT_TRUE(module.isUsableDatabase(data, DatabaseRole::Working));
    // A 1.0 database needs upgrading in the Additional role as well.
    EXPECT_TRUE(module.needsUpgrade(data, DatabaseRole::Additional));
    // A config row with an empty version.
    const QString v3 = home.path() + "v3/";
    DbSchema::createDatabase(v3, "3.1");
    // A config row with an empty version falls back to "2.0".
    TdmData::writeConfig(v3, QString(), 0, 1, 1);
    EXPECT_EQ(TdmData::getDatabaseVersion(v3), "2.0");
    // An unreadable config.
    QFile c(v3 + "Config.IDX");
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write("garbage");
    c.close();
    EXPECT_EQ(TdmData::getDatabaseVersion(v3), "");
    EXPECT_EQ(TdmData::readDbState(v3), 0);
    EXPECT_EQ(TdmData::readDbType(v3), 1);
}

TEST_F(VersionsTest, UnknownVersionIsRefusedWithAMessage)
{
    DbSchema::createDatabase(data, "3.6");
    TdmData::writeConfig(data, "3.7", 0, 1, 1);
    // isUsableDatabase does not just return false here: it shows one error and throws
    // OperationCancelled.
    EXPECT_THROW(module.isUsableDatabase(data, DatabaseRole::Working), OperationCancelled);
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts.first(), "Unknown database version (3.7)!");
    EXPECT_EQ(prompt.kinds.first(), UserPrompt::Kind::Error);
}

TEST_F(VersionsTest, WriteConfigLeavesAMissingConfigMissing)
{
    DbSchema::createDatabase(data, "2.0");
    // A 2.0 database has no Config.DAT; writeConfig does not create one, so the reads keep giving
    // state 0 and type 1.
    TdmData::writeConfig(data, "3.6", 0, 5, 2);
    EXPECT_FALSE(QFileInfo::exists(data + "Config.DAT"));
    EXPECT_EQ(TdmData::readDbState(data), 0);
    EXPECT_EQ(TdmData::readDbType(data), 1);
}

TEST_F(VersionsTest, UniqueSiblingFolder)
{
    const QString base = home.path() + "Data";
    // A trailing separator on the base is dropped; the result is the base plus "." plus the
    // suffix, numbered 1, 2 and so on when taken, and always ends with "/". It only picks a name,
    // so the test makes each folder itself.
    EXPECT_EQ(TdmData::uniqueSiblingFolder(base + "/", "old"), base + ".old/");
    QDir().mkpath(base + ".old");
    EXPECT_EQ(TdmData::uniqueSiblingFolder(base, "old"), base + ".old1/");
    QDir().mkpath(base + ".old1");
    EXPECT_EQ(TdmData::uniqueSiblingFolder(base, "old"), base + ".old2/");
}

// Every call gets a folder of its own, already made, also when the shared temporary folder
// is asked by two processes at once; a parent that cannot be made gives an empty name.
TEST_F(VersionsTest, CreateUniqueSiblingFolderReservesTheFolder)
{
    const QString base = home.path() + "tmp/trbackup2/";
    QStringList made;
    // Each call creates its folder, so the next call finds the name taken: .b, then .b1, then .b2.
    for (int i = 0; i < 3; ++i)
        made << TdmData::createUniqueSiblingFolder(base, "b");
    EXPECT_EQ(made, QStringList({home.path() + "tmp/trbackup2.b/", home.path() + "tmp/trbackup2.b1/",
                                 home.path() + "tmp/trbackup2.b2/"}));
    for (const QString &f : made)
        EXPECT_TRUE(QFileInfo(f).isDir()) << f.toStdString();
    // A regular file stands where a parent folder would be needed, so "file/x" cannot be made and
    // the call returns an empty string.
    QFile blocker(home.path() + "file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(TdmData::createUniqueSiblingFolder(home.path() + "file/x", "b"), QString());
}

TEST_F(VersionsTest, CopyDatabaseFilesNeedsATarget)
{
    DbSchema::createDatabase(data, "3.6");
    QFile blocker(home.path() + "file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The copy must throw FileError when the target cannot be created; FAIL() is reached only if
    // nothing is thrown.
    try {
        module.copyDatabaseFiles(data, home.path() + "file/sub", "Copying", "3.6");
        FAIL();
    } catch (const FileError &e) {
        EXPECT_TRUE(e.message().startsWith("Unable to create folder ["));
    }
    // With a target that can be created, the call returns true and copies the whole 3.6 set.
    EXPECT_TRUE(module.copyDatabaseFiles(data, home.path() + "copy", "Copying", "3.6"));
    EXPECT_EQ(files(home.path() + "copy"), sorted(kFiles36));
}

TEST_F(VersionsTest, UpgradeFrom32NamesEveryMeasurementAndKeepsIds)
{
    makeOldDatabase("3.2", {"kept?", ""});
    // Answers are used in order: the first accepts the upgrade and the second the backup.
    prompt.answers = {UserPrompt::Yes, UserPrompt::Yes}; // upgrade, backup
    ASSERT_TRUE(module.upgradeDatabase(data, DatabaseRole::Working));
    EXPECT_TRUE(prompt.texts.first().startsWith("There is a database in folder"));
    EXPECT_EQ(TdmData::getDatabaseVersion(data), "3.6");
    EXPECT_EQ(files(data), sorted(kFiles36));
    // Only the low two bits are checked: the upgrade leaves them at 2, whereas a fresh template
    // reads state 1.
    EXPECT_EQ(TdmData::readDbState(data) & 3, 2);
    EXPECT_EQ(TdmData::readDbType(data), 1);
    // The backup holds the 3.2 database.
    const QString backup = home.path() + "Data.old/";
    EXPECT_EQ(files(backup), sorted(DbSchema::versionFileList("3.2")));
    EXPECT_EQ(TdmData::getDatabaseVersion(backup), "3.2");
    // No scratch or staging folder stays behind.
    EXPECT_FALSE(QFileInfo::exists(home.path() + "Data.upgrade"));
    // The private TMPDIR must be empty afterwards, so any scratch work done there was removed.
    EXPECT_TRUE(QDir(home.path() + "tmp").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    module.setDataFolder(data);
    ASSERT_TRUE(module.openTablesChecked());
    DbTable &m = module.tbMeas;
    EXPECT_EQ(m.recordCount(), 2);
    for (m.first(); !m.eof(); m.next()) {
        // After a 3.2 upgrade every measurement is named from its creation time and type, whatever
        // was passed in; TYPE 1 gives "2021/05/01 08:00:00 - " followed by Texts::dataTypeName(1).
        EXPECT_EQ(m.value("Name").toString(), "2021/05/01 08:00:00 - " + Texts::dataTypeName(m.value("TYPE").toInt()));
        EXPECT_EQ(m.blob("DATA").size(), 3000);
        EXPECT_EQ(m.blob("HEADER").size(), 74);
    }
    ASSERT_TRUE(module.tbLocation.locate("NAME", "Point"));
    m.first();
    // The first measurement still points at the Point node's ID, so the upgrade keeps row IDs and
    // links.
    EXPECT_EQ(m.value("PID").toInt(), module.tbLocation.value("ID").toInt());
    EXPECT_TRUE(module.tbAttributes.isEmpty());
}

TEST_F(VersionsTest, UpgradeFrom34NamesOnlyUnnamedMeasurements)
{
    makeOldDatabase("3.4", {"Mine", ""});
    // Declining the backup leaves no Data.old folder.
    prompt.answers = {UserPrompt::Yes, UserPrompt::No}; // upgrade, no backup
    ASSERT_TRUE(module.upgradeDatabase(data, DatabaseRole::Additional));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "Data.old"));
    module.setDataFolder(data);
    module.openTables();
    QStringList names;
    for (module.tbMeas.first(); !module.tbMeas.eof(); module.tbMeas.next())
        names << module.tbMeas.value("Name").toString();
    // From 3.4 only the unnamed row gets a generated name; it is the second row, of TYPE 2, hence
    // dataTypeName(2).
    EXPECT_EQ(names, (QStringList {"Mine", "2021/05/01 08:00:00 - " + Texts::dataTypeName(2)}));
}

TEST_F(VersionsTest, UpgradeFrom20CreatesTheNewTablesEmpty)
{
    makeOldDatabase("2.0", {"x"});
    prompt.answers = {UserPrompt::Yes, UserPrompt::No};
    ASSERT_TRUE(module.upgradeDatabase(data, DatabaseRole::Working));
    EXPECT_EQ(files(data), sorted(kFiles36));
    module.setDataFolder(data);
    module.openTables();
    // The single old measurement is carried over, while ReportsData and DeletedNodes, which 2.0
    // lacks, are created empty.
    EXPECT_EQ(module.tbMeas.recordCount(), 1);
    EXPECT_TRUE(module.tbReportsData.isEmpty());
    EXPECT_TRUE(module.tbDeletedNodes.isEmpty());
    // Every table of the old version replaces the template's rows, reference rows included.
    module.tbInfoLevelTypes.setFiltered(false);
    EXPECT_EQ(module.tbInfoLevelTypes.recordCount(), 0);
}

TEST_F(VersionsTest, UpgradeAnsweredNoChangesNothing)
{
    makeOldDatabase("3.5", {"a"});
    const QStringList before = files(data);
    // No answers are queued, so the upgrade is not accepted: the call returns false and both the
    // version and the files stay as they were.
    EXPECT_FALSE(module.upgradeDatabase(data, DatabaseRole::Working));
    EXPECT_EQ(TdmData::getDatabaseVersion(data), "3.5");
    EXPECT_EQ(files(data), before);
}

TEST_F(VersionsTest, CancelledBackupFolderAbandonsSilently)
{
    makeOldDatabase("3.5", {"a"});
    prompt.answers = {UserPrompt::Yes, UserPrompt::Yes};
    chooser.useProposed = false;
    // The backup is accepted but its folder choice is turned down, so the upgrade throws
    // OperationCancelled before writing a backup or changing the version.
    EXPECT_THROW(module.upgradeDatabase(data, DatabaseRole::Working), OperationCancelled);
    EXPECT_FALSE(QFileInfo::exists(home.path() + "Data.old"));
    EXPECT_EQ(TdmData::getDatabaseVersion(data), "3.5");
}

TEST_F(VersionsTest, ReadOnlyDatabaseIsNotUpgraded)
{
    makeOldDatabase("3.5", {"a"});
    // Every file is made read-only with mode 0444 before the upgrade is tried.
    for (const QString &f : QDir(data).entryList(QDir::Files))
        ::chmod(QFile::encodeName(data + f).constData(), 0444);
    prompt.answers = {UserPrompt::Yes, UserPrompt::No};
    EXPECT_FALSE(module.upgradeDatabase(data, DatabaseRole::Working));
    // The refusal is the last question asked, after the upgrade question, and the version and the
    // private tmp folder are left untouched.
    EXPECT_TRUE(prompt.texts.last().startsWith("The database " + data + " is readonly."));
    EXPECT_EQ(TdmData::getDatabaseVersion(data), "3.5");
    EXPECT_TRUE(QDir(home.path() + "tmp").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(VersionsTest, Version10IsReportedAndAbandoned)
{
    QDir().mkpath(data);
    for (const QString &f : DbSchema::versionFileList("1.0")) {
        QFile file(data + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A 1.0 database is not upgraded: one error naming 1.0 is shown and the call returns false.
    EXPECT_FALSE(module.upgradeDatabase(data, DatabaseRole::Working));
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(prompt.texts.first().contains("1.0"));
    EXPECT_EQ(prompt.kinds.first(), UserPrompt::Kind::Error);
}

TEST_F(VersionsTest, ImportReferenceTableReplacesTheTargetRows)
{
    const QString source = home.path() + "Source/";
    // The source is built from the Russian template and the target from the English one, so the
    // imported names can be told apart.
    ASSERT_TRUE(module.createFromTemplate(source, 1, true));
    ASSERT_TRUE(module.createFromTemplate(data, 2, true));
    {
        // src exists only in this block, which ends before the import reads the source folder.
        TdmData src;
        src.setDataFolder(source);
        src.openTables();
        src.tbMasks.emptyTable(); // the template's bearing catalogue: the source holds one mask only
        src.tbMasks.append();
        src.tbMasks.setValue("Type", 1);
        src.tbMasks.setValue("LinesCount", 4);
        src.tbMasks.setBlob("Data", QByteArray(32, 'm'));
        src.tbMasks.post();
    }
    // ImportBoth replaces both reference tables: the target ends with the source's single mask and
    // with the Russian InfoLevelTypes names.
    module.importReferenceTable(source, data, TdmData::ImportBoth);
    module.setDataFolder(data);
    module.openTables();
    EXPECT_EQ(module.tbMasks.recordCount(), 1);
    EXPECT_EQ(module.tbMasks.blob("Data"), QByteArray(32, 'm'));
    module.tbInfoLevelTypes.setFiltered(false);
    ASSERT_TRUE(module.tbInfoLevelTypes.locate("LTYPE", -10));
    EXPECT_EQ(module.tbInfoLevelTypes.value("Name").toString(), QStringLiteral("Разрушение сепаратора"));
}

} // namespace

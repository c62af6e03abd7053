#include "db/DbSchema.h"
#include "db/RoleDatabaseOpener.h"
#include "db/TdmData.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

int plants(TdmData &m)
{
    m.tbFactory.setFiltered(false);
    return m.tbFactory.recordCount();
}

void addPlant(TdmData &m)
{
    m.tbFactory.append();
    m.tbFactory.setValue(QStringLiteral("NAME"), QStringLiteral("Plant"));
    m.tbFactory.post();
}

} // namespace

// Working and additional trees open only a usable current database; the device tree opens
// whatever its folder holds and is made anew from the template when asked.
TEST(RoleDatabaseOpener, WhichFoldersQualifyAndWhatOpeningLeaves)
{
    TempHome home;
    const QString current = home.path() + QStringLiteral("Current/");
    QDir().mkpath(current);
    DbSchema::createDatabase(current, DbSchema::currentVersion());
    const QString empty = home.path() + QStringLiteral("Empty/");
    QDir().mkpath(empty);
    const QString device = home.path() + QStringLiteral("Device/");
    struct Case {
        const char *what;
        DatabaseRole role;
        QString folder;
        bool qualifies;
    };
    const Case cases[] = {
        {"working, current database", DatabaseRole::Working, current, true},
        {"working, empty folder", DatabaseRole::Working, empty, false},
        {"additional, empty folder", DatabaseRole::Additional, empty, false},
        {"device, no folder yet", DatabaseRole::Device, device, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TdmData module;
        module.setDataFolder(c.folder);
        RoleDatabaseOpener opener(module, c.role, c.folder);
        EXPECT_EQ(opener.qualifies(), c.qualifies);
        if (!c.qualifies)
            continue;
        opener.prepare(c.role == DatabaseRole::Device);
        EXPECT_TRUE(opener.open());
        EXPECT_TRUE(module.tablesOpen());
        EXPECT_TRUE(opener.open()); // open tables stay as they are
    }
}

TEST(RoleDatabaseOpener, TheDeviceDatabaseIsMadeAnewOnlyWhenAskedTo)
{
    TempHome home;
    const QString device = home.path() + QStringLiteral("Device/");
    TdmData module;
    module.setDataFolder(device);
    RoleDatabaseOpener opener(module, DatabaseRole::Device, device);
    opener.prepare(true);
    ASSERT_TRUE(opener.open());
    addPlant(module);
    opener.prepare(false);
    ASSERT_TRUE(opener.open());
    EXPECT_EQ(plants(module), 1);
    opener.prepare(true);
    EXPECT_FALSE(module.tablesOpen());
    ASSERT_TRUE(opener.open());
    EXPECT_EQ(plants(module), 0);
}

// A later start keeps a closed device database only while its files are as they were made;
// one that received data is made anew.
TEST(RoleDatabaseOpener, ADeviceDatabaseIsKeptAcrossStartsOnlyWhileUntouched)
{
    TempHome home;
    const QString device = home.path() + QStringLiteral("Device/");
    const auto start = [&device](TdmData &module) {
        module.setDataFolder(device);
        RoleDatabaseOpener opener(module, DatabaseRole::Device, device);
        opener.prepare(true);
        EXPECT_TRUE(opener.open());
        return QFileInfo(device + QStringLiteral("Factory.DAT")).lastModified();
    };
    TdmData first;
    const QDateTime made = start(first);
    first.closeTables();
    TdmData second;
    EXPECT_EQ(start(second), made); // kept, not extracted again
    addPlant(second);
    second.closeTables();
    TdmData third;
    start(third);
    EXPECT_EQ(plants(third), 0);
}

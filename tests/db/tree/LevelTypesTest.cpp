/*
 * Builds a module from the template database in a temporary home and checks LevelTypeStore against
 * its level-type table. The store reads defect and bearing types, gives new defect types the next
 * free negative id, stores and edits them, and refuses to remove shipped bearings. Throughout, the
 * table's filter and filtered state must be as they were before the store was used. NoPrompt lets
 * template creation and table opening run without a person answering.
 */
#include "base/OrvantaError.h"
#include "base/UserPrompt.h"
#include "db/TdmData.h"
#include "db/tree/LevelTypes.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class NoPrompt : public UserPrompt
{
public:
    // Any question that offers No is answered No; every other question is answered Ok.
    Button ask(Kind, const QString &, int buttons) override { return (buttons & No) ? No : Ok; }
};

// The English template database: bearing types 0..11, defect types -1..-11.
TEST(LevelTypeStore, ReadsBothKindsKeepsTheModuleFilterAndGuardsTheShippedBearings)
{
    TempHome home;
    NoPrompt prompt;
    TdmData module;
    module.setPrompt(&prompt);
    const QString data = home.path() + QStringLiteral("Data/");
    ASSERT_TRUE(module.createFromTemplate(data, 2, true));
    module.setDataFolder(data);
    ASSERT_TRUE(module.openTablesChecked());
    DbTable &t = module.tbInfoLevelTypes;
    // The filter and its on/off state are saved here so the checks after each store operation can
    // prove the store put them back.
    const TableFilter filter = t.filter();
    const bool filtered = t.filtered();

    LevelTypeStore store(module);
    const QVector<LevelType> defects = store.defectTypes();
    const QVector<LevelType> bearings = store.bearingTypes();
    ASSERT_EQ(defects.size(), 11);
    ASSERT_EQ(bearings.size(), 12);
    EXPECT_EQ(defects.first().ltype, -1);
    EXPECT_FALSE(defects[3].lines.isEmpty());
    EXPECT_EQ(bearings.first().ltype, 0);
    EXPECT_TRUE(t.filter() == filter);
    EXPECT_EQ(t.filtered(), filtered);
    // The lowest template defect type is -11, so the next free one is -12.
    EXPECT_EQ(store.nextDefectType(), -12);

    // A new defect type gets the next free id; edits keep or replace its lines.
    LevelType added;
    added.ltype = -12;
    added.name = QStringLiteral("Gear mesh");
    added.lines = {{QStringLiteral("mesh"), QStringLiteral("23*[Fvr]"), 3}};
    const int id = store.store(added);
    EXPECT_GT(id, bearings.last().id);
    added.name = QStringLiteral("Gear mesh 2");
    added.lines.clear();
    // With false and no lines given, the stored type keeps its one earlier line while the name
    // still changes.
    store.store(added, false);
    EXPECT_EQ(store.defectTypes().last().name, QStringLiteral("Gear mesh 2"));
    EXPECT_EQ(store.defectTypes().last().lines.size(), 1);
    EXPECT_EQ(store.nextDefectType(), -13);

    // A shipped template bearing cannot be removed; the bearing count stays at 12 afterwards.
    EXPECT_THROW(store.remove(bearings[5].id), DatabaseError);
    EXPECT_EQ(store.bearingTypes().size(), 12);
    store.remove(id);
    EXPECT_EQ(store.defectTypes().size(), 11);
    EXPECT_TRUE(t.filter() == filter);
}

} // namespace

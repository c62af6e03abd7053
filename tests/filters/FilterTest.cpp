// Tree filters: the acceptance rules of a level filter, two filters on one tree, the
// range of a child level, the filter file (round trip, repaired dates, damaged and hostile
// files) and a filtered load of a real database.
#include "db/tree/TreeFixture.h"

#include "base/IniFile.h"
#include "db/tree/TreeLoader.h"
#include "filters/FilterFile.h"
#include "filters/FilterMatcher.h"
#include "meas/MeasurementGenerator.h"
#include "support/TempHome.h"

#include <QFile>

namespace {

TreeRow row(int level, const QString &name, int type = 4, int alarm = 1, bool isTemplate = false)
{
    TreeRow r;
    r.level = level;
    r.id = 1;
    r.name = name;
    r.type = MeasurementTypes::fromCode(type);
    r.alarm = alarm;
    r.isTemplate = isTemplate;
    return r;
}

LevelFilter activeLevel(int level)
{
    LevelFilter f;
    f.level = level;
    f.enabled = true;
    f.active = true;
    return f;
}

bool accepts(const LevelFilter &f, const TreeRow &r, const QDateTime &created = {},
             const FilterMatcher::Parameters *p = nullptr)
{
    return FilterMatcher::levelAccepts(f, r, created, p);
}

TEST(LevelFilterTest, NameComparisonsArePlainTextAndCaseBlind)
{
    struct Case {
        int compare;
        const char *pattern;
        const char *name;
        bool accepted;
    } cases[] = {
        {LevelFilter::AtTheBegin, "pump", "Pump 1", true},
        {LevelFilter::AtTheBegin, "ump", "Pump 1", false},
        {LevelFilter::InTheMiddle, "UMP", "pump 1", true},
        {LevelFilter::AtTheEnd, " 1", "Pump 1", true},
        {LevelFilter::AtTheEnd, "AB", "ABAB", false}, // the first occurrence decides
        {LevelFilter::AtTheEnd, "AB", "xAB", true},
        {LevelFilter::InTheMiddle, "", "anything", false}, // an empty pattern hides the level
        {LevelFilter::InTheMiddle, ".*", "Pump", false},   // never a pattern language
        {LevelFilter::InTheMiddle, "%", "100% load", true},
    };
    for (const Case &c : cases) {
        LevelFilter f = activeLevel(2);
        f.nameOn = true;
        f.nameCompare = c.compare;
        f.name = QString::fromLatin1(c.pattern);
        EXPECT_EQ(accepts(f, row(2, QString::fromLatin1(c.name))), c.accepted) << c.pattern << " / " << c.name;
    }
    LevelFilter off = activeLevel(2);
    off.nameOn = true;
    off.active = false;
    EXPECT_TRUE(accepts(off, row(2, QStringLiteral("x")))) << "an inactive level filter accepts";
}

// Every comparison is by whole days, as the dialog offers days only: a row of the first day
// is not greater than it, a row of the last day at 10:30 is between the two.
TEST(LevelFilterTest, CreationDateComparisonsAndNegation)
{
    const QDateTime d1(QDate(2024, 3, 1), QTime(0, 0)), d2(QDate(2024, 3, 31), QTime(0, 0));
    const QDateTime inside(QDate(2024, 3, 1), QTime(9, 30)), before(QDate(2024, 2, 1), QTime(8, 0));
    const QDateTime lastDay(QDate(2024, 3, 31), QTime(10, 30)), nextDay(QDate(2024, 3, 2), QTime(0, 0));
    struct Case {
        int compare;
        QDateTime created;
        bool accepted;
    } cases[] = {
        {LevelFilter::Equal, inside, true}, // the same day
        {LevelFilter::Equal, before, false},
        {LevelFilter::Greater, inside, false}, // the same day is not later
        {LevelFilter::Greater, nextDay, true},
        {LevelFilter::Less, before, true},
        {LevelFilter::Less, QDateTime(QDate(2024, 3, 1), QTime(0, 0, 1)), false},
        {LevelFilter::BetweenClosed, d2, true},
        {LevelFilter::BetweenClosed, lastDay, true},
        {LevelFilter::BetweenOpen, d2, false},
        {LevelFilter::BetweenOpen, lastDay, false},
        {LevelFilter::BetweenOpen, QDateTime(QDate(2024, 3, 30), QTime(23, 0)), true},
        {LevelFilter::BetweenOpen, before, false},
        {LevelFilter::Less | LevelFilter::DateNegated, before, false},
        {LevelFilter::Equal, QDateTime(), false}, // no date: no match
    };
    for (const Case &c : cases) {
        LevelFilter f = activeLevel(4);
        f.createdOn = true;
        f.createdCompare = c.compare;
        f.created1 = d1;
        f.created2 = d2;
        EXPECT_EQ(accepts(f, row(4, QStringLiteral("m")), c.created), c.accepted)
            << c.compare << " " << c.created.toString().toStdString();
    }
}

TEST(LevelFilterTest, MeasurementConditionsAndParameterGroups)
{
    LevelFilter f = activeLevel(4);
    f.typesOn = true;
    f.types = 1 << 3; // FFT
    f.alarmsOn = true;
    f.alarms = 1 << 3; // red
    EXPECT_TRUE(accepts(f, row(4, QStringLiteral("m"), 4, 3)));
    EXPECT_FALSE(accepts(f, row(4, QStringLiteral("m"), 4, 2)));
    EXPECT_FALSE(accepts(f, row(4, QStringLiteral("m"), 3, 3)));
    f.templateOn = true;
    f.isTemplate = true;
    EXPECT_FALSE(accepts(f, row(4, QStringLiteral("m"), 4, 3, false)));

    // Parameter conditions apply only to the types of their group.
    LevelFilter p = activeLevel(4);
    p.paramsOn = true;
    p.quantityOn = true;
    p.quantities = 1 << 1; // velocity
    p.pointsOn = true;
    p.pointCounts = {FilterText::pointCount(1600)};
    using Q = Quantity;
    const Integrator linear = Integrator::Linear;
    FilterMatcher::Parameters velocity1600 {linear, Q::Velocity, 0, 1600, 0},
        accel1600 {linear, Q::Acceleration, 0, 1600, 0}, velocity800 {linear, Q::Velocity, 0, 800, 0};
    EXPECT_TRUE(accepts(p, row(4, QStringLiteral("m"), 4), {}, &velocity1600));
    EXPECT_FALSE(accepts(p, row(4, QStringLiteral("m"), 4), {}, &accel1600));
    EXPECT_FALSE(accepts(p, row(4, QStringLiteral("m"), 4), {}, &velocity800));
    EXPECT_FALSE(accepts(p, row(4, QStringLiteral("m"), 7), {}, &accel1600)) << "type 7 has a quantity";
    EXPECT_TRUE(accepts(p, row(4, QStringLiteral("m"), 7), {}, &velocity800)) << "type 7 has no point count";
    EXPECT_TRUE(accepts(p, row(4, QStringLiteral("m"), 2), {}, nullptr)) << "bearing readings have no parameters";
    // The carrier counts for envelope spectra only.
    LevelFilter c = activeLevel(4);
    c.paramsOn = true;
    c.carrierOn = true;
    c.carriers = {FilterText::carrier(8)};
    const Integrator envelope = Integrator::Envelope;
    FilterMatcher::Parameters envelope8 {envelope, Quantity::Acceleration, 8, 1600, 0},
        envelope16 {envelope, Quantity::Acceleration, 16, 1600, 0},
        linear16 {Integrator::Linear, Quantity::Acceleration, 16, 1600, 0};
    EXPECT_EQ(FilterText::carrier(8), QStringLiteral("08"));
    EXPECT_TRUE(accepts(c, row(4, QStringLiteral("m"), 4), {}, &envelope8));
    EXPECT_FALSE(accepts(c, row(4, QStringLiteral("m"), 4), {}, &envelope16));
    EXPECT_TRUE(accepts(c, row(4, QStringLiteral("m"), 4), {}, &linear16));
}

class FilterTreeTest : public TreeFixture
{
protected:
    std::array<std::pair<int, QString>, TreeFilter::Levels> pathOf(std::initializer_list<NodeRef> chain)
    {
        std::array<std::pair<int, QString>, TreeFilter::Levels> path;
        for (auto &p : path)
            p = {-1, QString()};
        TreeReader reader(module);
        for (const NodeRef &n : chain) {
            TreeRow r;
            reader.read(n, &r);
            path[n.level] = {n.id, r.name};
        }
        return path;
    }
    QStringList loadedNames(const QVector<TreeFilter> &filters)
    {
        auto matcher = std::make_shared<FilterMatcher>(module, filters);
        const LoadedTree tree = TreeLoader(module).load(FilterMatcher::scope(matcher, false));
        QStringList names;
        for (const LoadedTree::Node &n : tree.nodes)
            names << n.row.name;
        return names;
    }
};

TEST_F(FilterTreeTest, TwoFiltersBothApplyAndARangeLimitsToTheAnchorsPlant)
{
    NodeRef plantP, plantQ;
    const NodeRef pointP = chain(QStringLiteral("P"), &plantP);
    chain(QStringLiteral("Q"), &plantQ);
    const NodeRef shopP(1, TreeReader(module).parentOf(NodeRef(2, TreeReader(module).parentOf(pointP).id)).id);
    add(shopP, QStringLiteral("Night route"));
    add(pointP, QStringLiteral("FFT velocity"));
    add(pointP, QStringLiteral("FFT envelope"));

    // Routes under plant P whose name starts with "P": "Night route" goes, Q's route stays.
    TreeFilter routes = TreeFilter::anchoredAt(0, 0, plantP.id, pathOf({plantP}));
    EXPECT_EQ(routes.title, QStringLiteral("PPlant"));
    routes.levels[2].active = true;
    routes.levels[2].nameOn = true;
    routes.levels[2].name = QStringLiteral("P");
    routes.levels[2].range = 1; // "1st level": below the anchor's plant only
    QStringList names = loadedNames({routes});
    EXPECT_TRUE(names.contains(QStringLiteral("PRoute")));
    EXPECT_FALSE(names.contains(QStringLiteral("Night route")));
    EXPECT_TRUE(names.contains(QStringLiteral("QRoute")));

    // A second filter on measurements: both must accept.
    TreeFilter meas = TreeFilter::anchoredAt(0, 0, plantP.id, pathOf({plantP}));
    meas.levels[4].active = true;
    meas.levels[4].nameOn = true;
    meas.levels[4].nameCompare = LevelFilter::AtTheEnd;
    meas.levels[4].name = QStringLiteral("velocity");
    names = loadedNames({routes, meas});
    EXPECT_TRUE(names.contains(QStringLiteral("FFT velocity")));
    EXPECT_FALSE(names.contains(QStringLiteral("FFT envelope")));
    EXPECT_FALSE(names.contains(QStringLiteral("Night route")));

    // Disabled, neither filters.
    routes.enabled = meas.enabled = false;
    EXPECT_EQ(loadedNames({routes, meas}).size(), loadedNames({}).size());
}

TEST_F(FilterTreeTest, ParameterConditionsDecodeTheStoredHeaders)
{
    const NodeRef point = chain(QStringLiteral("A"));
    for (int lines : {400, 1600}) {
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Fft;
        p.lines = lines;
        const MeasurementRow r = MeasurementGenerator::generate(p);
        addTreeRow(module, 4, point.id, QStringLiteral("FFT %1").arg(lines), 4, false, r.header);
    }
    TreeFilter f = TreeFilter::anchoredAt(0, 3, point.id, pathOf({point}));
    f.levels[4].active = true;
    f.levels[4].paramsOn = true;
    f.levels[4].pointsOn = true;
    f.levels[4].pointCounts = {FilterText::pointCount(1600)};
    const QStringList names = loadedNames({f});
    EXPECT_TRUE(names.contains(QStringLiteral("FFT 1600")));
    EXPECT_FALSE(names.contains(QStringLiteral("FFT 400")));
}

TEST_F(FilterTreeTest, FileRoundTripRepairsDatesAndSurvivesDamage)
{
    const NodeRef point = chain(QStringLiteral("A"));
    TreeFilter f = TreeFilter::anchoredAt(2, 3, point.id, pathOf({point}));
    f.untouched = false;
    f.levels[4].active = true;
    f.levels[4].typesOn = true;
    f.levels[4].types = 0b1100;
    f.levels[4].carriers = {QStringLiteral("08"), QStringLiteral("16")};
    f.levels[4].createdCompare = LevelFilter::BetweenOpen | LevelFilter::DateNegated;
    f.levels[3].nameOn = true;
    f.levels[3].name = QStringLiteral("Насос");
    const QString path = FilterFile::pathIn(folder);
    {
        IniFile other(path);
        other.setValue(QStringLiteral("Elsewhere"), QStringLiteral("Kept"), QStringLiteral("yes"));
        ASSERT_TRUE(other.save());
    }
    ASSERT_TRUE(FilterFile::save(path, {f, f}));
    FilterFile::Loaded back = FilterFile::load(path);
    ASSERT_EQ(back.filters.size(), 2);
    EXPECT_TRUE(back.filters[0] == f);
    EXPECT_FALSE(back.changed);
    EXPECT_TRUE(back.problems.isEmpty());
    EXPECT_EQ(IniFile(path).value(QStringLiteral("Elsewhere"), QStringLiteral("Kept")), QStringLiteral("yes"));

    // A stored end date of 31 December 2070 is reset, the level made inactive, and the
    // repaired values are written at the next save.
    IniFile ini(path);
    ini.setValue(QStringLiteral("Filter_1_4"), QStringLiteral("CreationDate2"), QStringLiteral("2070-12-31 00:00:00"));
    // Damage: filter 2 loses a level section, Count promises a third, a number is garbage.
    ini.removeSection(QStringLiteral("Filter_2_3"));
    ini.writeInt(QStringLiteral("FilterCommon"), QStringLiteral("Count"), 3);
    ini.setValue(QStringLiteral("Filter_1_4"), QStringLiteral("Alarms"), QStringLiteral("red"));
    ASSERT_TRUE(ini.save());
    back = FilterFile::load(path);
    ASSERT_EQ(back.filters.size(), 1);
    EXPECT_TRUE(back.changed);
    EXPECT_EQ(back.problems.size(), 3) << back.problems.join('\n').toStdString();
    const LevelFilter &repaired = back.filters[0].levels[4];
    EXPECT_FALSE(repaired.active);
    EXPECT_EQ(repaired.created2, LevelFilter::defaultEnd());
    EXPECT_EQ(repaired.alarms, 0);
    ASSERT_TRUE(FilterFile::save(path, back.filters));
    EXPECT_EQ(IniFile(path).value(QStringLiteral("Filter_1_4"), QStringLiteral("CreationDate2")),
              QStringLiteral("2070-01-01 00:00:00"));
    EXPECT_FALSE(IniFile(path).hasSection(QStringLiteral("Filter_2")));
    EXPECT_FALSE(FilterFile::load(path).changed);

    // No file: no filters, no problems.
    QFile::remove(path);
    EXPECT_TRUE(FilterFile::load(path).filters.isEmpty());
}

// The sections of filter n, anchored at level 0, with empty level sections.
QByteArray filterSections(int n)
{
    QByteArray out =
        QByteArray("[Filter_") + QByteArray::number(n) + "]\r\nTitle=F" + QByteArray::number(n) + "\r\nLevel=0\r\n";
    for (int level = 0; level < TreeFilter::Levels; ++level)
        out += "[Filter_" + QByteArray::number(n) + '_' + QByteArray::number(level) + "]\r\n";
    return out;
}

// The file sits in the database folder where anybody may write it: a count that promises
// more filters than the file holds, or none, must neither loop nor allocate by the count;
// the filters present load and the count is one problem line.
TEST(FilterFileTest, HostileCountsLoadTheFiltersPresentAndReportTheCount)
{
    TempHome home;
    struct Case {
        const char *count;
        int filters;
        bool countReported;
    } cases[] = {
        {"2000000000", 2, true},           {"-3", 2, true}, {"two", 2, true}, {"", 2, true},
        {"99999999999999999999", 2, true}, {"2", 2, false}, {"1", 1, false},
    };
    for (const Case &c : cases) {
        const QString path = home.file(QStringLiteral("filters"));
        home.write(QStringLiteral("filters"),
                   QByteArray("[FilterCommon]\r\nCount=") + c.count + "\r\n" + filterSections(1) + filterSections(2));
        const FilterFile::Loaded loaded = FilterFile::load(path);
        EXPECT_EQ(loaded.filters.size(), c.filters) << c.count;
        const QStringList countLines = loaded.problems.filter(QStringLiteral("Count"));
        EXPECT_EQ(countLines.size(), c.countReported ? 1 : 0)
            << c.count << ": " << loaded.problems.join('\n').toStdString();
        EXPECT_EQ(loaded.problems.size(), countLines.size())
            << c.count << ": " << loaded.problems.join('\n').toStdString();
    }
    // The 33 bytes that hung the start: no filters, one problem line.
    home.write(QStringLiteral("filters"), "[FilterCommon]\r\nCount=2000000000\r\n");
    const FilterFile::Loaded bare = FilterFile::load(home.file(QStringLiteral("filters")));
    EXPECT_TRUE(bare.filters.isEmpty());
    EXPECT_EQ(bare.problems.size(), 1) << bare.problems.join('\n').toStdString();

    // 100,000 filters without their level sections: the first 100 problems and a count of
    // the rest, since every start writes them to the log.
    QByteArray headers = "[FilterCommon]\r\nCount=100000\r\n";
    for (int n = 1; n <= 100000; ++n)
        headers += "[Filter_" + QByteArray::number(n) + "]\r\nLevel=0\r\n";
    home.write(QStringLiteral("filters"), headers);
    const FilterFile::Loaded many = FilterFile::load(home.file(QStringLiteral("filters")));
    EXPECT_TRUE(many.filters.isEmpty());
    ASSERT_EQ(many.problems.size(), 101);
    EXPECT_EQ(many.problems.last(), QStringLiteral("99900 more problems are not listed"));
}

// 100,000 sections load and save in time linear in the file: with a scan of the file for
// every value read this test runs for hours instead of a second (bench/filters times it).
TEST(FilterFileTest, HundredThousandSectionsLoadAndSave)
{
    TempHome home;
    const int count = 100000 / (TreeFilter::Levels + 1);
    QByteArray text = "[FilterCommon]\r\nCount=" + QByteArray::number(count) + "\r\n";
    for (int n = 1; n <= count; ++n)
        text += filterSections(n);
    const QString path = home.file(QStringLiteral("filters"));
    home.write(QStringLiteral("filters"), text);
    const FilterFile::Loaded loaded = FilterFile::load(path);
    ASSERT_EQ(loaded.filters.size(), count);
    EXPECT_EQ(loaded.filters.last().title, QStringLiteral("F%1").arg(count));
    EXPECT_TRUE(loaded.problems.isEmpty());
    EXPECT_TRUE(loaded.changed) << "the missing dates are repaired";
    // The window writes the repaired dates back at once.
    ASSERT_TRUE(FilterFile::save(path, loaded.filters));
    EXPECT_TRUE(home.read(QStringLiteral("filters")).contains(QStringLiteral("[Filter_%1_4]").arg(count).toUtf8()));
}

} // namespace

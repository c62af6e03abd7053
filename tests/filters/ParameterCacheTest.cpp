// The parameters kept for the session: a filtered load after no change reads no header, and
// no change of the measurements, wherever it comes from, leaves an answer of before it.
#include "db/tree/TreeFixture.h"

#include "db/DbColumns.h"
#include "db/SqliteDb.h"
#include "db/SqliteStatement.h"
#include "db/tree/TreeLoader.h"
#include "filters/FilterMatcher.h"
#include "filters/MeasurementParameterCache.h"
#include "meas/MeasurementGenerator.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

namespace M = DbColumns::Measurements;

QByteArray fftHeader(int lines, int carrierCode = -1, MeasurementType type = MeasurementType::Fft)
{
    MeasurementGenerator::Params p;
    p.type = type;
    p.lines = lines;
    if (carrierCode >= 0) {
        p.integrator = Integrator::Envelope;
        p.quantity = Quantity::Acceleration;
        p.envelopeCarrierCode = carrierCode;
    }
    return MeasurementGenerator::generate(p).header;
}

class ParameterCacheTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        MeasurementParameterCache::clear();
        point = build(module, {{"M1", 400}, {"M2", 1600}});
        std::array<std::pair<int, QString>, TreeFilter::Levels> path;
        for (auto &p : path)
            p = {-1, QString()};
        path[3] = {point.id, QStringLiteral("APoint")};
        filter = TreeFilter::anchoredAt(0, 3, point.id, path);
        filter.levels[4].active = true;
        filter.levels[4].paramsOn = true;
        filter.levels[4].pointsOn = true;
        filter.levels[4].pointCounts = {FilterText::pointCount(1600)};
        kept = std::make_shared<FilterMatcher>(module, QVector<TreeFilter> {filter});
    }

    // A plant chain "A" with FFT measurements of the given names and line counts.
    NodeRef build(TdmData &m, std::initializer_list<std::pair<const char *, int>> measurements)
    {
        const NodeRef plant = addTo(m, 0, 0, QStringLiteral("APlant"));
        const NodeRef shop = addTo(m, 1, plant.id, QStringLiteral("AShop"));
        const NodeRef route = addTo(m, 2, shop.id, QStringLiteral("ARoute"));
        const NodeRef p = addTo(m, 3, route.id, QStringLiteral("APoint"));
        for (const auto &[name, lines] : measurements)
            addTreeRow(m, 4, p.id, QString::fromLatin1(name), 4, false, fftHeader(lines));
        return p;
    }

    // The measurements a load shows through this matcher.
    QStringList shown(const std::shared_ptr<FilterMatcher> &matcher)
    {
        QStringList names;
        for (const LoadedTree::Node &n : TreeLoader(module).load(FilterMatcher::scope(matcher, false)).nodes)
            if (n.row.level == NodeLevel::Measurement)
                names << n.row.name;
        return names;
    }

    // Sets the header of the named measurement through a table object.
    static void setHeader(DbTable &t, const QString &name, const QByteArray &header)
    {
        ASSERT_TRUE(t.locate(M::Name, name)) << name.toStdString();
        t.edit();
        t.setBlob(M::HEADER, header);
        t.post();
    }

    int idOf(const QString &name)
    {
        DbTable &t = module.tbMeas;
        return t.locate(M::Name, name) ? t.value(M::ID).toInt() : -1;
    }

    // Another program's connection to the measurement files (as orvanta-cli or a SQLite
    // tool would write them).
    void withOtherConnection(const std::function<void(SqliteDb &)> &write)
    {
        SqliteDb other;
        other.open(module.tbMeas.datPath(), false);
        other.attach(module.tbMeas.blbPath(), QStringLiteral("blb"), false);
        write(other);
        other.close();
    }

    NodeRef point;
    TreeFilter filter;
    std::shared_ptr<FilterMatcher> kept; // one matcher for every load, as the window keeps it
};

TEST_F(ParameterCacheTest, EveryChangeOfTheMeasurementsIsSeenByTheNextLoad)
{
    const QString otherFolder = home.path() + QStringLiteral("Other/");
    TdmData otherModule;
    open(otherModule, otherFolder);
    build(otherModule, {{"O1", 1600}, {"O2", 1600}, {"O3", 400}});
    otherModule.closeTables();

    struct Case {
        const char *what;
        std::function<void()> change;
        QStringList shown;
        bool readAgain; // the headers are read again (false: the kept table answers)
    };
    const Case cases[] = {
        {"nothing changed", [] {}, {"M2"}, false},
        {"a header edited through the table",
         [&] { setHeader(module.tbMeas, "M1", fftHeader(1600)); },
         {"M1", "M2"},
         true},
        {"a header edited by another program on the same files",
         [&] {
             TdmData cli;
             cli.setDataFolder(folder);
             cli.openTables();
             setHeader(cli.tbMeas, "M2", fftHeader(800));
             cli.closeTables();
         },
         {"M1"},
         true},
        {"a header's blob alone rewritten by another connection",
         [&] {
             const int id = idOf("M1");
             withOtherConnection([&](SqliteDb &db) {
                 SqliteStatement st =
                     db.prepare(QStringLiteral("UPDATE blb.\"%1\" SET \"V\" = ? WHERE \"RID\" = ?").arg(M::HEADER));
                 st.bindBlob(1, fftHeader(3200));
                 st.bindInt(2, id);
                 st.run();
             });
         },
         {},
         true},
        {"a measurement added far beyond the others' IDs by another connection",
         [&] {
             withOtherConnection([&](SqliteDb &db) {
                 db.exec(QStringLiteral("INSERT INTO main.\"%1\" (\"%2\", \"%3\", \"%4\", \"%5\", \"%6\", \"%7\") "
                                        "VALUES (1000000, %8, 'Far', 4, 1, 0)")
                             .arg(module.tbMeas.definition().name(), M::ID, M::PID, M::Name, M::TYPE, M::ALARM,
                                  M::IS_TEMPLATE)
                             .arg(point.id));
                 SqliteStatement st = db.prepare(
                     QStringLiteral("INSERT INTO blb.\"%1\" (\"RID\", \"V\") VALUES (1000000, ?)").arg(M::HEADER));
                 st.bindBlob(1, fftHeader(1600));
                 st.run();
             });
         },
         {"Far"},
         true},
        {"the measurements deleted and new ones written with their IDs",
         [&] {
             module.tbMeas.emptyTable();
             addTreeRow(module, 4, point.id, QStringLiteral("N1"), 4, false, fftHeader(1600));
             addTreeRow(module, 4, point.id, QStringLiteral("N2"), 4, false, fftHeader(400));
             ASSERT_EQ(idOf("N1"), 1) << "the IDs start again";
         },
         {"N1"},
         true},
        {"a measurement's type changed, its header kept",
         [&] {
             ASSERT_TRUE(module.tbMeas.locate(M::Name, QStringLiteral("N2")));
             module.tbMeas.edit();
             module.tbMeas.setValue(M::TYPE, 2); // a bearing reading has no parameters to test
             module.tbMeas.post();
         },
         {"N1", "N2"},
         true},
        {"another database opened in the module",
         [&] {
             module.closeTables();
             module.setDataFolder(otherFolder);
             module.openTables();
         },
         {"O1", "O2"},
         true},
        {"the files replaced while the tables were closed",
         [&] {
             module.closeTables();
             TdmData edit;
             edit.setDataFolder(otherFolder);
             edit.openTables();
             setHeader(edit.tbMeas, "O1", fftHeader(400));
             edit.closeTables();
             module.openTables();
         },
         {"O2"},
         true},
    };
    EXPECT_EQ(shown(kept), QStringList {"M2"});
    for (const Case &c : cases) {
        c.change();
        const int reads = MeasurementParameterCache::fullReads();
        EXPECT_EQ(shown(kept), c.shown) << c.what << ": the matcher kept across loads";
        EXPECT_EQ(MeasurementParameterCache::fullReads() > reads, c.readAgain) << c.what;
        EXPECT_EQ(shown(std::make_shared<FilterMatcher>(module, QVector<TreeFilter> {filter})), c.shown)
            << c.what << ": a new matcher";
        EXPECT_EQ(MeasurementParameterCache::fullReads(), reads + (c.readAgain ? 1 : 0))
            << c.what << ": the second load takes the kept table";
    }
}

// Inside a transaction the table reads what it is about to commit, and keeps none of it:
// after a rollback the stored headers decide again.
TEST_F(ParameterCacheTest, NothingReadInsideATransactionIsKept)
{
    EXPECT_EQ(shown(kept), QStringList {"M2"});
    module.tbMeas.startTransaction();
    setHeader(module.tbMeas, "M1", fftHeader(1600));
    EXPECT_EQ(shown(kept), (QStringList {"M1", "M2"}));
    module.tbMeas.rollback();
    EXPECT_EQ(shown(kept), QStringList {"M2"});
    EXPECT_EQ(shown(std::make_shared<FilterMatcher>(module, QVector<TreeFilter> {filter})), QStringList {"M2"});
}

// The dates and parents a matcher reads are checked as the parameters are: the window's
// matcher sees a measurement added and a route moved since its last load.
TEST_F(ParameterCacheTest, AKeptMatcherSeesNewDatesAndParents)
{
    const QDateTime day(QDate(2024, 5, 6), QTime(10, 0));
    const auto setCreated = [&](const QString &name, const QDateTime &when) {
        ASSERT_TRUE(module.tbMeas.locate(M::Name, name));
        module.tbMeas.edit();
        module.tbMeas.setValue(M::CREATION_DATE, when);
        module.tbMeas.post();
    };
    setCreated(QStringLiteral("M1"), day);
    setCreated(QStringLiteral("M2"), day.addDays(-3));
    TreeFilter dated = filter;
    dated.levels[4] = LevelFilter();
    dated.levels[4].enabled = true;
    dated.levels[4].active = true;
    dated.levels[4].createdOn = true;
    dated.levels[4].created1 = day;
    auto matcher = std::make_shared<FilterMatcher>(module, QVector<TreeFilter> {dated});
    EXPECT_EQ(shown(matcher), QStringList {"M1"});
    addTreeRow(module, 4, point.id, QStringLiteral("M3"));
    setCreated(QStringLiteral("M3"), day.addSecs(3600));
    setCreated(QStringLiteral("M1"), day.addDays(1));
    EXPECT_EQ(shown(matcher), QStringList {"M3"});

    // Measurements below plant B only; the range reads the parents of points and routes.
    NodeRef plantB;
    const NodeRef pointB = chain(QStringLiteral("B"), &plantB);
    addTreeRow(module, 4, pointB.id, QStringLiteral("B1"));
    TreeFilter ranged = filter;
    ranged.level = 0;
    ranged.id = plantB.id;
    ranged.levels[0].id = plantB.id;
    ranged.levels[4] = LevelFilter();
    ranged.levels[4].enabled = true;
    ranged.levels[4].active = true;
    ranged.levels[4].nameOn = true;
    ranged.levels[4].name = QStringLiteral("B");
    ranged.levels[4].range = 1;
    matcher = std::make_shared<FilterMatcher>(module, QVector<TreeFilter> {ranged});
    EXPECT_EQ(shown(matcher), (QStringList {"M1", "M2", "M3", "B1"}));
    // A's route moves under plant B's workshop: its measurements are now tested.
    const NodeRef routeA(2, TreeReader(module).parentOf(point).id);
    const NodeRef shopB(1, TreeReader(module).parentOf(NodeRef(2, TreeReader(module).parentOf(pointB).id)).id);
    ASSERT_TRUE(module.tbRoute.locate(DbColumns::ID, routeA.id));
    module.tbRoute.edit();
    module.tbRoute.setValue(DbColumns::PID, shopB.id);
    module.tbRoute.post();
    EXPECT_EQ(shown(matcher), QStringList {"B1"});
}

// A balancing record's parameters come from its own header whatever was decoded before it:
// two equal records, one after a velocity spectrum and one after an acceleration spectrum,
// are both shown or both hidden by a quantity condition.
TEST_F(ParameterCacheTest, ARecordsParametersDoNotDependOnTheRowBefore)
{
    MeasurementGenerator::Params velocity, acceleration;
    velocity.quantity = Quantity::Velocity;
    acceleration.quantity = Quantity::Acceleration;
    acceleration.integrator = Integrator::Linear;
    const QByteArray balance(74, '\0');
    addTreeRow(module, 4, point.id, QStringLiteral("V"), 4, false, MeasurementGenerator::generate(velocity).header);
    addTreeRow(module, 4, point.id, QStringLiteral("B after V"), 7, false, balance);
    addTreeRow(module, 4, point.id, QStringLiteral("A"), 4, false, MeasurementGenerator::generate(acceleration).header);
    addTreeRow(module, 4, point.id, QStringLiteral("B after A"), 7, false, balance);
    for (const Quantity q : Quantities::all) {
        TreeFilter f = filter;
        f.levels[4].pointsOn = false;
        f.levels[4].quantityOn = true;
        f.levels[4].quantities = 1 << Quantities::index(q);
        const QStringList names = shown(std::make_shared<FilterMatcher>(module, QVector<TreeFilter> {f}));
        EXPECT_EQ(names.contains(QStringLiteral("B after V")), names.contains(QStringLiteral("B after A")))
            << names.join(QStringLiteral(", ")).toStdString();
    }
}

// The dialog offers the carriers of envelope spectra and the point counts of spectra and
// waveforms that occur, each once and sorted, and follows a measurement added since.
TEST_F(ParameterCacheTest, TheDialogsChoicesComeFromTheMeasurementsAsTheyAre)
{
    addTreeRow(module, 4, point.id, QStringLiteral("E8"), 4, false, fftHeader(1600, 2));
    addTreeRow(module, 4, point.id, QStringLiteral("E2"), 4, false, fftHeader(800, 0));
    addTreeRow(module, 4, point.id, QStringLiteral("E2 again"), 4, false, fftHeader(800, 0));
    addTreeRow(module, 4, point.id, QStringLiteral("Wave"), 6, false, fftHeader(2048, -1, MeasurementType::Signal));
    addTreeRow(module, 4, point.id, QStringLiteral("Balance"), 7, false, QByteArray(74, '\x7f'));
    QStringList carriers, counts;
    FilterMatcher::gatherChoices(module, &carriers, &counts);
    EXPECT_EQ(carriers, (QStringList {"02", "08"}));
    EXPECT_EQ(counts, (QStringList {"0000400", "0000800", "0001600", "0002048"}));

    addTreeRow(module, 4, point.id, QStringLiteral("E32"), 4, false, fftHeader(3200, 4));
    FilterMatcher::gatherChoices(module, &carriers, &counts);
    EXPECT_EQ(carriers, (QStringList {"02", "08", "32"}));
    EXPECT_EQ(counts, (QStringList {"0000400", "0000800", "0001600", "0002048", "0003200"}));
}

} // namespace

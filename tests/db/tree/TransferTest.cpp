// Database transfer: merging by name with the "_n" suffixes, the level and deleted options,
// masks shared by points, the folder checks and the destination restored byte for byte
// when the copy is stopped.
#include "PictureSamples.h"
#include "TreeFixture.h"

#include "db/tree/DatabaseTransfer.h"
#include "db/tree/MaskStore.h"
#include "db/tree/PictureStore.h"
#include "db/tree/RecycleBin.h"
#include "db/tree/TreeNodes.h"

#include <QDirIterator>

namespace {

// Cancels once its position reaches `at`.
class StoppingProgress : public NullProgress
{
public:
    explicit StoppingProgress(int at) : m_at(at) {}
    bool isCancelled() const override { return position() >= m_at; }

private:
    int m_at;
};

class TransferTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        destinationFolder = home.path() + QStringLiteral("Dst/");
        open(destination, destinationFolder);
    }

    QStringList treeOf(TdmData &m)
    {
        QStringList out;
        TreeReader reader(m);
        std::function<void(const NodeRef &, const QString &)> walk = [&](const NodeRef &n, const QString &prefix) {
            for (const TreeRow &r : reader.children(n)) {
                const QString path = prefix.isEmpty() ? r.name : prefix + QLatin1Char('/') + r.name;
                out << path + (reader.isMarkedDeleted(r.ref()) ? QStringLiteral(" [deleted]") : QString());
                if (r.level < 4)
                    walk(r.ref(), path);
            }
        };
        walk(NodeRef(), QString());
        return out;
    }

    // Every row of t as "FIELD=value|...", sorted, the fields in skip left out: two
    // databases compare table by table.
    static QStringList dump(DbTable &t, const QStringList &skip)
    {
        QStringList out;
        const TableDef &def = t.definition();
        for (const QVector<QVariant> &row : t.storedRows(TableFilter())) {
            QStringList fields;
            for (int i = 0; i < row.size(); ++i) {
                const QVariant &v = row.at(i);
                if (skip.contains(def.field(i).name, Qt::CaseInsensitive))
                    continue;
                const QString text = v.isNull() ? QStringLiteral("null")
                                     : v.typeId() == QMetaType::QByteArray
                                         ? QString::fromLatin1(v.toByteArray().toHex())
                                         : v.toString();
                fields << def.field(i).name + QLatin1Char('=') + text;
            }
            out << fields.join(QLatin1Char('|'));
        }
        out.sort();
        return out;
    }

    // Every file of a folder by name, with its bytes.
    static QMap<QString, QByteArray> filesOf(const QString &dir)
    {
        QMap<QString, QByteArray> files;
        for (QDirIterator it(dir, QDir::Files); it.hasNext();) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                files.insert(QFileInfo(f).fileName(), f.readAll());
        }
        return files;
    }

    static void setField(DbTable &t, int id, const QString &field, const QVariant &value)
    {
        ASSERT_TRUE(t.locate(QStringLiteral("ID"), id));
        t.edit();
        t.setValue(field, value);
        t.post();
    }

    QString destinationFolder;
    TdmData destination;
};

TEST_F(TransferTest, MergesByNameWithSuffixesAndKeepsDeletedMarks)
{
    const NodeRef point = chain(QStringLiteral("A"));
    add(point, QStringLiteral("M1"));
    const NodeRef old = add(point, QStringLiteral("Old"));
    RecycleBin(ctx).setDeletedMark(old, true);
    const NodeRef dPoint = addTo(
        destination, 3,
        addTo(destination, 2,
              addTo(destination, 1, addTo(destination, 0, 0, QStringLiteral("APlant")).id, QStringLiteral("AShop")).id,
              QStringLiteral("ARoute"))
            .id,
        QStringLiteral("APoint"));
    addTo(destination, 4, dPoint.id, QStringLiteral("M1"));

    // Neither replace nor rename: the nodes merge, the measurements come with suffixes.
    TransferOptions o;
    o.replace = false;
    DatabaseTransfer(module, destination, o).run();
    DatabaseTransfer(module, destination, o).run();
    const QStringList tree = treeOf(destination);
    EXPECT_EQ(tree.count(QStringLiteral("APlant")), 1);
    EXPECT_TRUE(tree.contains(QStringLiteral("APlant/AShop/ARoute/APoint/M1_1")));
    EXPECT_TRUE(tree.contains(QStringLiteral("APlant/AShop/ARoute/APoint/M1_2")));
    EXPECT_TRUE(tree.contains(QStringLiteral("APlant/AShop/ARoute/APoint/Old [deleted]")));

    // "not deleted" alone leaves the deleted measurement behind.
    TdmData other;
    open(other, home.path() + QStringLiteral("Other/"));
    TransferOptions live;
    live.deleted = false;
    DatabaseTransfer(module, other, live).run();
    EXPECT_TRUE(treeOf(other).contains(QStringLiteral("APlant/AShop/ARoute/APoint/M1")));
    EXPECT_FALSE(treeOf(other).join('|').contains(QStringLiteral("Old")));

    // "deleted" alone: the marked measurement with its live parents, nothing else.
    TdmData third;
    open(third, home.path() + QStringLiteral("Third/"));
    TransferOptions dead;
    dead.notDeleted = false;
    DatabaseTransfer(module, third, dead).run();
    EXPECT_EQ(treeOf(third), (QStringList {"APlant", "APlant/AShop", "APlant/AShop/ARoute",
                                           "APlant/AShop/ARoute/APoint", "APlant/AShop/ARoute/APoint/Old [deleted]"}));
}

TEST_F(TransferTest, OnlyMeasurementsCreateTheirMissingParentsAndSharedMasksKeepEveryLink)
{
    const NodeRef p1 = chain(QStringLiteral("A"));
    const NodeRef p2 = add(NodeRef(2, TreeReader(module).parentOf(p1).id), QStringLiteral("Second point"));
    add(p1, QStringLiteral("M1"));
    LinearMask bearing;
    bearing.lines = {{QStringLiteral("outer"), 3.5f, true}};
    MaskStore store(module);
    const int shared = store.storeLinearMask(0, QStringLiteral("6205"), bearing);
    store.relink(p1.id, 0, shared);
    store.relink(p2.id, 0, shared);

    TransferOptions o;
    o.levels = {false, false, false, false, true};
    DatabaseTransfer(module, destination, o).run();
    EXPECT_TRUE(treeOf(destination).contains(QStringLiteral("APlant/AShop/ARoute/APoint/M1")));
    // Both points came along as parents; the mask is linked to each.
    MaskStore copied(destination);
    TreeContext destinationContext(destination);
    const QVector<NodeRef> points =
        TreeNodes(destinationContext).findByPath(QStringLiteral("APlant/AShop/ARoute/Second point"));
    ASSERT_EQ(points.size(), 1);
    ASSERT_EQ(copied.linkedMasks(points.first().id).size(), 1);
    EXPECT_EQ(copied.linkedMasks(points.first().id).first().name, QStringLiteral("6205"));
    EXPECT_EQ(rows(destination.tbMasks), rows(module.tbMasks));

    // Without the measurements' level the points come, their measurements stay behind
    // (a progress step each all the same: six nodes and the mask).
    TdmData other;
    open(other, home.path() + QStringLiteral("Other/"));
    TransferOptions noMeasurements;
    noMeasurements.levels = {true, true, true, true, false};
    NullProgress progress;
    DatabaseTransfer(module, other, noMeasurements, &progress).run();
    EXPECT_TRUE(treeOf(other).contains(QStringLiteral("APlant/AShop/ARoute/APoint")));
    EXPECT_EQ(rows(other.tbMeas), 0);
    EXPECT_EQ(progress.position(), 7);
}

TEST_F(TransferTest, FolderChecksAndARestoreAfterStop)
{
    chain(QStringLiteral("A"));
    for (int i = 0; i < 20; ++i)
        add(NodeRef(0, 1), QStringLiteral("Shop %1").arg(i));
    module.closeTables();
    destination.closeTables();
    ScriptedPrompt answers;

    // Same folder, an empty source: refused with their messages, nothing written.
    TransferOptions o;
    auto r = TransferFolders::transfer(folder, folder, o, answers, nullptr, 2);
    EXPECT_EQ(r.outcome, TransferFolders::Outcome::Refused);
    const QString empty = home.path() + QStringLiteral("Empty/");
    QDir().mkpath(empty);
    r = TransferFolders::transfer(empty, destinationFolder, o, answers, nullptr, 2);
    EXPECT_EQ(r.message, QStringLiteral("Source DB is corrupted or empty.\r\nTransfer can not be started."));
    EXPECT_EQ(TransferFolders::stateOf(empty).status, TransferFolders::Status::Empty);

    // An empty destination is created after Yes (No refuses).
    const QString fresh = home.path() + QStringLiteral("Fresh/");
    r = TransferFolders::transfer(folder, fresh, o, answers, nullptr, 2);
    EXPECT_EQ(r.outcome, TransferFolders::Outcome::Refused);
    EXPECT_EQ(answers.texts.last(), QStringLiteral("Destination DB is empty.\r\nDo you want it would be created?"));
    answers.answers = {UserPrompt::Yes};
    r = TransferFolders::transfer(folder, fresh, o, answers, nullptr, 2);
    ASSERT_EQ(r.outcome, TransferFolders::Outcome::Done) << r.message.toStdString();
    EXPECT_EQ(TransferFolders::stateOf(fresh).status, TransferFolders::Status::Healthy);

    // Stopped in the middle: the destination's files are as they were, byte for byte.
    const auto snapshot = filesOf;
    const auto before = snapshot(destinationFolder);
    StoppingProgress stop(10);
    r = TransferFolders::transfer(folder, destinationFolder, o, answers, &stop, 2);
    EXPECT_EQ(r.outcome, TransferFolders::Outcome::Failed);
    EXPECT_TRUE(r.restored);
    EXPECT_EQ(r.message, QStringLiteral("The transfer process was interrupted by user."));
    const auto after = snapshot(destinationFolder);
    EXPECT_EQ(after.keys(), before.keys());
    EXPECT_TRUE(after == before);
}

// A destination whose Config table names a version this program does not know, or cannot
// be read at all, is not an empty folder: the transfer refuses it and leaves every file as
// it was, even when every question would be answered Yes.
TEST_F(TransferTest, AnUnreadableDestinationIsRefusedAndLeftAlone)
{
    chain(QStringLiteral("A"));
    module.closeTables();
    destination.closeTables();
    const auto files = filesOf;
    const QString config = QDir(destinationFolder).entryList({QStringLiteral("config.dat")}, QDir::Files).value(0);
    ASSERT_FALSE(config.isEmpty());
    struct Case {
        const char *what;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"unknown version",
         [&] {
             TdmData::writeConfig(destinationFolder, QStringLiteral("3.7"), 0, TdmData::readDbState(destinationFolder),
                                  TdmData::readDbType(destinationFolder));
             ASSERT_EQ(TdmData::getDatabaseVersion(destinationFolder), QStringLiteral("3.7"));
         }},
        {"Config cut short",
         [&] {
             QFile f(destinationFolder + config);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.resize(100));
         }},
    };
    for (const Case &c : cases) {
        c.damage();
        const auto before = files(destinationFolder);
        ScriptedPrompt answers;
        answers.answers = {UserPrompt::Yes, UserPrompt::Yes, UserPrompt::Yes};
        const auto r = TransferFolders::transfer(folder, destinationFolder, TransferOptions(), answers, nullptr, 2);
        EXPECT_EQ(r.outcome, TransferFolders::Outcome::Refused) << c.what;
        EXPECT_TRUE(r.message.contains(QStringLiteral("cannot read"))) << qPrintable(r.message);
        EXPECT_EQ(TransferFolders::stateOf(destinationFolder).status, TransferFolders::Status::Unreadable) << c.what;
        EXPECT_TRUE(files(destinationFolder) == before) << c.what;
    }
}

// Copied rows carry every field as the source holds it (an empty one stays empty), their
// picture, alarm marker, report settings and deleted mark; a second transfer with replace
// writes the same rows over the first one's, clearing what the source leaves empty.
TEST_F(TransferTest, RowsArriveWithEveryFieldAndAReplaceWritesThemOver)
{
    const NodeRef point = chain(QStringLiteral("A"));
    const NodeRef m1 = add(point, QStringLiteral("M1"));
    const NodeRef m2 = add(point, QStringLiteral("M2"));
    setField(module.tbLocation, point.id, QStringLiteral("REMARK"), QStringLiteral("point remark"));
    setField(module.tbLocation, point.id, QStringLiteral("TACHO"), 12.5);
    setField(module.tbMeas, m1.id, QStringLiteral("CREATION_DATE"), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
    setField(module.tbMeas, m1.id, QStringLiteral("REMARK"), QStringLiteral("first"));
    setField(module.tbMeas, m2.id, QStringLiteral("CREATION_DATE"), QVariant());
    module.tbPictures.append();
    module.tbPictures.setValue("ID", 7);
    module.tbPictures.setValue("NAME", QStringLiteral("pump.jpg"));
    module.tbPictures.setBlob("DATA", QByteArray("picture"));
    module.tbPictures.post();
    attach(module, point, 7);
    attach(module, m1, 7);
    module.tbReportsData.append();
    module.tbReportsData.setValue("REP_ID", QStringLiteral("R2"));
    module.tbReportsData.setValue("NODE_TYPE", 4);
    module.tbReportsData.setValue("NODE_ID", m1.id);
    module.tbReportsData.setBlob("NODE_DATA", QByteArray("settings"));
    module.tbReportsData.post();
    RecycleBin(ctx).setDeletedMark(m2, true);

    const QStringList stamp {QStringLiteral("MODIFICATION_DATE")}, key {QStringLiteral("ID")};
    const auto expectLikeTheSource = [&](const char *when) {
        for (int level = 0; level < 5; ++level)
            EXPECT_EQ(dump(*destination.levelTable(level), stamp), dump(*module.levelTable(level), stamp))
                << when << " level " << level;
        EXPECT_EQ(dump(destination.tbPictures, key), dump(module.tbPictures, key)) << when;
        EXPECT_EQ(dump(destination.tbPictureLinks, key), dump(module.tbPictureLinks, key)) << when;
        EXPECT_EQ(dump(destination.tbAlarms, key), dump(module.tbAlarms, key)) << when;
        EXPECT_EQ(dump(destination.tbReportsData, {}), dump(module.tbReportsData, {})) << when;
        EXPECT_EQ(dump(destination.tbDeletedNodes, {}), dump(module.tbDeletedNodes, {})) << when;
    };
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    DatabaseTransfer(module, destination, TransferOptions()).run();
    expectLikeTheSource("first");
    ASSERT_TRUE(destination.tbMeas.locate(QStringLiteral("ID"), m2.id));
    EXPECT_GE(destination.tbMeas.value("MODIFICATION_DATE").toDateTime(), before);

    // The destination changed since: a field the source leaves empty, a deleted mark on a
    // live node and none on a marked one.
    setField(destination.tbMeas, m1.id, QStringLiteral("DATA_REMARK"), QStringLiteral("stale"));
    setField(destination.tbLocation, point.id, QStringLiteral("REMARK"), QStringLiteral("stale"));
    TreeContext destinationContext(destination);
    RecycleBin(destinationContext).setDeletedMark(point, true);
    RecycleBin(destinationContext).setDeletedMark(m2, false);
    DatabaseTransfer(module, destination, TransferOptions()).run();
    expectLikeTheSource("again");
}

// Namesakes among the source's nodes and in the destination, by the options for nodes of
// the same name: transferred once into an empty destination and once more.
TEST_F(TransferTest, NamesakesMergeAreReplacedOrRenamedByTheOptions)
{
    const NodeRef point = chain(QStringLiteral("A"));
    add(point, QStringLiteral("M"));
    add(point, QStringLiteral("M"));
    add(add(0, 0, QStringLiteral("APlant")), QStringLiteral("Second shop"));
    const QStringList once {"APlant", "APlant/AShop", "APlant/AShop/ARoute", "APlant/AShop/ARoute/APoint"};
    const QString measurements = QStringLiteral("APlant/AShop/ARoute/APoint/");
    struct Case {
        const char *what;
        bool replace, rename;
        QStringList first, second;
    } cases[] = {
        {"replace", true, false, once + QStringList {measurements + "M", "APlant/Second shop"},
         once + QStringList {measurements + "M", "APlant/Second shop"}},
        {"merge", false, false, once + QStringList {measurements + "M", measurements + "M_1", "APlant/Second shop"},
         once
             + QStringList {measurements + "M", measurements + "M_1", measurements + "M_2", measurements + "M_3",
                            "APlant/Second shop"}},
        {"rename", false, true,
         once + QStringList {measurements + "M", measurements + "M_1", "APlant_1", "APlant_1/Second shop"},
         once
             + QStringList {measurements + "M", measurements + "M_1", "APlant_1", "APlant_1/Second shop", "APlant_2",
                            "APlant_2/AShop", "APlant_2/AShop/ARoute", "APlant_2/AShop/ARoute/APoint",
                            "APlant_2/AShop/ARoute/APoint/M", "APlant_2/AShop/ARoute/APoint/M_1", "APlant_3",
                            "APlant_3/Second shop"}},
    };
    for (const Case &c : cases) {
        TdmData into;
        open(into, home.path() + QLatin1String(c.what) + QLatin1Char('/'));
        TransferOptions o;
        o.replace = c.replace;
        o.rename = c.rename;
        const auto sorted = [](QStringList l) {
            l.sort();
            return l;
        };
        DatabaseTransfer(module, into, o).run();
        EXPECT_EQ(sorted(treeOf(into)), sorted(c.first)) << c.what;
        DatabaseTransfer(module, into, o).run();
        EXPECT_EQ(sorted(treeOf(into)), sorted(c.second)) << c.what;
    }
}

} // namespace

// Pictures are matched by name and content: a destination picture of the same name but
// other content is never written over, and one of the same content is used again. A
// merged node the destination had deleted is live again when live rows arrive below it.
TEST_F(TransferTest, PicturesMatchByContentAndMergedNodesComeBackToLife)
{
    add(chain(QStringLiteral("A")), QStringLiteral("M1"));
    NodeRef plant;
    chain(QStringLiteral("P"), &plant);
    const QByteArray mine = PictureSamples::wmf(40, 30, 0x0000C000), theirs = PictureSamples::wmf(40, 30, 0x000000C0);
    PictureStore(module).setPictureLink(plant, PictureStore(module).addPicture(QStringLiteral("plant"), mine));

    const NodeRef dPlant = addTo(destination, 0, 0, QStringLiteral("APlant"));
    const NodeRef dPoint = addTo(
        destination, 3,
        addTo(destination, 2, addTo(destination, 1, dPlant.id, QStringLiteral("AShop")).id, QStringLiteral("ARoute"))
            .id,
        QStringLiteral("APoint"));
    TreeContext dctx(destination);
    RecycleBin(dctx).setDeletedMark(dPoint, true);
    const int kept = PictureStore(destination).addPicture(QStringLiteral("plant"), theirs);

    TransferOptions o;
    o.replace = false;
    DatabaseTransfer(module, destination, o).run();
    DatabaseTransfer(module, destination, o).run();

    PictureStore store(destination);
    EXPECT_EQ(store.pictureData(kept), theirs);
    EXPECT_EQ(store.pictures().size(), 2); // the second run used the copied picture again
    NodeRef copiedPlant;
    for (const TreeRow &r : TreeReader(destination).children(NodeRef()))
        if (r.name == QLatin1String("PPlant"))
            copiedPlant = r.ref();
    const std::optional<NodePicture> linked = store.nodePicture(copiedPlant);
    ASSERT_TRUE(linked);
    EXPECT_NE(linked->pictureId, kept);
    EXPECT_EQ(linked->data, mine);
    const QStringList tree = treeOf(destination);
    EXPECT_TRUE(tree.contains(QStringLiteral("APlant/AShop/ARoute/APoint"))) << tree.join('\n').toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("APlant/AShop/ARoute/APoint/M1")));
}

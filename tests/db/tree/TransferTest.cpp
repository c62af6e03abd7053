// Database transfer: merging by name with the "_n" suffixes, the level and deleted options,
// masks shared by points, the folder checks and the destination restored byte for byte
// when the copy is stopped.
#include "TreeFixture.h"

#include "db/tree/DatabaseTransfer.h"
#include "db/tree/MaskStore.h"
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

    QString destinationFolder;
    TdmData destination;
};

TEST_F(TransferTest, MergesByNameWithSuffixesAndKeepsDeletedMarks)
{
    const NodeRef point = chain(QStringLiteral("A"));
    add(point, QStringLiteral("M1"));
    const NodeRef old = add(point, QStringLiteral("Old"));
    RecycleBin(ctx).SetDeletedMark(old, true);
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

    // Without the measurements' level the points come, their measurements stay behind.
    TdmData other;
    open(other, home.path() + QStringLiteral("Other/"));
    TransferOptions noMeasurements;
    noMeasurements.levels = {true, true, true, true, false};
    DatabaseTransfer(module, other, noMeasurements).run();
    EXPECT_TRUE(treeOf(other).contains(QStringLiteral("APlant/AShop/ARoute/APoint")));
    EXPECT_EQ(rows(other.tbMeas), 0);
}

TEST_F(TransferTest, FolderChecksAndARestoreAfterStop)
{
    chain(QStringLiteral("A"));
    for (int i = 0; i < 20; ++i)
        add(NodeRef(0, 1), QStringLiteral("Shop %1").arg(i));
    module.CloseTables();
    destination.CloseTables();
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
    const auto snapshot = [](const QString &dir) {
        QMap<QString, QByteArray> files;
        for (QDirIterator it(dir, QDir::Files); it.hasNext();) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                files.insert(QFileInfo(f).fileName(), f.readAll());
        }
        return files;
    };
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

} // namespace

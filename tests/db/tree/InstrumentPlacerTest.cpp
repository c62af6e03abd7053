#include "TreeFixture.h"

#include "base/Texts.h"
#include "db/tree/InstrumentPlacer.h"
#include "db/tree/RecycleBin.h"
#include "db/tree/TreeNodes.h"

namespace {

// A file entry as the instrument-file code would hand it over.
class FakeRecord : public InstrumentRecord
{
public:
    QString file;
    int kindCode = InstrumentRecord::Bearing;
    QStringList levels;
    QStringList point;
    bool route = false;
    InstrumentRecordList templates;
    QDateTime time {QDate(2024, 3, 4), QTime(5, 6, 7)};
    int channels = 1;
    bool channelRecord = false;
    int typeCode = 2;
    bool templ = false;
    QString measName = "B77";
    QByteArray head = QByteArray(74, 'h');
    QByteArray body = QByteArray("data");

    QString fileName() const override { return file; }
    int kind() const override { return kindCode; }
    QStringList levelNames() const override { return levels; }
    bool isRouteFile() const override { return route; }
    InstrumentRecordList routeTemplates() const override { return templates; }
    QStringList pointPath() const override { return point; }
    QDateTime measurementTime() const override { return time; }
    int channelCount() const override { return channels; }
    bool isChannelRecord() const override { return channelRecord; }
    int type(int channel) const override { return typeCode + channel * 2; }
    bool isTemplate() const override { return templ; }
    QString name(int) const override { return measName; }
    QByteArray header(int channel) const override { return head + QByteArray::number(channel); }
    QByteArray data(int) const override { return body; }
};

std::shared_ptr<FakeRecord> record(const QString &file, const QString &name = "B77")
{
    auto r = std::make_shared<FakeRecord>();
    r->file = file;
    r->measName = name;
    return r;
}

class PlaceTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        ctx.chooser = &chooser;
    }
    InstrumentPlacer::Result place(const InstrumentRecordList &list, const NodeRef &target = NodeRef())
    {
        return InstrumentPlacer(ctx).placeInstrumentRecords(list, target);
    }
    // "Plant/Shop/Route/Point (Measurement)" of every measurement, in ID order.
    QStringList measurements()
    {
        QStringList l;
        TreeReader r(module);
        for (const TreeRow &m : r.allRows(4)) {
            QStringList names {m.name};
            NodeRef n = m.parentRef();
            TreeRow row;
            while (r.read(n, &row)) {
                names.prepend(row.name);
                n = row.parentRef();
            }
            l << names.mid(0, names.size() - 1).join('/') + " (" + names.last() + ")";
        }
        return l;
    }
    ScriptedChooser chooser;
};

TEST_F(PlaceTest, FoldersNameTheLevelsAndRowsGetTheRecordContents)
{
    const InstrumentPlacer::Result r = place({record("F/S/R/P/1.B77")});
    EXPECT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    ASSERT_EQ(r.written.size(), 1);
    EXPECT_EQ(measurements(), QStringList {"F/S/R/P (B77)"});
    DbTable &m = module.tbMeas;
    ASSERT_TRUE(m.locate("ID", r.written[0].id));
    EXPECT_EQ(m.value("ALARM").toInt(), 1);
    EXPECT_EQ(m.value("TYPE").toInt(), 2);
    EXPECT_EQ(m.value("CREATION_DATE").toDateTime(), QDateTime(QDate(2024, 3, 4), QTime(5, 6, 7)));
    // An imported record was last changed when it was measured, not when it was placed.
    EXPECT_EQ(m.value("MODIFICATION_DATE").toDateTime(), QDateTime(QDate(2024, 3, 4), QTime(5, 6, 7)));
    EXPECT_FALSE(m.value("IS_TEMPLATE").toBool());
    EXPECT_EQ(m.blob("HEADER"), QByteArray(74, 'h') + "0");
    EXPECT_EQ(m.blob("DATA"), QByteArray("data"));
    // Deeper folders than four: the last four count; existing nodes are reused.
    place({record("mnt/F/S/R/P/2.B77", "Second")});
    EXPECT_EQ(rows(0), 1);
    EXPECT_EQ(rows(3), 1);
}

TEST_F(PlaceTest, TwoRecordsOfOneNameInOneRunMakeTwoMeasurements)
{
    const InstrumentPlacer::Result r = place({record("F/S/R/P/1.B77"), record("F/S/R/P/2.B77")});
    EXPECT_EQ(r.written.size(), 2);
    EXPECT_EQ(measurements(), (QStringList {"F/S/R/P (B77)", "F/S/R/P (B77)"}));
    EXPECT_TRUE(chooser.texts.isEmpty());
}

TEST_F(PlaceTest, ChooseActionAnswersAndTheirAllForms)
{
    // Three existing measurements of one name, then runs of three records of that name.
    place({record("F/S/R/P/1"), record("F/S/R/P/2"), record("F/S/R/P/3")});
    struct Case {
        std::deque<int> answers;
        int asked;
        int written;
        int rowsAfter;
        bool cancelled;
    } const cases[] = {
        {{ChooseAction::Replace, ChooseAction::Skip, ChooseAction::Create}, 3, 2, 4, false},
        {{ChooseAction::ReplaceAll}, 1, 3, 4, false},
        {{ChooseAction::SkipAll}, 1, 0, 4, false},
        {{ChooseAction::CreateAll}, 1, 3, 7, false},
        {{ChooseAction::Skip, ChooseAction::Cancel}, 2, 0, 7, true},
    };
    for (const Case &c : cases) {
        chooser.answers = c.answers;
        chooser.texts.clear();
        const InstrumentPlacer::Result r = place({record("F/S/R/P/1"), record("F/S/R/P/2"), record("F/S/R/P/3")});
        EXPECT_EQ(chooser.texts.size(), c.asked) << c.answers.front();
        EXPECT_EQ(r.written.size(), c.written) << c.answers.front();
        EXPECT_EQ(rows(4), c.rowsAfter) << c.answers.front();
        EXPECT_EQ(r.cancelled, c.cancelled);
    }
    EXPECT_EQ(chooser.captions.first(), "Choose action");
    EXPECT_EQ(chooser.texts.first(),
              "In point F\\S\\R\\P the measurement B77 is already exists.\r\nWhat you want to do?");
}

TEST_F(PlaceTest, ReplacingARecycledMeasurementBringsItBack)
{
    const NodeRef m = place({record("F/S/R/P/1")}).written.first();
    RecycleBin(ctx).deleteNodes({NodeRef(0, 1)});
    chooser.answers = {ChooseAction::Replace};
    const InstrumentPlacer::Result r = place({record("F/S/R/P/1")});
    EXPECT_EQ(r.written, QVector<NodeRef> {m});
    for (int level = 0; level < 5; ++level)
        EXPECT_FALSE(marked(NodeRef(level, 1))) << level;
}

TEST_F(PlaceTest, FolderDescriptionsDefaultsAndAutomaticNames)
{
    auto fld = record("DEV/upperlvl.fld");
    fld->kindCode = InstrumentRecord::Folder;
    fld->levels = QStringList {"Plant from FLD"};
    auto deeper = record("DEV/SUB/upperlvl.fld");
    deeper->kindCode = InstrumentRecord::Folder;
    deeper->levels = QStringList {"Deep plant", "Deep shop"};
    auto similar = record("DEV/SUBX/upperlvl.fld"); // a folder name that merely starts alike
    similar->kindCode = InstrumentRecord::Folder;
    similar->levels = QStringList {"Wrong"};
    place({fld, deeper, similar, record("DEV/SUB/R/P/1.B77"), record("DEV/X/R/P/2.B77")});
    EXPECT_EQ(measurements(), (QStringList {"Deep plant/Deep shop/R/P (B77)", "Plant from FLD/X/R/P (B77)"}));

    // A file at the top: the target's ancestors give the upper names, the rest are
    // automatic names, made once per run.
    const NodeRef route(2, 1);
    place({record("1.B77", "a"), record("2.B77", "b")}, NodeRef(3, 1));
    const QStringList all = measurements();
    EXPECT_EQ(all.mid(2), (QStringList {"Deep plant/Deep shop/R/Untitled point1 (a)",
                                        "Deep plant/Deep shop/R/Untitled point1 (b)"}));
    Q_UNUSED(route);
}

TEST_F(PlaceTest, ChannelRecordsRouteTemplatesAndLongNames)
{
    auto fft = record("F/S/R/P/A.FFT", "A - FFT");
    fft->channelRecord = true;
    fft->channels = 2;
    fft->typeCode = 4;
    auto single = record("F/S/R/P/B.FFT", "B - FFT");
    single->channelRecord = true;
    auto named = std::make_shared<FakeRecord>();
    named->templ = true;
    named->measName = "Stored name";
    named->point = QStringList {"TP", "TS", "TR", "TPoint"};
    auto unnamed = std::make_shared<FakeRecord>(*named);
    unnamed->measName.clear();
    unnamed->typeCode = 4;
    auto routes = record("DEV/routes.src");
    routes->kindCode = 0;
    routes->route = true;
    routes->templates = {named, unnamed};
    const QString longName = QString(60, 'L');
    place({fft, single, routes, record(QString("%1/S/R/P/x.B77").arg(longName)),
           record(QString("%1/S/R/P/y.B77").arg(longName))});
    EXPECT_EQ(measurements(), (QStringList {"F/S/R/P (A - FFT A)", "F/S/R/P (A - FFT B)", "F/S/R/P (B - FFT A)",
                                            "TP/TS/TR/TPoint (Stored name)",
                                            "TP/TS/TR/TPoint (Template_30001-" + Texts::dataTypeName(4) + ")",
                                            QString(50, 'L') + "/S/R/P (B77)", QString(50, 'L') + "/S/R/P (B77)"}));
    EXPECT_EQ(rows(0), 3); // the long plant name was found again, not doubled
    module.tbMeas.locate("Name", "A - FFT B");
    EXPECT_EQ(module.tbMeas.value("TYPE").toInt(), 6);
    EXPECT_EQ(module.tbMeas.blob("HEADER"), QByteArray(74, 'h') + "1");
    module.tbMeas.locate("Name", "Stored name");
    EXPECT_TRUE(module.tbMeas.value("IS_TEMPLATE").toBool());
}

TEST_F(PlaceTest, AnErrorEndsPlacingAndKeepsWhatWasPosted)
{
    auto broken = record("F/S/R/P/2", "broken");
    broken->typeCode = 70000; // not a TYPE value
    place({record("F/S/R/P/1")});
    // The second record fails when its row is filled.
    const InstrumentPlacer::Result r = place({record("F/S/R/Q/1", "ok"), broken, record("F/S/R/Q/3", "never")});
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(r.written.size(), 1);
    EXPECT_EQ(rows(4), 2);
}

TEST_F(PlaceTest, NodesAndNamesFoundInARunAreExactAndPerParent)
{
    // Before the run: a recycled plant with a point holding "B77", and a plant "f".
    place({record("F/S/R/P/0"), record("f/S/R/P/0", "lower")});
    RecycleBin(ctx).deleteNodes({NodeRef(0, 1)});
    observer.take();
    chooser.answers = {ChooseAction::Create, ChooseAction::Create, ChooseAction::Create};
    const InstrumentPlacer::Result r = place({
        record("F/S/R/P/1"),          // conflict with the old B77
        record("F/S/R/P/2", "b77"),   // another case: no conflict
        record("F/S/R/P/3"),          // conflicts with the old B77 only, not with file 1's
        record("F/T/R/P/4"),          // a second workshop under F: its own route and point
        record("f/S/R/P/5", "lower"), // plant names differ in case: conflict under the other plant
        record("F/S/R/P/6", "b77"),   // written in this run only: no conflict
        record("F/S/R/Q/7"),          // a new point of an old route
    });
    EXPECT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.written.size(), 7);
    EXPECT_EQ(chooser.texts.size(), 3); // files 1, 3 and 5
    EXPECT_TRUE(chooser.texts.value(2).contains("f\\S\\R\\P the measurement lower"));
    EXPECT_EQ(measurements(),
              (QStringList {"F/S/R/P (B77)", "f/S/R/P (lower)", "F/S/R/P (B77)", "F/S/R/P (b77)", "F/S/R/P (B77)",
                            "F/T/R/P (B77)", "f/S/R/P (lower)", "F/S/R/P (b77)", "F/S/R/Q (B77)"}));
    for (int level = 0; level < 4; ++level)
        EXPECT_FALSE(marked(NodeRef(level, 1))) << level;
    EXPECT_TRUE(marked(NodeRef(4, 1))); // the old measurement itself was not replaced
    EXPECT_EQ((QVector<int> {rows(0), rows(1), rows(2), rows(3)}), (QVector<int> {2, 3, 3, 4}));
    // The unmarking was reported once per node, the new rows as added.
    EXPECT_EQ(observer.log.filter("unmarked").size(), 4);
    EXPECT_TRUE(observer.log.contains("added 4:4 under 3:1 'b77'")) << qPrintable(observer.log.join('\n'));
    EXPECT_TRUE(observer.log.contains("added 4:8 under 3:1 'b77'")) << qPrintable(observer.log.join('\n'));
    // Nodes made once the run holds the database (found missing among the children read
    // once per parent) are reported with their names and parents as well.
    EXPECT_TRUE(observer.log.contains("added 1:3 under 0:1 'T'")) << qPrintable(observer.log.join('\n'));
    EXPECT_TRUE(observer.log.contains("added 3:4 under 2:1 'Q'")) << qPrintable(observer.log.join('\n'));
}

// Counts steps and asks to stop once a number of them has been made.
class StoppingProgress : public NullProgress
{
public:
    explicit StoppingProgress(int stopAfter) : m_stopAfter(stopAfter) {}
    void setMaximum(int maximum) override { this->maximum = maximum; }
    bool isCancelled() const override { return m_stopAfter >= 0 && position() >= m_stopAfter; }
    int maximum = -1;

private:
    int m_stopAfter;
};

TEST_F(PlaceTest, ProgressStepsPerRecordAndStopKeepsWhatWasPlaced)
{
    auto fld = record("F/upperlvl.fld");
    fld->kindCode = InstrumentRecord::Folder;
    fld->levels = QStringList {"Plant"};
    struct Case {
        int stopAfter;
        int position;
        int written;
        bool cancelled;
    } const cases[] = {{-1, 4, 5, false}, {0, 0, 0, true}, {2, 2, 3, true}, {3, 3, 4, true}};
    for (const Case &c : cases) {
        // Each case places under a point of its own.
        const QString p = QString("F/S/R/P%1/").arg(c.stopAfter);
        auto fft = record(p + "A.FFT", "A - FFT");
        fft->channelRecord = true;
        fft->channels = 2;
        StoppingProgress progress(c.stopAfter);
        ctx.progress = &progress;
        const InstrumentPlacer::Result r = place({fld, record(p + "1"), fft, record(p + "3"), record(p + "4")});
        ctx.progress = nullptr;
        EXPECT_EQ(progress.maximum, 4) << c.stopAfter; // the folder description is no step
        EXPECT_EQ(progress.position(), c.position) << c.stopAfter;
        EXPECT_EQ(r.written.size(), c.written) << c.stopAfter;
        EXPECT_EQ(r.cancelled, c.cancelled) << c.stopAfter;
        EXPECT_TRUE(r.error.isEmpty());
        // Placed rows are committed, not left in an open transaction.
        EXPECT_FALSE(module.tbMeas.inTransaction());
        const QVector<NodeRef> point = TreeNodes(ctx).findByPath("Plant/S/R/P" + QString::number(c.stopAfter));
        EXPECT_EQ(point.isEmpty() ? -1 : childNames(point.first()).size(), c.stopAfter == 0 ? -1 : c.written)
            << c.stopAfter;
    }
}

} // namespace

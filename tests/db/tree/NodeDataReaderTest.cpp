/*
 * Tests NodeDataReader's reading of a node's descriptor, alarm state and measurement summary. It
 * also tests ShownNodeWriter storing a bearing's state and ReportNodeData's keyed blobs, all on
 * the fixture's module. DescriptorTest starts each test from a chain of nodes ending at point. Its
 * bearing helper writes three levels into a 74-byte header as little-endian 16-bit values at
 * offsets 4, 6 and 8. Reading must leave the rows untouched; only the writer and
 * setMeasurementAlarm change them.
 */
#include "TreeFixture.h"

#include "base/Texts.h"
#include "db/tree/NodeAttributes.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/ReportNodeData.h"
#include "db/tree/ShownNodeWriter.h"

#include <QThread>
#include <QtEndian>

namespace {

class DescriptorTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        point = chain("A");
    }
    // A bearing measurement with the three levels dBi, dBm, dBc.
    NodeRef bearing(int dbi, int dbm, int dbc, int alarm)
    {
        const NodeRef m = add(point, QStringLiteral("B%1").arg(dbm), 2);
        QByteArray h(74, '\0');
        qToLittleEndian<qint16>(qint16(dbi), h.data() + 4);
        qToLittleEndian<qint16>(qint16(dbm), h.data() + 6);
        qToLittleEndian<qint16>(qint16(dbc), h.data() + 8);
        // locate moves the table onto the new measurement so that edit and post change that row.
        module.tbMeas.locate("ID", m.id);
        module.tbMeas.edit();
        module.tbMeas.setBlob("HEADER", h);
        module.tbMeas.setValue("ALARM", alarm);
        module.tbMeas.post();
        return m;
    }
    int storedAlarm(const NodeRef &m)
    {
        module.tbMeas.locate("ID", m.id);
        return module.tbMeas.value("ALARM").toInt();
    }
    // The reader shares ctx with the ShownNodeWriter objects made in the tests, and with them the
    // observer whose notices are checked.
    NodeDataReader reader {ctx};
    NodeRef point;
};

TEST_F(DescriptorTest, AMeasurementDescriptorCarriesRowMarkerAndAttributes)
{
    // For a measurement, path and parentPath both name its point. The descriptor text appends the
    // measurement's name in parentheses.
    const NodeRef m = add(4, point.id, "Setup", 4, true);
    attach(module, m);
    AttributeList l;
    l.add(6, 0);
    NodeAttributes(module).save(point, l);
    TNodeData d;
    ASSERT_TRUE(reader.read(m, &d));
    EXPECT_EQ(d.node, m);
    EXPECT_EQ(d.Name, "Setup");
    EXPECT_EQ(d.path, "APlant/AShop/ARoute/APoint");
    EXPECT_EQ(d.parentPath, "APlant/AShop/ARoute/APoint");
    EXPECT_EQ(d.descriptorText(), "APlant/AShop/ARoute/APoint (Setup)");
    EXPECT_TRUE(d.hasAlarmMarker);
    EXPECT_EQ(d.alarmX, 10);
    EXPECT_EQ(d.alarmY, 20);
    EXPECT_EQ(d.alarmRemark, "marker");
    EXPECT_EQ(d.measurementType, MeasurementType::Fft);
    EXPECT_EQ(d.typeName, Texts::dataTypeName(4));
    EXPECT_TRUE(d.isTemplate);
    EXPECT_EQ(d.header.size(), 74);
    EXPECT_EQ(d.templateData, QByteArray("Setup").repeated(13));
    EXPECT_EQ(d.attributes, l);
    // The attributes were saved on the point, and the measurement reports them with the point as
    // their owner.
    EXPECT_EQ(d.attributesOwner, point);
    ASSERT_TRUE(d.measurement);
    EXPECT_EQ(d.measurement->type, MeasurementType::Fft);

    TNodeData p;
    // A route node has a parent path one level shorter than its path, and has no alarm marker or
    // attributes.
    ASSERT_TRUE(reader.read(NodeRef(2, 1), &p, false));
    EXPECT_EQ(p.path, "APlant/AShop/ARoute");
    EXPECT_EQ(p.parentPath, "APlant/AShop");
    EXPECT_FALSE(p.hasAlarmMarker);
    EXPECT_TRUE(p.attributes.isEmpty());
    // An id with no row makes read return false.
    EXPECT_FALSE(reader.read(NodeRef(4, 99), &p));
}

// Reading gives a bearing reading the state of its levels and writes nothing; showing it
// writes the state into the row when the row holds another, and tells the observer.
TEST_F(DescriptorTest, TheBearingRuleWritesOnlyAChangedStateAndOnlyWhenShown)
{
    struct Case {
        // stored is the ALARM value written before reading, and expected is the state the three
        // levels give.
        int dbi, dbm, dbc, stored, expected;
    } const cases[] = {
        {10, 50, 10, 1, 3}, {10, 10, 50, 1, 3}, {10, 49, 49, 1, 2}, {10, 30, 10, 3, 2},
        {10, 29, 29, 0, 1}, {-5, 14, 14, 2, 1}, {10, 30, 30, 2, 2}, {10, 20, 10, 1, 1},
    };
    for (const Case &c : cases) {
        const NodeRef m = bearing(c.dbi, c.dbm, c.dbc, c.stored);
        module.tbMeas.locate("ID", m.id);
        const QDateTime modified = module.tbMeas.value("MODIFICATION_DATE").toDateTime();
        // The 2 ms pause lets a write stamp a later MODIFICATION_DATE than the one just read.
        QThread::msleep(2);
        // Clears earlier notices so that only those caused by this case are seen.
        observer.take();
        TNodeData d;
        ASSERT_TRUE(reader.read(m, &d, false));
        EXPECT_EQ(d.alarmState, c.expected) << c.dbi << " " << c.dbm << " " << c.dbc;
        EXPECT_EQ(storedAlarm(m), c.stored);
        EXPECT_TRUE(observer.take().isEmpty());
        // The writer reports true and notifies only when the row held another state. The
        // modification date changes in exactly those cases.
        const bool changed = c.stored != c.expected;
        EXPECT_EQ(ShownNodeWriter(ctx).storeBearingState(d), changed);
        EXPECT_EQ(storedAlarm(m), c.expected);
        EXPECT_EQ(observer.take(), changed
                                       ? QStringList {QStringLiteral("state %1 %2").arg(m.toString()).arg(c.expected)}
                                       : QStringList());
        module.tbMeas.locate("ID", m.id);
        EXPECT_EQ(module.tbMeas.value("MODIFICATION_DATE").toDateTime() != modified, changed);
    }
    // A bearing template holds a set-up: its state is left alone.
    const NodeRef t = add(4, point.id, "Template", 2, true);
    TNodeData d;
    reader.read(t, &d);
    // A template's ALARM stays at 1 and the writer returns false.
    EXPECT_FALSE(ShownNodeWriter(ctx).storeBearingState(d));
    EXPECT_EQ(storedAlarm(t), 1);
}

TEST_F(DescriptorTest, SettingAnAlarmAndTheSummary)
{
    const NodeRef m = add(point, "FFT");
    TNodeData d;
    reader.read(m, &d, false);
    // Setting state 1 returns false and setting 3 returns true; after that, both d and the row
    // hold 3.
    EXPECT_FALSE(reader.setMeasurementAlarm(d, 1));
    EXPECT_TRUE(reader.setMeasurementAlarm(d, 3));
    EXPECT_EQ(d.alarmState, 3);
    EXPECT_EQ(storedAlarm(m), 3);
    // The point is not a measurement, so no alarm is set.
    EXPECT_FALSE(reader.setMeasurementAlarm(point, 2));

    MeasurementSummary s;
    EXPECT_FALSE(reader.readMeasurementSummary(point, &s));
    EXPECT_FALSE(reader.readMeasurementSummary(NodeRef(4, 42), &s));
    ASSERT_TRUE(reader.readMeasurementSummary(m, &s));
    EXPECT_EQ(s.type, MeasurementType::Fft);
    EXPECT_FALSE(s.isTemplate);
    // The fixture's FFT measurement has a header of 74 bytes, all 3, so ModeFlags reads as 3.
    EXPECT_EQ(s.header, QByteArray(74, 3));
    EXPECT_EQ(s.head.ModeFlags, 3);
    const NodeRef b = bearing(1, 2, 3, 1);
    ASSERT_TRUE(reader.readMeasurementSummary(b, &s));
    EXPECT_TRUE(s.header.isEmpty()); // types up to 2 have no header values here
}

TEST_F(DescriptorTest, ReportNodeDataIsReadInPartAndCopiedOverItsKey)
{
    QByteArray data;
    // Before any copy there is no row for this key, so the read fails.
    EXPECT_FALSE(ReportNodeData::readReportNodeData(module, "rptfreq", 3, point.id, &data, 10));
    ReportNodeData::copyReportNodeData(module, {"rptfreq", 3, point.id, QByteArray("0123456789abcdef")});
    ASSERT_TRUE(ReportNodeData::readReportNodeData(module, "rptfreq", 3, point.id, &data, 10));
    // The last argument limits the read, so only the first 10 of the 16 bytes come back.
    EXPECT_EQ(data, QByteArray("0123456789"));
    // The same name, number and id replace the blob. A different number adds a second row, so two
    // rows remain.
    ReportNodeData::copyReportNodeData(module, {"rptfreq", 3, point.id, QByteArray("new")});
    ReportNodeData::copyReportNodeData(module, {"rptfreq", 4, point.id, QByteArray("other")});
    EXPECT_EQ(rows(module.tbReportsData), 2);
    ASSERT_TRUE(ReportNodeData::readReportNodeData(module, "rptfreq", 3, point.id, &data, 100));
    EXPECT_EQ(data, QByteArray("new"));
}

} // namespace

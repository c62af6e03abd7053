/*
 * Tests ShownNodeWriter, which writes back what the display of a node derives. That covers the
 * mask alarm state of a calculated spectrum, one level-settings row per shown point, and alignment
 * values typed into a value table, parsed in the user's locale. The fixture's shown() reads a node
 * as the data panel does and calculates its measurement, so the writer gets the same record the
 * user sees. field() reads a column of the measurement's row back to check what reached the
 * database.
 */
#include "GeneratedRows.h"
#include "TreeFixture.h"

#include "db/tree/NodeDataReader.h"
#include "db/tree/ShownNodeWriter.h"
#include "meas/MeasCalculations.h"
#include "meas/ValueTables.h"

#include <QLocale>

namespace {

class ShownNodeWriterTest : public TreeFixture
{
protected:
    NodeRef measurement(const NodeRef &point, const MeasurementGenerator::Params &p)
    {
        return addGeneratedMeasurement(module, point, p, 0);
    }
    // The node's descriptor, its record calculated as the data panel shows it.
    TNodeData shown(const NodeRef &node)
    {
        TNodeData data;
        EXPECT_TRUE(NodeDataReader(ctx).read(node, &data, true));
        if (data.measurement && !data.isTemplate)
            computeMeasurementValues(*data.measurement, false, false);
        return data;
    }
    QVariant field(const NodeRef &m, const char *name)
    {
        // Moves tbMeas's cursor to the measurement's row, so the value read is that measurement's.
        EXPECT_TRUE(module.tbMeas.locate("ID", m.id));
        return module.tbMeas.value(name);
    }
};

} // namespace

// Only calculated spectra that are not templates get a state; a state goes into the row,
// the descriptor and the observer, other measurements are left as they are.
TEST_F(ShownNodeWriterTest, MaskAlarmIsWrittenForSpectraOnly)
{
    struct Case {
        MeasurementType type;
        bool isTemplate;
        bool withMask;
        int state; // returned and stored; 0: ALARM stays 0
    };
    const Case cases[] = {
        {MeasurementType::Fft, false, true, 3},   // far above the mask
        {MeasurementType::Fft, false, false, 1},  // no mask: normal
        {MeasurementType::Fft, true, true, 0},    // templates have no values
        {MeasurementType::Tacho, false, true, 0}, // no masks apply
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 template %2 mask %3")
                         .arg(MeasurementTypes::code(c.type))
                         .arg(c.isTemplate)
                         .arg(c.withMask)
                         .toStdString());
        // A fresh point per case, so a mask added for one case does not apply to the next.
        const NodeRef point = chain(QString::number(++n));
        MeasurementGenerator::Params p;
        p.type = c.type;
        p.isTemplate = c.isTemplate;
        p.peaks = {{20, 2.0}};
        const NodeRef m = measurement(point, p);
        TNodeData data = shown(m);
        // Whether a state is due is decided from the record alone, before any mask exists: a
        // calculated spectrum without a mask still gets state 1.
        EXPECT_EQ(ShownNodeWriter::evaluatesMaskAlarm(data), c.state != 0);
        if (c.withMask)
            addSpectrumMask(module, point, *data.measurement, 1, QVector<double>(25, 0.001));
        observer.take();
        EXPECT_EQ(ShownNodeWriter(ctx).evaluateMaskAlarm(data), c.state);
        EXPECT_EQ(field(m, "ALARM").toInt(), c.state);
        EXPECT_EQ(data.alarmState, c.state);
        EXPECT_EQ(observer.take(),
                  c.state ? QStringList {QStringLiteral("state %1 %2").arg(m.toString()).arg(c.state)} : QStringList());
    }
}

TEST_F(ShownNodeWriterTest, AShownPointGetsOneLevelSettingsRow)
{
    const NodeRef point = chain("A");
    // Counts Point-level rows for this point over the whole table, dropping any filter and range
    // left from earlier use.
    const auto settingsRows = [this, &point] {
        int count = 0;
        DbTable &t = module.tbInfoLevel;
        t.setFiltered(false);
        if (t.hasRange())
            t.cancelRange();
        for (t.first(); !t.eof(); t.next())
            count += t.value("TYPE").toInt() == NodeLevel::Point && t.value("PID").toInt() == point.id;
        return count;
    };
    EXPECT_EQ(settingsRows(), 0);
    ShownNodeWriter(ctx).pointShown(point.id);
    // A second call for the same point must not add another row.
    ShownNodeWriter(ctx).pointShown(point.id);
    EXPECT_EQ(settingsRows(), 1);
}

TEST(ShownNodeWriterValue, TypedTextsAndTheValuesStored)
{
    struct Case {
        QLocale::Language userLocale;
        const char *text;
        float value;
    };
    const Case cases[] = {
        {QLocale::English, "2.5", 2.5f}, {QLocale::English, " -0.25 ", -0.25f}, {QLocale::English, "1e3", 1000.0f},
        {QLocale::English, "abc", 0.0f}, {QLocale::English, "", 0.0f},          {QLocale::German, "2,5", 2.5f},
        {QLocale::German, "2.5", 2.5f},
    };
    // The default locale is put back after the loop so later tests parse as before.
    const QLocale before;
    for (const Case &c : cases) {
        QLocale::setDefault(QLocale(c.userLocale));
        // With German both comma and dot give 2.5; text that does not parse, or is empty, gives 0.
        EXPECT_EQ(ShownNodeWriter::alignmentValueOf(QString::fromLatin1(c.text)), c.value) << c.text;
    }
    QLocale::setDefault(before);
}

// Rows with a stored value take the typed text into the record and the row; a database that
// is no longer the one shown is not written and the user is told.
TEST_F(ShownNodeWriterTest, AlignmentEditsReachTheRowOnlyWhenTheDatabaseIsCurrent)
{
    const NodeRef point = chain("A");
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Alignment;
    p.program = 8;
    const NodeRef m = measurement(point, p);
    TNodeData data = shown(m);
    MeasurementTable table = MeasurementTable::gridData();
    FillValueTable(table, *data.measurement, false);
    int editable = -1, fixed = -1;
    // A nonzero FieldPointer marks a row whose value is stored in the header, zero a fixed row;
    // the last row of each kind is used.
    for (int r = 0; r < table.rowCount(); ++r)
        (table.value(r, QStringLiteral("FieldPointer")).toInt() != 0 ? editable : fixed) = r;
    ASSERT_GE(editable, 0);
    ASSERT_GE(fixed, 0);
    const int pointer = table.value(editable, QStringLiteral("FieldPointer")).toInt();
    // FieldPointer counts bytes from 1, so the value sits at byte pointer - 1 of the HEADER blob.
    const auto stored = [&] { return LeBytes::f32(field(m, "HEADER").toByteArray(), pointer - 1); };

    struct Case {
        int row;
        const char *text;
        bool databaseCurrent;
        bool applied;
        float inRow;
        bool error;
    };
    // The cases run in order on one record: "abc" leaves 0 in the row, the third case changes only
    // the record and reports an error, and the fixed row is not applied.
    const Case cases[] = {
        {editable, "2.5", true, true, 2.5f, false},
        {editable, "abc", true, true, 0.0f, false},
        {editable, "7", false, true, 0.0f, true}, // the record changes, the row does not
        {fixed, "1", true, false, 0.0f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ShownNodeWriter::AlignmentEdit edit =
            ShownNodeWriter(ctx).editAlignmentValue(data, table, c.row, QString::fromLatin1(c.text), c.databaseCurrent);
        EXPECT_EQ(edit.applied, c.applied);
        EXPECT_EQ(!edit.error.isEmpty(), c.error) << edit.error.toStdString();
        EXPECT_EQ(stored(), c.inRow);
    }
    // The record keeps 7 from the case that could not reach the row, and the header keeps its
    // length through all the writes.
    EXPECT_EQ(AlignmentValue(*data.measurement, pointer), 7.0f);
    EXPECT_EQ(field(m, "HEADER").toByteArray().size(), 26061);
}

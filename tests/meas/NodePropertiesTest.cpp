/*
 * Builds node-property rows from a NodePropertiesInput and checks their parameter order and
 * formatted values. The cases cover no node, a plain node, FFT and envelope records, signal, APFC
 * and alignment records, and Russian labels. Records come from MeasurementGenerator and are
 * decoded, and usually calculated, through the shared helpers. props then wraps each one as a
 * level-4 node, and params and valueOf reduce the rows to names or to one value for comparison.
 */
#include "MeasTestUtil.h"

#include "base/Language.h"
#include "meas/LeBytes.h"
#include "meas/MeasurementTable.h"
#include "meas/NodeProperties.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// Wraps a decoded record as a level-4 node with a measurement. Only a pointer to m is stored, so m
// must live until nodeProperties returns. A temporary passed in, as in props(calculated(p)), lives
// to the end of the full expression, which covers that call.
QVector<NodePropertyRow> props(const DecodedMeasurement &m, const QString &maskA = QString())
{
    NodePropertiesInput in;
    in.hasNode = true;
    in.level = 4;
    in.name = m.name;
    in.creationDate = m.creationDate;
    in.measurement = &m;
    in.envelopeMask[0] = maskA;
    return nodeProperties(in);
}

QStringList params(const QVector<NodePropertyRow> &rows)
{
    QStringList out;
    for (const NodePropertyRow &r : rows)
        out << r.parameter;
    return out;
}

// Returns the value of the first row with that parameter, or the marker <missing>, which lets a
// test assert that a row is absent.
QString valueOf(const QVector<NodePropertyRow> &rows, const QString &param)
{
    for (const NodePropertyRow &r : rows)
        if (r.parameter == param)
            return r.value;
    return QStringLiteral("<missing>");
}

} // namespace

TEST(NodeProperties, NoNodeAndPlainNodes)
{
    // A default input has no node, so the expectation is a single placeholder row.
    NodePropertiesInput none;
    const auto rows = nodeProperties(none);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].parameter, QStringLiteral("No data"));
    EXPECT_EQ(rows[0].value, QStringLiteral("Node not open"));

    NodePropertiesInput plant;
    plant.hasNode = true;
    plant.level = 0;
    plant.name = QStringLiteral("Plant");
    // Trace: 2 January 2023 at 03:04:05 is expected as 02.01.2023 03:04:05, day before month and
    // on a 24-hour clock.
    plant.creationDate = QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5));
    const auto p = nodeProperties(plant);
    EXPECT_EQ(params(p), QStringList({"Name", "Measure date"}));
    EXPECT_EQ(p[1].value, QStringLiteral("02.01.2023 03:04:05"));
}

TEST(NodeProperties, FftRowsAndConditions)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Fft;
    p.lines = 800;
    p.maxFrequency = 2000;
    p.peaks = {{100, 2.0}};
    p.averaging = true;
    p.triggerInternal = true;
    const DecodedMeasurement m = calculated(p);
    const auto rows = props(m, QStringLiteral("Mask A"));
    // The full row order of an FFT node with averaging on, an internal trigger and envelope mask A
    // set.
    EXPECT_EQ(params(rows), QStringList({"Name",
                                         "Template",
                                         "Units",
                                         "Amplifier mode",
                                         "Averages",
                                         "Averaging",
                                         "Averaging type",
                                         "Amplifier",
                                         "Sensor sensitivity",
                                         "Amplifier coeff.",
                                         "Start mode",
                                         "Trigger",
                                         "Trigger threshold",
                                         "Window type",
                                         "Range",
                                         "Lines FFT",
                                         "Overall level",
                                         "Envelope mask [A]",
                                         "Tracking analysis",
                                         "Phase",
                                         "Synchro*K",
                                         "Measure date"}));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Units")), QStringLiteral("MM/S"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Averages")), QStringLiteral("Avg.: 8"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Sensor sensitivity")), QStringLiteral("10 pc*s^2/m"));
    // The range runs from the decoded minimum frequency to the maxFrequency of 2000 set above.
    EXPECT_EQ(valueOf(rows, QStringLiteral("Range")), QStringLiteral("2 - 2000 Hz"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Lines FFT")), QStringLiteral("800"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Window type")), QStringLiteral("Hanning"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Envelope mask [A]")), QStringLiteral("Mask A"));

    // The same parameters are generated again as an envelope record with averaging off. Carrier
    // code 3 is shown as 16, the averages as Off, and the Averaging row is dropped rather than
    // left blank.
    p.integrator = Integrator::Envelope;
    p.envelopeCarrierCode = 3;
    p.averaging = false;
    const auto env = props(calculated(p));
    EXPECT_EQ(valueOf(env, QStringLiteral("Envelope carrier")), QStringLiteral("16"));
    EXPECT_EQ(valueOf(env, QStringLiteral("Averages")), QStringLiteral("Avg.: Off"));
    EXPECT_EQ(valueOf(env, QStringLiteral("Averaging")), QStringLiteral("<missing>"));

    // A sensor given in mV/g (file calibration with byte 75 bit 7).
    MeasurementRow row = MeasurementGenerator::generate(p);
    // Only the unit suffix of the sensitivity is checked, and this record is decoded without the
    // value calculation.
    row.data[248] = char(0x82);
    row.data[75] = char(0x80);
    EXPECT_TRUE(
        valueOf(props(decodedRow(row)), QStringLiteral("Sensor sensitivity")).endsWith(QStringLiteral(" mV/g")));
}

TEST(NodeProperties, OtherTypes)
{
    MeasurementGenerator::Params p;
    // A signal record of 4096 points in acceleration. The same params are then reused with only
    // the type changed for APFC.
    p.type = MeasurementType::Signal;
    p.lines = 4096;
    p.quantity = Quantity::Acceleration;
    const auto w = props(calculated(p));
    EXPECT_EQ(valueOf(w, QStringLiteral("Point count")), QStringLiteral("4096"));
    EXPECT_EQ(valueOf(w, QStringLiteral("Sampling length")), QStringLiteral("2"));
    EXPECT_EQ(valueOf(w, QStringLiteral("Width")), QStringLiteral("2"));

    p.type = MeasurementType::Apfc;
    const auto a = props(calculated(p));
    EXPECT_EQ(valueOf(a, QStringLiteral("Initial frequency")), QStringLiteral("10"));
    EXPECT_EQ(valueOf(a, QStringLiteral("Finite frequency")), QStringLiteral("50"));
    EXPECT_EQ(valueOf(a, QStringLiteral("Step length")), QStringLiteral("1/3 octave"));
    EXPECT_EQ(valueOf(a, QStringLiteral("Start delay")), QStringLiteral("500 ms"));

    // Alignment is decoded straight from the generated row, without computeMeasurementValues.
    // Program 2 and units 2 are expected as the texts below.
    p.type = MeasurementType::Alignment;
    p.program = 2;
    p.units = 2;
    p.isTemplate = true;
    const auto al = props(decodedRow(MeasurementGenerator::generate(p)));
    EXPECT_EQ(valueOf(al, QStringLiteral("Program")), QStringLiteral("Horizontal Soft foot"));
    EXPECT_EQ(valueOf(al, QStringLiteral("Units")), QStringLiteral("inch"));
    EXPECT_EQ(valueOf(al, QStringLiteral("Template")), QStringLiteral("Yes"));
}

TEST(MeasurementTexts, RussianLabels)
{
    TempHome home;
    // Language 1 gives the Russian texts checked below, and language 2 the English ones.
    Language::instance().setLanguage(1);
    const MeasurementTable g = MeasurementTable::gridData();
    const QString ad = g.field(g.fieldIndex(QStringLiteral("ADValue"))).label();
    const QString p = g.field(g.fieldIndex(QStringLiteral("PValue"))).label();
    EXPECT_EQ(ad, QStringLiteral("Коэффициенты влияния|Амп."));
    // Same English title, different Russian one.
    EXPECT_EQ(p, QStringLiteral("Влияние плоскостей|Амп."));
    const MeasurementTable s = MeasurementTable::summaryData();
    EXPECT_EQ(s.field(0).label(), QStringLiteral("СКЗ(A)"));
    NodePropertiesInput none;
    // nodeProperties follows the language as well, and its placeholder row is checked in Russian
    // here.
    EXPECT_EQ(nodeProperties(none)[0].parameter, QStringLiteral("Нет данных"));
    Language::instance().setLanguage(2);
    // g was built while language 1 was active, yet after the switch its label reads in English.
    // Labels are therefore looked up when label() is called, not when the table is built.
    EXPECT_EQ(g.field(g.fieldIndex(QStringLiteral("PValue"))).label(), QStringLiteral("Influence Coefficients|Amp."));
}

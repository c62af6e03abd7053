/*
 * Turns one Measurements row into display text. It decodes the row, computes the derived values
 * unless the row is a template, and shows the 1/3-octave result instead of the decoded measurement
 * when one was produced. Notes come from the issues of both. Up to three sections (values,
 * summary, properties) are each rendered in the requested table style and joined at the end, with
 * titles only when more than one section exists.
 */
#include "meas/MeasurementShow.h"

#include "base/Texts.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/NodeProperties.h"
#include "meas/ValueTables.h"

#include <QCoreApplication>

MeasurementShowResult ShowMeasurement(const MeasurementRow &row, const MeasurementShowOptions &o)
{
    MeasurementShowResult res;
    DecodedMeasurement m = MeasurementDecoder::decode(row);
    if (!m.isTemplate)
        ComputeMeasurementValues(m, o.thirdOctave && m.type == MeasType::Fft, o.noiseReduction);
    // The value and summary tables read from shown, while the properties section always describes
    // the decoded measurement m.
    const DecodedMeasurement &shown = m.thirdOctave ? *m.thirdOctave : m;
    if (m.thirdOctave && m.thirdOctave->droppedBands > 0)
        res.notes << QCoreApplication::translate(
            "Measurement", "Frequency resolution too low for 1/3 octave analysis. 3200 lines / 1000Hz are recommended");
    // Issue flags of both objects are combined before conversion to texts. When shown is m itself
    // this is the same set.
    res.notes << MeasIssue::texts(m.issues | shown.issues);

    struct Section {
        QString title;
        QString body;
    };
    QVector<Section> sections;
    if (o.values && !m.isTemplate) {
        MeasurementTable t = MeasurementTable::gridData();
        FillValueTable(t, shown, o.decibel);
        sections.append({QCoreApplication::translate("MeasurementShow", "Values"), TableText::render(t, o.style)});
    }
    // The data panel shows a summary for these types only.
    const bool hasSummary = m.type == MeasType::ThirdOctave || m.type == MeasType::Fft || m.type == MeasType::Signal
                            || m.type == MeasType::Balance || shown.type == MeasType::ThirdOctave
                            || (m.type == MeasType::Alignment
                                && (m.alignmentProgram == 4 || m.alignmentProgram == 5 || m.alignmentProgram == 7
                                    || m.alignmentProgram == 8));
    // The type check also accepts shown.type, so an FFT that was converted to 1/3 octave gets a
    // summary. Alignment qualifies only for programs 4, 5, 7 and 8.
    if (o.summary && !m.isTemplate && hasSummary) {
        MeasurementTable t = MeasurementTable::summaryData();
        FillSummaryTable(t, shown, o.decibel);
        sections.append({QCoreApplication::translate("MeasurementShow", "Summary"), TableText::render(t, o.style)});
    }
    if (o.properties) {
        NodePropertiesInput in;
        in.hasNode = true;
        in.level = 4;
        in.name = row.name;
        in.creationDate = row.creationDate;
        // Points at the local m, which stays alive because NodeProperties is called right here
        // within this function.
        in.measurement = &m;
        for (int i = 0; i < 3; ++i)
            in.envelopeMask[i] = o.envelopeMask[i];
        in.linearMask = o.linearMask;
        sections.append({QCoreApplication::translate("MeasurementShow", "Properties"),
                         TableText::render(NodeProperties(in), o.style)});
    }
    // A single section is emitted as its bare body. With several, each gets a title line: "#
    // Values" in CSV style, otherwise "Values:".
    const bool titled = sections.size() > 1;
    for (int i = 0; i < sections.size(); ++i) {
        // Sections are separated by one newline, with none before the first.
        if (i > 0)
            res.text += QLatin1Char('\n');
        if (titled)
            res.text += (o.style == TableText::Style::Csv ? QStringLiteral("# ") : QString()) + sections[i].title
                        + (o.style == TableText::Style::Csv ? QString() : QStringLiteral(":")) + QLatin1Char('\n');
        res.text += sections[i].body;
    }
    return res;
}

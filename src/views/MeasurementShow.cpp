/*
 * Produces the command line's text for one stored measurement row. The row is decoded and
 * calculated with the presentation options, notes on its problems are collected, and the chosen
 * sections are rendered and joined. present is called without a context, so no sibling
 * measurements are read, and showDeleted keeps its default of false.
 */
#include "views/MeasurementShow.h"

#include "base/Texts.h"
#include "meas/MeasurementDecoder.h"
#include "meas/NodeProperties.h"
#include "views/MeasurementPresentation.h"

#include <QCoreApplication>

MeasurementShowResult showMeasurement(const MeasurementRow &row, const MeasurementShowOptions &o)
{
    MeasurementShowResult res;
    DecodedMeasurement m = MeasurementDecoder::decode(row);
    MeasurementPresentation::Options po;
    po.thirdOctave = o.thirdOctave;
    po.noiseReduction = o.noiseReduction;
    po.decibel = o.decibel;
    MeasurementPresentation::calculate(m, po);
    const DecodedMeasurement &shown = MeasurementPresentation::shownRecord(m, po);
    // The 1/3-octave warning is added only when the conversion dropped bands.
    if (MeasurementPresentation::conversionTooCoarse(m))
        res.notes << QCoreApplication::translate(
            "Measurement", "Frequency resolution too low for 1/3 octave analysis. 3200 lines / 1000Hz are recommended");
    // The issues of the record and of the shown record are combined, so a conversion's own issues
    // are reported too.
    res.notes << MeasIssue::texts(m.issues | shown.issues);

    QVector<TableText::Section> sections;
    // Templates get no value or summary sections, since calculate leaves them uncalculated. The
    // properties section still appears for them.
    if (!m.isTemplate && (o.values || o.summary)) {
        const MeasurementPresentation::Content c = MeasurementPresentation::present(m, po);
        if (o.values)
            sections.append(
                {QCoreApplication::translate("MeasurementShow", "Values"), TableText::render(c.values, o.style)});
        // The summary is rendered only for types whose data page shows it, even when o.summary
        // asks for it.
        if (o.summary && c.summaryShown)
            sections.append(
                {QCoreApplication::translate("MeasurementShow", "Summary"), TableText::render(c.summary, o.style)});
    }
    if (o.properties) {
        NodePropertiesInput in;
        in.hasNode = true;
        // The property input describes this row as a node at level 4 with the decoded record m,
        // not its conversion, plus the mask names from the options.
        in.level = 4;
        in.name = row.name;
        in.creationDate = row.creationDate;
        in.measurement = &m;
        for (int i = 0; i < 3; ++i)
            in.envelopeMask[i] = o.envelopeMask[i];
        in.linearMask = o.linearMask;
        sections.append({QCoreApplication::translate("MeasurementShow", "Properties"),
                         TableText::render(nodeProperties(in), o.style)});
    }
    res.text = TableText::joinSections(sections, o.style);
    return res;
}

/*
 * Turns a decoded record into what the data page shows. calculate fills the record's values, and
 * shownRecord picks the record or its 1/3-octave conversion. present fills the value and summary
 * tables from that shown record and appends later sibling measurements for the listing types.
 * calculate comes first, since present fills its tables from the values calculate computes.
 * layoutSummary stands apart and only sizes the summary from the page geometry.
 */
#include "views/MeasurementPresentation.h"

#include "base/OrvantaError.h"
#include "base/Settings.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "meas/MeasCalculations.h"
#include "meas/ValueTables.h"

namespace MeasurementPresentation {

void calculate(DecodedMeasurement &m, const Options &o)
{
    if (!m.isTemplate)
        computeMeasurementValues(m, o.thirdOctave, o.noiseReduction);
}

const DecodedMeasurement &shownRecord(const DecodedMeasurement &m, const Options &o)
{
    // The conversion is used only when it was asked for and the record holds one; otherwise the
    // record itself is shown.
    return o.thirdOctave && m.thirdOctave ? *m.thirdOctave : m;
}

bool conversionTooCoarse(const DecodedMeasurement &m) { return m.thirdOctave && m.thirdOctave->droppedBands != 0; }

bool listsSiblings(MeasurementType type)
{
    return type == MeasurementType::Tacho || type == MeasurementType::Bearing || type == MeasurementType::SlideBearing
           || type == MeasurementType::Termo;
}

bool showsSummary(MeasurementType type, int program)
{
    // Alignment records show a summary only for programs 4, 5, 7 and 8.
    return type == MeasurementType::ThirdOctave || type == MeasurementType::Fft || type == MeasurementType::Signal
           || type == MeasurementType::Balance
           || (type == MeasurementType::Alignment && (program == 4 || program == 5 || program == 7 || program == 8));
}

namespace {

// The later measurements of node's type under its point, in tree order, appended to values.
int appendSiblings(MeasurementTable &values, TreeContext &ctx, const NodeRef &node, MeasurementType type,
                   const Options &o)
{
    TreeReader tree(ctx.module);
    // The siblings are the children of the node's parent, read in tree order.
    const QVector<TreeRow> rows = tree.children(tree.parentOf(node));
    NodeDataReader reader(ctx);
    bool after = false;
    int listed = 0;
    for (const TreeRow &row : rows) {
        // Rows up to the node itself are skipped through after, and the node is not listed again
        // because its own rows were filled first.
        if (row.id == node.id) {
            after = true;
            continue;
        }
        if (!after || row.type != type || row.isTemplate || (row.deleted && !o.showDeleted))
            continue;
        TNodeData sibling;
        // A row that cannot be read or carries no measurement is skipped and not counted.
        if (!reader.read(row.ref(), &sibling, true) || !sibling.measurement)
            continue;
        // Siblings are listed as stored: never converted to 1/3 octave.
        computeMeasurementValues(*sibling.measurement, false, o.noiseReduction);
        FillValueTable(values, *sibling.measurement, o.decibel);
        ++listed;
    }
    return listed;
}

} // namespace

Content present(const DecodedMeasurement &m, const Options &o, TreeContext *context, const NodeRef &node)
{
    Content c;
    // The tables come from the shown record. The type, the sibling listing and the summary choice
    // go by m's own type.
    const DecodedMeasurement &shown = shownRecord(m, o);
    c.type = m.type;
    c.alignmentProgram = shown.type == MeasurementType::Alignment ? shown.alignmentProgram : 0;
    c.values = MeasurementTable::gridData();
    FillValueTable(c.values, shown, o.decibel);
    if (context && node.isValid() && listsSiblings(m.type)) {
        // Siblings are appended after the record's own rows. On OrvantaError the rows already
        // appended stay, but siblingsListed stays 0, because the count is assigned only when
        // appendSiblings returns.
        try {
            c.siblingsListed = appendSiblings(c.values, *context, node, m.type, o);
        } catch (const OrvantaError &e) {
            c.siblingError = e.message();
        }
    }
    c.valuesEditable = m.type == MeasurementType::Alignment;
    c.summary = MeasurementTable::summaryData();
    fillSummaryTable(c.summary, shown, o.decibel);
    c.summaryShown = showsSummary(m.type, c.alignmentProgram);
    c.dataRemarkShown = m.type == MeasurementType::Balance;
    if (c.dataRemarkShown)
        c.dataRemark = shown.dataRemark;
    return c;
}

SummaryLayout layoutSummary(MeasurementType type, int program, const SummaryGeometry &g)
{
    SummaryLayout l;
    // The base height is 61 for balancing and 44 otherwise. Alignment programs 4, 7 and 8 take
    // what remains below gridTop after the value rows plus three rows; program 5 takes what
    // remains after 66.
    int height = type == MeasurementType::Balance ? 61 : 44;
    if (type == MeasurementType::Alignment && (program == 4 || program == 7 || program == 8))
        height = g.pageHeight - g.gridTop - (g.valueRows + 3) * g.rowHeight;
    else if (type == MeasurementType::Alignment && program == 5)
        height = g.pageHeight - g.gridTop - 66;
    if (type == MeasurementType::Alignment && program == 8 && g.summaryColumns > 0) {
        // Number and name columns narrow, the grid's columns share the rest.
        l.columnWidths << 30 << 60;
        for (int c = 2; c < g.summaryColumns; ++c)
            l.columnWidths << qMax((g.summaryWidth - 90 - 25) / qMax(g.summaryColumns - 2, 1), 55);
    }
    // The height is never below 44. summaryHeight receives the type's code and the computed
    // height, and its result can only raise the height.
    l.height = qMax(qMax(height, 44), summaryHeight(MeasurementTypes::code(type), height));
    // The splitter is at least the summary's height plus two grid rows.
    l.total = qMax(g.splitHeight, l.height + 2 * g.rowHeight);
    return l;
}

} // namespace MeasurementPresentation

/*
 * Tests how MeasurementPresentation turns a decoded measurement into shown content. With a tree
 * context and node it appends the rows of later measurements of the same point for listing types,
 * and it reports a sibling read failure without losing the record's own rows. Its flags for
 * summary, data remark, editing and alignment program follow the type and program. An FFT
 * calculated with the third-octave option is presented through its converted record. The summary's
 * height, total and column widths come from page geometry, the type, the program and a height
 * saved in the settings file.
 */
#include "db/tree/GeneratedRows.h"
#include "db/tree/TreeFixture.h"

#include "base/HomeFolder.h"
#include "base/IniFile.h"
#include "base/Settings.h"
#include "db/tree/RecycleBin.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/MeasurementGenerator.h"
#include "views/MeasurementPresentation.h"

namespace {

using MeasurementPresentation::Content;
using MeasurementPresentation::Options;

class MeasurementPresentationTest : public TreeFixture
{
protected:
    // Each call appends a generated record under the point, so the order of calls is the tree
    // order the listing test relies on.
    NodeRef measurement(const NodeRef &point, const MeasurementGenerator::Params &p)
    {
        return addGeneratedMeasurement(module, point, p);
    }
};

// Decodes a generated record and runs calculate with the same options later given to present, so
// content such as the third-octave record exists before it is presented.
DecodedMeasurement calculated(const MeasurementGenerator::Params &p, const Options &o = Options())
{
    DecodedMeasurement m = MeasurementDecoder::decode(MeasurementGenerator::generate(p));
    MeasurementPresentation::calculate(m, o);
    return m;
}

// Defaults to program 1 and a normal record; the flag makes a template.
MeasurementGenerator::Params params(MeasurementType type, int program = 1, bool isTemplate = false)
{
    MeasurementGenerator::Params p;
    p.type = type;
    p.program = program;
    p.isTemplate = isTemplate;
    return p;
}

} // namespace

// The point holds, in tree order: an earlier one of the type, the one shown, one of
// another type, a template, a deleted one and a later one. Only the listing types append
// the later rows, never the template, the deleted one only when deleted rows are shown.
TEST_F(MeasurementPresentationTest, ListingTypesAppendTheLaterMeasurementsOfTheirPoint)
{
    struct Case {
        MeasurementType type;
        bool showDeleted;
        int siblings;
    };
    // Tacho with deleted rows hidden lists only the later record; shown, it lists the deleted one
    // too (2). Fft and Signal list nothing even when deleted rows are shown.
    const Case cases[] = {
        {MeasurementType::Tacho, false, 1},   {MeasurementType::Tacho, true, 2},
        {MeasurementType::Bearing, false, 1}, {MeasurementType::SlideBearing, true, 2},
        {MeasurementType::Termo, false, 1},   {MeasurementType::Fft, true, 0},
        {MeasurementType::Signal, false, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1, showDeleted %2")
                         .arg(MeasurementTypes::code(c.type))
                         .arg(c.showDeleted)
                         .toStdString());
        const NodeRef point = chain(QString::number(++n));
        // The extra record must be of a different type, so a Termo point gets a Tacho one and
        // every other type a Termo one.
        const MeasurementType other =
            c.type == MeasurementType::Termo ? MeasurementType::Tacho : MeasurementType::Termo;
        // The record before the shown one is never appended; only records after it count.
        measurement(point, params(c.type));
        const NodeRef shown = measurement(point, params(c.type));
        measurement(point, params(other));
        measurement(point, params(c.type, 1, true));
        const NodeRef deleted = measurement(point, params(c.type));
        measurement(point, params(c.type));
        // The mark is set after all records exist, so the deleted record keeps its place among
        // them.
        RecycleBin(ctx).setDeletedMark(deleted, true);

        Options o;
        o.showDeleted = c.showDeleted;
        // The record presented is freshly generated; only the shown node ties it to the point and
        // its siblings.
        const DecodedMeasurement m = calculated(params(c.type), o);
        // Without a context no siblings are read, giving the row count of the record alone.
        const int ownRows = MeasurementPresentation::present(m, o).values.rowCount();
        ASSERT_GT(ownRows, 0);
        const Content content = MeasurementPresentation::present(m, o, &ctx, shown);
        EXPECT_TRUE(content.siblingError.isEmpty()) << content.siblingError.toStdString();
        EXPECT_EQ(content.siblingsListed, c.siblings);
        // Every record is generated from the same parameters, so each listed sibling adds exactly
        // as many rows as the record itself.
        EXPECT_EQ(content.values.rowCount(), ownRows * (1 + c.siblings));
    }
}

// Siblings that cannot be read leave the record's own rows and say why.
TEST_F(MeasurementPresentationTest, UnreadableSiblingsKeepTheRecordAndNameTheFailure)
{
    const NodeRef point = chain(QStringLiteral("A"));
    const NodeRef shown = measurement(point, params(MeasurementType::Tacho));
    measurement(point, params(MeasurementType::Tacho));
    // Closing the tables makes reading the siblings fail after the tree has been built.
    module.closeTables();
    const DecodedMeasurement m = calculated(params(MeasurementType::Tacho));
    const Content content = MeasurementPresentation::present(m, Options(), &ctx, shown);
    EXPECT_FALSE(content.siblingError.isEmpty());
    EXPECT_EQ(content.siblingsListed, 0);
    // On failure the content keeps the same rows as a presentation without any context.
    EXPECT_EQ(content.values.rowCount(), MeasurementPresentation::present(m, Options()).values.rowCount());
}

TEST(MeasurementPresentation, SummaryRemarkAndEditingFollowTypeAndAlignmentProgram)
{
    struct Case {
        MeasurementType type;
        int program;
        bool summary;
    };
    const Case cases[] = {
        {MeasurementType::Tacho, 1, false},      {MeasurementType::Bearing, 1, false},
        {MeasurementType::ThirdOctave, 1, true}, {MeasurementType::Fft, 1, true},
        {MeasurementType::Signal, 1, true},      {MeasurementType::Balance, 1, true},
        {MeasurementType::Apfc, 1, false},       {MeasurementType::SlideBearing, 1, false},
        {MeasurementType::Termo, 1, false},      {MeasurementType::Alignment, 1, false},
        {MeasurementType::Alignment, 2, false},  {MeasurementType::Alignment, 3, false},
        {MeasurementType::Alignment, 4, true},   {MeasurementType::Alignment, 5, true},
        {MeasurementType::Alignment, 6, false},  {MeasurementType::Alignment, 7, true},
        {MeasurementType::Alignment, 8, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("type %1 program %2").arg(MeasurementTypes::code(c.type)).arg(c.program).toStdString());
        const Content content = MeasurementPresentation::present(calculated(params(c.type, c.program)), Options());
        EXPECT_EQ(content.summaryShown, c.summary);
        // Only an alignment carries its program; every other type reports 0.
        EXPECT_EQ(content.alignmentProgram, c.type == MeasurementType::Alignment ? c.program : 0);
        // Only alignments are editable, and only a balance shows the data remark.
        EXPECT_EQ(content.valuesEditable, c.type == MeasurementType::Alignment);
        EXPECT_EQ(content.dataRemarkShown, c.type == MeasurementType::Balance);
        EXPECT_GT(content.values.rowCount(), 0);
    }
}

TEST(MeasurementPresentation, AnFftConvertedToThirdOctaveListsItsBands)
{
    MeasurementGenerator::Params p = params(MeasurementType::Fft);
    p.lines = 3200;
    Options o;
    o.thirdOctave = true;
    const DecodedMeasurement m = calculated(p, o);
    ASSERT_TRUE(m.thirdOctave);
    // shownRecord picks the converted third-octave record only when the option is set; otherwise
    // it returns the measurement itself.
    EXPECT_EQ(&MeasurementPresentation::shownRecord(m, o), m.thirdOctave.get());
    EXPECT_EQ(&MeasurementPresentation::shownRecord(m, Options()), &m);
    const Content bands = MeasurementPresentation::present(m, o);
    const Content lines = MeasurementPresentation::present(m, Options());
    EXPECT_TRUE(bands.summaryShown);
    // The converted record lists bands, fewer rows than the 3200 FFT lines.
    EXPECT_LT(bands.values.rowCount(), lines.values.rowCount());
}

TEST(MeasurementPresentation, SummarySizeForTypeProgramAndTheHeightTheUserGave)
{
    TempHome home;
    // A page of 600 pixels, the grid 100 down, rows of 20, 10 value rows, 7 summary columns
    // in 400 pixels.
    MeasurementPresentation::SummaryGeometry g;
    g.rowHeight = 20;
    g.pageHeight = 600;
    g.gridTop = 100;
    g.splitHeight = 450;
    g.summaryWidth = 400;
    g.summaryColumns = 7;
    g.valueRows = 10;
    struct Case {
        MeasurementType type;
        int program;
        int valueRows;
        int saved; // [SummaryHeight] of the type, 0: none
        int height;
        int total;
    };
    // Traced: a plain FFT gets 44 and a balance 61; a saved 200 is used, a saved 30 is raised to
    // 44; program 4 takes 600 - 100 - 13 rows of 20 = 240, program 7 with 30 value rows falls back
    // to 44, and program 5 needs 434, so the total grows from 450 to 474.
    const Case cases[] = {
        {MeasurementType::Fft, 0, 10, 0, 44, 450},
        {MeasurementType::Balance, 0, 10, 0, 61, 450},
        {MeasurementType::Fft, 0, 10, 200, 200, 450},
        {MeasurementType::Fft, 0, 10, 30, 44, 450},       // never below 44
        {MeasurementType::Alignment, 4, 10, 0, 240, 450}, // 600 - 100 - 13 * 20
        {MeasurementType::Alignment, 7, 30, 0, 44, 450},  // the rows leave less than 44
        {MeasurementType::Alignment, 5, 10, 0, 434, 474}, // 600 - 100 - 66; the splitter grows
        {MeasurementType::Alignment, 8, 10, 300, 300, 450},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 program %2 saved %3")
                         .arg(MeasurementTypes::code(c.type))
                         .arg(c.program)
                         .arg(c.saved)
                         .toStdString());
        // The saved heights are cleared before each case, so a height saved by one case cannot
        // carry into the next.
        IniFile ini(HomeFolder::settingsFile());
        ini.removeSection(QStringLiteral("SummaryHeight"));
        ASSERT_TRUE(ini.save());
        // A saved height is written under the type's code only when the case has one.
        if (c.saved)
            setSummaryHeight(MeasurementTypes::code(c.type), c.saved);
        g.valueRows = c.valueRows;
        const MeasurementPresentation::SummaryLayout l = MeasurementPresentation::layoutSummary(c.type, c.program, g);
        EXPECT_EQ(l.height, c.height);
        EXPECT_EQ(l.total, c.total);
        // Program 8 narrows the first two columns and shares the rest: (400 - 115) / 5.
        EXPECT_EQ(l.columnWidths, c.program == 8 ? (QVector<int> {30, 60, 57, 57, 57, 57, 57}) : QVector<int>());
    }
}

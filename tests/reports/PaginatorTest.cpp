#include "base/ProgressReporter.h"
#include "meas/CoefficientTables.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/MeasurementGenerator.h"
#include "reports/MeasurementReport.h"
#include "reports/Paginator.h"
#include "reports/PrintDispatch.h"
#include "reports/ReportTestSupport.h"
#include "views/PreviewSeries.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

ReportTable numberedTable(int rows, int runs = 1)
{
    ReportTable t;
    t.columns = {{QStringLiteral("No"), 1, true}, {QStringLiteral("Value"), 1, true}};
    t.runs = runs;
    for (int i = 0; i < rows; ++i)
        t.addRow({QStringLiteral("r%1").arg(i), QString::number(i * 10)});
    return t;
}

TNodeData measurement(MeasurementType type, bool isTemplate = false)
{
    TNodeData d;
    d.node = NodeRef(NodeLevel::Measurement, MeasurementTypes::code(type) * 10 + (isTemplate ? 1 : 0));
    d.measurementType = type;
    d.isTemplate = isTemplate;
    return d;
}

} // namespace

// A long table breaks across pages with its headings on every page, rows in order, each
// once; a table in two runs fills the left run down before the right one.
TEST(Paginator, TablesBreakWithRepeatedHeadingsAndFillRunsInOrder)
{
    for (int runs : {1, 2}) {
        SCOPED_TRACE(runs);
        FixedPitch measurer;
        ReportPageList pages;
        Paginator p(PageFormat::a4(false), measurer, pages);
        p.addTitle(QStringLiteral("T"));
        p.addTable(numberedTable(300, runs));
        p.finish();
        ASSERT_GT(pages.pages.size(), 1);
        QStringList rows;
        for (const ReportPage &page : pages.pages) {
            const QStringList texts = textsOf(page);
            EXPECT_EQ(texts.count(QStringLiteral("No")), runs) << page.number;
            // A row of numbers is one line of figures: its first word names it.
            for (const QString &t : texts)
                if (t.startsWith(QLatin1Char('r')))
                    rows.append(t.section(QLatin1Char(' '), 0, 0));
            for (const ReportItem &it : page.items)
                EXPECT_LE(it.rect.bottom(), page.size.height() - PageFormat().margin + 1e-6);
        }
        ASSERT_EQ(rows.size(), 300);
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(rows[i], QStringLiteral("r%1").arg(i));
        // Two runs need about half the pages.
        if (runs == 2) {
            EXPECT_LE(pages.pages.size(), 4);
        }
    }
}

// A bold caption ("Root-mean-square values") never stays alone at the bottom of a page: it
// goes with the first rows of the table it heads, wherever the page runs out.
TEST(Paginator, ABoldCaptionKeepsWithTheFirstRowsOfItsTable)
{
    FixedPitch measurer;
    ReportPageList scratch;
    const double room = Paginator(PageFormat::a4(false), measurer, scratch).contentHeight();
    for (double left = 1; left < 40; left += 1.5) {
        SCOPED_TRACE(left);
        ReportPageList pages;
        Paginator p(PageFormat::a4(false), measurer, pages);
        p.addBlock(room - left, {});
        p.addText(QStringLiteral("Caption"), ReportFont::Bold);
        p.addTable(numberedTable(3));
        p.finish();
        int captionPage = 0, rowPage = 0;
        for (const ReportPage &page : pages.pages)
            for (const QString &t : textsOf(page)) {
                captionPage = t == QStringLiteral("Caption") ? page.number : captionPage;
                rowPage = t.startsWith(QStringLiteral("r0")) ? page.number : rowPage;
            }
        EXPECT_GT(captionPage, 0);
        EXPECT_EQ(captionPage, rowPage);
    }
}

// In page columns a table runs down the first column, then the next (each 1.05 column
// widths right of the one before), then on to the next page; the title stays page-wide,
// nothing crosses the right margin, and a new column starts at the columns' top.
TEST(Paginator, PageColumnsFillLeftToRightThenTheNextPage)
{
    FixedPitch measurer;
    ReportPageList pages;
    const PageFormat format = PageFormat::a4(false);
    Paginator p(format, measurer, pages);
    p.addTitle(QStringLiteral("T"));
    p.setColumns(3);
    const double w = (format.width - 2 * format.margin) / 3.1;
    EXPECT_DOUBLE_EQ(p.contentWidth(), w);
    p.addTable(numberedTable(300));
    p.newColumn();
    p.addText(QStringLiteral("next"));
    p.finish();
    ASSERT_GE(pages.pages.size(), 2);
    QStringList rows;
    double columnTop = 0;
    for (const ReportPage &page : pages.pages) {
        QVector<double> heads;
        for (const ReportItem &it : page.items) {
            if (it.kind == ReportItem::Kind::Rect && it.filled) {
                heads.append(it.rect.left());
                EXPECT_LE(it.rect.width(), w + 1e-6);
            }
            if (it.kind == ReportItem::Kind::Text && it.text.startsWith(QLatin1Char('r')))
                rows.append(it.text.section(QLatin1Char(' '), 0, 0));
            if (it.kind == ReportItem::Kind::Text && it.text == QLatin1String("T")) {
                EXPECT_DOUBLE_EQ(it.rect.width(), format.width - 2 * format.margin);
            }
            if (it.kind == ReportItem::Kind::Text && it.text == QLatin1String("No") && page.number == 1)
                columnTop = it.rect.top();
            if (it.kind == ReportItem::Kind::Text && it.text == QLatin1String("next")) {
                EXPECT_EQ(page.number, pages.pages.last().number);
                bool atAColumn = false;
                for (int c = 0; c < 3; ++c)
                    atAColumn = atAColumn || std::abs(it.rect.left() - (format.margin + 1.05 * w * c)) < 1e-6;
                EXPECT_TRUE(atAColumn) << it.rect.left();
            }
            EXPECT_LE(it.rect.right(), format.width - format.margin + 1e-6);
        }
        if (page.number < pages.pages.last().number) {
            ASSERT_EQ(heads.size(), 3) << page.number;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(heads[c], format.margin + 1.05 * w * c, 1e-6);
        }
    }
    EXPECT_GT(columnTop, format.margin + 4); // below the title
    ASSERT_EQ(rows.size(), 300);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(rows[i], QStringLiteral("r%1").arg(i));
}

// A table left to choose its runs takes as many as its headings leave room for, wrapping a
// heading at its last blank when that gains runs.
TEST(Paginator, AutomaticRunsWrapHeadingsToGainRuns)
{
    FixedPitch measurer;
    ReportPageList pages;
    Paginator p(PageFormat::a4(false), measurer, pages);
    ReportTable t;
    for (int c = 0; c < 4; ++c)
        t.columns.append({QStringLiteral("Amp (mm)"), 1, true});
    t.runs = 0;
    for (int i = 0; i < 400; ++i)
        t.addRow({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    p.addTable(t);
    p.finish();
    const QStringList texts = textsOf(pages.pages.first());
    EXPECT_EQ(texts.count(QStringLiteral("Amp")), 16); // four runs of four columns
    EXPECT_EQ(texts.count(QStringLiteral("(mm)")), 16);
    EXPECT_EQ(texts.count(QStringLiteral("Amp (mm)")), 0);
}

// Pages reach the sink as they are finished, so a long report holds one page at a time.
TEST(Paginator, HandsPagesOverAsTheyAreFinished)
{
    FixedPitch measurer;
    ReportPageList pages;
    Paginator p(PageFormat::a4(false), measurer, pages);
    p.addTable(numberedTable(400));
    const qsizetype before = pages.pages.size();
    EXPECT_GE(before, 5);
    EXPECT_EQ(p.finish(), before + 1);
    EXPECT_EQ(pages.pages.last().number, int(before) + 1);
}

// A chart that does not fit below what a page holds starts the next page whole.
TEST(Paginator, ChartsAreNotSplit)
{
    FixedPitch measurer;
    ReportPageList pages;
    Paginator p(PageFormat::a4(false), measurer, pages);
    p.addTable(numberedTable(45));
    ReportChart chart;
    chart.curves.append({{QPointF(0, 0), QPointF(10, 5)}, 0xff0000ff, 0.25, false, false});
    p.addChart(chart, 120);
    p.finish();
    ASSERT_EQ(pages.pages.size(), 2);
    int paths[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        for (const ReportItem &it : pages.pages[i].items)
            paths[i] += it.kind == ReportItem::Kind::Path;
    EXPECT_EQ(paths[0], 0);
    EXPECT_EQ(paths[1], 1);
}

// FFT and balancing selected: both are offered, and whatever order the user ticks them
// in, the FFT report comes first; tachometer and thermometer readings and templates are
// never offered.
TEST(PrintDispatch, OffersTheTypesAndStartsTheirReportsInTypeOrder)
{
    const QVector<TNodeData> entries = {
        measurement(MeasurementType::Balance), measurement(MeasurementType::Tacho),
        measurement(MeasurementType::Fft),     measurement(MeasurementType::Termo),
        measurement(MeasurementType::Fft),     measurement(MeasurementType::Apfc, true)};
    const QVector<MeasurementType> types = PrintDispatch::candidateTypes(entries);
    EXPECT_EQ(types, QVector<MeasurementType>({MeasurementType::Balance, MeasurementType::Fft}));
    EXPECT_EQ(PrintDispatch::reportsFor(types), QVector<ReportKind>({ReportKind::Fft, ReportKind::Balancing}));
    EXPECT_EQ(PrintDispatch::reportsFor({MeasurementType::Signal, MeasurementType::Nothing}), QVector<ReportKind>());
    EXPECT_TRUE(
        PrintDispatch::candidateTypes({measurement(MeasurementType::Tacho), measurement(MeasurementType::Termo)})
            .isEmpty());
}

// The FFT report's overall values are the root of the sum of squares of all lines (the
// filter hides lines, not energy), in the quantity's decibels when asked.
TEST(MeasurementReport, OverallValuesAreTheRootOfTheSumOfSquares)
{
    MeasurementTable t = MeasurementTable::gridData();
    const double rows[][3] = {{3, 1, 0.5}, {4, 2, 0.25}, {0, 2, 0}};
    for (const auto &r : rows) {
        const int i = t.appendRow();
        t.setValue(i, QStringLiteral("A"), r[0]);
        t.setValue(i, QStringLiteral("V"), r[1]);
        t.setValue(i, QStringLiteral("S"), r[2]);
    }
    double linear[3], db[3];
    MeasurementReport::overallValues(t, false, linear);
    EXPECT_DOUBLE_EQ(linear[0], 5);
    EXPECT_DOUBLE_EQ(linear[1], 3);
    EXPECT_DOUBLE_EQ(linear[2], std::sqrt(0.3125));
    MeasurementReport::overallValues(t, true, db);
    for (int q = 0; q < 3; ++q)
        EXPECT_DOUBLE_EQ(db[q], currentCoefficients().toDecibel(q, linear[q]));
}

// Without colours a catalogue draws the spectra black and both masks grey.
TEST(ReportChart, MonochromeDrawsSpectraBlackAndMasksGrey)
{
    PreviewSeries::Chart c;
    for (int i : {int(PreviewSeries::Fft), int(PreviewSeries::Mask), int(PreviewSeries::LinearMask)}) {
        c.series[i].active = true;
        c.series[i].kind = PreviewSeries::kindOf(i);
        c.series[i].x = {1, 2, 3};
        c.series[i].y = {1, 2, 1};
    }
    const ReportChart own = ReportChart::fromPreview(c);
    const ReportChart mono = ReportChart::fromPreview(c, ReportChart::Colours::Monochrome);
    ASSERT_EQ(mono.curves.size(), 3);
    EXPECT_EQ(mono.curves[0].color, 0xff000000u);
    EXPECT_EQ(mono.curves[1].color, 0xff808080u);
    EXPECT_EQ(mono.curves[2].color, 0xff808080u);
    EXPECT_NE(own.curves[0].color, 0xff000000u);
    // Stairs: each level holds until the next line.
    EXPECT_EQ(mono.curves[0].points.size(), 5);
}

// The 1/3-octave report in two page columns: the measurements flow down the columns, each
// starting a column with its heading 95 % of the column wide, and the page header is left out.
TEST(MeasurementReport, ThirdOctaveMeasurementsStartPageColumns)
{
    QVector<TNodeData> entries;
    for (const MeasurementRow &row : MeasurementGenerator::catalogue()) {
        if (row.type != MeasurementTypes::code(MeasurementType::ThirdOctave) || entries.size() == 2)
            continue;
        TNodeData d = measurement(MeasurementType::ThirdOctave);
        d.node.id = int(entries.size()) + 1;
        d.Name = QStringLiteral("Band %1").arg(entries.size() + 1);
        d.measurement = std::make_shared<DecodedMeasurement>(MeasurementDecoder::decode(row));
        computeMeasurementValues(*d.measurement, false, false);
        if (d.measurement->isTemplate)
            continue;
        entries.append(d);
    }
    ASSERT_EQ(entries.size(), 2);
    ReportOptions options;
    options.ColCount = 2;
    options.Orientation = 0;
    MeasurementReport report(ReportKind::ThirdOctave, ReportSelection::ofDecoded(entries), options, true);
    FixedPitch measurer;
    ReportPageList pages;
    NullProgress progress;
    ASSERT_GT(runReport(report, measurer, pages, progress), 0);
    const PageFormat format = report.pageFormat();
    const double w = (format.width - 2 * format.margin) / 2.05;
    const double columnLefts[2] = {format.margin, format.margin + 1.05 * w};
    int headings = 0;
    bool secondColumnUsed = false;
    for (const ReportPage &page : pages.pages) {
        for (const ReportItem &it : page.items) {
            if (it.kind != ReportItem::Kind::Text)
                continue;
            if (it.font == ReportFont::Heading && it.text.contains(QLatin1String("(Band "))) {
                ++headings;
                EXPECT_TRUE(it.rect.left() == columnLefts[0] || it.rect.left() == columnLefts[1]) << it.rect.left();
                EXPECT_LE(it.rect.width(), 0.95 * w + 1e-6);
            }
            secondColumnUsed = secondColumnUsed || (page.number == 1 && it.rect.left() == columnLefts[1]);
            // A tick label centred on the plot's right edge may reach a little into the margin.
            EXPECT_LE(it.rect.right(), format.width - format.margin + 3) << it.text.toStdString();
        }
    }
    EXPECT_EQ(headings, 2);
    EXPECT_TRUE(secondColumnUsed);
    // No page header: the title on page 1 is the only line with the report's name.
    int named = 0;
    for (const ReportPage &page : pages.pages)
        named += int(textsOf(page).count(report.documentName()));
    EXPECT_EQ(named, 1);
}

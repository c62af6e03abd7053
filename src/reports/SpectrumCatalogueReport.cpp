/*
 * Lays out the spectrum catalogue: one chart per accepted measurement, placed left to right in
 * page columns and wrapped into rows that go to the paginator as blocks. generate keeps the
 * selection's entries of the four chart types the user checked and loads each through the
 * selection's loader. It builds the preview chart with optional spectrum and linear masks from the
 * injected sources, and writes property lines under it. databaseMasks and databaseLinearMasks
 * supply those sources from the parent node of each measurement. offeredTypes and propertyLines
 * serve the dialog and the cell text.
 */
#include "reports/SpectrumCatalogueReport.h"

#include "base/ProgressReporter.h"
#include "db/tree/LinearMask.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "meas/DecodedMeasurement.h"
#include "meas/MeasTexts.h"
#include "reports/ChartLayout.h"
#include "reports/ReportKind.h"
#include "views/GraphSource.h"
#include "views/PreviewSeries.h"

#include <algorithm>

namespace {

// Used both to size the columns and to place them.
constexpr double kColumnGap = 0.05; // of a column's width

QString quantityName(Quantity q)
{
    switch (q) {
    case Quantity::Acceleration:
        return reportText(QT_TRANSLATE_NOOP("Reports", "Acceleration"));
    case Quantity::Velocity:
        return reportText(QT_TRANSLATE_NOOP("Reports", "Velocity"));
    case Quantity::Displacement:
        return reportText(QT_TRANSLATE_NOOP("Reports", "Displacement"));
    default:
        // Other quantities have no name here, so the set-up line's first part is empty.
        return QString();
    }
}

} // namespace

SpectrumCatalogueReport::SpectrumCatalogueReport(ReportSelection selection, const Options &options, MaskSource masks,
                                                 LinesSource linearMasks)
    : m_selection(std::move(selection)), m_options(options), m_masks(std::move(masks)),
      m_linearMasks(std::move(linearMasks))
{
    // Clamped because generate divides the content width among colCount columns and flushes a row
    // when it holds colCount charts.
    m_options.colCount = std::clamp(m_options.colCount, 1, 5);
}

SpectrumCatalogueReport::MaskSource SpectrumCatalogueReport::databaseMasks(TreeContext &tree)
{
    TreeContext *ctx = &tree;
    // The mask is looked up through the measurement's parent node on every call. ctx is captured
    // by pointer, so the TreeContext must outlive the report.
    return [ctx](const TNodeData &d, const DecodedMeasurement &m, int q) {
        return DatabaseGraphSource(*ctx, TreeReader(ctx->module).parentOf(d.node).id, m).spectrumMask(q);
    };
}

SpectrumCatalogueReport::LinesSource SpectrumCatalogueReport::databaseLinearMasks(TreeContext &tree)
{
    TreeContext *ctx = &tree;
    return [ctx](const TNodeData &d, const DecodedMeasurement &m) {
        QVector<ReportChart::Line> lines;
        DatabaseGraphSource source(*ctx, TreeReader(ctx->module).parentOf(d.node).id, m);
        const std::optional<LinearMask> mask = source.linearMask();
        // Lines are asked for only when a linear mask exists and the spectrum has x values, whose
        // first and last bound the frequency range; drawnLines places them at the point's rotation
        // speed.
        if (mask && !m.x.isEmpty())
            for (const LinearMask::Drawn &l : mask->drawnLines(source.rpm(), m.x.first(), m.x.last()))
                lines.append({l.hz, LinearMask::lineColour(l.line)});
        return lines;
    };
}

QString SpectrumCatalogueReport::documentName() const { return ReportKinds::title(ReportKind::SpectrumCatalogue); }

// Keeps each type at its first appearance, so the dialog lists types in the order they first occur
// in the selection.
QVector<MeasurementType> SpectrumCatalogueReport::offeredTypes(const ReportSelection &selection)
{
    QVector<MeasurementType> types;
    for (int i : selection.indexesOfTypes(
             {MeasurementType::ThirdOctave, MeasurementType::Fft, MeasurementType::Signal, MeasurementType::Apfc}))
        if (!types.contains(selection.entries[i].measurementType))
            types.append(selection.entries[i].measurementType);
    return types;
}

QStringList SpectrumCatalogueReport::propertyLines(const TNodeData &d, const DecodedMeasurement &m, bool nameOnly)
{
    QString path = d.path;
    // For example "Plant/Pump/Bearing" becomes "Plant/ Pump/ Bearing".
    path.replace(QLatin1Char('/'), QStringLiteral("/ "));
    QStringList lines {path, d.Name};
    if (nameOnly)
        return lines;
    QStringList parts {quantityName(m.quantity)};
    // Third octave, FFT and waveform name their integrator, and APFC has none. An envelope with a
    // carrier of 1.23456 appends "1.235 kHz", since 'g' with 4 keeps four significant digits.
    if (m.type == MeasurementType::ThirdOctave || m.type == MeasurementType::Fft || m.type == MeasurementType::Signal) {
        QString integrator = m.integrator.name();
        if (m.integrator.isEnvelope() && m.envelopeCarrier > 0)
            integrator += QStringLiteral(" ") + QString::number(m.envelopeCarrier, 'g', 4) + QStringLiteral(" ")
                          + reportText(QT_TRANSLATE_NOOP("Reports", "kHz"));
        parts.append(integrator);
    }
    if (m.type == MeasurementType::ThirdOctave || m.type == MeasurementType::Fft)
        parts.append(QStringLiteral("%1 - %2 %3")
                         .arg(m.minFrequency)
                         .arg(m.maxFrequency)
                         .arg(reportText(QT_TRANSLATE_NOOP("Reports", "Hz"))));
    // Waveforms and APFC count points while spectra count lines. An FFT of 800 lines from 0 to
    // 1000 Hz reads "Velocity, <integrator>, 0 - 1000 Hz, Lines: 800".
    parts.append(reportText(m.type == MeasurementType::Signal || m.type == MeasurementType::Apfc
                                ? QT_TRANSLATE_NOOP("Reports", "Points: %1")
                                : QT_TRANSLATE_NOOP("Reports", "Lines: %1"))
                     .arg(m.lineCount));
    lines.append(parts.join(QStringLiteral(", ")));
    return lines;
}

bool SpectrumCatalogueReport::generate(Paginator &p, ProgressReporter &progress)
{
    p.setPageHeader(documentName());
    p.addTitle(documentName());
    QVector<int> accepted;
    // Only entries of the four chart types that are also checked in the options are drawn, and
    // progress counts just these.
    for (int i : m_selection.indexesOfTypes(
             {MeasurementType::ThirdOctave, MeasurementType::Fft, MeasurementType::Signal, MeasurementType::Apfc}))
        if (m_options.types.contains(m_selection.entries[i].measurementType))
            accepted.append(i);
    progress.setText(reportText(QT_TRANSLATE_NOOP("Reports", "Generating data")));
    progress.setMaximum(int(accepted.size()));

    const int columns = m_options.colCount;
    // Column i starts at 1.05 column widths times i; the chart is 95 % of a column wide.
    const double colW = p.contentWidth() / (columns + kColumnGap * (columns - 1));
    const double chartW = colW * 0.95;
    // The height is 60 % of the chart's width but at most 60 % of the content height, so one wide
    // column still leaves room below for the properties. An 82.7 mm chart is about 49.6 mm high.
    const double chartH = std::min(chartW * 0.6, p.contentHeight() * 0.6);
    const double lineH = 4;

    QVector<ReportItem> row;
    double rowHeight = 0;
    int inRow = 0;
    // Hands the collected row to the paginator as one block, 3 mm taller than its tallest cell,
    // then resets. Cell y coordinates are relative to the block's top, which is why every chart
    // starts at 0.
    auto flush = [&] {
        if (inRow > 0)
            p.addBlock(rowHeight + 3, row);
        row.clear();
        rowHeight = 0;
        inRow = 0;
    };
    for (int i : accepted) {
        // Cancelling returns false without flushing the row that is partly filled.
        if (progress.isCancelled())
            return false;
        // The loader fills in a copy, so the selection's own entry stays a bare descriptor.
        TNodeData d = m_selection.entries[i];
        // An entry that fails to load takes no column and leaves no gap, but progress still steps.
        if (m_selection.load && m_selection.load(d) && d.measurement) {
            const DecodedMeasurement &m = *d.measurement;
            PreviewSeries::Options o;
            o.parameter = Quantities::index(m.quantity);
            o.decibel = m_options.decibels;
            // Spectrum masks apply only to FFT and third-octave spectra, and only when the option
            // is on and a source was given.
            if (m_options.masks && m_masks
                && (m.type == MeasurementType::Fft || m.type == MeasurementType::ThirdOctave))
                o.mask = m_masks(d, m, o.parameter);
            PreviewSeries::Chart built = PreviewSeries::build(m, o);
            // The preview's own linear-mask series are switched off when linear masks are not
            // wanted. When they are wanted, the lines from m_linearMasks are set on the chart
            // below.
            if (!m_options.linearMasks) {
                built.series[PreviewSeries::LinearMask].active = false;
                built.series[PreviewSeries::LinearMaskPreview].active = false;
            }
            ReportChart chart = ReportChart::fromPreview(built, m_options.coloured ? ReportChart::Colours::Own
                                                                                   : ReportChart::Colours::Monochrome);
            if (m_options.linearMasks && m_linearMasks
                && (m.type == MeasurementType::Fft || m.type == MeasurementType::ThirdOctave)) {
                chart.lines = m_linearMasks(d, m);
                // Monochrome output draws the linear-mask lines in opaque grey instead of their
                // own colours.
                if (!m_options.coloured)
                    for (ReportChart::Line &l : chart.lines)
                        l.color = 0xff808080;
            }
            chart.caption.clear(); // the footer is hidden; the properties say it
            // The third column (inRow 2) with colW 87.1 mm starts at 2 × 87.1 × 1.05 ≈ 182.9 mm.
            const double x = inRow * colW * (1 + kColumnGap);
            QVector<ReportItem> cell;
            layoutChart(chart, QRectF(x, 0, chartW, chartH), p.measurer(), cell);
            // Properties start 1 mm below the chart, one 4 mm line each, elided to the chart's
            // width. The grey separator sits 1 mm below the last line, and h + 1 feeds the row's
            // height.
            double h = chartH + 1;
            if (m_options.properties)
                for (const QString &l : propertyLines(d, m, m_options.nameOnly)) {
                    cell.append(textItem(QRectF(x, h, chartW, lineH), elide(p.measurer(), l, ReportFont::Small, chartW),
                                         ReportFont::Small, ReportItem::Left));
                    h += lineH;
                }
            cell.append(lineItem({x, h + 1}, {x + chartW, h + 1}, 0xff808080, 0.2));
            row += cell;
            rowHeight = std::max(rowHeight, h + 1);
            // A full row is flushed at once, and the last partial row is flushed after the loop.
            if (++inRow == columns)
                flush();
        }
        progress.step();
    }
    flush();
    return true;
}

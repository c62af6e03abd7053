#pragma once

#include "reports/Report.h"
#include "reports/ReportChart.h"
#include "reports/ReportSelection.h"

#include <QPointF>

#include <functional>

// The spectrum catalogue: the charts of the chosen measurements in page columns, each with
// its path and name and (unless "name and path only") a line of its set-up.
class SpectrumCatalogueReport : public Report
{
public:
    struct Options {
        bool masks = true;
        bool decibels = false;
        bool properties = true;
        bool linearMasks = true;
        bool coloured = true;
        bool nameOnly = false;
        QVector<MeasurementType> types; // the checked types (third octave, FFT, waveform, APFC)
        int colCount = 1;               // page columns, 1..5
        int orientation = 0;            // 0 "album" (landscape), 1 "book" (portrait)
    };
    // The spectrum mask of a measurement for a quantity (empty when none).
    using MaskSource = std::function<QVector<QPointF>(const TNodeData &, const DecodedMeasurement &, int quantity)>;
    // The lines of the linear mask a spectrum uses, in its colours (empty when none).
    using LinesSource = std::function<QVector<ReportChart::Line>(const TNodeData &, const DecodedMeasurement &)>;

    SpectrumCatalogueReport(ReportSelection selection, const Options &options, MaskSource masks = MaskSource(),
                            LinesSource linearMasks = LinesSource());

    // The masks of the measurements' points in the database of tree: the spectrum masks,
    // and the active lines of the linear mask at the point's rotation speed within the
    // spectrum's frequency range.
    static MaskSource databaseMasks(TreeContext &tree);
    static LinesSource databaseLinearMasks(TreeContext &tree);

    QString documentName() const override;
    // Item 0 "album" is landscape, item 1 "book" portrait.
    PageFormat pageFormat() const override { return PageFormat::a4(m_options.orientation == 0); }
    bool generate(Paginator &paginator, ProgressReporter &progress) override;

    // The types a catalogue offers: the distinct types 3, 4, 6 and 8 of the selection.
    static QVector<MeasurementType> offeredTypes(const ReportSelection &selection);
    // The properties text of an entry: path and name, then its set-up unless nameOnly.
    static QStringList propertyLines(const TNodeData &node, const DecodedMeasurement &m, bool nameOnly);

private:
    ReportSelection m_selection;
    Options m_options;
    MaskSource m_masks;
    LinesSource m_linearMasks;
};

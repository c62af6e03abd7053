// orvanta-cli report: the program's reports written to PDF without a display, for batch
// work and nightly routes.
#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/DrawingCommands.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "reports/BearingStateReport.h"
#include "reports/ChartReport.h"
#include "reports/DataTreeReport.h"
#include "reports/DefectFrequencyReport.h"
#include "reports/ExceptionReport.h"
#include "reports/FrequencyPointList.h"
#include "reports/MeasurementReport.h"
#include "reports/OverallLevelReport.h"
#include "reports/SpectrumCatalogueReport.h"
#include "reports/ui/PdfReportWriter.h"
#include "reports/ui/ReportPainter.h"
#include "reports/ui/ShownTreeLines.h"
#include "views/PreviewSeries.h"

namespace {

// Counts the pages and drops them: a report laid out without an output file.
class PageCounter : public ReportPageSink
{
public:
    // The page is taken and dropped; the page count reported comes from runReport's return value,
    // so layout still runs in full.
    void addPage(ReportPage &&) override {}
};

// The tree below the nodes, every branch open.
void addTreeLines(TreeReader &reader, const NodeRef &node, int level, bool isLast, QVector<DataTreeReport::Line> &out)
{
    // A node that cannot be read or is marked deleted is skipped together with its whole subtree,
    // since the recursion below is never reached.
    TreeRow row;
    if (!reader.read(node, &row) || row.deleted)
        return;
    const QVector<TreeRow> children = reader.children(node);
    DataTreeReport::Line line;
    line.level = level;
    line.name = row.name;
    // Every line with children is marked open, so the report shows the tree fully expanded.
    line.open = line.hasChildren = !children.isEmpty();
    // isLast marks the final entry among its siblings, taken from the unfiltered child list.
    line.isLast = isLast;
    setLineIcon(line, NodeTreeModel::levelIcon(row.level, row.deleted, -1, row.stateImage()));
    out.append(line);
    // Children are appended right after their parent, so out is in depth-first pre-order; each
    // child sits one level deeper.
    for (int i = 0; i < children.size(); ++i)
        addTreeLines(reader, children[i].ref(), level + 1, i == children.size() - 1, out);
}

// Builds the report object for kind from the nodes; only the frequency summary adds to warnings,
// and only the chart kind throws CliUsageError for an unsuitable selection.
std::unique_ptr<Report> makeReport(ReportKind kind, TreeContext &tree, const QVector<NodeRef> &nodes,
                                   const ReportOptions &options, const SpectrumCatalogueReport::Options &catalogueIn,
                                   bool shortForm, QStringList *warnings)
{
    switch (kind) {
    case ReportKind::BearingState:
        return std::make_unique<BearingStateReport>(
            BearingStateReport::rowsOf(tree, ReportSelection::collect(tree, nodes), readBearingSettings()));
    case ReportKind::DefectFrequencies: {
        // No display is available, so the build's progress goes nowhere.
        NullProgress progress;
        return std::make_unique<DefectFrequencyReport>(
            DefectFrequencyReport::build(tree, ReportSelection::collect(tree, nodes), shortForm,
                                         settings().EstimationCriterion, progress),
            shortForm);
    }
    case ReportKind::FrequencySummary: {
        // The frequency summary gathers from the nodes directly rather than through
        // ReportSelection.
        const FrequencyPointList points = FrequencyPointList::gather(tree, nodes);
        // A point whose settings stop early still yields a report; the user gets one warning line
        // per such point.
        for (const FrequencyPointList::Point &p : points.points)
            if (p.incomplete)
                *warnings << QStringLiteral("The report settings of point \"%1\" end before their last row; the rows "
                                            "that are complete are printed.")
                                 .arg(p.name);
        return std::make_unique<FrequencySummaryReport>(points.reportData());
    }
    case ReportKind::OverallLevel:
        return std::make_unique<OverallLevelReport>(ReportSelection::collect(tree, nodes));
    case ReportKind::Exceptions: {
        // The alarm scan uses the nodes as given, with noise reduction and severity limits from
        // the loaded settings.
        AlarmScan::Options alarms;
        alarms.nodes = nodes;
        alarms.noiseReduction = settings().NoiseReduction;
        alarms.limits = VibrationSeverity::limitsOfSettings(settings().SeverityLimits);
        return std::make_unique<ExceptionReport>(AlarmScan::run(tree, alarms).alarms);
    }
    case ReportKind::DataTree: {
        TreeReader reader(tree.module);
        QVector<DataTreeReport::Line> lines;
        // Each given node is a root at level 0; only the last given node is marked isLast.
        for (int i = 0; i < nodes.size(); ++i)
            addTreeLines(reader, nodes[i], 0, i == nodes.size() - 1, lines);
        return std::make_unique<DataTreeReport>(lines);
    }
    case ReportKind::Chart: {
        ReportSelection s = ReportSelection::collect(tree, nodes);
        // The selection must hold exactly one entry, that entry must load, and its type must have
        // a main series; load runs only when the count is one, thanks to short-circuit evaluation.
        if (s.entries.size() != 1 || !s.load(s.entries[0])
            || PreviewSeries::mainSeriesOf(s.entries[0].measurementType) < 0)
            throw CliUsageError {QStringLiteral("chart takes one measurement that has a chart")};
        TNodeData &d = s.entries[0];
        PreviewSeries::Options o;
        // The chart is drawn in the measurement's own quantity, in decibels when the data format
        // asks for it.
        o.parameter = Quantities::index(d.measurement->quantity);
        o.decibel = options.InDecibels;
        o.descriptorText = d.descriptorText();
        ReportChart chart = ReportChart::fromPreview(PreviewSeries::build(*d.measurement, o));
        chart.title = d.typeName;
        // The empty list is the chart's extra text lines; whether a parameters page follows comes
        // from settings.
        return std::make_unique<ChartReport>(chart, d, QStringList(), settings().PrintParametersPage);
    }
    case ReportKind::SpectrumCatalogue: {
        ReportSelection s = ReportSelection::collect(tree, nodes);
        // The command-line catalogue options are copied so decibels and the offered types can be
        // set from the data format and the selection.
        SpectrumCatalogueReport::Options catalogue = catalogueIn;
        catalogue.decibels = options.InDecibels;
        catalogue.types = SpectrumCatalogueReport::offeredTypes(s);
        // The selection is moved into the report, so s must not be used after this line.
        return std::make_unique<SpectrumCatalogueReport>(std::move(s), catalogue,
                                                         SpectrumCatalogueReport::databaseMasks(tree),
                                                         SpectrumCatalogueReport::databaseLinearMasks(tree));
    }
    default:
        // Every other kind, such as fft or third-octave, becomes a MeasurementReport that is given
        // the kind itself.
        return std::make_unique<MeasurementReport>(kind, ReportSelection::collect(tree, nodes), options,
                                                   settings().PrintParametersPage, settings().PaperOrientation);
    }
}

int runReportCommand(const QStringList &argsIn, CliContext &ctx)
{
    // Each take call removes what it consumes from args, so after all options only the positional
    // KIND should remain.
    QStringList args = argsIn;
    const QString folder = CliArgs::takeDatabase(args);
    const QStringList ids = CliArgs::takeAll(args, QStringLiteral("--id"));
    ReportOptions options;
    CliArgs::takeDataFormat(args, options);
    const QString average = CliArgs::takeOption(args, QStringLiteral("--average"));
    options.ShowAverageOnly = CliArgs::takeFlag(args, QStringLiteral("--average-only"));
    const QString pdf = CliArgs::takeOption(args, QStringLiteral("--out"));
    const bool shortForm = CliArgs::takeFlag(args, QStringLiteral("--short"));
    SpectrumCatalogueReport::Options catalogue;
    catalogue.coloured = !CliArgs::takeFlag(args, QStringLiteral("--mono"));
    // The column count defaults to 1; a value that is not a number gives 0 from toInt and fails
    // the range check below.
    catalogue.colCount = CliArgs::takeOption(args, QStringLiteral("--columns"), QStringLiteral("1")).toInt();
    if (catalogue.colCount < 1 || catalogue.colCount > 5)
        throw CliUsageError {QStringLiteral("--columns must be 1 to 5")};
    // Exactly one positional argument, the KIND, must be left.
    CliArgs::expectPositional(args, 1, 1);
    ReportKind kind;
    if (!ReportKinds::fromName(args.first(), &kind))
        throw CliUsageError {
            QStringLiteral("KIND must be fft, third-octave, apfc, balancing, slide-bearing, alignment, "
                           "overall, chart, tree, catalogue, bearing, defects, freq or exceptions")};
    // The database and ids are checked only after KIND is known, so a bad KIND is reported first.
    if (folder.isEmpty() || ids.isEmpty())
        throw CliUsageError {QStringLiteral("--db and at least one --id are needed")};
    if (!average.isEmpty()) {
        if (average != QLatin1String("arithmetic") && average != QLatin1String("square"))
            throw CliUsageError {QStringLiteral("--average must be arithmetic or square")};
        options.ShowAverage = true;
        // "square" selects method 1 and "arithmetic" method 0.
        options.AverageMethod = average == QLatin1String("square") ? 1 : 0;
    } else if (options.ShowAverageOnly)
        throw CliUsageError {QStringLiteral("--average-only needs --average")};

    CliSession session(folder);
    // The ids are resolved to tree nodes within the opened database folder.
    const QVector<NodeRef> nodes = session.nodes(ids);
    // Coefficients are loaded before any report is built.
    CliSession::loadCoefficients();

    QStringList warnings;
    std::unique_ptr<Report> report = makeReport(kind, session.context, nodes, options, catalogue, shortForm, &warnings);
    // Warnings go to stderr before layout starts, so stdout stays free for the PDF path.
    for (const QString &w : warnings)
        ctx.err << w << '\n';
    FontTextMeasurer measurer;
    NullProgress progress;
    int pages = 0;
    // Without --out the report is still laid out, so the page count can be reported with no file
    // written.
    if (pdf.isEmpty()) {
        PageCounter counter;
        pages = runReport(*report, measurer, counter, progress);
    } else {
        PdfReportWriter writer(pdf, report->documentName());
        pages = runReport(*report, measurer, writer, progress);
        // finish is called only after the layout has given all its pages; the path is then printed
        // on stdout, where scripts can read it.
        writer.finish();
        ctx.out << pdf << '\n';
    }
    // The page summary goes to stderr in both branches.
    ctx.err << QStringLiteral("%1: %2 pages\n").arg(report->documentName()).arg(pages);
    return CliOk;
}

// The command is registered during static initialisation, before main runs.
const CliRegistration reg(drawingCommand(QStringLiteral("report"), runReportCommand));

} // namespace

// orvanta-cli plot: a measurement's chart drawn off screen by the same series builder and
// chart as the data panel and the graph window, written as PNG, BMP, SVG or PDF.
#include "base/OrvantaError.h"
#include "base/Settings.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/DrawingCommands.h"
#include "db/tree/TNodeData.h"
#include "db/tree/TreeReader.h"
#include "views/GraphSource.h"
#include "views/MeasurementPresentation.h"
#include "views/PreviewSeries.h"
#include "views/ui/ChartPicture.h"
#include "views/ui/PreviewChart.h"

#include <QRegularExpression>

namespace {

// Accepts only a letter that Quantities::fromLetter knows and returns that quantity's index; any
// other text is a usage error.
int parameterOf(const QString &text)
{
    const std::optional<Quantity> q = Quantities::fromLetter(text);
    if (!q)
        throw CliUsageError {QStringLiteral("--param must be A, V or S")};
    return Quantities::index(*q);
}

// Each side must have 2 to 5 digits: "1000x600" gives QSize(1000, 600), while "9x600", "1000X600"
// and "100000x600" are refused.
QSize sizeOf(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        throw CliUsageError {QStringLiteral("--size must be WIDTHxHEIGHT in pixels, for example 1000x600")};
    return QSize(m.captured(1).toInt(), m.captured(2).toInt());
}

int runPlot(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString which = CliArgs::takeOption(args, QStringLiteral("--id"));
    const QString out = CliArgs::takeOption(args, QStringLiteral("--out"));
    const QString param = CliArgs::takeOption(args, QStringLiteral("--param"));
    const bool decibel = CliArgs::takeFlag(args, QStringLiteral("--decibel"));
    // The default size passes through the same check as a size that was given.
    const QSize size = sizeOf(CliArgs::takeOption(args, QStringLiteral("--size"), QStringLiteral("1000x600")));
    const QString folder = CliArgs::takeDatabase(args);
    CliArgs::expectPositional(args, 0, 0);
    if (folder.isEmpty() || which.isEmpty() || out.isEmpty())
        throw CliUsageError {QStringLiteral("--db, --id and --out are needed")};

    CliSession session(folder);
    TNodeData data;
    const NodeRef ref = session.readMeasurement(which, &data);
    DecodedMeasurement &m = *data.measurement;
    // A type whose main series index is negative has no chart, so it fails before any calculation.
    if (PreviewSeries::mainSeriesOf(m.type) < 0)
        throw DatabaseError(QStringLiteral("%1 is a %2 measurement, which has no chart").arg(which, data.typeName));
    if (!param.isEmpty() && m.type != MeasurementType::Fft)
        throw CliUsageError {QStringLiteral("--param applies to FFT spectra only")};

    // Coefficients are loaded before calculate, which works on the decoded measurement in place.
    CliSession::loadCoefficients();
    MeasurementPresentation::Options calc;
    calc.noiseReduction = settings().NoiseReduction;
    MeasurementPresentation::calculate(m, calc);

    PreviewSeries::Options o;
    // Without --param the chart shows the measurement's own quantity.
    o.parameter = param.isEmpty() ? Quantities::index(m.quantity) : parameterOf(param);
    o.decibel = decibel;
    o.threePoint = settings().ThreePointAverage;
    o.descriptorText = data.descriptorText();
    // Only FFT and third-octave spectra get a mask, taken from the graph source of the
    // measurement's parent node.
    if (m.type == MeasurementType::Fft || m.type == MeasurementType::ThirdOctave)
        o.mask = DatabaseGraphSource(session.context, TreeReader(session.module).parentOf(ref).id, m)
                     .spectrumMask(o.parameter);
    PreviewChart chart;
    // The chart is sized before drawing, and save is given the same width and height.
    chart.resize(size);
    chart.draw(PreviewSeries::build(m, o), m.type);
    ctx.out << ChartPicture::save(&chart, out, size.width(), size.height()) << '\n';
    return CliOk;
}

const CliRegistration reg(drawingCommand(QStringLiteral("plot"), runPlot));

} // namespace

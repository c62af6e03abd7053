// orvanta-cli report: the program's reports written to PDF without a display, for batch
// work and nightly routes.
#include "base/HomeFolder.h"
#include "base/IniFile.h"
#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "cli/CliCommand.h"
#include "cli/CliDatabase.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "meas/CoefficientTables.h"
#include "reports/MeasurementReport.h"
#include "reports/OverallLevelReport.h"
#include "reports/ui/PdfReportWriter.h"
#include "reports/ui/ReportPainter.h"

namespace {

// Counts the pages and drops them: a report laid out without an output file.
class PageCounter : public ReportPageSink
{
public:
    // Discards each page, so runReport only lays the report out to produce its page count.
    void addPage(ReportPage &&) override {}
};

int runReportCommand(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString folder = CliArgs::takeOption(args, QStringLiteral("--db"));
    QStringList ids;
    // Collects every --id in the order given. The loop relies on takeOption removing each --id it
    // returns, or it would not end.
    while (args.contains(QStringLiteral("--id")))
        ids.append(CliArgs::takeOption(args, QStringLiteral("--id")));
    ReportOptions options;
    options.InDecibels = CliArgs::takeFlag(args, QStringLiteral("--in-db"));
    const QString filterDb = CliArgs::takeOption(args, QStringLiteral("--filter-db"));
    const QString FilterUnit = CliArgs::takeOption(args, QStringLiteral("--filter-unit"));
    const QString average = CliArgs::takeOption(args, QStringLiteral("--average"));
    options.ShowAverageOnly = CliArgs::takeFlag(args, QStringLiteral("--average-only"));
    const QString pdf = CliArgs::takeOption(args, QStringLiteral("--pdf"));
    CliArgs::expectPositional(args, 1, 1);
    ReportKind kind;
    // The kind must be known by name and either map to a measurement type or be the overall level
    // report, which is accepted even though its type is negative.
    if (!ReportKinds::fromName(args.first(), &kind) || (ReportKinds::typeOf(kind) < 0 && kind != ReportKind::OverallLevel))
        throw CliUsageError {QStringLiteral("KIND must be fft, third-octave, apfc, balancing, slide-bearing, alignment "
                                            "or overall")};
    if (folder.isEmpty() || ids.isEmpty())
        throw CliUsageError {QStringLiteral("--db and at least one --id are needed")};
    // A decibel filter also resets the filter unit to 0, which the --filter-unit block below may
    // then replace, so the order of the two blocks matters.
    if (!filterDb.isEmpty()) {
        bool ok = false;
        options.FilterValue = filterDb.toDouble(&ok);
        if (!ok || options.FilterValue <= 0)
            throw CliUsageError {QStringLiteral("--filter-db must be a positive number of decibels")};
        options.DecibelFilter = true;
        options.FilterUnit = 0;
    }
    if (!FilterUnit.isEmpty()) {
        // The letter's place in "AVS" gives the code: A is 1, V is 2, S is 3. The size check keeps
        // out longer strings such as "AV", which indexOf would find at 0.
        const int u = QStringLiteral("AVS").indexOf(FilterUnit.toUpper());
        if (FilterUnit.size() != 1 || u < 0 || filterDb.isEmpty())
            throw CliUsageError {QStringLiteral("--filter-unit must be A, V or S, with --filter-db")};
        options.FilterUnit = u + 1;
    }
    // Square averaging is method 1 and arithmetic is 0; --average-only without --average is
    // refused below.
    if (!average.isEmpty()) {
        if (average != QLatin1String("arithmetic") && average != QLatin1String("square"))
            throw CliUsageError {QStringLiteral("--average must be arithmetic or square")};
        options.ShowAverage = true;
        options.AverageMethod = average == QLatin1String("square") ? 1 : 0;
    } else if (options.ShowAverageOnly)
        throw CliUsageError {QStringLiteral("--average-only needs --average")};

    TdmData module;
    openCliDatabase(module, folder);
    TreeContext tree(module);
    QVector<NodeRef> nodes;
    for (const QString &which : ids) {
        bool numeric = false;
        const int id = which.toInt(&numeric);
        // An all-digit argument is read as a measurement ID and anything else is resolved as a
        // tree path, so a path made only of digits cannot be given.
        nodes.append(numeric ? NodeRef(NodeLevel::Measurement, id) : cliNode(tree, which));
    }
    IniFile ini(HomeFolder::settingsFile());
    // Missing default coefficient tables are written into the settings file before the tables are
    // loaded for the report.
    CoefficientTables::writeMissingDefaults(ini);
    SetCoefficients(CoefficientTables::fromIni(ini));

    std::unique_ptr<Report> report;
    if (kind == ReportKind::OverallLevel)
        report = std::make_unique<OverallLevelReport>(ReportSelection::collect(tree, nodes));
    else
        report = std::make_unique<MeasurementReport>(kind, ReportSelection::collect(tree, nodes), options,
                                                     settings().PrintParametersPage, settings().PaperOrientation);
    FontTextMeasurer measurer;
    NullProgress progress;
    int pages = 0;
    // Without --pdf the report is still laid out in full, so its errors and page count show, but
    // nothing is written.
    if (pdf.isEmpty()) {
        PageCounter counter;
        pages = runReport(*report, measurer, counter, progress);
    } else {
        PdfReportWriter writer(pdf, report->documentName());
        pages = runReport(*report, measurer, writer, progress);
        // finish runs after all pages are in, and only then is the PDF path printed.
        writer.finish();
        ctx.out << pdf << '\n';
    }
    // The page count goes to the error stream, which leaves standard output with the PDF path
    // alone.
    ctx.err << QStringLiteral("%1: %2 pages\n").arg(report->documentName()).arg(pages);
    return CliOk;
}

const CliRegistration reg({QStringLiteral("report"),
                           QStringLiteral("Write a report of measurements as PDF"),
                           QStringLiteral("KIND --db FOLDER (--id N|PATH)... [--in-db] [--filter-db X "
                                          "[--filter-unit A|V|S]] [--average arithmetic|square [--average-only]] "
                                          "[--pdf FILE]"),
                           runReportCommand});

} // namespace

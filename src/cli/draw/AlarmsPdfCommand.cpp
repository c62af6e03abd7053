// orvanta-cli alarms --format pdf: the exception report of the alarms listed, written by
// the drawing helper (orvanta-cli hands the run over).
#include "base/ProgressReporter.h"
#include "cli/AlarmOptions.h"
#include "reports/ExceptionReport.h"
#include "reports/ui/PdfReportWriter.h"
#include "reports/ui/ReportPainter.h"

namespace {

int runAlarmsPdf(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    QStringList ids;
    AlarmScan::Options options = takeAlarmOptions(args, &ids);
    const QString format = CliArgs::takeOption(args, QStringLiteral("--format"));
    const QString pdf = CliArgs::takeOption(args, QStringLiteral("--out"));
    const QString folder = CliArgs::requireDatabase(args);
    CliArgs::expectPositional(args, 0, 0);
    if (format != QLatin1String("pdf") || pdf.isEmpty())
        throw CliUsageError {QStringLiteral("--format pdf needs --out FILE.pdf")};

    CliSession::loadCoefficients();
    CliSession session(folder);
    options.nodes = session.nodes(ids);
    ExceptionReport report(AlarmScan::run(session.context, options).alarms);
    FontTextMeasurer measurer;
    NullProgress progress;
    PdfReportWriter writer(pdf, report.documentName());
    const int pages = runReport(report, measurer, writer, progress);
    writer.finish();
    ctx.out << pdf << '\n';
    ctx.err << QStringLiteral("%1: %2 pages\n").arg(report.documentName()).arg(pages);
    return CliOk;
}

// The helper's own command: orvanta-cli lists `alarms` and forwards its PDF runs here.
const CliRegistration reg({QStringLiteral("alarms"), QStringLiteral("Write the exception report as PDF"),
                           QStringLiteral("--db FOLDER [--id N|PATH]... [--state 2|3] [--latest] --format pdf "
                                          "--out FILE.pdf"),
                           runAlarmsPdf});

} // namespace

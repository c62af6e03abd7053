// orvanta-cli demo: a new database with a small plant holding generated measurements of
// every type (DemoPlant), so that a newcomer sees every view of the program at once.
#include "base/Language.h"
#include "cli/CliCommand.h"
#include "db/tree/DemoPlant.h"

namespace {

int runDemo(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString folder = CliArgs::requireDatabase(args, 0);
    CliArgs::expectPositional(args, 0, 0);
    const DemoPlant::Result r = DemoPlant::create(folder, Language::instance().active() == 1 ? 1 : 2);
    if (!r.error.isEmpty()) {
        ctx.err << r.error << '\n';
        return CliFailure;
    }
    ctx.out << "Created a demo database with " << r.measurements << " measurements in " << r.folder << '\n';
    return CliOk;
}

const CliRegistration reg({QStringLiteral("demo"),
                           QStringLiteral("Create a database with a small plant and measurements of every type"),
                           QStringLiteral("--db FOLDER"), runDemo});

} // namespace

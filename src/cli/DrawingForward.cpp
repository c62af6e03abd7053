// orvanta-cli's side of the drawing commands: a core application, and plot and report
// handed to the drawing helper, which runs them with the same arguments, streams and exit
// code (the process is replaced, nothing is copied).
#include "base/OrvantaError.h"
#include "cli/DrawingCommands.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {} // namespace

int forwardToDrawingHelper(const QString &name, const QStringList &args, CliContext &ctx)
{
    const QString helper = drawingHelperPath();
    if (helper.isEmpty())
        throw OrvantaError(QStringLiteral(
            "the drawing helper orvanta-cli-draw is missing beside orvanta-cli and in its libexec folder"));
    ctx.out.flush();
    ctx.err.flush();
    std::vector<QByteArray> words;
    words.push_back(QFile::encodeName(helper));
    for (const QString &w : name.split(QLatin1Char(' ')) + args)
        words.push_back(w.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    throw OrvantaError(QStringLiteral("cannot run %1: %2").arg(helper, QString::fromLocal8Bit(std::strerror(errno))));
}

namespace {

struct Registrations {
    Registrations()
    {
        for (CliCommand c : drawingCommands()) {
            const QString name = c.name;
            c.run = [name](const QStringList &args, CliContext &ctx) {
                return forwardToDrawingHelper(name, args, ctx);
            };
            cliCommands().push_back(std::move(c));
        }
    }
} const registrations;

} // namespace

std::unique_ptr<QCoreApplication> createCliApplication(int &argc, char **argv)
{
    return std::make_unique<QCoreApplication>(argc, argv);
}

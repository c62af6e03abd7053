// orvanta-cli picture add: bulk loading of plant layouts and drawings into a database. Each
// file is decoded first, as the picture windows will decode it, so that a file with a
// picture's signature but damaged content is refused instead of stored.
#include "base/OrvantaError.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/DrawingCommands.h"
#include "db/tree/PictureFormat.h"
#include "db/tree/PictureStore.h"
#include "db/tree/ui/PictureDecoder.h"

#include <QFile>
#include <QFileInfo>

namespace {

int runAdd(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString folder = CliArgs::requireDatabase(args);
    const QString name = CliArgs::takeOption(args, QStringLiteral("--name"));
    CliArgs::expectPositional(args, 1, 100000);
    if (!name.isEmpty() && args.size() > 1)
        throw CliUsageError {QStringLiteral("--name names one picture; give one file with it")};
    CliSession session(folder);
    PictureStore store(session.module);
    int failed = 0;
    for (const QString &file : std::as_const(args)) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            ctx.err << cliPrintable(file) << ": cannot be read: " << f.errorString() << '\n';
            ++failed;
            continue;
        }
        try {
            const QByteArray bytes = f.readAll();
            // Bytes in no known format get the store's own refusal.
            const QString problem = PictureFormats::recognise(bytes) == PictureFormat::Unknown
                                        ? QString()
                                        : PictureDecoder::whyNotDecodable(bytes);
            if (!problem.isEmpty())
                throw FormatError(
                    QStringLiteral("The picture cannot be decoded (%1); nothing was stored.").arg(problem.trimmed()));
            const int id = store.addPicture(name.isEmpty() ? QFileInfo(file).completeBaseName() : name, bytes);
            ctx.out << id << '\t' << cliPrintable(store.picture(id)->name) << '\n';
        } catch (const OrvantaError &e) {
            ctx.err << cliPrintable(file) << ": " << e.message() << '\n';
            ++failed;
        }
    }
    return failed ? CliFailure : CliOk;
}

const CliRegistration reg(drawingCommand(QStringLiteral("picture add"), runAdd));

} // namespace

// orvanta-cli picture ...: listing and exporting the plant layouts and drawings of a
// database, and linking them to nodes with their markers. Loading them ("picture add")
// decodes each first and so runs in the drawing helper (draw/PictureAddCommand.cpp).
#include "base/OrvantaError.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "db/tree/PictureFormat.h"
#include "db/tree/PictureStore.h"
#include "db/tree/TreeNodes.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Parses a picture ID from a command argument: "12" gives 12, while "0", "-3" or "abc" raise a
// usage error, so callers only ever see positive IDs.
int pictureId(const QString &text)
{
    bool ok = false;
    const int id = text.toInt(&ok);
    if (!ok || id <= 0)
        throw CliUsageError {QStringLiteral("%1 is not a picture ID").arg(text)};
    return id;
}

// Prints one tab-separated line per picture: ID, format extension ("?" when the bytes match no
// known format), byte count, number of linked nodes and name. The total with its column legend
// goes to the error stream, so standard output holds only the rows.
int runList(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString folder = CliArgs::requireDatabase(args);
    CliArgs::expectPositional(args, 0, 0);
    CliSession session(folder);
    TdmData &db = session.module;
    PictureStore store(db);
    const QVector<PictureInfo> pictures = store.pictures();
    for (const PictureInfo &p : pictures) {
        // The format is judged from the stored bytes, so each picture's data is read here, not
        // only its row.
        const QString format = PictureFormats::extension(PictureFormats::recognise(store.pictureData(p.id)));
        ctx.out << p.id << '\t' << (format.isEmpty() ? QStringLiteral("?") : format) << '\t' << p.bytes << '\t'
                << store.linkedNodes(p.id).size() << '\t' << cliPrintable(p.name) << '\n';
    }
    ctx.err << pictures.size() << " pictures (ID, format, bytes, linked nodes, name)\n";
    return CliOk;
}

int runExport(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString folder = CliArgs::requireDatabase(args);
    CliArgs::expectPositional(args, 2, 2);
    // The ID is checked before the session opens, so a bad ID fails without touching the database.
    const int id = pictureId(args[0]);
    CliSession session(folder);
    TdmData &db = session.module;
    const QByteArray data = PictureStore(db).pictureData(id);
    // An empty result is taken to mean that no such picture exists.
    if (data.isEmpty())
        throw DatabaseError(QStringLiteral("There is no picture %1 in %2").arg(id).arg(folder));
    const PictureFormat format = PictureFormats::recognise(data);
    // A recognised format puts its extension on the given file name; an unknown one writes to the
    // name exactly as given. The final name is printed because it may differ from the argument.
    const QString target = format == PictureFormat::Unknown ? args[1] : PictureFormats::withExtension(args[1], format);
    QSaveFile f(target);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any earlier file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw FileError(QStringLiteral("%1 could not be written: %2").arg(target, f.errorString()), target);
    ctx.out << target << '\n';
    return CliOk;
}

int runLink(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString folder = CliArgs::requireDatabase(args);
    // Options are removed before the positional count is checked, so they are not counted as NODE
    // or ID.
    const QString marker = CliArgs::takeOption(args, QStringLiteral("--marker"));
    const QString remark = CliArgs::takeOption(args, QStringLiteral("--remark"));
    CliArgs::expectPositional(args, 2, 2);
    const int id = pictureId(args[1]);
    QPoint position;
    if (!marker.isEmpty()) {
        // "120,45" gives the point (120, 45); a single number, three parts or a non-number leaves
        // a flag false and is refused.
        const QStringList xy = marker.split(QLatin1Char(','));
        bool okX = false, okY = false;
        if (xy.size() == 2)
            position = QPoint(xy[0].toInt(&okX), xy[1].toInt(&okY));
        if (!okX || !okY)
            throw CliUsageError {QStringLiteral("--marker takes X,Y in the picture's pixels")};
    }
    CliSession session(folder);
    TdmData &db = session.module;
    const NodeRef node = session.node(args[0]);
    PictureStore store(db);
    // The picture must exist before any link is written; the node has already been resolved by the
    // session at this point.
    if (!store.picture(id))
        throw DatabaseError(QStringLiteral("There is no picture %1 in %2").arg(id).arg(folder));
    // Without --marker only the picture link is set, and any --remark goes unused.
    if (marker.isEmpty())
        store.setPictureLink(node, id);
    else
        store.linkWithMarker(node, id, remark, position.x(), position.y());
    ctx.out << cliPrintable(TreeNodes(session.context).descriptorText(node)) << " -> " << id << '\n';
    return CliOk;
}

int runUnlink(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString folder = CliArgs::requireDatabase(args);
    CliArgs::expectPositional(args, 1, 1);
    CliSession session(folder);
    TdmData &db = session.module;
    const NodeRef node = session.node(args[0]);
    // Only the node's link and marker are removed; the picture itself stays in the store and can
    // be linked again.
    PictureStore(db).removeNodePicture(node);
    ctx.out << cliPrintable(TreeNodes(session.context).descriptorText(node)) << ": picture and marker removed\n";
    return CliOk;
}

const CliRegistration list({QStringLiteral("picture list"), QStringLiteral("List the pictures of a database"),
                            QStringLiteral("--db FOLDER"), runList});
const CliRegistration exportCommand({QStringLiteral("picture export"),
                                     QStringLiteral("Write a picture to a file in its own format"),
                                     QStringLiteral("--db FOLDER ID FILE"), runExport});
const CliRegistration link({QStringLiteral("picture link"),
                            QStringLiteral("Link a picture to a node, optionally with its alarm marker"),
                            QStringLiteral("--db FOLDER NODE ID [--marker X,Y] [--remark TEXT]"), runLink});
const CliRegistration unlink({QStringLiteral("picture unlink"),
                              QStringLiteral("Remove a node's picture and marker (the picture stays)"),
                              QStringLiteral("--db FOLDER NODE"), runUnlink});

} // namespace

// orvanta-cli show: a measurement's value table, summary table and property rows as the
// data panel shows them (visible fields, display labels, display formats), as text, CSV or
// JSON.
#include "base/OrvantaError.h"
#include "base/Settings.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "db/DbColumns.h"
#include "db/tree/TreeNodes.h"
#include "views/MeasurementShow.h"

#include <QFileInfo>

namespace {

// "Plant/Workshop/Route/Point/Measurement" or the descriptor form
// "Plant/Workshop/Route/Point (Measurement)"; names may hold " (" and ")" themselves. The
// first measurement in tree order wins, as the trees list siblings.
bool locateByPath(CliSession &session, const QString &path, QString &error)
{
    TdmData &db = session.module;
    for (const NodeRef &n : TreeNodes(session.context).findByPath(path))
        if (n.level == NodeLevel::Measurement && TreeNodes::gotoRow(db.tbMeas, n.id))
            return true;
    error = QStringLiteral("No measurement has the path \"%1\"; give Plant/Workshop/Route/Point/Measurement or "
                           "Plant/Workshop/Route/Point (Measurement)")
                .arg(path);
    return false;
}

// "--db" was the decibel flag before it named the database: followed by a folder that
// exists it names the database, otherwise (last, or before another option or a
// measurement path) it is the old flag, with a notice.
bool takeOldDecibelFlag(QStringList &args, CliContext &ctx)
{
    const int i = args.indexOf(QStringLiteral("--db"));
    if (i < 0 || (i + 1 < args.size() && QFileInfo(args.at(i + 1)).isDir()))
        return false;
    args.removeAt(i);
    ctx.err << cliDeprecationNotice(QStringLiteral("show --db (decibels)"), QStringLiteral("--decibel")) << '\n';
    return true;
}

int runShow(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    MeasurementShowOptions o;
    const QString idText = CliArgs::takeOption(args, QStringLiteral("--id"));
    const bool values = CliArgs::takeFlag(args, QStringLiteral("--values"));
    const bool summary = CliArgs::takeFlag(args, QStringLiteral("--summary"));
    const bool properties = CliArgs::takeFlag(args, QStringLiteral("--properties"));
    o.decibel = CliArgs::takeFlag(args, QStringLiteral("--decibel"));
    o.decibel = takeOldDecibelFlag(args, ctx) || o.decibel;
    o.thirdOctave = CliArgs::takeFlag(args, QStringLiteral("--third-octave"));
    o.style = CliArgs::takeTableStyle(args);
    if (values || summary || properties) {
        o.values = values;
        o.summary = summary;
        o.properties = properties;
    }
    o.noiseReduction = settings().NoiseReduction;
    const QString folder = CliArgs::requireDatabase(args, 0);
    CliArgs::expectPositional(args, idText.isEmpty() ? 1 : 0, idText.isEmpty() ? 1 : 0);
    bool idOk = false;
    const qint64 id = idText.toLongLong(&idOk);
    if (!idText.isEmpty() && !idOk)
        throw CliUsageError {QStringLiteral("--id needs a number")};

    CliSession session(folder);
    CliSession::loadCoefficients();
    TdmData &db = session.module;
    QString error;
    const bool found =
        idText.isEmpty() ? locateByPath(session, args.at(0), error) : db.tbMeas.locate(DbColumns::Measurements::ID, id);
    if (!found) {
        ctx.err << (error.isEmpty() ? QStringLiteral("No measurement with ID %1").arg(id) : error) << '\n';
        return CliFailure;
    }
    MeasurementRow row;
    DbTable &m = db.tbMeas;
    row.id = m.value(DbColumns::Measurements::ID).toLongLong();
    row.name = m.value(DbColumns::Measurements::Name).toString();
    row.type = m.value(DbColumns::Measurements::TYPE).toInt();
    row.isTemplate = m.value(DbColumns::Measurements::IS_TEMPLATE).toBool();
    row.creationDate = m.value(DbColumns::Measurements::CREATION_DATE).toDateTime();
    row.dataRemark = m.value(DbColumns::Measurements::DATA_REMARK).toString();
    row.header = m.blob(DbColumns::Measurements::HEADER);
    row.data = m.blob(DbColumns::Measurements::DATA);
    const MeasurementShowResult r = showMeasurement(row, o);
    ctx.out << r.text;
    for (const QString &note : r.notes)
        ctx.err << note << '\n';
    return CliOk;
}

const CliRegistration reg({QStringLiteral("show"),
                           QStringLiteral("Show a measurement's values, summary and properties as the data panel does"),
                           QStringLiteral("--db FOLDER (MEASUREMENT-PATH | --id N) "
                                          "[--values] [--summary] [--properties] [--decibel] [--third-octave] "
                                          "[--format text|csv|json]"),
                           runShow});

} // namespace

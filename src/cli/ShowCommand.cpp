// orvanta-cli show: a measurement's value table, summary table and property rows as the
// data panel shows them (visible fields, display labels, display formats), as text or CSV.
#include "base/HomeFolder.h"
#include "base/IniFile.h"
#include "base/OrvantaError.h"
#include "base/Settings.h"
#include "cli/CliCommand.h"
#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "meas/CoefficientTables.h"
#include "views/MeasurementShow.h"

#include <QDir>
#include <QFileInfo>

namespace {

// "Plant/Workshop/Route/Point/Measurement" or the descriptor form
// "Plant/Workshop/Route/Point (Measurement)"; names may hold " (" and ")" themselves. The
// first measurement in tree order wins, as the trees list siblings.
bool locateByPath(TdmData &db, const QString &path, QString &error)
{
    TreeContext context(db);
    for (const NodeRef &n : TreeNodes(context).findByPath(path))
        if (n.level == NodeLevel::Measurement && TreeNodes::gotoRow(db.tbMeas, n.id))
            return true;
    error = QStringLiteral("No measurement has the path \"%1\"; give Plant/Workshop/Route/Point/Measurement or "
                           "Plant/Workshop/Route/Point (Measurement)")
                .arg(path);
    return false;
}

int runShow(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    MeasurementShowOptions o;
    const QString idText = CliArgs::takeOption(args, QStringLiteral("--id"));
    const bool values = CliArgs::takeFlag(args, QStringLiteral("--values"));
    const bool summary = CliArgs::takeFlag(args, QStringLiteral("--summary"));
    const bool properties = CliArgs::takeFlag(args, QStringLiteral("--properties"));
    o.decibel = CliArgs::takeFlag(args, QStringLiteral("--db"));
    o.thirdOctave = CliArgs::takeFlag(args, QStringLiteral("--third-octave"));
    const QString format = CliArgs::takeOption(args, QStringLiteral("--format"), QStringLiteral("text"));
    if (format != QLatin1String("text") && format != QLatin1String("csv"))
        throw CliUsageError {QStringLiteral("--format must be text or csv")};
    o.style = format == QLatin1String("csv") ? TableText::Style::Csv : TableText::Style::Text;
    if (values || summary || properties) {
        o.values = values;
        o.summary = summary;
        o.properties = properties;
    }
    o.noiseReduction = settings().NoiseReduction;
    CliArgs::expectPositional(args, idText.isEmpty() ? 2 : 1, idText.isEmpty() ? 2 : 1);
    bool idOk = false;
    const qint64 id = idText.toLongLong(&idOk);
    if (!idText.isEmpty() && !idOk)
        throw CliUsageError {QStringLiteral("--id needs a number")};

    const QString folder = QDir::cleanPath(QFileInfo(args.first()).absoluteFilePath()) + QLatin1Char('/');
    if (TdmData::GetDatabaseVersion(folder) != DbSchema::currentVersion()) {
        ctx.err << "No database of version " << DbSchema::currentVersion() << " in " << folder << '\n';
        return CliFailure;
    }
    // The tables of the settings file, with the built-in groups the program writes at
    // start-up filling any that are missing (the file itself is left alone).
    IniFile ini(HomeFolder::settingsFile());
    CoefficientTables::writeMissingDefaults(ini);
    SetCoefficients(CoefficientTables::fromIni(ini));
    TdmData db;
    db.SetDataFolder(folder);
    db.OpenTables();
    QString error;
    const bool found =
        idText.isEmpty() ? locateByPath(db, args.at(1), error) : db.tbMeas.locate(DbColumns::Measurements::ID, id);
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
    const MeasurementShowResult r = ShowMeasurement(row, o);
    ctx.out << r.text;
    for (const QString &note : r.notes)
        ctx.err << note << '\n';
    return CliOk;
}

const CliRegistration reg({QStringLiteral("show"),
                           QStringLiteral("Show a measurement's values, summary and properties as the data panel does"),
                           QStringLiteral("FOLDER MEASUREMENT-PATH|--id N "
                                          "[--values] [--summary] [--properties] [--db] [--third-octave] "
                                          "[--format text|csv]"),
                           runShow});

} // namespace

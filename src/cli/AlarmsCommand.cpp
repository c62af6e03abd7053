// orvanta-cli alarms: the spectra whose mask excess puts them in alarm state 2 or 3, the
// list a route user reads first in the morning.
#include "base/HomeFolder.h"
#include "base/IniFile.h"
#include "base/OrvantaError.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "cli/CliCommand.h"
#include "cli/CliDatabase.h"
#include "db/DbColumns.h"
#include "db/SqliteStatement.h"
#include "db/TdmData.h"
#include "db/tree/MaskAlarm.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "meas/CoefficientTables.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"

namespace {

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

int runAlarms(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString folderArg = CliArgs::takeOption(args, QStringLiteral("--db"));
    const QString stateText = CliArgs::takeOption(args, QStringLiteral("--state"));
    const QString format = CliArgs::takeOption(args, QStringLiteral("--format"), QStringLiteral("text"));
    CliArgs::expectPositional(args, 0, 0);
    if (folderArg.isEmpty())
        throw CliUsageError {QStringLiteral("--db FOLDER is required")};
    if (!stateText.isEmpty() && stateText != QLatin1String("2") && stateText != QLatin1String("3"))
        throw CliUsageError {QStringLiteral("--state must be 2 or 3")};
    if (format != QLatin1String("text") && format != QLatin1String("csv"))
        throw CliUsageError {QStringLiteral("--format must be text or csv")};
    const int onlyState = stateText.toInt();

    IniFile ini(HomeFolder::settingsFile());
    CoefficientTables::writeMissingDefaults(ini);
    SetCoefficients(CoefficientTables::fromIni(ini));
    TdmData db;
    openCliDatabase(db, folderArg);
    TreeContext tree(db);
    namespace M = DbColumns::Measurements;
    DbTable &t = db.tbMeas;
    QVector<QPair<int, int>> spectra; // (measurement, point)
    {
        SqliteStatement st = t.connection().prepare(
            QStringLiteral("SELECT \"%1\", \"%2\" FROM %3 WHERE \"%4\" IN (?, ?) AND COALESCE(\"%5\", 0) = 0 "
                           "ORDER BY \"%1\"")
                .arg(M::ID, M::PID, TreeReader::sqlTable(t), M::TYPE, M::IS_TEMPLATE));
        st.bindInt(1, MeasurementTypes::code(MeasurementType::Fft));
        st.bindInt(2, MeasurementTypes::code(MeasurementType::ThirdOctave));
        while (st.step())
            spectra.append({int(st.columnInt(0)), int(st.columnInt(1))});
    }
    const bool csv = format == QLatin1String("csv");
    if (csv)
        ctx.out << "path,date,state,parameter,excess_percent\n";
    const char *letters[] = {"A", "V", "S"};
    int listed = 0;
    for (const auto &[id, point] : std::as_const(spectra)) {
        if (!TreeNodes::gotoRow(t, id))
            continue;
        MeasurementRow row;
        row.id = id;
        row.type = t.value(M::TYPE).toInt();
        row.creationDate = t.value(M::CREATION_DATE).toDateTime();
        row.header = t.blob(M::HEADER);
        row.data = t.blob(M::DATA);
        DecodedMeasurement m = MeasurementDecoder::decode(row);
        ComputeMeasurementValues(m, false, settings().NoiseReduction);
        const MaskAlarm::Finding f = MaskAlarm::Worst(db, point, m);
        const int state = MaskAlarm::StateForExcess(f.excess);
        if (state < 2 || (onlyState && state != onlyState))
            continue;
        const QString path = TreeNodes(tree).descriptorText(NodeRef(NodeLevel::Measurement, id));
        const QString date = row.creationDate.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        const QString parameter = QString::fromLatin1(letters[qBound(0, f.parameter, 2)]);
        const QString excess = QString::number(f.excess, 'f', 1);
        if (csv)
            ctx.out << csvField(path) << ',' << date << ',' << state << ',' << parameter << ',' << excess << '\n';
        else
            ctx.out << cliPrintable(path) << "  " << date << "  state " << state << "  " << parameter << "  +" << excess
                    << " %\n";
        ++listed;
    }
    if (!csv)
        ctx.err << listed << " of " << spectra.size() << " spectra in alarm\n";
    return CliOk;
}

const CliRegistration reg({QStringLiteral("alarms"),
                           QStringLiteral("List the spectra whose mask excess puts them in alarm state 2 or 3"),
                           QStringLiteral("--db FOLDER [--state 2|3] [--format text|csv]"), runAlarms});

} // namespace

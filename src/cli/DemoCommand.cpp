// orvanta-cli demo: a new database with a small plant holding generated measurements of
// every type, so that a newcomer sees every view of the program at once.
#include "base/Language.h"
#include "base/OrvantaError.h"
#include "base/UserPrompt.h"
#include "cli/CliCommand.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "meas/MeasurementGenerator.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The demo never replaces anything: every question is answered No.
class RefusingPrompt : public UserPrompt
{
public:
    Button ask(Kind, const QString &, int buttons) override
    {
        return (buttons & No) ? No : ((buttons & Cancel) ? Cancel : Ok);
    }
};

qint64 addNode(DbTable &table, qint64 parent, bool hasParent, const QString &name)
{
    table.append();
    if (hasParent)
        table.setValue(DbColumns::Workshop::PID, parent);
    table.setValue(DbColumns::Workshop::NAME, name);
    table.post();
    return table.value(DbColumns::Workshop::ID).toLongLong();
}

void addMeasurement(DbTable &t, qint64 point, const MeasurementRow &row)
{
    t.append();
    t.setValue(DbColumns::Measurements::PID, point);
    t.setValue(DbColumns::Measurements::Name, row.name);
    t.setValue(DbColumns::Measurements::TYPE, row.type);
    t.setValue(DbColumns::Measurements::ALARM, 1);
    t.setValue(DbColumns::Measurements::IS_TEMPLATE, row.isTemplate);
    t.setValue(DbColumns::Measurements::CREATION_DATE, row.creationDate);
    t.setBlob(DbColumns::Measurements::HEADER, row.header);
    t.setBlob(DbColumns::Measurements::DATA, row.data);
    t.post();
}

int runDemo(const QStringList &args, CliContext &ctx)
{
    CliArgs::expectPositional(args, 1, 1);
    const QString folder = QDir::cleanPath(QFileInfo(args.first()).absoluteFilePath()) + QLatin1Char('/');
    const QDir dir(folder);
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        ctx.err << folder << " is not empty; choose a new or empty folder.\n";
        return CliFailure;
    }
    RefusingPrompt prompt;
    TdmData db;
    db.setPrompt(&prompt);
    const int language = Language::instance().active() == 1 ? 1 : 2;
    if (!db.CreateFromTemplate(folder, language, true)) {
        ctx.err << "Could not create a database in " << folder << '\n';
        return CliFailure;
    }
    db.SetDataFolder(folder);
    db.OpenTables();

    // One point per group of measurement kinds; the rows come from the generator's catalogue.
    const qint64 plant = addNode(db.tbFactory, 0, false, QStringLiteral("Demo plant"));
    const qint64 shop = addNode(db.tbWorkShop, plant, true, QStringLiteral("Pump house"));
    const qint64 route = addNode(db.tbRoute, shop, true, QStringLiteral("Daily route"));
    struct Point {
        const char *name;
        QList<int> types;
    } const points[] = {{"Pump 1 drive end", {3, 4, 6, 8}},
                        {"Pump 1 readings", {1, 2, 9, 11}},
                        {"Fan rotor", {7}},
                        {"Motor-pump shaft line", {10}}};
    const QVector<MeasurementRow> rows = MeasurementGenerator::catalogue();
    int added = 0;
    for (const Point &p : points) {
        const qint64 id = addNode(db.tbLocation, route, true, QString::fromLatin1(p.name));
        for (int i = 0; i < rows.size(); ++i) {
            MeasurementRow row = rows[i];
            if (!p.types.contains(row.type))
                continue;
            // A day apart, so that trends and reports list them in order.
            row.creationDate = row.creationDate.addDays(i);
            addMeasurement(db.tbMeas, id, row);
            ++added;
        }
    }
    db.CloseTables();
    ctx.out << "Created a demo database with " << added << " measurements in " << folder << '\n';
    return CliOk;
}

const CliRegistration reg({QStringLiteral("demo"),
                           QStringLiteral("Create a database with a small plant and measurements of every type"),
                           QStringLiteral("FOLDER"), runDemo});

} // namespace

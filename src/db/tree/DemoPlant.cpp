#include "db/tree/DemoPlant.h"

#include "base/Texts.h"
#include "base/UserPrompt.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/AlarmStates.h"
#include "db/tree/MaskStore.h"
#include "db/tree/TreeContext.h"
#include "meas/DecodedMeasurement.h"
#include "meas/MeasTexts.h"
#include "meas/MeasurementGenerator.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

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

// The motor of the demo: 1485 rpm, an outer-race bearing tone at 3.58 times the running
// speed, spectra of 400 lines up to 500 Hz (1.25 Hz a line).
constexpr double kRunningHz = 24.75;
constexpr double kBearingHz = 3.58 * kRunningHz;
constexpr int kUpperHz = 500;
constexpr int kLines = 400;
const QStringList kReplacedRows = {QStringLiteral("FFT V 400"), QStringLiteral("FFT envelope")};

// A tone as a Hanning window shows it: spread over the lines around its frequency.
void addTone(QVector<QPair<int, double>> &peaks, double hz, double level)
{
    const double at = hz * kLines / kUpperHz;
    for (int line = int(at) - 1; line <= int(at) + 2; ++line) {
        const double d = line - at;
        if (line >= 1 && std::abs(d) < 2)
            peaks.append({line, level * std::exp(-1.5 * d * d)});
    }
}

// Velocity spectra four weeks apart with the bearing tone growing (1x unbalance and 2x
// misalignment steady), and an envelope spectrum of the last visit: the bearing tone, its
// second harmonic and sidebands at the running speed.
QVector<MeasurementRow> machineSpectra()
{
    QVector<MeasurementRow> out;
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Fft;
    p.lines = kLines;
    p.maxFrequency = kUpperHz;
    p.quantity = Quantity::Velocity; // velocity, stored as velocity
    p.integrator = Integrator::First;
    p.noiseFloor = 0.04;
    p.averaging = true;
    const QDateTime first(QDate(2024, 1, 8), QTime(9, 20));
    for (int visit = 0; visit < 4; ++visit) {
        p.date = first.addDays(28 * visit);
        p.seed = unsigned(visit + 1);
        p.peaks.clear();
        addTone(p.peaks, kRunningHz, 2.8);
        addTone(p.peaks, 2 * kRunningHz, 1.1);
        addTone(p.peaks, 3 * kRunningHz, 0.35);
        addTone(p.peaks, kBearingHz, 0.12 * (1 << visit));
        p.name = MeasTexts::measurementName(p.type, p.date) + QStringLiteral(" V");
        out.append(MeasurementGenerator::generate(p));
    }
    MeasurementGenerator::Params e = p;
    e.quantity = Quantity::Acceleration;
    e.integrator = Integrator::Envelope; // envelope
    e.envelopeCarrierCode = 2;
    e.noiseFloor = 0.01;
    e.seed = 9;
    e.peaks.clear();
    addTone(e.peaks, kBearingHz, 0.9);
    addTone(e.peaks, 2 * kBearingHz, 0.35);
    for (const double side : {-1.0, 1.0}) {
        addTone(e.peaks, kBearingHz + side * kRunningHz, 0.3);
        addTone(e.peaks, 2 * kBearingHz + side * kRunningHz, 0.12);
    }
    addTone(e.peaks, kRunningHz, 0.15);
    e.date = p.date.addSecs(120);
    e.name = MeasTexts::measurementName(e.type, e.date) + QStringLiteral(" envelope");
    out.append(MeasurementGenerator::generate(e));
    return out;
}

// A locomotive depot of its own: the traction motor's bearing state over four visits with
// the locomotive's mileage on those days (thousands of km), so that the point shows its
// node resource: the dBm level rises towards its limit as the mileage grows.
void addBearingRun(TdmData &db)
{
    const qint64 plant = addNode(db.tbFactory, 0, false, QStringLiteral("Locomotive depot"));
    const qint64 workshop = addNode(db.tbWorkShop, plant, true, QStringLiteral("Locomotive 2ES6-041"));
    const qint64 route = addNode(db.tbRoute, workshop, true, QStringLiteral("Service route"));
    const qint64 point = addNode(db.tbLocation, route, true, QStringLiteral("Traction motor bearing"));
    const QDate start(2024, 1, 1);
    auto workOut = [&](const QDate &day) {
        db.tbElVozWorkOut.append();
        db.tbElVozWorkOut.setValue(DbColumns::ElVozWorkOut::ID, workshop);
        db.tbElVozWorkOut.setValue(DbColumns::ElVozWorkOut::DATE, day);
        db.tbElVozWorkOut.setValue(DbColumns::ElVozWorkOut::WorkOut, 120 + 0.4 * start.daysTo(day));
        db.tbElVozWorkOut.post();
    };
    const int levels[] = {21, 24, 29, 33};
    for (int visit = 0; visit < 4; ++visit) {
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Bearing;
        p.date = QDateTime(start.addDays(28 * visit + 7), QTime(9, 40));
        p.dBm = levels[visit];
        p.seed = 40 + visit;
        MeasurementRow row = MeasurementGenerator::generate(p);
        row.name = MeasTexts::measurementName(p.type, p.date);
        row.creationDate = p.date;
        addMeasurement(db.tbMeas, point, row);
        workOut(p.date.date());
    }
}

// The motor's drive-end bearing, linked to its point with the running speed as the
// tachometer value, so that the defect types draw their lines: nine balls on a 39.04 mm
// pitch give the outer-race tone of 3.58 times the running speed.
void addMotorBearing(TdmData &db, qint64 point)
{
    LinearMask mask;
    mask.geometry = {9, 7.98, 0, 39.04, 25, 53.08};
    mask.lines = mask.geometry.lines();
    MaskStore store(db);
    store.relink(int(point), 0, store.storeLinearMask(0, QStringLiteral("6205 motor DE"), mask));
    db.tbLocation.edit();
    db.tbLocation.setValue(DbColumns::Location::TACHO, kRunningHz * 60);
    db.tbLocation.post();
}

} // namespace

DemoPlant::Result DemoPlant::create(const QString &folderIn, int language)
{
    Result result;
    result.folder = QDir::cleanPath(QFileInfo(folderIn).absoluteFilePath()) + QLatin1Char('/');
    const QString &folder = result.folder;
    const QDir dir(folder);
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        result.error = QStringLiteral("%1 is not empty; choose a new or empty folder.").arg(folder);
        return result;
    }
    RefusingPrompt prompt;
    TdmData db;
    db.setPrompt(&prompt);
    if (!db.createFromTemplate(folder, language, true)) {
        result.error = QStringLiteral("Could not create a database in %1").arg(folder);
        return result;
    }
    db.setDataFolder(folder);
    db.openTables();

    // A pump house as a plant names it. The motor's drive end carries velocity spectra of a
    // running machine on several dates (a trend) and an envelope spectrum with a bearing
    // tone; the other kinds come from the generator's catalogue, one point per group.
    const qint64 plant = addNode(db.tbFactory, 0, false, QStringLiteral("North plant"));
    const qint64 shop = addNode(db.tbWorkShop, plant, true, QStringLiteral("Pump house"));
    const qint64 route = addNode(db.tbRoute, shop, true, QStringLiteral("Daily route"));
    struct Point {
        const char *name;
        QList<int> types;
    } const points[] = {{"Motor DE horizontal", {3, 4, 6, 8}},
                        {"Pump 1 bearing", {1, 2, 9, 11}},
                        {"Fan 2 rotor", {7}},
                        {"Motor-gearbox coupling", {10}}};
    const QVector<MeasurementRow> rows = MeasurementGenerator::catalogue();
    int added = 0;
    for (const Point &p : points) {
        const qint64 id = addNode(db.tbLocation, route, true, QString::fromLatin1(p.name));
        if (p.types.contains(MeasurementTypes::code(MeasurementType::Fft))) {
            addMotorBearing(db, id);
            for (const MeasurementRow &row : machineSpectra()) {
                addMeasurement(db.tbMeas, id, row);
                ++added;
            }
        }
        for (int i = 0; i < rows.size(); ++i) {
            MeasurementRow row = rows[i];
            // The generator's plain spectrum and envelope give way to the machine's own.
            if (!p.types.contains(row.type) || kReplacedRows.contains(row.name))
                continue;
            // A day apart, so that trends and reports list them in order.
            row.creationDate = row.creationDate.addDays(i);
            if (row.name.startsWith(QLatin1String("type ")))
                row.name = Texts::dataTypeName(row.type);
            addMeasurement(db.tbMeas, id, row);
            ++added;
        }
    }
    addBearingRun(db);
    added += 4;
    // The states the tree shows, as an import would have stored them.
    TreeContext context(db);
    AlarmStates(context).updateAll();
    db.closeTables();
    result.measurements = added;
    return result;
}

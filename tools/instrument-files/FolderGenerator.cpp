/*
 * Writes folders of instrument fixture files for tests and tools. parseMix turns a "KIND=WEIGHT"
 * list into a FolderMix; writeInstrumentFolder then writes p.count files into a
 * PLANT/SHOP/ROUTE/POINT tree, picking each file's kind by weight from a generator seeded with
 * p.seed, so equal parameters give equal folders. writeEveryLayout writes one fixed file for each
 * layout variant, with no randomness. Both go through Writer, which writes each file and, only
 * after the write succeeds, adds it to the optional summary.
 */
#include "FolderGenerator.h"

#include "InstrumentFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <random>

namespace InstrumentFixtures {

namespace {

// A generated folder is made again when a run dies half way: its files are written without
// waiting for each to reach the disk, which makes a folder of 200,000 files take seconds.
bool writeUnsynced(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile f(path);
    // On a failed open the parent folders are created and the open is tried once more; the error
    // text comes from that second attempt.
    if (!f.open(QIODevice::WriteOnly)) {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !f.open(QIODevice::WriteOnly)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(path, f.errorString());
            return false;
        }
    }
    // A short write or a failed flush both fail the file; flush hands the data to the system
    // without waiting for the disk.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// summary and error may be null; the summary is updated only for files that were written.
struct Writer {
    QString root;
    FolderSummary *summary;
    QString *error;

    bool put(const QString &relative, const QByteArray &bytes, const QString &kind, int measurements)
    {
        if (!writeUnsynced(root + QLatin1Char('/') + relative, bytes, error))
            return false;
        if (summary) {
            ++summary->files;
            summary->measurements += measurements;
            summary->bytes += bytes.size();
            // The per-kind count starts from a default-inserted 0 the first time a kind is seen.
            ++summary->kinds[kind];
        }
        return true;
    }
};

// Eight entries with 0 listed twice, so pick(8) chooses kind 0 in 2 of 8 files.
const int kAlignmentKinds[] = {0, 0, 1, 5, 32, 33, 34, 35};

} // namespace

bool parseMix(const QString &text, FolderMix *mix, QString *error)
{
    // Kinds not named in the text keep weight 0.
    FolderMix m {0, 0, 0, 0, 0, 0, 0, 0};
    const QMap<QString, int *> fields {{QStringLiteral("fft800"), &m.fft800},   {QStringLiteral("two"), &m.twoChannel},
                                       {QStringLiteral("complex"), &m.complex}, {QStringLiteral("tac"), &m.tacho},
                                       {QStringLiteral("irt"), &m.termo},       {QStringLiteral("b77"), &m.bearing},
                                       {QStringLiteral("bal"), &m.balance},     {QStringLiteral("alg"), &m.alignment}};
    int total = 0;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList kv = part.split(QLatin1Char('='));
        bool ok = false;
        // An entry without exactly one '=' leaves ok false and is rejected, as is a negative
        // weight or an unknown kind.
        const int weight = kv.size() == 2 ? kv.at(1).toInt(&ok) : 0;
        if (!ok || weight < 0 || !fields.contains(kv.at(0).trimmed())) {
            if (error)
                *error = QStringLiteral("bad mix entry \"%1\"; use KIND=WEIGHT with KIND one of %2")
                             .arg(part, QStringList(fields.keys()).join(QLatin1Char(' ')));
            return false;
        }
        *fields.value(kv.at(0).trimmed()) = weight;
        total += weight;
    }
    // A text such as "tac=0" parses, but is rejected because nothing could ever be picked.
    if (total <= 0) {
        if (error)
            *error = QStringLiteral("the mix gives every kind a weight of 0");
        return false;
    }
    *mix = m;
    return true;
}

bool writeInstrumentFolder(const QString &dir, const FolderParams &p, FolderSummary *summary, QString *error)
{
    Writer out {dir, summary, error};
    // The seed alone fixes every random choice below, so a folder can be made again exactly.
    std::mt19937 rng(p.seed);
    // Returns 0 to n - 1; an n below 1 is treated as 1 and gives 0.
    auto pick = [&](int n) { return int(rng() % quint32(qMax(1, n))); };
    const FolderMix &m = p.mix;
    const int weights[] = {m.fft800, m.twoChannel, m.complex, m.tacho, m.termo, m.bearing, m.balance, m.alignment};
    int total = 0;
    for (int w : weights)
        total += w;
    // Checked again here because the mix may not have come from parseMix.
    if (total <= 0) {
        if (error)
            *error = QStringLiteral("the mix gives every kind a weight of 0");
        return false;
    }
    // Counts below 1 are treated as 1, so the index arithmetic below never divides by zero.
    const int perPoint = qMax(1, p.filesPerPoint);
    const int perRoute = qMax(1, p.pointsPerRoute);
    const int perShop = qMax(1, p.routesPerWorkshop);
    const int perPlant = qMax(1, p.workshopsPerPlant);
    QVector<RouteEntry> templates;
    QString lastPlant;
    for (int i = 0; i < p.count; ++i) {
        // With 10 files per point, 5 points per route and 2 routes per shop, i = 57 gives point 5,
        // route 1, shop 0, plant 0, so PLANT01/SHOP01/ROUTE02/POINT001/m0008.
        const int point = i / perPoint;
        const int route = point / perRoute;
        const int shop = route / perShop;
        const int plant = shop / perPlant;
        const QString plantDir = QStringLiteral("PLANT%1").arg(plant + 1, 2, 10, QLatin1Char('0'));
        const QString routeDir = QStringLiteral("%1/SHOP%2/ROUTE%3")
                                     .arg(plantDir)
                                     .arg(shop % perPlant + 1, 2, 10, QLatin1Char('0'))
                                     .arg(route % perShop + 1, 2, 10, QLatin1Char('0'));
        const QString pointDir =
            QStringLiteral("%1/POINT%2").arg(routeDir).arg(point % perRoute + 1, 3, 10, QLatin1Char('0'));
        // Plants come in increasing i order, so each plant's description is written once, on its
        // first file.
        if (plantDir != lastPlant) {
            lastPlant = plantDir;
            if (p.folderDescriptions
                && !out.put(plantDir + QStringLiteral("/upperlvl.fld"),
                            fld(255, {QStringLiteral("Завод %1").arg(plant + 1)}), QStringLiteral("fld"), 0))
                return false;
        }
        // i is a multiple of the files per route only on a route's first file, so each route adds
        // one template entry.
        if (p.routeFile && i % (perPoint * perRoute) == 0) {
            RouteEntry e;
            e.path = QStringLiteral("Завод %1/SHOP%2/ROUTE%3/Templates")
                         .arg(plant + 1)
                         .arg(shop % perPlant + 1, 2, 10, QLatin1Char('0'))
                         .arg(route % perShop + 1, 2, 10, QLatin1Char('0'));
            e.description = QStringLiteral("Route %1").arg(route + 1);
            e.name = QStringLiteral("Spectrum %1").arg(route + 1);
            templates.append(e);
        }

        // Weighted choice: roll lies in 0 to total - 1 and is reduced until it falls inside a
        // weight; weights {3, 1} map rolls 0 to 2 to kind 0 and roll 3 to kind 1, and zero weights
        // are skipped.
        int roll = pick(total), kind = 0;
        while (roll >= weights[kind])
            roll -= weights[kind++];
        const QString base = QStringLiteral("%1/m%2").arg(pointDir).arg(i % perPoint + 1, 4, 10, QLatin1Char('0'));
        bool ok = true;
        switch (kind) {
        case 0: {
            Spectrum800 s;
            // 8 of 10 spectra get 800 lines, the rest 400.
            s.lines = pick(10) < 8 ? 800 : 400;
            const int uppers[] = {200, 500, 1000, 2000, 5000};
            s.upper = float(uppers[pick(5)]);
            s.highPass = pick(2) ? 10 : 2;
            s.integrator = pick(3);
            s.sensitivity = pick(2) ? 10.0f : 45.0f;
            s.amplitude0 = 0.001f * float(1 + pick(1000));
            ok = out.put(base + QStringLiteral(".fft"), fft800(s), QStringLiteral("fft800"), 1);
            break;
        }
        case 1: {
            TwoChannel t;
            const int variant = pick(4);
            if (variant == 1) { // 16-bit waveforms
                t.form = {0, 0, 0};
                t.sizeExponent = 10;
                t.step = 0.5f;
            } else if (variant == 2) { // 32-bit waveforms
                t.form = {16, 16, 16};
                t.sizeExponent = 10;
                t.step = 0.25f;
            } else {
                t.sizeExponent = 10; // 400 lines
            }
            // Four of five files carry a second channel, and those count as two measurements.
            t.channel2 = pick(5) != 0;
            ok = out.put(base + QStringLiteral(".fft"), twoChannel(t), QStringLiteral("two-channel"),
                         t.channel2 ? 2 : 1);
            break;
        }
        case 2:
            ok = out.put(base + QStringLiteral(".fft"), fftComplex(), QStringLiteral("complex"), 1);
            break;
        case 3:
            // The value passed ranges from 600 to 2999.
            ok = out.put(base + QStringLiteral(".tac"), tac(float(600 + pick(2400))), QStringLiteral("tac"), 1);
            break;
        case 4:
            ok =
                out.put(base + QStringLiteral(".irt"), irt(20.0f + float(pick(600)) / 10.0f), QStringLiteral("irt"), 1);
            break;
        case 5: {
            Bearing b;
            b.dbm = pick(60);
            b.dbc = pick(40);
            b.dbi = pick(20);
            ok = out.put(base + QStringLiteral(".b77"), b77(b), QStringLiteral("b77"), 1);
            break;
        }
        case 6: {
            Balance b;
            b.newLayout = pick(2) != 0;
            b.frequency = 10.0f + float(pick(40));
            ok = out.put(base + QStringLiteral(".bal"), bal(b), QStringLiteral("bal"), 1);
            break;
        }
        default: {
            Alignment a;
            a.kind = kAlignmentKinds[pick(8)];
            // Soft foot is only ever set for kind 0.
            a.softFoot = a.kind == 0 && pick(2);
            a.circular = pick(2) != 0;
            ok = out.put(base + QStringLiteral(".alg"), alg(a), QStringLiteral("alg"), 1);
            break;
        }
        }
        // The first failed write stops the run; files already written stay on disk.
        if (!ok)
            return false;
    }
    // routes.src is written last, at the root, and only when route files were requested and at
    // least one route began.
    if (!templates.isEmpty()
        && !out.put(QStringLiteral("routes.src"), routesSrc(templates, 2), QStringLiteral("routes"), 0))
        return false;
    return true;
}

// Each put runs only while ok is true, so after the first failure no further files are written and
// false is returned.
bool writeEveryLayout(const QString &dir, FolderSummary *summary, QString *error)
{
    Writer out {dir, summary, error};
    const QString at = QStringLiteral("PLANT/SHOP/ROUTE/");
    bool ok =
        out.put(QStringLiteral("PLANT/upperlvl.fld"), fld(255, {QStringLiteral("Завод")}), QStringLiteral("fld"), 0);
    ok = ok && out.put(at + QStringLiteral("Small/tacho.tac"), tac(1480), QStringLiteral("tac"), 1);
    ok = ok && out.put(at + QStringLiteral("Small/termo.irt"), irt(36.6f), QStringLiteral("irt"), 1);
    ok = ok && out.put(at + QStringLiteral("Small/bearing.b77"), b77(), QStringLiteral("b77"), 1);
    ok = ok && out.put(at + QStringLiteral("Spectra/s800.fft"), fft800(), QStringLiteral("fft800"), 1);
    ok = ok && out.put(at + QStringLiteral("Spectra/complex.fft"), fftComplex(), QStringLiteral("complex"), 1);
    TwoChannel two;
    ok = ok && out.put(at + QStringLiteral("Spectra/two.fft"), twoChannel(two), QStringLiteral("two-channel"), 2);
    two.channel2 = false;
    ok =
        ok && out.put(at + QStringLiteral("Spectra/one of two.fft"), twoChannel(two), QStringLiteral("two-channel"), 1);
    TwoChannel wave;
    wave.form = {0, 0, 0};
    wave.sizeExponent = 9;
    ok = ok && out.put(at + QStringLiteral("Waveforms/wave16.fft"), twoChannel(wave), QStringLiteral("two-channel"), 2);
    wave.form = {16, 16, 16};
    ok = ok && out.put(at + QStringLiteral("Waveforms/wave32.fft"), twoChannel(wave), QStringLiteral("two-channel"), 2);
    wave.form = {0, 0, 0};
    wave.wideBySection = true;
    wave.channel2 = false;
    ok = ok && out.put(at + QStringLiteral("Waveforms/wide.fft"), twoChannel(wave), QStringLiteral("two-channel"), 1);
    TwoChannel cut;
    cut.form = {0, 0, 0};
    cut.sizeExponent = 10;
    // The truncation length is 248 + 600 = 848.
    cut.truncateTo = 248 + 2 * 300;
    ok = ok
         && out.put(at + QStringLiteral("Waveforms/truncated.fft"), twoChannel(cut), QStringLiteral("two-channel"), 2);
    Balance b;
    ok = ok && out.put(at + QStringLiteral("Balancing/old.bal"), bal(b), QStringLiteral("bal"), 1);
    b.newLayout = true;
    ok = ok && out.put(at + QStringLiteral("Balancing/new.bal"), bal(b), QStringLiteral("bal"), 1);
    // The size is set while newLayout is still true from the file before.
    b.size = 1104;
    ok = ok && out.put(at + QStringLiteral("Balancing/new1104.bal"), bal(b), QStringLiteral("bal"), 1);
    const struct {
        const char *name;
        int kind;
        bool variant;
    } programs[] = {{"horizontal", 0, false}, {"softfoot", 0, true},  {"cardan", 1, false},    {"vertical", 5, false},
                    {"bore", 32, false},      {"spindle", 33, false}, {"straight", 34, false}, {"straight7", 34, true},
                    {"flat-rect", 35, false}, {"flat-circ", 35, true}};
    for (const auto &pr : programs) {
        Alignment a;
        a.kind = pr.kind;
        a.softFoot = pr.kind == 0 && pr.variant;
        a.straightnessTail = pr.kind == 34 && pr.variant;
        a.circular = pr.kind == 35 && pr.variant;
        ok = ok
             && out.put(at + QStringLiteral("Alignment/%1.alg").arg(QLatin1String(pr.name)), alg(a),
                        QStringLiteral("alg"), 1);
    }
    RouteEntry fft;
    fft.path = QStringLiteral("Завод/SHOP/ROUTE/Templates");
    fft.description = QStringLiteral("Опора 1");
    fft.name = QStringLiteral("Spectrum");
    RouteEntry bearing;
    bearing.path = fft.path;
    bearing.type = 2;
    bearing.description = QStringLiteral("Bearing");
    bearing.name = QStringLiteral("Shock pulse");
    // A 74-byte zeroed header with two little-endian 16-bit values at offsets 0 and 2.
    bearing.header = QByteArray(74, '\0');
    setLe16(bearing.header, 0, 60);
    setLe16(bearing.header, 2, 1480);
    // The root routes file holds both entries with routesSrc's second argument 2; PLANT/v1 holds
    // only the spectrum entry with 1.
    ok = ok && out.put(QStringLiteral("routes.src"), routesSrc({fft, bearing}, 2), QStringLiteral("routes"), 0);
    ok = ok && out.put(QStringLiteral("PLANT/v1/routes.src"), routesSrc({fft}, 1), QStringLiteral("routes"), 0);
    ok = ok
         && out.put(at + QStringLiteral("Templates/0101_120000_0.fft"), templateFft(FftSetup()),
                    QStringLiteral("template"), 1);
    return ok;
}

} // namespace InstrumentFixtures

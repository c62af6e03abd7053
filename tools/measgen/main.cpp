// measgen: writes generated measurement rows (HEADER and DATA blobs) for tests, benchmarks
// and fuzzing, or prints them as the data panel shows them.
//
//   measgen row OUTDIR [--type N] [--lines N] [--quantity U] [--integrator S] [--window W]
//                      [--max-frequency F] [--first-line N] [--analyser] [--legacy]
//                      [--phase] [--phase-markers] [--peak LINE:VALUE]... [--noise X]
//                      [--planes P] [--points N] [--new-balancing] [--program P] [--inch]
//                      [--template] [--name TEXT]
//       writes OUTDIR/header.bin, OUTDIR/data.bin and OUTDIR/row.txt (type, name, date)
//   measgen catalogue OUTDIR      one NN-name.header/.data pair per catalogue row
//   measgen corpus OUTDIR         fuzz inputs of the meas_decode target
//   measgen show [options of row] prints values, summary and properties
#include "meas/MeasurementGenerator.h"
#include "views/MeasurementShow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "measgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Input of the meas_decode fuzz target: type byte, flags byte (bit 0 template, bit 1
// decibel, bit 2 1/3 octave, bit 3 noise reduction), u32 header length (little-endian),
// header, then DATA.
QByteArray fuzzInput(const MeasurementRow &r, quint8 flags)
{
    QByteArray b;
    b.append(char(r.type));
    b.append(char(flags | (r.isTemplate ? 1 : 0)));
    const quint32 n = quint32(r.header.size());
    for (int i = 0; i < 4; ++i)
        b.append(char((n >> (8 * i)) & 0xFF));
    return b + r.header + r.data;
}

MeasurementGenerator::Params parse(QStringList args, bool &ok)
{
    MeasurementGenerator::Params p;
    ok = true;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        auto next = [&]() -> QString {
            if (args.isEmpty()) {
                ok = false;
                return QString();
            }
            return args.takeFirst();
        };
        if (a == QLatin1String("--type"))
            p.type = MeasurementTypes::fromCode(next().toInt());
        else if (a == QLatin1String("--lines"))
            p.lines = next().toInt();
        else if (a == QLatin1String("--quantity"))
            p.quantity = Quantities::fromCode(next().toInt());
        else if (a == QLatin1String("--integrator"))
            p.integrator = Integrator::fromCode(next().toInt());
        else if (a == QLatin1String("--window"))
            p.window = next().toInt();
        else if (a == QLatin1String("--max-frequency"))
            p.maxFrequency = next().toInt();
        else if (a == QLatin1String("--first-line"))
            p.firstLine = next().toInt();
        else if (a == QLatin1String("--analyser"))
            p.fileRecord = false;
        else if (a == QLatin1String("--legacy"))
            p.legacy = true;
        else if (a == QLatin1String("--phase"))
            p.phase = true;
        else if (a == QLatin1String("--phase-markers")) {
            p.phase = true;
            p.phaseArray = false;
        } else if (a == QLatin1String("--noise"))
            p.noiseFloor = next().toDouble();
        else if (a == QLatin1String("--planes"))
            p.planes = next().toInt();
        else if (a == QLatin1String("--points"))
            p.points = next().toInt();
        else if (a == QLatin1String("--new-balancing"))
            p.newBalancingLayout = true;
        else if (a == QLatin1String("--program"))
            p.program = next().toInt();
        else if (a == QLatin1String("--inch"))
            p.units = 2;
        else if (a == QLatin1String("--template"))
            p.isTemplate = true;
        else if (a == QLatin1String("--name"))
            p.name = next();
        else if (a == QLatin1String("--peak")) {
            const QStringList lv = next().split(QLatin1Char(':'));
            if (lv.size() != 2)
                ok = false;
            else
                p.peaks.append({lv[0].toInt(), lv[1].toDouble()});
        } else {
            std::fprintf(stderr, "measgen: unknown option %s\n", qPrintable(a));
            ok = false;
        }
    }
    return p;
}

int usage()
{
    std::fprintf(stderr, "usage: measgen row OUTDIR [options] | catalogue OUTDIR | corpus OUTDIR | show [options]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString cmd = args.takeFirst();
    if (cmd == QLatin1String("show")) {
        bool ok = false;
        const MeasurementGenerator::Params p = parse(args, ok);
        if (!ok)
            return usage();
        const MeasurementShowResult r = showMeasurement(MeasurementGenerator::generate(p), MeasurementShowOptions());
        QTextStream(stdout) << r.text;
        for (const QString &n : r.notes)
            QTextStream(stderr) << n << '\n';
        return 0;
    }
    if (args.isEmpty())
        return usage();
    const QString dir = args.takeFirst();
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "measgen: cannot create %s\n", qPrintable(dir));
        return 1;
    }
    if (cmd == QLatin1String("row")) {
        bool ok = false;
        const MeasurementGenerator::Params p = parse(args, ok);
        if (!ok)
            return usage();
        const MeasurementRow r = MeasurementGenerator::generate(p);
        const QByteArray info = QStringLiteral("%1\n%2\n%3\n%4\n")
                                    .arg(r.type)
                                    .arg(r.name, r.creationDate.toString(Qt::ISODate))
                                    .arg(r.isTemplate ? 1 : 0)
                                    .toUtf8();
        return writeFile(dir + QStringLiteral("/header.bin"), r.header)
                       && writeFile(dir + QStringLiteral("/data.bin"), r.data)
                       && writeFile(dir + QStringLiteral("/row.txt"), info)
                   ? 0
                   : 1;
    }
    const QVector<MeasurementRow> rows = MeasurementGenerator::catalogue();
    if (cmd == QLatin1String("catalogue")) {
        for (int i = 0; i < rows.size(); ++i) {
            const QString base =
                QStringLiteral("%1/%2-type%3").arg(dir).arg(i, 2, 10, QLatin1Char('0')).arg(rows[i].type);
            if (!writeFile(base + QStringLiteral(".header"), rows[i].header)
                || !writeFile(base + QStringLiteral(".data"), rows[i].data))
                return 1;
        }
        return 0;
    }
    if (cmd == QLatin1String("corpus")) {
        int n = 0;
        for (const MeasurementRow &r : rows) {
            // Large alignment images are cut: the fuzzer's own mutations reach the rest.
            MeasurementRow small = r;
            if (small.type == 10 && small.header.size() > 4096 && n % 2 == 0)
                small.header = small.header.left(4096);
            const quint8 flags = quint8((n % 4) << 1);
            if (!writeFile(QStringLiteral("%1/gen-%2").arg(dir).arg(n++, 2, 10, QLatin1Char('0')),
                           fuzzInput(small, flags)))
                return 1;
            // A short variant of every row: DATA cut in half.
            MeasurementRow cut = small;
            cut.data = cut.data.left(cut.data.size() / 2);
            if (!writeFile(QStringLiteral("%1/gen-%2").arg(dir).arg(n++, 2, 10, QLatin1Char('0')),
                           fuzzInput(cut, flags)))
                return 1;
        }
        return 0;
    }
    return usage();
}

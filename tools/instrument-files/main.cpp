// instrument-files: writes instrument files, route files and memory images for trying the
// import and for benchmarks.
//
//   instrument-files folder OUTDIR [--count N] [--seed S] [--mix fft800=80,two=6,...]
//                    [--files-per-point N] [--no-fld] [--routes]
//       a drive instrument's folder: PLANTnn/SHOPnn/ROUTEnn/POINTnnn/mNNNN.<kind>
//   instrument-files layouts OUTDIR
//       one file of every kind and layout, an upperlvl.fld and route files
//   instrument-files image FILE [--routes N] [--points N] [--measurements N]
//                    [--without-path N] [--seed S]
//       a memory image (buffer file) of the serial analyser
//   instrument-files routes FILE [--version 1|2] [--entries N] [--truncate BYTES]
//       a routes.src of FFT templates
//   instrument-files corpus OUTDIR
//       inputs of the device_files fuzz target (a kind byte, then the file) for every layout
#include "FolderGenerator.h"
#include "InstrumentFixtures.h"
#include "MemoryImageFixture.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <random>

using namespace InstrumentFixtures;

namespace {

// Printed to stderr with exit code 2 when the command or target is missing or the command is
// unknown, and to stdout with exit code 0 for --help.
const char kUsage[] =
    "usage: instrument-files folder OUTDIR [--count N] [--seed S] [--mix KIND=W,...] [--files-per-point N] [--no-fld] "
    "[--routes]\n"
    "       instrument-files layouts OUTDIR\n"
    "       instrument-files image FILE [--routes N] [--points N] [--measurements N] [--without-path N] [--seed S]\n"
    "       instrument-files routes FILE [--version 1|2] [--entries N] [--truncate BYTES]\n"
    "       instrument-files corpus OUTDIR\n"
    "KIND: fft800 two complex tac irt b77 bal alg\n";

// Holds the arguments after the program name. Every option that is read is removed from rest, so
// whatever is left once all options are read counts as unknown. error keeps the last problem
// found, and callers check it only after reading every option.
struct Args {
    QStringList rest;
    QString error;

    // Finds the first occurrence of name and removes it together with the word after it. For
    // example, rest {"--count", "5", "x"} gives "5" and leaves {"x"}. An option given last with no
    // value sets error, removes only the name and returns def.
    QString take(const QString &name, const QString &def = QString())
    {
        const qsizetype i = rest.indexOf(name);
        if (i < 0)
            return def;
        if (i + 1 >= rest.size()) {
            error = name + QStringLiteral(" needs a value");
            rest.removeAt(i);
            return def;
        }
        const QString v = rest.at(i + 1);
        rest.remove(i, 2);
        return v;
    }
    // An absent option (an empty value) gives def. A value that is not a number sets error and
    // returns def. A number outside min..max also sets error but is still returned, so "--count 0"
    // returns 0 with error set; callers must not use the values while error is set.
    int number(const QString &name, int def, int min, int max)
    {
        const QString v = take(name);
        if (v.isEmpty())
            return def;
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok || n < min || n > max)
            error = QStringLiteral("%1 takes a number from %2 to %3").arg(name).arg(min).arg(max);
        return ok ? n : def;
    }
    // Removes every occurrence, so a repeated flag leaves nothing behind in rest to be reported as
    // unknown.
    bool flag(const QString &name) { return rest.removeAll(name) > 0; }
};

// Returns the process exit code 1 after printing the prefixed message.
int fail(const QString &message)
{
    std::fprintf(stderr, "instrument-files: %s\n", qPrintable(message));
    return 1;
}

void printSummary(const FolderSummary &s)
{
    std::printf("%d files, %d measurements, %lld bytes\n", s.files, s.measurements, static_cast<long long>(s.bytes));
    // One line per kind, tab-separated, giving the kind's count.
    for (auto it = s.kinds.cbegin(); it != s.kinds.cend(); ++it)
        std::printf("  %s\t%d\n", qPrintable(it.key()), it.value());
}

// The generator is seeded from seed, so the same arguments always give the same image. Each
// point's node entry is written just before that point's measurements. A route's route-path
// cluster comes after all of that route's points and measurements.
QByteArray memoryImage(int routes, int points, int measurements, int withoutPath, quint32 seed)
{
    std::mt19937 rng(seed);
    MemoryImageFixture img;
    const QDateTime start(QDate(2024, 3, 1), QTime(8, 0));
    int n = 0;
    for (int r = 1; r <= routes; ++r) {
        const int route = img.route(QStringLiteral("Маршрут %1").arg(r));
        for (int p = 1; p <= points; ++p) {
            const int point = img.point(route, QStringLiteral("Точка %1").arg(p));
            for (int m = 0; m < measurements; ++m, ++n) {
                MemoryImageFixture::Measurement meas;
                meas.point = point;
                meas.route = route;
                // n counts measurements across all routes and points, so they are 97 s apart. For
                // example, the third one overall (n = 2) is stamped 08:03:14.
                meas.time = start.addSecs(97 * n);
                meas.text = QStringLiteral("Опора %1").arg(m + 1);
                // Picks one of three types at random. Case 0 is type 4 with a spectrum header and
                // raw data of 200 or 400 lines up to 1000. Case 1 is type 1, whose header word at
                // byte 2 lies between 1000 and 2999. Otherwise it is type 2, with words at bytes
                // 0, 2 and 6 and no data.
                switch (rng() % 3) {
                case 0: {
                    const int lines = (rng() % 2) ? 400 : 200;
                    meas.type = 4;
                    meas.header = MemoryImageFixture::spectrumHeader(lines, 1000);
                    meas.data = MemoryImageFixture::spectrumRaw(lines);
                    break;
                }
                case 1:
                    meas.type = 1;
                    meas.header = QByteArray(74, '\0');
                    setLe16(meas.header, 2, 1000 + int(rng() % 2000));
                    break;
                default:
                    meas.type = 2;
                    meas.header = QByteArray(74, '\0');
                    setLe16(meas.header, 0, 60);
                    setLe16(meas.header, 2, 1480);
                    setLe16(meas.header, 6, int(rng() % 50));
                    break;
                }
                img.measurement(meas);
            }
        }
        // Routes 1..withoutPath get no route-path cluster. With --without-path 1 and two routes,
        // only route 2 has one; a value of routes or more leaves every route without a path.
        if (r > withoutPath)
            img.routePath(route, QStringLiteral("Завод %1").arg(seed), QStringLiteral("Цех %1").arg(r));
    }
    return img.bytes();
}

// The device_files fuzz target picks the parser by its first byte: 0 .TAC, 1 .B77, 2 .FFT,
// 3 .BAL, 4 .ALG, 5 .IRT, 6 .FLD, 7 route file.
bool writeCorpus(const QString &dir, int *count, QString *error)
{
    // wave is the base two-channel setup. cut and wide start as copies of it, so they keep its
    // zero form and change only the fields set below. cut also stops at 248 + 2 × 300 = 848 bytes.
    TwoChannel wave;
    wave.form = {0, 0, 0};
    wave.sizeExponent = 7;
    TwoChannel cut = wave;
    cut.sizeExponent = 10;
    cut.truncateTo = 248 + 2 * 300;
    TwoChannel wide = wave;
    wide.wideBySection = true;
    wide.channel2 = false;
    // bearing is a type 2 entry whose 74-byte header is filled with 0x05. two pairs it with a
    // default entry to make a two-entry route file.
    RouteEntry bearing;
    bearing.path = QStringLiteral("P/S/R/T");
    bearing.type = 2;
    bearing.header = QByteArray(74, '\x05');
    const QVector<RouteEntry> two {RouteEntry(), bearing};
    // name becomes the file name gen-<name>; selector is the leading byte the fuzz target reads.
    // routes-cut keeps only 256 + 334 + 100 = 690 bytes of the two-entry version 2 file.
    const struct {
        const char *name;
        int selector;
        QByteArray bytes;
    } inputs[] = {
        {"tac", 0, tac(1480)},
        {"irt", 5, irt(36.6f)},
        {"b77", 1, b77()},
        {"fft800", 2, fft800({.lines = 20})},
        {"fft-complex", 2, fftComplex({.lines = 16})},
        {"fft-two", 2, twoChannel({.sizeExponent = 6})},
        {"fft-wave16", 2, twoChannel(wave)},
        {"fft-truncated", 2, twoChannel(cut)},
        {"fft-wide", 2, twoChannel(wide)},
        {"fft-template", 2, templateFft(FftSetup())},
        {"bal-old", 3, bal()},
        {"bal-new", 3, bal({.newLayout = true})},
        {"bal-1104", 3, bal({.newLayout = true, .size = 1104})},
        {"alg-horizontal", 4, alg({.kind = 0, .softFoot = true})},
        {"alg-bore", 4, alg({.kind = 32, .count = 3})},
        {"alg-spindle", 4, alg({.kind = 33})},
        {"alg-straightness", 4, alg({.kind = 34, .count = 2, .straightnessTail = true})},
        {"alg-flatness", 4, alg({.kind = 35, .circular = true})},
        {"fld", 6, fld(1, {QStringLiteral("Завод"), QStringLiteral("Цех")})},
        {"routes-v1", 7, routesSrc({RouteEntry()}, 1)},
        {"routes-v2", 7, routesSrc(two, 2)},
        {"routes-cut", 7, routesSrc(two, 2).left(256 + 334 + 100)},
    };
    // Each input is written as one selector byte followed by the file. The loop stops at the first
    // failed write, and count then holds the number of files already written.
    for (const auto &in : inputs) {
        if (!writeFile(dir + QStringLiteral("/gen-") + QLatin1String(in.name),
                       QByteArray(1, char(in.selector)) + in.bytes, error))
            return false;
        // count is only incremented here and never reset, so the caller must start it at 0.
        ++*count;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Args a {app.arguments().mid(1), QString()};
    // Fewer than two arguments means the command or the target is missing. In that case --help is
    // not looked at, so a lone --help also gets the usage on stderr with exit code 2.
    if (a.rest.size() < 2 || a.flag(QStringLiteral("--help"))) {
        std::fputs(kUsage, a.rest.size() < 2 ? stderr : stdout);
        return a.rest.size() < 2 ? 2 : 0;
    }
    // The command and the target are taken by position. Options may follow in any order because
    // they are looked up by name.
    const QString command = a.rest.takeFirst();
    const QString target = a.rest.takeFirst();
    QString error;
    if (command == QLatin1String("folder")) {
        FolderParams p;
        p.count = a.number(QStringLiteral("--count"), 100, 1, 10000000);
        p.seed = quint32(a.number(QStringLiteral("--seed"), 1, 0, 0x7FFFFFFF));
        p.filesPerPoint = a.number(QStringLiteral("--files-per-point"), 20, 1, 100000);
        p.folderDescriptions = !a.flag(QStringLiteral("--no-fld"));
        p.routeFile = a.flag(QStringLiteral("--routes"));
        const QString mix = a.take(QStringLiteral("--mix"));
        // A bad mix is reported through a.error, so it follows the same path as an option error.
        if (!mix.isEmpty() && !parseMix(mix, &p.mix, &error))
            a.error = error;
        // Leftover arguments can only be detected after every option has been taken, so this check
        // comes last. An option error is reported in preference to unknown arguments.
        if (!a.error.isEmpty() || !a.rest.isEmpty())
            return fail(a.error.isEmpty() ? QStringLiteral("unknown arguments: ") + a.rest.join(QLatin1Char(' '))
                                          : a.error);
        FolderSummary s;
        if (!writeInstrumentFolder(target, p, &s, &error))
            return fail(error);
        printSummary(s);
        return 0;
    }
    if (command == QLatin1String("layouts")) {
        if (!a.rest.isEmpty())
            return fail(QStringLiteral("unknown arguments: ") + a.rest.join(QLatin1Char(' ')));
        FolderSummary s;
        if (!writeEveryLayout(target, &s, &error))
            return fail(error);
        printSummary(s);
        return 0;
    }
    if (command == QLatin1String("image")) {
        const int routes = a.number(QStringLiteral("--routes"), 2, 1, 100);
        const int points = a.number(QStringLiteral("--points"), 3, 1, 100);
        const int measurements = a.number(QStringLiteral("--measurements"), 4, 0, 1000);
        const int without = a.number(QStringLiteral("--without-path"), 0, 0, 100);
        const quint32 seed = quint32(a.number(QStringLiteral("--seed"), 1, 0, 0x7FFFFFFF));
        // Each route uses one node entry, plus one entry for each of its points. Two routes of
        // three points need 2 × 4 = 8 entries, while 20 routes of 11 points would need 240 and are
        // refused. The check is skipped when an option is already in error, because number() can
        // return out-of-range values.
        if (a.error.isEmpty() && routes * (points + 1) > 239)
            a.error = QStringLiteral("at most 239 routes and points together fit the node table");
        if (!a.error.isEmpty() || !a.rest.isEmpty())
            return fail(a.error.isEmpty() ? QStringLiteral("unknown arguments: ") + a.rest.join(QLatin1Char(' '))
                                          : a.error);
        const QByteArray image = memoryImage(routes, points, measurements, without, seed);
        if (!writeFile(target, image, &error))
            return fail(error);
        // The counts are worked out from the arguments, not read back from the image.
        std::printf("%lld bytes, %d routes, %d points, %d measurements\n", static_cast<long long>(image.size()), routes,
                    routes * points, routes * points * measurements);
        return 0;
    }
    if (command == QLatin1String("routes")) {
        const int version = a.number(QStringLiteral("--version"), 2, 1, 2);
        const int entries = a.number(QStringLiteral("--entries"), 3, 0, 65535);
        const int truncate = a.number(QStringLiteral("--truncate"), 0, 0, 0x7FFFFFFF);
        if (!a.error.isEmpty() || !a.rest.isEmpty())
            return fail(a.error.isEmpty() ? QStringLiteral("unknown arguments: ") + a.rest.join(QLatin1Char(' '))
                                          : a.error);
        QVector<RouteEntry> list;
        // Entries are numbered from 1. The upper frequency cycles 1000..5000 with i % 5, so entry
        // i = 7 gets 3000.
        for (int i = 0; i < entries; ++i) {
            RouteEntry e;
            e.path = QStringLiteral("Завод/Цех/Маршрут/Точка %1").arg(i + 1);
            e.description = QStringLiteral("Опора %1").arg(i + 1);
            e.name = QStringLiteral("Спектр %1").arg(i + 1);
            e.fft.upper = 1000 * (i % 5 + 1);
            list.append(e);
        }
        QByteArray file = routesSrc(list, version);
        // A truncate of 0 keeps the whole file. A value at or above the file size also leaves it
        // whole, since left() then returns everything.
        if (truncate > 0)
            file = file.left(truncate);
        if (!writeFile(target, file, &error))
            return fail(error);
        std::printf("%lld bytes, %d entries of version %d\n", static_cast<long long>(file.size()), entries, version);
        return 0;
    }
    if (command == QLatin1String("corpus")) {
        if (!a.rest.isEmpty())
            return fail(QStringLiteral("unknown arguments: ") + a.rest.join(QLatin1Char(' ')));
        int count = 0;
        if (!writeCorpus(target, &count, &error))
            return fail(error);
        std::printf("%d inputs\n", count);
        return 0;
    }
    // An unknown command reaches this point after its target has already been taken, and gets the
    // usage on stderr with exit code 2.
    std::fputs(kUsage, stderr);
    return 2;
}

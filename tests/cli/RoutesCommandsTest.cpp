/*
 * Runs the `routes read` command of orvanta-cli on route files built by `routesSrc` and checks its
 * exit code, its stdout and its stderr. Each case writes its bytes under a non-ASCII file name in
 * a temporary home. The cases are a whole file, a version-1 file, a bearing entry, a truncated
 * file, a file with one flipped bit, a file too short to be a route file, and a file with a bad
 * entry version. A missing file and a missing argument are checked last, because they need no
 * written file.
 */
#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include "InstrumentFixtures.h"

#include <gtest/gtest.h>

using namespace InstrumentFixtures;

namespace {

// Builds `n` entries numbered from 1, so the expected lines "Точка 1" and "Точка 3" can name them
// by number.
QVector<RouteEntry> spectra(int n)
{
    QVector<RouteEntry> list;
    for (int i = 1; i <= n; ++i) {
        RouteEntry e;
        e.path = QStringLiteral("Завод/Цех/Маршрут/Точка %1").arg(i);
        e.description = QStringLiteral("Опора %1").arg(i);
        e.name = QStringLiteral("Спектр %1").arg(i);
        list << e;
    }
    return list;
}

} // namespace

TEST(RoutesCommands, ReadShowsVersionCheckWordAndEntries)
{
    TempHome home;
    RouteEntry bearing;
    bearing.path = QStringLiteral("A/B/C/D");
    bearing.type = 2;
    // A 74-byte all-zero header; with type 2 the reader prints it as a bearing template, the
    // "bearing" case below.
    bearing.header = QByteArray(74, '\0');
    QByteArray damaged = routesSrc(spectra(2), 2);
    // Byte 300 falls inside the first entry. Flipping one bit there leaves the size valid, so only
    // the CRC check can catch it.
    damaged[300] = char(damaged[300] ^ 0x40);
    const QByteArray three = routesSrc(spectra(3), 2);
    // Pins the size of a three-entry file, so the cut case below (entries 1 and 2 whole, plus 100
    // bytes of entry 3) ends inside entry 3.
    ASSERT_EQ(three.size(), 256 + 3 * 334 + 2);

    const struct {
        const char *name;
        QByteArray bytes;
        int exitCode;
        QStringList out;
        QString err;
    } cases[] = {
        {"three",
         three,
         0,
         {"version 2, 3 entries, CRC ok", "1. Завод/Цех/Маршрут/Точка 1 (Спектр 1)\n   description: Опора 1\n",
          "3. Завод/Цех/Маршрут/Точка 3 (Спектр 3)",
          "FFT set-up: 1000 Hz, 400 lines, high-pass 10 Hz, Hanning window, envelope carrier 8 kHz, channel 1 input 1 "
          "(Int1), "
          "channel 2 input 2 (Envelope), trigger internal, averaging exponential time, 4 averages"},
         QString()},
        {"version1",
         routesSrc(spectra(1), 1),
         0,
         {"version 1, 1 entries, CRC ok", "1. Завод/Цех/Маршрут/Точка 1\n"},
         QString()},
        {"bearing", routesSrc({bearing}, 2), 0, {"1. A/B/C/D\n   Bearing template (kind 130)"}, QString()},
        {"cut",
         three.left(256 + 2 * 334 + 100),
         1,
         {"version 2, 3 entries, CRC missing", "2. Завод/Цех/Маршрут/Точка 2"},
         "ends inside entry 3 of 3"},
        {"damaged", damaged, 1, {"CRC wrong"}, "does not match"},
        {"short", three.left(100), 1, {}, "is not a route file: 100 bytes"},
        {"version9",
         [] {
             QByteArray b = routesSrc({}, 2);
             // Only byte 9 differs from a valid empty file, so the "entry version 9" message must
             // come from that byte.
             b[9] = 9;
             return b;
         }(),
         1,
         {},
         "entry version 9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own file, named from the case and containing a space and Cyrillic,
        // so file-name handling is exercised too.
        const QString file = QStringLiteral("%1 файл.src").arg(QLatin1String(c.name));
        home.write(file, c.bytes);
        const ProgramRun r =
            runProgram(QStringLiteral("orvanta-cli"),
                       {QStringLiteral("routes"), QStringLiteral("read"), home.file(file)}, home.path());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        for (const QString &want : c.out)
            EXPECT_TRUE(r.out.contains(want)) << "missing: " << want.toStdString() << "\nin: " << r.out.toStdString();
        if (!c.err.isEmpty()) {
            EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        }
        // A successful read must write nothing to stderr.
        if (c.exitCode == 0) {
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        }
        // The truncated file reports entries 1 and 2 but must not print the partial third entry.
        if (QString::fromUtf8(c.name) == QLatin1String("cut")) {
            EXPECT_FALSE(r.out.contains(QStringLiteral("Точка 3")));
        }
    }

    ProgramRun r = runProgram(QStringLiteral("orvanta-cli"),
                              {QStringLiteral("routes"), QStringLiteral("read"), home.file("none.src")}, home.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot read"))) << r.err.toStdString();
    r = runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("routes"), QStringLiteral("read")}, home.path());
    // A missing file argument is a usage error, exit 2, unlike the read failures, which exit 1.
    EXPECT_EQ(r.exitCode, 2);
}

/*
 * Builds the default memory image the simulator serves, for a given date. A calibration block with
 * gains of 1.0 goes first. Then, route by route, the code writes the route node and its route-path
 * cluster, and for each point three velocity spectra and a temperature. A speed reading on the
 * route's first point follows last. The helpers below produce the calibration block, the 74-byte
 * headers and the raw spectrum words, and demoMemoryImage hands these to MemoryImageFixture in
 * loop order, which fixes the order of the clusters. Noise seeds rise by one per spectrum, so one
 * date always gives the same image.
 */
#include "DemoMemoryImage.h"

#include "MemoryImageFixture.h"
#include "meas/HeaderLayouts.h"
#include "meas/LeBytes.h"
#include "meas/ScaledWord.h"
#include "meas/TFirstClusterRec.h"
#include "meas/TKoeffsRec.h"

#include <QVector>

#include <cmath>

using InstrumentFixtures::MemoryImageFixture;

namespace {

constexpr int Lines = 400;
// spectrumRaw places tones using UpperHz / Lines = 500 / 400 = 1.25 Hz a line.
constexpr int UpperHz = 500; // 1.25 Hz a line

// Gains and integrations of 1.0 (K[a] / 2^K[b] = 32768 / 2^15).
QByteArray calibration()
{
    TKoeffsRec k;
    for (const auto &[a, b] : {std::pair {0, 9}, {18, 19}, {20, 21}, {28, 29}, {52, 61}}) {
        k.setWord(a, 32768);
        k.setWord(b, 15);
    }
    return k.bytes();
}

// A velocity spectrum as the analyser records it: the line count by its code, the upper
// frequency by the sample period; at a sensitivity of 100 a hundred raw counts make about
// one mm/s.
QByteArray spectrumHeader()
{
    TFirstClusterRec h;
    h.ModeFlags = 0x02; // averaging
    h.setQuantity(Quantity::Velocity);
    h.setIntegrator(Integrator::First);
    h.ChannelFlags |= 0x40; // accelerometer
    h.setWindow(1);         // Hanning
    h.setLineCountCode(0);  // 400 lines
    h.setStateBit(0, true); // values present
    h.Averages = 4;
    // 390625 / 500 = 781.25, which rounds to a sample period of 781.
    h.SamplePeriod = quint16(std::lround(390625.0 / UpperHz));
    // The sensitivity of 100 is stored as a separate mantissa and exponent field.
    const ScaledWord sensitivity = ScaledWord::encode(100.0);
    h.SensMantissa = sensitivity.mantissa;
    h.SensExponent = sensitivity.exponent;
    h.FirstLine = 1;
    h.ValueCount = Lines;
    return h.toBytes();
}

// Raw line words: a noise floor and a Hanning-spread peak on either side of each tone.
QByteArray spectrumRaw(double runningHz, double severity, unsigned seed)
{
    QVector<double> lines(Lines, 0.0);
    const double perLine = double(UpperHz) / Lines;
    const auto tone = [&](double hz, double level) {
        const double at = hz / perLine;
        for (int i = int(at) - 2; i <= int(at) + 2; ++i)
            if (i >= 1 && i <= Lines) {
                const double d = (i - at);
                lines[i - 1] += level * std::exp(-d * d);
            }
    };
    tone(runningHz, 280 * severity);     // 1x: unbalance
    tone(2 * runningHz, 110 * severity); // 2x: misalignment
    tone(3 * runningHz, 40 * severity);
    const double outerRace = 3.58 * runningHz; // a bearing tone with 1x sidebands
    // The bearing tones scale with the square of severity, so they grow faster over the visits
    // than the running-speed tones do.
    tone(outerRace, 60 * severity * severity);
    tone(outerRace - runningHz, 25 * severity * severity);
    tone(outerRace + runningHz, 25 * severity * severity);
    QByteArray raw(2 * Lines, '\0');
    // A linear congruential sequence gives each line a floor of 4 + (0..99) / 12.5, that is 4 to
    // 11.92. The tone sum plus the floor is rounded into a little-endian 16-bit word.
    unsigned noise = seed * 2654435761u + 1;
    for (int i = 0; i < Lines; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double floor = 4 + double((noise >> 16) % 100) / 12.5;
        LeBytes::setU16(raw, 2 * i, quint16(std::lround(lines[i] + floor)));
    }
    return raw;
}

QByteArray temperatureHeader(double celsius)
{
    QByteArray h(74, '\0');
    ScaledWord::write(h, TermometerHeader::TempMantissa, TermometerHeader::TempExponent, celsius);
    return h;
}

QByteArray speedHeader(double rpm)
{
    QByteArray h(74, '\0');
    // One pulse a turn. The speed is written both in rpm and in Hz, so 1482 rpm gives 24.7 Hz.
    LeBytes::setU16(h, TachoHeader::PulsesPerTurn, 1);
    ScaledWord::write(h, TachoHeader::RpmMantissa, TachoHeader::RpmExponent, rpm);
    ScaledWord::write(h, TachoHeader::HzMantissa, TachoHeader::HzExponent, rpm / 60.0);
    return h;
}

} // namespace

QByteArray demoMemoryImage(const QDate &today)
{
    MemoryImageFixture image;
    // The calibration block lies on the first page and is set before any cluster is written.
    image.setCalibration(calibration());
    struct Point {
        const char *name;
        double runningHz;
        double severity; // grows over the three dates times this
    };
    const struct Route {
        const char *name;
        const char *factory;
        const char *workshop;
        QVector<Point> points;
    } routes[] = {
        // The analyser keeps 14 characters of a route or point name.
        {"Pumps weekly",
         "North plant",
         "Pump house",
         {{"P1 motor DE", 24.7, 1.3}, {"P1 motor NDE", 24.7, 1.0}, {"P1 pump DE", 24.7, 1.1}}},
        {"Fans weekly", "North plant", "Cooling tower", {{"Fan 2 motor DE", 16.4, 1.0}, {"Fan 2 gearbox", 16.4, 1.2}}},
    };
    unsigned seed = 1;
    for (const Route &r : routes) {
        const int route = image.route(QString::fromLatin1(r.name));
        image.routePath(route, QString::fromLatin1(r.factory), QString::fromLatin1(r.workshop));
        int first = 0;
        for (const Point &p : r.points) {
            const int point = image.point(route, QString::fromLatin1(p.name));
            // first keeps the number of the route's first point, which is where the speed reading
            // is stored.
            first = first ? first : point;
            for (int visit = 0; visit < 3; ++visit) {
                // Visits 0, 1 and 2 fall 29, 15 and 1 days before today. On point 1 they are
                // stamped 09:22:00, 09:22:10 and 09:22:20.
                const QDateTime when(today.addDays(-14 * (2 - visit) - 1), QTime(9, 15 + 7 * point, 10 * visit));
                MemoryImageFixture::Measurement fft {point, route, 4};
                fft.time = when;
                fft.header = spectrumHeader();
                // Severity is multiplied by 1.0, 1.25 and 1.5 over the visits. The seed keeps
                // rising across every point and route.
                fft.data = spectrumRaw(p.runningHz, p.severity * (1.0 + 0.25 * visit), seed++);
                image.measurement(fft);
            }
            // Type 11 holds the temperature 38.5 + 2 × point, for example 42.5 on point 2.
            MemoryImageFixture::Measurement temperature {point, route, 11};
            temperature.time = QDateTime(today.addDays(-1), QTime(9, 20 + 7 * point, 30));
            temperature.header = temperatureHeader(38.5 + 2 * point);
            image.measurement(temperature);
        }
        MemoryImageFixture::Measurement speed {first, route, 1};
        speed.time = QDateTime(today.addDays(-1), QTime(9, 10, 0));
        // Type 1 at 09:10 yesterday carries the first point's running speed times 60. For the
        // pumps this is 24.7 × 60 = 1482 rpm.
        speed.header = speedHeader(r.points.first().runningHz * 60);
        image.measurement(speed);
    }
    return image.bytes();
}

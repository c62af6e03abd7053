/*
 * Converts linear bearing masks between their blob form and LinearMask. It also builds the ten
 * standard lines of a bearing from its defect multiples and works out the frequencies the active
 * lines draw at a given speed. A line's kind is held in its coded coefficient: values from 1000 on
 * mean harmonics of (k - 1000). So make() adds that offset, and defectMultiples() and drawnLines()
 * test for it. lineName() numbers lines in the order bearingLines() makes them, which
 * renameGeometryLines() relies on.
 */
#include "db/tree/LinearMask.h"

#include "base/Texts.h"
#include "db/archive/Cp1251.h"
#include "meas/LeBytes.h"

#include <cmath>

LinearMaskLine LinearMaskLine::make(const QString &name, double coefficient, bool harmonics, bool active)
{
    // A harmonics line of 3.2 is stored as 1003.2 (as float); a single line keeps 3.2.
    return {name, float(harmonics ? coefficient + HarmonicsOffset : coefficient), active};
}

std::optional<LinearMask> LinearMask::decode(const QByteArray &data, int count)
{
    // Refuses blobs that hold fewer than count whole lines: 144 bytes hold (144 - 24) / 60 = 2
    // lines, so count 3 gives nullopt.
    if (count < 0 || (data.size() - HeaderSize) / LineSize < count || data.size() < HeaderSize)
        return std::nullopt;
    LinearMask mask;
    BearingGeometry &g = mask.geometry;
    // Z is stored as 32 bits and read back as signed.
    g.z = qint32(LeBytes::u32(data, ZOffset));
    g.d = LeBytes::f32(data, DOffset);
    g.alpha = LeBytes::f32(data, AlphaOffset);
    g.pitch = LeBytes::f32(data, PitchOffset);
    g.inner = LeBytes::f32(data, InnerOffset);
    g.outer = LeBytes::f32(data, OuterOffset);
    mask.lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const qsizetype at = HeaderSize + qsizetype(LineSize) * i;
        // The cap keeps the name within bytes 1..50 of the line, before the coefficient at 52.
        const int length = qMin<int>(LeBytes::u8(data, at + NameOffset), NameMax);
        LinearMaskLine line;
        line.name = Cp1251::toUnicode(data.constData() + at + NameOffset + 1, length);
        line.coded = LeBytes::f32(data, at + CodedOffset);
        line.active = LeBytes::u8(data, at + ActiveOffset) != 0;
        mask.lines << line;
    }
    return mask;
}

QByteArray LinearMask::encode() const
{
    // Zero-filled, so unused name bytes and padding stay 0.
    QByteArray data(HeaderSize + LineSize * lines.size(), '\0');
    LeBytes::setU32(data, ZOffset, quint32(geometry.z));
    LeBytes::setF32(data, DOffset, float(geometry.d));
    LeBytes::setF32(data, AlphaOffset, float(geometry.alpha));
    LeBytes::setF32(data, PitchOffset, float(geometry.pitch));
    LeBytes::setF32(data, InnerOffset, float(geometry.inner));
    LeBytes::setF32(data, OuterOffset, float(geometry.outer));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype at = HeaderSize + LineSize * i;
        QByteArray name;
        // Converted one character at a time so that each unconvertible character becomes one "?"
        // and the name stays at most 50 bytes.
        for (QChar c : lines[i].name.left(NameMax)) {
            QByteArray one;
            name += Cp1251::fromUnicode(QString(c), &one) ? one : QByteArray("?");
        }
        LeBytes::setU8(data, at + NameOffset, quint8(name.size()));
        data.replace(at + NameOffset + 1, name.size(), name);
        LeBytes::setF32(data, at + CodedOffset, lines[i].coded);
        LeBytes::setU8(data, at + ActiveOffset, lines[i].active ? 1 : 0);
    }
    return data;
}

QString LinearMask::lineName(int n)
{
    const QString base = Texts::maskDefectName((n - 1) % 5 + 1);
    return n > 5 ? base + QStringLiteral(" (N)") : base;
}

QVector<LinearMaskLine> LinearMask::bearingLines(double outerRace, double innerRace, double rollingElement, double cage)
{
    const double k[5] = {outerRace, innerRace, rollingElement, cage, 1.0};
    QVector<LinearMaskLine> out;
    // The first pass gives five active single lines and the second five inactive harmonics lines;
    // the fifth coefficient 1.0 is the rotation frequency itself.
    for (int harmonics = 0; harmonics < 2; ++harmonics)
        for (int i = 0; i < 5; ++i)
            out << LinearMaskLine::make(lineName(harmonics * 5 + i + 1), k[i], harmonics, !harmonics);
    return out;
}

std::optional<std::array<double, 4>> LinearMask::defectMultiples() const
{
    if (lines.size() < 4)
        return std::nullopt;
    std::array<double, 4> k {};
    for (int i = 0; i < 4; ++i) {
        if (lines[i].harmonics())
            return std::nullopt;
        k[i] = lines[i].coded;
    }
    return k;
}

bool LinearMask::renameGeometryLines()
{
    if (lines.size() != 10)
        return false;
    for (int i = 0; i < 10; ++i)
        lines[i].name = lineName(i + 1);
    return true;
}

QVector<LinearMask::Drawn> LinearMask::drawnLines(double rpm, double minX, double maxX) const
{
    QVector<Drawn> out;
    for (int i = 0; i < lines.size(); ++i) {
        const LinearMaskLine &l = lines[i];
        if (!l.active)
            continue;
        if (!l.harmonics()) {
            // Coefficient times rotation frequency: k = 3.5 at 1500 rpm gives 87.5 Hz.
            const double f = l.coded * rpm / 60;
            if (f >= minX && f <= maxX)
                out << Drawn {i + 1, f};
            continue;
        }
        // Coded 1002 at 600 rpm gives g = 20 Hz. Exactly 1000 gives g = 0, which is skipped, and
        // the negated test also skips NaN.
        const double g = (double(l.coded) - LinearMaskLine::HarmonicsOffset) * rpm / 60;
        if (!(g > 0))
            continue;
        const int n = int(std::floor(maxX / g));
        // The fundamental (j = 1) is not drawn: with g = 20 and maxX 100, n = 5 draws 40, 60, 80
        // and 100 Hz where they are not below minX.
        for (int j = 2; j <= n; ++j)
            if (j * g >= minX)
                out << Drawn {i + 1, j * g};
    }
    return out;
}

// Sums the quotient and remainder of n by 6: n = 7 gives 1 + 1 = slot 2, and n = 1 gives slot 1.
int LinearMask::colourSlot(int n) { return (n / 6 + n % 6) % 6; }

uint32_t LinearMask::lineColour(int n)
{
    static const uint32_t Colours[6] = {0xff000000, 0xff00ff00, 0xff000080, 0xffff0000, 0xffffff00, 0xff00ffff};
    return Colours[colourSlot(n)];
}

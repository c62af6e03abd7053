#pragma once

// Writes instrument files the way the instruments do (big-endian, section container),
// from the layouts, so that tests never depend on files from elsewhere.

#include "device/files/ByteOrderConverter.h"
#include "device/files/Cp866.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstring>

namespace Fixtures {

struct BeWriter {
    QByteArray b;
    explicit BeWriter(int size) : b(size, '\0') {}
    void u8(int off, int v) { b[off] = char(v); }
    void u16(int off, int v) { ByteOrderConverter::setBe16(b, off, quint16(v)); }
    void u32(int off, quint32 v) { ByteOrderConverter::setBe32(b, off, v); }
    void f32(int off, float f)
    {
        quint32 bits;
        std::memcpy(&bits, &f, 4);
        u32(off, bits);
    }
};

// Offsets below are of the normalised image; a container of n sections puts image offset
// o at file offset o - 34 + 2 + 2n.
inline int fileOff(int imageOff, int n) { return imageOff - 34 + 2 + 2 * n; }

inline QByteArray tac(float value)
{
    BeWriter w(10);
    w.u16(0, 1);
    w.f32(4, value);
    return w.b;
}

inline QByteArray b77(int dbm, int dbc, int diameter, int rpm, int dbi)
{
    BeWriter w(16);
    w.u16(4, dbm);
    w.u16(6, dbc);
    w.u16(8, diameter);
    w.u16(10, rpm);
    w.u8(12, dbi);
    return w.b;
}

// Single-channel 800-line spectrum: amplitudes[i] = (i + 1) * 0.01 from line `firstNonZero`.
inline QByteArray fft800(int lines, float top, int highPass, float sens, int firstNonZero = 1)
{
    const int n = 3;
    BeWriter w(2 + 2 * n + 4866 - 34);
    w.u16(0, n);
    w.u16(2, 22);
    w.u16(4, 3200);
    w.u16(6, 1600);
    auto at = [&](int o) { return fileOff(o, n); };
    w.u16(at(34), lines);
    w.u8(at(36), 1);
    w.f32(at(46), sens);
    w.f32(at(50), 1.5f);
    for (int i = firstNonZero - 1; i < lines; ++i)
        w.f32(at(1658 + 4 * i), float(i + 1) * 0.01f);
    w.f32(at(4858), top);
    w.u16(at(4862), highPass);
    return w.b;
}

// Two-channel file: spectra of 25*2^(e-6) lines (form 1) or 16-bit waveforms (form 0).
// channel2 false: section 3 empty. truncateTo > 0 cuts the file.
inline QByteArray twoChannel(int e, int form, bool channel2, int truncateTo = 0)
{
    const int n = 3;
    const int count = form == 0 ? (1 << e) : 25 * (1 << (e - 6));
    const int width = form == 0 ? 2 : 4;
    const int values = count * width;
    BeWriter w(2 + 2 * n + 240 + values * (channel2 ? 2 : 1));
    w.u16(0, n);
    w.u16(2, 238);
    w.u16(4, 2 + values);
    w.u16(6, channel2 ? 2 + values : 2);
    auto at = [&](int o) { return fileOff(o, n); };
    w.f32(at(36), 2.5f);     // overall RMS of input 1
    w.f32(at(40), 3.5f);     // input 2
    w.f32(at(60), form == 0 ? 0.0005f : 1.0f);
    w.u8(at(93), e);
    w.u8(at(94), form);
    w.u8(at(95), form);
    w.u8(at(97), 0);
    w.u8(at(98), 1);
    w.u8(at(106), 1);        // input 1 first integration
    w.u8(at(112), 10);       // input 1 high-pass 10 Hz
    w.f32(at(126), 4.0f);    // sensitivity input 1
    w.f32(at(130), 5.0f);
    w.u8(at(270), 11);
    w.u8(at(271), 3);
    for (int c = 0; c < (channel2 ? 2 : 1); ++c)
        for (int i = 0; i < count; ++i) {
            const int o = at(274 + c * values + width * i);
            if (width == 2)
                w.u16(o, (c + 1) * 100 + i);
            else
                w.f32(o, float(c + 1) + float(i) * 0.5f);
        }
    return truncateTo > 0 ? w.b.left(truncateTo) : w.b;
}

inline QByteArray bal(int size, bool mark)
{
    BeWriter w(size);
    w.u16(0, 2);
    w.u16(2, 7);
    w.u16(4, 9);
    w.u16(12, 4);
    w.u8(14, 3);
    w.u8(15, 2);
    w.u8(16, 1);
    w.u8(17, 25);
    w.u16(20, 90);
    w.f32(22, 24.5f);
    if (mark)
        w.u32(130, 0x780BB1AD);
    for (int i = 0; i < 4; ++i)
        w.u32(134 + 4 * i, quint32(1000 + i));
    return w.b;
}

// Alignment file of program kind `kind` whose sections add up to `sum` bytes.
inline QByteArray alg(int kind, int sum)
{
    const int n = 2;
    const int first = qMin(sum, 60000);
    BeWriter w(2 + 2 * n + 200);
    w.u16(0, n);
    w.u16(2, first);
    w.u16(4, sum - first);
    w.u8(fileOff(34, n), kind);
    w.u32(fileOff(47, n), 0x01020304);
    return w.b;
}

// upperlvl.fld: level byte and names of levels 0..3.
inline QByteArray fld(int levelByte, const QStringList &names)
{
    BeWriter w(129);
    w.u16(0, 1);
    w.u16(2, 124);
    w.u8(4, levelByte);
    for (int i = 0; i < names.size() && i < 4; ++i) {
        QByteArray t;
        Cp866::fromUnicode(names.at(i), &t);
        t = t.left(30);
        w.u8(5 + 31 * i, int(t.size()));
        w.b.replace(6 + 31 * i, t.size(), t);
    }
    return w.b;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Memory image: routes {number, name, factory/workshop or empty for no route-path
// cluster}, points {number, route, name}, measurement clusters.
struct ImageWriter {
    QByteArray image = QByteArray(2 * 32768, '\0');
    int next = 32768;

    void node(int number, int byte0, int byte1, const QString &name)
    {
        const int off = (number - 1) * 16;
        image[off] = char(byte0);
        image[off + 1] = char(byte1);
        QByteArray t;
        Cp866::fromUnicode(name, &t);
        t = t.leftJustified(14, ' ', true);
        image.replace(off + 2, 14, t);
    }
    QByteArray &cluster(int point, int route, int sequence, int meas, int type)
    {
        static QByteArray dummy;
        if (next + 128 > image.size())
            return dummy;
        image[next] = char(point);
        image[next + 1] = char(route);
        image[next + 2] = char(sequence & 0xFF);
        image[next + 3] = char(sequence >> 8);
        image[next + 4] = char(meas);
        image[next + 5] = char(type);
        next += 128;
        return image;
    }
    int first(int point, int route, int meas, int type, int hour)
    {
        const int at = next;
        cluster(point, route, 1, meas, type);
        image[at + 6] = 24;
        image[at + 7] = 3;
        image[at + 8] = 15;
        image[at + 9] = char(hour);
        image[at + 10] = 30;
        image[at + 11] = 0;
        return at;
    }
    void routePath(int route, const QString &factory, const QString &workshop)
    {
        const int at = next;
        cluster(1, route, 1, 99, 170);
        QByteArray t;
        Cp866::fromUnicode(factory.leftJustified(20, ' ', true) + workshop.leftJustified(20, ' ', true), &t);
        image.replace(at + 86, 40, t);
    }
};

} // namespace Fixtures

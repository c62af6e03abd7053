#pragma once

#include <QByteArray>
#include <QtEndian>

// Small metafiles written from the formats' record layouts: a filled rectangle on a
// width x height picture, for the tests and the fixtures of the picture windows.
namespace PictureSamples {

inline void put16(QByteArray &b, int v)
{
    char c[2];
    qToLittleEndian<quint16>(quint16(v), c);
    b.append(c, 2);
}

inline void put32(QByteArray &b, qint64 v)
{
    char c[4];
    qToLittleEndian<quint32>(quint32(v), c);
    b.append(c, 4);
}

// A placeable Windows metafile (96 units per inch, so one unit is one pixel).
inline QByteArray wmf(int width, int height, quint32 colour = 0x0000C000)
{
    QByteArray records;
    const auto record = [&records](int function, std::initializer_list<int> params) {
        put32(records, 3 + qsizetype(params.size()));
        put16(records, function);
        for (int p : params)
            put16(records, p);
    };
    record(0x020B, {0, 0});                                                 // SETWINDOWORG y, x
    record(0x020C, {height, width});                                        // SETWINDOWEXT y, x
    record(0x02FC, {0, int(colour & 0xFFFF), int(colour >> 16), 0});        // CREATEBRUSHINDIRECT
    record(0x012D, {0});                                                    // SELECTOBJECT
    record(0x041B, {height * 3 / 4, width * 3 / 4, height / 4, width / 4}); // RECTANGLE b, r, t, l
    record(0x0000, {});                                                     // EOF

    QByteArray header;
    put32(header, 0x9AC6CDD7);
    put16(header, 0);
    put16(header, 0);
    put16(header, 0);
    put16(header, width);
    put16(header, height);
    put16(header, 96);
    put32(header, 0);
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= qFromLittleEndian<quint16>(header.constData() + i);
    put16(header, checksum);

    QByteArray meta;
    put16(meta, 1);      // memory metafile
    put16(meta, 9);      // header words
    put16(meta, 0x0300); // version
    put32(meta, (18 + records.size()) / 2);
    put16(meta, 1); // objects
    put32(meta, 7); // largest record in words
    put16(meta, 0);
    return header + meta + records;
}

// An enhanced metafile with a device of width x height pixels (about 0.26 mm each).
// stockBrush false: the rectangle is drawn with the device context's default brush.
inline QByteArray emf(int width, int height, bool stockBrush = true)
{
    QByteArray records;
    if (stockBrush) {
        put32(records, 37); // SELECTOBJECT, the stock grey brush
        put32(records, 12);
        put32(records, 0x80000002);
    }
    put32(records, 43); // RECTANGLE
    put32(records, 24);
    for (int v : {width / 4, height / 4, width * 3 / 4, height * 3 / 4})
        put32(records, v);
    put32(records, 14); // EOF
    put32(records, 20);
    put32(records, 0);
    put32(records, 16);
    put32(records, 20);

    const int headerSize = 88;
    QByteArray h;
    put32(h, 1);
    put32(h, headerSize);
    for (int v : {0, 0, width - 1, height - 1}) // bounds, device units
        put32(h, v);
    for (int v : {0, 0, width * 2646 / 100, height * 2646 / 100}) // frame, 0.01 mm
        put32(h, v);
    put32(h, 0x464D4520);
    put32(h, 0x10000);
    put32(h, headerSize + records.size());
    put32(h, stockBrush ? 4 : 3); // records
    put16(h, 1);                  // handles
    put16(h, 0);
    put32(h, 0); // description
    put32(h, 0);
    put32(h, 0); // palette entries
    put32(h, width);
    put32(h, height);
    put32(h, width * 2646 / 10000);
    put32(h, height * 2646 / 10000);
    return h + records;
}

} // namespace PictureSamples

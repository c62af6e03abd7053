/*
 * Decodes one 128-byte cluster of the memory image into its addressing fields and timestamp, and
 * tests whether it starts a measurement.
 */
#include "meas/TCluster.h"

#include "meas/LeBytes.h"

TCluster TCluster::fromImage(const QByteArray &image, qsizetype offset)
{
    TCluster c;
    // Offsets outside the image and a short tail become zero bytes, so raw is always Size long and
    // every read below stays inside it.
    c.raw = (offset >= 0 && offset < image.size()) ? image.mid(offset, Size) : QByteArray();
    if (c.raw.size() < Size)
        c.raw.append(QByteArray(Size - c.raw.size(), '\0'));
    c.pointNo = LeBytes::u8(c.raw, Offset::PointNo);
    c.routeNo = LeBytes::u8(c.raw, Offset::RouteNo);
    c.sequence = LeBytes::u16(c.raw, Offset::Sequence);
    c.measurementNo = LeBytes::u8(c.raw, Offset::MeasurementNo);
    c.type = LeBytes::u8(c.raw, Offset::Type);
    c.year = LeBytes::u8(c.raw, Offset::Year);
    c.month = LeBytes::u8(c.raw, Offset::Year + 1);
    c.day = LeBytes::u8(c.raw, Offset::Year + 2);
    c.hour = LeBytes::u8(c.raw, Offset::Year + 3);
    c.minute = LeBytes::u8(c.raw, Offset::Year + 4);
    c.second = LeBytes::u8(c.raw, Offset::Year + 5);
    return c;
}

QDateTime TCluster::dateTime() const
{
    // A stored year above 98 adds 1900 (99 gives 1999); any other adds 2000 (24 gives 2024).
    const int y = year > 98 ? 1900 + year : 2000 + year;
    const QDate d(y, month, day);
    const QTime t(hour, minute, second);
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t);
}

bool TCluster::isValidFirstCluster() const
{
    // A first cluster needs non-zero point, route and measurement numbers, sequence 1, a type that
    // is neither empty nor route path, and a time other than 00:00:00.
    return pointNo != 0 && routeNo != 0 && sequence == 1 && measurementNo != 0 && type != EmptyType
           && type != RoutePathType && !(hour == 0 && minute == 0 && second == 0);
}

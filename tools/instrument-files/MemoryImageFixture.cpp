/*
 * Assembles an instrument memory image. A table of 16-byte route and point nodes comes first, and
 * clusters follow from page m_firstPage on. route() and point() number nodes in call order.
 * routePath() and measurement() reuse the point and measurement counters, so the calls must come
 * in the order the image should show. Each measurement takes one header cluster plus as many data
 * clusters as its data needs. bytes() returns the used part, rounded up to 4096.
 */
#include "MemoryImageFixture.h"

#include "InstrumentFixtures.h"

namespace InstrumentFixtures {

MemoryImageFixture::MemoryImageFixture(int firstPage)
    : m_image(qMax(1, firstPage) * PageSize, '\0'), m_firstPage(qMax(1, firstPage))
{}

void MemoryImageFixture::rawNode(int number, int byte0, int byte1, const QByteArray &name)
{
    // Only node numbers 1..239 get a record. Later calls still advance the counters but write
    // nothing.
    if (number < 1 || number > 239)
        return;
    const int off = (number - 1) * 16;
    m_image[off] = char(byte0);
    m_image[off + 1] = char(byte1);
    m_image.replace(off + 2, 14, name.left(14).leftJustified(14, ' '));
}

int MemoryImageFixture::route(const QString &name)
{
    ++m_routes;
    // A route node holds byte 0 = 0 and byte 1 = the route number. Counters never reset, so point
    // numbers run across all routes.
    rawNode(++m_nodes, 0, m_routes, oem(name));
    return m_routes;
}

int MemoryImageFixture::point(int route, const QString &name)
{
    ++m_points;
    rawNode(++m_nodes, m_points, route, oem(name));
    return m_points;
}

int MemoryImageFixture::nextCluster()
{
    const int at = m_firstPage * PageSize + m_clusters * ClusterSize;
    // The image grows one page at a time when the next cluster would pass its end.
    if (at + ClusterSize > m_image.size())
        m_image.append(QByteArray(PageSize, '\0'));
    ++m_clusters;
    return at;
}

int MemoryImageFixture::rawCluster(const QByteArray &cluster)
{
    const int at = nextCluster();
    m_image.replace(at, ClusterSize, cluster.left(ClusterSize).leftJustified(ClusterSize, '\0'));
    return at;
}

void MemoryImageFixture::routePath(int route, const QString &factory, const QString &workshop)
{
    const int at = nextCluster();
    m_image[at + ClusterAt::Point] = char(m_points);
    m_image[at + ClusterAt::Route] = char(route);
    setLe16(m_image, at + ClusterAt::Sequence, 1);
    m_image[at + ClusterAt::Measurement] = char(++m_measurementNo);
    m_image[at + ClusterAt::Type] = char(170);
    // Only the date comes from today, and the time bytes stay zero, so output changes from day to
    // day. The point byte takes m_points at call time.
    const QDate today = QDate::currentDate();
    m_image[at + ClusterAt::Stamp] = char(today.year() % 100);
    m_image[at + ClusterAt::Stamp + 1] = char(today.month());
    m_image[at + ClusterAt::Stamp + 2] = char(today.day());
    m_image[at + ClusterAt::Header + 20] = 1; // the route-path mark in the header
    m_image.replace(at + ClusterAt::Text, TextSize,
                    oem(factory.leftJustified(20, ' ', true) + workshop.leftJustified(20, ' ', true)));
    setLe16(m_image, at + ClusterAt::Crc, clusterCrc(m_image, at + ClusterAt::Stamp, CrcSpan));
}

int MemoryImageFixture::measurement(const Measurement &m)
{
    // A number of 0 takes the next counter value, masked to 8 bits.
    const int number = m.number ? m.number : (++m_measurementNo & 0xFF);
    const int first = nextCluster();
    m_image[first + ClusterAt::Point] = char(m.point);
    m_image[first + ClusterAt::Route] = char(m.route);
    setLe16(m_image, first + ClusterAt::Sequence, 1);
    m_image[first + ClusterAt::Measurement] = char(number);
    m_image[first + ClusterAt::Type] = char(m.type);
    const QDate d = m.time.date();
    const QTime t = m.time.time();
    const quint8 stamp[6] = {quint8(d.year() % 100), quint8(d.month()),  quint8(d.day()),
                             quint8(t.hour()),       quint8(t.minute()), quint8(t.second())};
    for (int i = 0; i < 6; ++i)
        m_image[first + ClusterAt::Stamp + i] = char(stamp[i]);
    m_image.replace(first + ClusterAt::Header, HeaderSize, m.header.left(HeaderSize).leftJustified(HeaderSize, '\0'));
    m_image.replace(first + ClusterAt::Text, TextSize, oem(m.text).left(TextSize).leftJustified(TextSize, ' '));
    // The CRC covers only the header cluster, computed before the data clusters exist. Data
    // clusters carry sequence part + 2 and no CRC. Empty data adds none, while data of 2.5
    // DataSize adds three, with sequences 2, 3 and 4.
    setLe16(m_image, first + ClusterAt::Crc, clusterCrc(m_image, first + ClusterAt::Stamp, CrcSpan));
    for (int part = 0; part * DataSize < m.data.size(); ++part) {
        const int at = nextCluster();
        m_image[at + ClusterAt::Point] = char(m.point);
        m_image[at + ClusterAt::Route] = char(m.route);
        setLe16(m_image, at + ClusterAt::Sequence, part + 2);
        m_image[at + ClusterAt::Measurement] = char(number);
        m_image[at + ClusterAt::Type] = char(m.type);
        m_image.replace(at + ClusterAt::Data, DataSize,
                        m.data.mid(part * DataSize, DataSize).leftJustified(DataSize, '\0'));
    }
    return first;
}

void MemoryImageFixture::setCalibration(const QByteArray &block)
{
    m_image.replace(CalibrationOffset, 256, block.left(256).leftJustified(256, '\0'));
}

QByteArray MemoryImageFixture::bytes() const
{
    const int used = m_firstPage * PageSize + m_clusters * ClusterSize;
    // Example: 5000 used bytes give 8192.
    const int size = (used + 4095) / 4096 * 4096;
    return m_image.left(size).leftJustified(size, '\0');
}

QByteArray MemoryImageFixture::spectrumHeader(int lines, int upper)
{
    // A 74-byte little-endian header with lines at 20 and the upper frequency at 64.
    QByteArray h(74, '\0');
    h[2] = 1;              // Hanning
    setLe16(h, 8, 4);      // averages
    setLe16(h, 12, 32768); // sensitivity 1.0 as a scaled word
    h[14] = 15;
    setLe16(h, 16, 1); // first line
    setLe16(h, 20, lines);
    setLe16(h, 64, upper);
    return h;
}

QByteArray MemoryImageFixture::spectrumRaw(int lines)
{
    QByteArray raw(2 * lines, '\0');
    for (int i = 0; i < lines; ++i)
        setLe16(raw, 2 * i, qMax(1, 4000 - 5 * i));
    return raw;
}

} // namespace InstrumentFixtures

#include "MemoryImageFixture.h"

#include "InstrumentFixtures.h"

namespace InstrumentFixtures {

MemoryImageFixture::MemoryImageFixture(int firstPage) : m_image(qMax(1, firstPage) * PageSize, '\0'), m_firstPage(qMax(1, firstPage))
{
}

void MemoryImageFixture::rawNode(int number, int byte0, int byte1, const QByteArray &name)
{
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
    m_image[at] = char(m_points);
    m_image[at + 1] = char(route);
    setLe16(m_image, at + 2, 1);
    m_image[at + 4] = char(++m_measurementNo);
    m_image[at + 5] = char(170);
    const QDate today = QDate::currentDate();
    m_image[at + 6] = char(today.year() % 100);
    m_image[at + 7] = char(today.month());
    m_image[at + 8] = char(today.day());
    m_image[at + 12 + 20] = 1;
    m_image.replace(at + 86, 40, oem(factory.leftJustified(20, ' ', true) + workshop.leftJustified(20, ' ', true)));
    setLe16(m_image, at + 126, clusterCrc(m_image, at + 6, 120));
}

int MemoryImageFixture::measurement(const Measurement &m)
{
    const int number = m.number ? m.number : (++m_measurementNo & 0xFF);
    const int first = nextCluster();
    m_image[first] = char(m.point);
    m_image[first + 1] = char(m.route);
    setLe16(m_image, first + 2, 1);
    m_image[first + 4] = char(number);
    m_image[first + 5] = char(m.type);
    const QDate d = m.time.date();
    const QTime t = m.time.time();
    const quint8 stamp[6] = {quint8(d.year() % 100), quint8(d.month()), quint8(d.day()),
                             quint8(t.hour()), quint8(t.minute()), quint8(t.second())};
    for (int i = 0; i < 6; ++i)
        m_image[first + 6 + i] = char(stamp[i]);
    m_image.replace(first + 12, 74, m.header.left(74).leftJustified(74, '\0'));
    m_image.replace(first + 86, 40, oem(m.text).left(40).leftJustified(40, ' '));
    setLe16(m_image, first + 126, clusterCrc(m_image, first + 6, 120));
    for (int part = 0; part * 122 < m.data.size(); ++part) {
        const int at = nextCluster();
        m_image[at] = char(m.point);
        m_image[at + 1] = char(m.route);
        setLe16(m_image, at + 2, part + 2);
        m_image[at + 4] = char(number);
        m_image[at + 5] = char(m.type);
        m_image.replace(at + 6, 122, m.data.mid(part * 122, 122).leftJustified(122, '\0'));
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
    const int size = (used + 4095) / 4096 * 4096;
    return m_image.left(size).leftJustified(size, '\0');
}

QByteArray MemoryImageFixture::spectrumHeader(int lines, int upper)
{
    QByteArray h(74, '\0');
    h[2] = 1;                // Hanning
    setLe16(h, 8, 4);        // averages
    setLe16(h, 12, 32768);   // sensitivity 1.0 as a scaled word
    h[14] = 15;
    setLe16(h, 16, 1);       // first line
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

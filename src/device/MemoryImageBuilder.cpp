/*
 * Builds the memory image written to the serial analyser from a write selection. buildMemoryImage
 * collects the marked nodes and sizes a zeroed image whose data starts after firstDataPage pages.
 * It then walks factory, workshop, route, point and measurement in tree order. ImageWriter places
 * a node entry for each route and point at the start of the image. After the reserved pages it
 * places one cluster per measurement and one route-path cluster per route, each sealed with a CRC,
 * and the baud code goes in last at its fixed offset.
 */
#include "device/MemoryImageBuilder.h"

#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "device/SerialLink.h"
#include "device/WriteSelection.h"
#include "meas/Cp866.h"
#include "meas/TCluster.h"
#include "meas/TNodes.h"

#include <QCoreApplication>
#include <QSet>

#include <cstring>

namespace MemoryImageBuilder {

namespace {

// Text in the instrument's code page, cut or padded with `pad` to size bytes.
QByteArray oemField(const QString &text, int size, char pad)
{
    // Encodes to the instrument's code page first, so cutting to size counts encoded bytes, not
    // characters.
    QByteArray b;
    Cp866::fromUnicode(text, &b);
    b = b.left(size);
    b.append(QByteArray(size - b.size(), pad));
    return b;
}

class ImageWriter
{
public:
    ImageWriter(QByteArray &image, int firstDataPage)
        : m_image(image), m_next(qsizetype(firstDataPage) * TCluster::PageSize)
    {}

    void nodeEntry(quint8 parent, quint8 route, const QString &name)
    {
        // Entries beyond TNodes::EntryCount are dropped silently, but the caller's numbering still
        // advances.
        if (m_entries >= TNodes::EntryCount)
            return;
        char *e = m_image.data() + qsizetype(m_entries++) * TNodes::EntrySize;
        e[0] = char(parent);
        e[1] = char(route);
        // The name is padded with spaces or cut to NameLength bytes.
        const QByteArray n = oemField(name, NameLength, ' ');
        std::memcpy(e + TNodes::NameOffset, n.constData(), NameLength);
    }

    // A cluster with the common fields filled; the caller adds header and text, then seals.
    char *cluster(quint8 point, quint8 route, quint8 measurement, quint8 type, const QDate &date)
    {
        // A cluster that would pass the end of the image gives null, and the caller skips that
        // measurement or route-path cluster.
        if (m_next + TCluster::Size > m_image.size())
            return nullptr; // no room left
        char *c = m_image.data() + m_next;
        m_next += TCluster::Size;
        using Off = TCluster::Offset;
        c[Off::PointNo] = char(point);
        c[Off::RouteNo] = char(route);
        c[Off::Sequence] = 1; // sequence 1, little-endian
        c[Off::Sequence + 1] = 0;
        c[Off::MeasurementNo] = char(measurement);
        c[Off::Type] = char(type);
        // The three date bytes are the two-digit year, the month and the day. An invalid date
        // leaves them zero.
        if (date.isValid()) {
            c[Off::Year] = char(date.year() % 100);
            c[Off::Year + 1] = char(date.month());
            c[Off::Year + 2] = char(date.day());
        }
        return c;
    }

    static void seal(char *c)
    {
        // The CRC covers CrcLength bytes from CrcFrom and is stored low byte first. A cluster is
        // sealed only after all its other fields are written, so later writes would leave the CRC
        // stale.
        const quint16 crc = SerialLink::crc16(QByteArray::fromRawData(c + TCluster::CrcFrom, TCluster::CrcLength));
        c[TCluster::Offset::Crc] = char(crc & 0xFF);
        c[TCluster::Offset::Crc + 1] = char(crc >> 8);
    }

private:
    QByteArray &m_image;
    qsizetype m_next;
    int m_entries = 0;
};

} // namespace

// Maps the link speed to the instrument's code: 9600 gives 0, up to 115200 which gives 4. Any
// other rate gives 5.
int baudCode(int baud)
{
    switch (baud) {
    case 9600:
        return 0;
    case 19200:
        return 1;
    case 38400:
        return 2;
    case 57600:
        return 3;
    case 115200:
        return 4;
    default:
        return 5;
    }
}

Result buildMemoryImage(TreeContext &ctx, const WriteSelection &sel, int firstDataPage, int baudRate,
                        const QDate &today)
{
    Result r;
    // At least one page is reserved, so data never starts at offset 0, where the node entries go.
    const int p = qMax(1, firstDataPage);
    QSet<NodeRef> listed;
    // The factories, workshops, routes and points of the selection are always listed. The loop
    // relies on the NodeLevel order from Factory up to just before Measurement.
    for (int level = NodeLevel::Factory; level < NodeLevel::Measurement; ++level)
        for (const NodeRef &n : sel.at(level))
            listed.insert(n);
    // Measurements go out only when they are what the user marked.
    if (sel.level == NodeLevel::Measurement)
        for (const NodeRef &n : sel.at(NodeLevel::Measurement))
            listed.insert(n);

    r.factories = int(sel.at(NodeLevel::Factory).size());
    r.workshops = int(sel.at(NodeLevel::Workshop).size());
    r.routes = int(sel.at(NodeLevel::Route).size());
    r.points = int(sel.at(NodeLevel::Point).size());
    r.measurements = sel.level == NodeLevel::Measurement ? int(sel.at(NodeLevel::Measurement).size()) : 0;
    // Without at least one workshop, route and point nothing is built: the status keeps Result's
    // default and the image stays empty.
    if (r.workshops == 0 || r.routes == 0 || r.points == 0)
        return r;
    // Measurements do not count toward MaxNodes. The message names MaxNodes + 1.
    if (r.workshops + r.routes + r.points > MaxNodes) {
        r.status = Result::TooManyNodes;
        r.message = QCoreApplication::translate(
                        "MemoryImageBuilder",
                        "Too many selected nodes - more than %1.\r\nUploading into device is not available!")
                        .arg(MaxNodes + 1);
        return r;
    }

    // Room for the reserved pages plus one cluster per measurement and one per route's route-path
    // cluster, rounded up to whole link blocks. For example, one byte over two blocks becomes
    // three blocks.
    qint64 size = qint64(p) * TCluster::PageSize + qint64(TCluster::Size) * (r.measurements + r.routes);
    size = (size + SerialLink::BlockSize - 1) / SerialLink::BlockSize * SerialLink::BlockSize;
    r.image = QByteArray(qsizetype(size), '\0');
    ImageWriter out(r.image, p);

    TreeReader reader(ctx.module);
    DbTable *meas = ctx.module.levelTable(NodeLevel::Measurement);
    // Children come in the tree reader's order, but only listed ones, so an unmarked node is
    // skipped with everything below it.
    auto listedChildren = [&](const NodeRef &parent) {
        QVector<TreeRow> rows;
        for (const TreeRow &row : reader.children(parent))
            if (listed.contains(row.ref()))
                rows << row;
        return rows;
    };

    // The counters run across the whole image, not per parent. Measurement numbers also advance
    // for each route-path cluster.
    quint8 routeNo = 0, pointNo = 0, measurementNo = 0;
    for (const TreeRow &factory : listedChildren(NodeRef())) {
        for (const TreeRow &workshop : listedChildren(factory.ref())) {
            for (const TreeRow &route : listedChildren(workshop.ref())) {
                ++routeNo;
                // A route entry has parent byte 0; a point entry passes its own point number as
                // that byte, with its route second.
                out.nodeEntry(0, routeNo, route.name);
                for (const TreeRow &point : listedChildren(route.ref())) {
                    ++pointNo;
                    out.nodeEntry(pointNo, routeNo, point.name);
                    for (const TreeRow &m : listedChildren(point.ref())) {
                        ++measurementNo; // wraps at 256 as the instrument's byte does
                        // A measurement whose row cannot be found still uses up its number.
                        if (!meas || !TreeNodes::gotoRow(*meas, m.id))
                            continue;
                        char *c = out.cluster(pointNo, routeNo, measurementNo, quint8(m.type),
                                              meas->value(DbColumns::Measurements::CREATION_DATE).toDateTime().date());
                        if (!c)
                            continue;
                        // The header is cut to TFirstClusterRec::Size. A shorter blob leaves the
                        // rest of the field zero from the image fill.
                        const QByteArray header =
                            meas->blob(DbColumns::Measurements::HEADER).left(TFirstClusterRec::Size);
                        std::memcpy(c + TCluster::Offset::Header, header.constData(), size_t(header.size()));
                        const QByteArray text = oemField(meas->value(DbColumns::Measurements::DATA_REMARK).toString(),
                                                         TCluster::TextSize, '\0');
                        std::memcpy(c + TCluster::Offset::Text, text.constData(), TCluster::TextSize);
                        ImageWriter::seal(c);
                    }
                }
                // The route-path cluster names the route's factory and workshop.
                ++measurementNo;
                // The route-path cluster takes the route's last point number and today's date
                // instead of a creation date.
                if (char *c = out.cluster(pointNo, routeNo, measurementNo, TCluster::RoutePathType, today)) {
                    c[TCluster::Offset::RoutePathMark] = 1;
                    // Factory and workshop names, each padded with spaces to RoutePathNameSize
                    // bytes, are copied as TextSize bytes.
                    const QByteArray names = oemField(factory.name, TCluster::RoutePathNameSize, ' ')
                                             + oemField(workshop.name, TCluster::RoutePathNameSize, ' ');
                    std::memcpy(c + TCluster::Offset::Text, names.constData(), TCluster::TextSize);
                    ImageWriter::seal(c);
                }
            }
        }
    }
    // For example, 38400 gives code 2 and an unlisted rate gives 5. The status is set to Built
    // only on this path.
    r.image[BaudCodeOffset] = char(baudCode(baudRate));
    r.status = Result::Built;
    return r;
}

} // namespace MemoryImageBuilder

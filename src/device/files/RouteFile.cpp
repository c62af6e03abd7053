#include "device/files/RouteFile.h"

#include "device/files/ByteOrderConverter.h"
#include "device/files/Cp866.h"
#include "device/files/InstrumentFileSet.h"
#include "meas/LeBytes.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// Swaps the numbers of an entry (symmetric: file to host and back).
void convertEntry(QByteArray &e, int kind)
{
    ByteOrderConverter c(e);
    c.u16(192);
    c.u16(194);
    if (isFftSetupKind(kind)) {
        c.u16(196);
        c.u16(201);
        return;
    }
    const int type = kind >= 128 ? (kind & 0x7F) : kind;
    switch (type) {
    case 1:
        c.u16(196);
        c.u16(198);
        c.u16(202);
        break;
    case 2:
        c.u16Range(196, 206);
        break;
    case 3:
    case 4:
    case 6:
        c.u16Range(200, 208);
        c.u16(212);
        c.u16(214);
        c.u16(216);
        c.u16Range(218, 256);
        c.u16(258);
        c.u16(260);
        c.u32(262);
        c.u32(266);
        break;
    case 7:
        c.u16(196);
        c.u16(204);
        c.u32(206);
        break;
    case 8:
        c.u16(200);
        c.u16(202);
        c.u32(206);
        c.u32(210);
        c.u16(216);
        c.u16(218);
        break;
    case 9:
        c.u32Range(198, 226);
        c.u16(230);
        c.u16(232);
        break;
    case 11:
        c.u16(196);
        break;
    default:
        break;
    }
}

QByteArray textField(const QString &text, int size)
{
    QByteArray b;
    Cp866::fromUnicode(text, &b);
    b = b.left(size);
    b.append(QByteArray(size - b.size(), '\0'));
    return b;
}

// Header offsets of the channel fields, in the order of entry bytes 203..209.
constexpr int kChannelFields[7] = {24, 28, 22, 26, 32, 36, 34};

} // namespace

QByteArray RouteTemplate::descriptionData() const
{
    QByteArray text;
    Cp866::fromUnicode(description.left(64), &text);
    QByteArray d(65, '\0');
    d[0] = char(text.size());
    std::memcpy(d.data() + 1, text.constData(), size_t(text.size()));
    return d;
}

quint16 InstrumentFileCrc(const QByteArray &bytes, qsizetype from, qsizetype length)
{
    quint16 crc = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const qsizetype at = from + i;
        quint16 reg = quint16((at >= 0 && at < bytes.size() ? quint8(bytes[at]) : 0) << 8);
        for (int bit = 0; bit < 8; ++bit) {
            if ((crc ^ reg) & 0x8000)
                crc = quint16((crc << 1) ^ 0xA001);
            else
                crc = quint16(crc << 1);
            reg = quint16(reg << 1);
        }
    }
    return crc;
}

std::optional<RouteFile> ParseRouteFile(const QByteArray &bytes, const QDateTime &date)
{
    if (bytes.size() < RouteFile::HeaderSize)
        return std::nullopt;
    RouteFile f;
    f.date = date;
    f.version = int(ByteOrderConverter::be32(bytes, 6));
    const int entrySize = f.version == 2 ? RouteFile::EntrySizeV2 : RouteFile::EntrySizeV1;
    for (qsizetype off = RouteFile::HeaderSize; off + entrySize <= bytes.size(); off += entrySize) {
        RouteFile::Entry e;
        e.bytes = bytes.mid(off, entrySize);
        e.bytes.append(QByteArray(RouteFile::EntrySizeV2 - e.bytes.size(), '\0'));
        convertEntry(e.bytes, ByteOrderConverter::be16(e.bytes, 192));
        e.path = Cp866::fieldText(e.bytes.left(128));
        f.entries.append(e);
    }
    // The check word follows the last entry; a file cut inside an entry keeps the
    // complete ones, and the announced count never makes us read more than is there.
    const int announced = ByteOrderConverter::be16(bytes, 2);
    if (announced < f.entries.size())
        f.entries.resize(announced);
    return f;
}

std::optional<RouteFile> ReadRouteFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDateTime date = QFileInfo(path).lastModified();
    if (!date.isValid())
        date = QDateTime::currentDateTime();
    std::optional<RouteFile> f = ParseRouteFile(file.readAll(), date);
    if (f)
        f->fileName = path;
    return f;
}

QByteArray WriteRouteFile(const QVector<QByteArray> &entries, int version)
{
    const int entrySize = version == 2 ? RouteFile::EntrySizeV2 : RouteFile::EntrySizeV1;
    QByteArray out(RouteFile::HeaderSize, '\0');
    ByteOrderConverter::setBe16(out, 0, RouteFile::HeaderSize);
    ByteOrderConverter::setBe16(out, 2, quint16(entries.size()));
    ByteOrderConverter::setBe32(out, 6, quint32(version));
    for (QByteArray e : entries) {
        e = e.left(RouteFile::EntrySizeV2);
        e.append(QByteArray(RouteFile::EntrySizeV2 - e.size(), '\0'));
        convertEntry(e, LeBytes::u16(e, 192));
        out.append(e.left(entrySize));
    }
    const quint16 crc = InstrumentFileCrc(out, 0, RouteFile::HeaderSize + qsizetype(RouteFile::EntrySizeV2) * entries.size());
    out.append(QByteArray(2, '\0'));
    ByteOrderConverter::setBe16(out, out.size() - 2, crc);
    return out;
}

RouteTemplate RouteEntryToTemplate(const QByteArray &entryIn, int version)
{
    QByteArray entry = entryIn;
    entry.append(QByteArray(qMax<qsizetype>(0, RouteFile::EntrySizeV2 - entry.size()), '\0'));
    RouteTemplate t;
    t.pointPath = Cp866::fieldText(entry.left(128));
    t.description = Cp866::fieldText(entry.mid(128, 64)).left(64);
    if (version == 2)
        t.name = Cp866::fieldText(entry.mid(270, 63));
    const int kind = LeBytes::u16(entry, 192);
    QByteArray h(74, '\0');
    if (!isFftSetupKind(kind)) {
        h = entry.mid(196, 74);
        t.type = kind & 0x7F;
    } else {
        t.type = 4;
        LeBytes::setU16(h, 64, LeBytes::u16(entry, 196));
        const int hp = int(std::lround(LeBytes::u8(entry, 198) / 10.0));
        h[1] = char((quint8(h[1]) & 0x7F) | ((hp & 1) << 7));
        LeBytes::setU16(h, 30, LeBytes::u8(entry, 199));
        h[2] = char((quint8(h[2]) & ~0x03) | (LeBytes::u8(entry, 200) & 0x03));
        LeBytes::setU16(h, 20, LeBytes::u16(entry, 201));
        for (int i = 0; i < 7; ++i)
            LeBytes::setU16(h, kChannelFields[i], LeBytes::u8(entry, 203 + i));
    }
    h[15] = char(quint8(h[15]) | 0x01); // values as doubles
    t.header = h;
    return t;
}

std::optional<QByteArray> TemplateToRouteEntry(const RouteTemplate &t, const QString &nodePath, int version)
{
    static const QList<int> types{1, 2, 3, 4, 6, 7, 8, 9, 11};
    if (!types.contains(t.type) || (version == 1 && t.type != 4))
        return std::nullopt;
    QByteArray e(RouteFile::EntrySizeV2, '\0');
    e.replace(0, 128, textField(t.pointPath, 128));
    e.replace(128, 64, textField(t.description, 64));
    QByteArray h = t.header.left(74);
    h.append(QByteArray(74 - h.size(), '\0'));
    if (t.type == 4) {
        LeBytes::setU16(e, 192, 1);
        LeBytes::setU16(e, 196, LeBytes::u16(h, 64));
        LeBytes::setU8(e, 198, (quint8(h[1]) & 0x80) ? 10 : 2);
        LeBytes::setU8(e, 199, quint8(LeBytes::u16(h, 30)));
        LeBytes::setU8(e, 200, quint8(h[2]) & 0x03);
        LeBytes::setU16(e, 201, LeBytes::u16(h, 20));
        for (int i = 0; i < 7; ++i)
            LeBytes::setU8(e, 203 + i, quint8(LeBytes::u16(h, kChannelFields[i])));
    } else {
        LeBytes::setU16(e, 192, quint16(t.type | 0x80));
        e.replace(196, 74, h);
    }
    if (version == 2) {
        QString name = nodePath;
        if (name.startsWith(t.pointPath))
            name = name.mid(t.pointPath.size());
        name = name.trimmed();
        if (name.startsWith(QLatin1Char('(')) && name.endsWith(QLatin1Char(')')) && name.size() >= 2)
            name = name.mid(1, name.size() - 2);
        e.replace(270, 63, textField(name.left(63), 63));
    }
    return e;
}

QByteArray TemplateToFftFile(const RouteTemplate &t)
{
    QByteArray h = t.header.left(74);
    h.append(QByteArray(74 - h.size(), '\0'));
    const int upper = LeBytes::u16(h, 64);
    const int lines = LeBytes::u16(h, 20);
    const int hp = (quint8(h[1]) & 0x80) ? 10 : 2;
    const int inputs[2] = {LeBytes::u16(h, 24), LeBytes::u16(h, 28)};
    const int amps[2] = {LeBytes::u16(h, 22), LeBytes::u16(h, 26)};

    QByteArray img(34 + 242, '\0'); // normalised image: table + sections 238, 2, 2
    const int l25 = qMax(1, int(std::lround(lines / 25.0)));
    img[93] = char(int(std::lround(std::log2(double(l25)))) + 6);
    img[97] = char(inputs[0]);
    img[98] = char(inputs[1]);
    img[99] = char(LeBytes::u16(h, 32));
    img[100] = char(LeBytes::u16(h, 36));
    img[101] = char(LeBytes::u16(h, 34));
    int used = 0;
    for (int ch = 0; ch < 2; ++ch) {
        if (inputs[ch] > 2)
            continue;
        ++used;
        const int k = inputs[ch] + 1;
        img[89 + k] = char(quint8(h[2]) & 0x03);
        img[93 + k] = 1;
        img[105 + k] = char(amps[ch]);
        img[108 + k] = char(upper & 0xFF);
        img[111 + k] = char(hp);
        img[114 + k] = char(LeBytes::u16(h, 30));
        LeBytes::setU16(img, 62 + 2 * k, quint16(upper));
    }
    LeBytes::setU16(img, 88, quint16(upper));
    LeBytes::setU16(img, 34, quint16(lines));
    ByteOrderConverter c(img);
    c.u16(34);
    InstrumentFileSet::convertTwoChannelHeader(c);
    c.u16(272);

    QByteArray file(254, '\0');
    ByteOrderConverter::setBe16(file, 0, quint16(used + 1));
    ByteOrderConverter::setBe16(file, 2, 238);
    ByteOrderConverter::setBe16(file, 4, 2);
    ByteOrderConverter::setBe16(file, 6, 2);
    file.replace(8, 242, img.mid(34, 242));
    ByteOrderConverter::setBe16(file, 246, InstrumentFileCrc(file, 10, 236));
    ByteOrderConverter::setBe16(file, 252, InstrumentFileCrc(file, 0, 252));
    return file;
}

QString TemplateFileName(const QDateTime &now, int index)
{
    return now.toString(QStringLiteral("MMdd_hhmmss")) + QStringLiteral("_%1.fft").arg(index);
}

/*
 * Reads, checks and writes the instrument's route file: a header holding its length, the entry
 * count and a version, then fixed-size entries (shorter in version 1 than in version 2), then a
 * check word. parseRouteFile brings the entries into host order through convertEntry, and
 * checkRouteFile judges the size and the check word separately, so that a damaged file still
 * parses. WriteRouteFile reverses the conversion and appends the check word. routeEntryToTemplate
 * and templateToRouteEntry map entries to route templates with 74-byte measurement headers and
 * back; FFT set-up entries pack only chosen header fields. templateToFftFile builds a standalone
 * .fft file, and instrumentFileCrc serves all the checks.
 */
#include "device/files/RouteFile.h"

#include "device/files/ByteOrderConverter.h"
#include "device/files/InstrumentFileSet.h"
#include "meas/Cp866.h"
#include "meas/HeaderLayouts.h"
#include "meas/LeBytes.h"
#include "meas/Rounding.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// Swaps the numbers of an entry (symmetric: file to host and back).
void convertEntry(QByteArray &e, int kind)
{
    // The kind that picks the fields must be read in the byte order the entry has at that moment:
    // big-endian when parsing, host order when writing.
    ByteOrderConverter c(e);
    c.u16(RouteFile::EntryOffset::Kind);
    c.u16(RouteFile::EntryOffset::Kind + 2);
    // FFT set-up entries swap only the upper frequency and line count words besides the two kind
    // words.
    if (isFftSetupKind(kind)) {
        c.u16(RouteFile::EntryOffset::FftUpper);
        c.u16(RouteFile::EntryOffset::FftLines);
        return;
    }
    // Kinds of 128 and above carry the type in their low seven bits, so 0x83 gives 3; smaller
    // kinds are used as they are.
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
    // Types not listed keep their bytes as they are.
    default:
        break;
    }
}

using Off = TFirstClusterRec::Offset;
using EntryOff = RouteFile::EntryOffset;

// A template's header cut or padded to the 74 bytes.
QByteArray paddedHeader(const RouteTemplate &t)
{
    // The cut keeps the size at most TFirstClusterRec::Size, so the padding never has a negative
    // length.
    QByteArray h = t.header.left(TFirstClusterRec::Size);
    h.append(QByteArray(TFirstClusterRec::Size - h.size(), '\0'));
    return h;
}

// The encoded text is cut to size and zero-padded; a text that fills the field has no terminating
// zero.
QByteArray textField(const QString &text, int size)
{
    QByteArray b;
    Cp866::fromUnicode(text, &b);
    b = b.left(size);
    b.append(QByteArray(size - b.size(), '\0'));
    return b;
}

// Header fields of the channel form, in the order of the entry's FFT channel bytes.
constexpr int kChannelFields[RouteFile::FftChannelCount] = {
    ChannelTemplateHeader::Input1,   ChannelTemplateHeader::Input2,  ChannelTemplateHeader::AmpMode1,
    ChannelTemplateHeader::AmpMode2, ChannelTemplateHeader::Trigger, ChannelTemplateHeader::AveragingType,
    ChannelTemplateHeader::Averages};

} // namespace

// Returns 65 bytes: a length byte, then at most 64 encoded characters, then zeros; "Pump" gives 4,
// the four bytes and 60 zeros.
QByteArray RouteTemplate::descriptionData() const
{
    QByteArray text;
    Cp866::fromUnicode(description.left(64), &text);
    QByteArray d(65, '\0');
    d[0] = char(text.size());
    std::memcpy(d.data() + 1, text.constData(), size_t(text.size()));
    return d;
}

// Each byte enters the high half of reg and is shifted out most significant bit first against the
// register, starting from zero; positions outside bytes count as zero bytes, so a range may run
// past the buffer.
quint16 instrumentFileCrc(const QByteArray &bytes, qsizetype from, qsizetype length)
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

std::optional<RouteFile> parseRouteFile(const QByteArray &bytes, const QDateTime &date, QString *whyNot)
{
    // Any 256 bytes would give entries; the header words tell a route file from other bytes.
    if (bytes.size() < RouteFile::HeaderSize) {
        if (whyNot)
            *whyNot = QStringLiteral("%1 bytes, shorter than the %2-byte header")
                          .arg(bytes.size())
                          .arg(RouteFile::HeaderSize);
        return std::nullopt;
    }
    // Both header words are read big-endian: the length must equal HeaderSize and the version must
    // be 1 or 2, otherwise nothing is returned and whyNot, when given, says why.
    const int headerLength = ByteOrderConverter::be16(bytes, RouteFile::HeaderOffset::HeaderSize);
    const quint32 version = ByteOrderConverter::be32(bytes, RouteFile::HeaderOffset::Version);
    if (headerLength != RouteFile::HeaderSize || (version != 1 && version != 2)) {
        if (whyNot)
            *whyNot = QStringLiteral("header length %1 (%2 expected), entry version %3 (1 or 2 expected)")
                          .arg(headerLength)
                          .arg(RouteFile::HeaderSize)
                          .arg(version);
        return std::nullopt;
    }
    RouteFile f;
    f.date = date;
    f.version = int(version);
    const int entrySize = f.version == 2 ? RouteFile::EntrySizeV2 : RouteFile::EntrySizeV1;
    // Only whole entries are read; bytes left after the last whole entry are ignored here.
    for (qsizetype off = RouteFile::HeaderSize; off + entrySize <= bytes.size(); off += entrySize) {
        RouteFile::Entry e;
        e.bytes = bytes.mid(off, entrySize);
        // Version 1 entries are zero-padded to the version 2 size, so the same fixed offsets can
        // be read for both versions.
        e.bytes.append(QByteArray(RouteFile::EntrySizeV2 - e.bytes.size(), '\0'));
        convertEntry(e.bytes, ByteOrderConverter::be16(e.bytes, RouteFile::EntryOffset::Kind));
        e.path = Cp866::fieldText(e.bytes.left(RouteFile::PathSize));
        f.entries.append(e);
    }
    // The check word follows the last entry; a file cut inside an entry keeps the
    // complete ones, and the announced count never makes us read more than is there.
    const int announced = ByteOrderConverter::be16(bytes, RouteFile::HeaderOffset::EntryCount);
    // A file with five whole entries that announces three keeps three; announcing more keeps only
    // those present.
    if (announced < f.entries.size())
        f.entries.resize(announced);
    return f;
}

RouteFileCheck checkRouteFile(const QByteArray &bytes, const RouteFile &rf)
{
    RouteFileCheck out;
    const int announced = ByteOrderConverter::be16(bytes, RouteFile::HeaderOffset::EntryCount);
    const int entrySize = rf.version == 2 ? RouteFile::EntrySizeV2 : RouteFile::EntrySizeV1;
    // The end is computed from the announced count, not from the parsed entries.
    const qsizetype entriesEnd = RouteFile::HeaderSize + qsizetype(entrySize) * announced;
    if (bytes.size() < entriesEnd) {
        out.problems << QStringLiteral("the file ends inside entry %1 of %2 (%3 bytes, %4 expected)")
                            .arg(rf.entries.size() + 1)
                            .arg(announced)
                            .arg(bytes.size())
                            .arg(entriesEnd + 2);
        out.crcText = QStringLiteral("missing");
        return out;
    }
    if (bytes.size() < entriesEnd + 2) {
        out.problems << QStringLiteral("the check word after the last entry is missing");
        out.crcText = QStringLiteral("missing");
        return out;
    }
    const quint16 stored = ByteOrderConverter::be16(bytes, entriesEnd);
    // The full value runs over the header plus the announced entries at the version 2 size, with
    // bytes past the entries counted as zeros, which matches what WriteRouteFile writes for either
    // version; the value over the bytes as stored is accepted for version 1 only.
    const quint16 full = instrumentFileCrc(bytes.left(entriesEnd), 0,
                                           RouteFile::HeaderSize + qsizetype(RouteFile::EntrySizeV2) * announced);
    const quint16 written = instrumentFileCrc(bytes, 0, entriesEnd);
    if (stored == full || (rf.version == 1 && stored == written)) {
        out.crcText = QStringLiteral("ok (%1)").arg(stored, 4, 16, QLatin1Char('0'));
    } else {
        out.crcText = QStringLiteral("wrong (stored %1, computed %2)")
                          .arg(stored, 4, 16, QLatin1Char('0'))
                          .arg(full, 4, 16, QLatin1Char('0'));
        out.problems << QStringLiteral("the check word does not match the contents");
    }
    // Trailing bytes are reported in addition to the check word verdict.
    if (bytes.size() > entriesEnd + 2)
        out.problems << QStringLiteral("%1 bytes follow the check word").arg(bytes.size() - entriesEnd - 2);
    return out;
}

std::optional<RouteFile> readRouteFile(const QString &path, QStringList *problems)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The modification time dates the file; when it is invalid, the current time is used.
    QDateTime date = QFileInfo(path).lastModified();
    if (!date.isValid())
        date = QDateTime::currentDateTime();
    const QByteArray bytes = file.readAll();
    std::optional<RouteFile> f = parseRouteFile(bytes, date);
    if (f)
        f->fileName = path;
    // problems is replaced, not appended to, and only when the file parsed.
    if (f && problems)
        *problems = checkRouteFile(bytes, *f).problems;
    return f;
}

QByteArray WriteRouteFile(const QVector<QByteArray> &entries, int version)
{
    const int entrySize = version == 2 ? RouteFile::EntrySizeV2 : RouteFile::EntrySizeV1;
    QByteArray out(RouteFile::HeaderSize, '\0');
    ByteOrderConverter::setBe16(out, RouteFile::HeaderOffset::HeaderSize, RouteFile::HeaderSize);
    ByteOrderConverter::setBe16(out, RouteFile::HeaderOffset::EntryCount, quint16(entries.size()));
    ByteOrderConverter::setBe32(out, RouteFile::HeaderOffset::Version, quint32(version));
    // Entries come in host order: each is cut or padded to the version 2 size, swapped using its
    // kind read little-endian, and then cut to the version's own size.
    for (QByteArray e : entries) {
        e = e.left(RouteFile::EntrySizeV2);
        e.append(QByteArray(RouteFile::EntrySizeV2 - e.size(), '\0'));
        convertEntry(e, LeBytes::u16(e, RouteFile::EntryOffset::Kind));
        out.append(e.left(entrySize));
    }
    // For version 1 the range runs past the written entries, counting zeros there, the same way
    // checkRouteFile computes its full value.
    const quint16 crc =
        instrumentFileCrc(out, 0, RouteFile::HeaderSize + qsizetype(RouteFile::EntrySizeV2) * entries.size());
    out.append(QByteArray(2, '\0'));
    ByteOrderConverter::setBe16(out, out.size() - 2, crc);
    return out;
}

RouteTemplate routeEntryToTemplate(const QByteArray &entryIn, int version)
{
    QByteArray entry = entryIn;
    // qMax keeps the padding at zero when the entry is longer than the version 2 size.
    entry.append(QByteArray(qMax<qsizetype>(0, RouteFile::EntrySizeV2 - entry.size()), '\0'));
    RouteTemplate t;
    t.pointPath = Cp866::fieldText(entry.left(RouteFile::PathSize));
    t.description =
        Cp866::fieldText(entry.mid(EntryOff::Description, RouteFile::DescriptionSize)).left(RouteFile::DescriptionSize);
    // Only version 2 entries hold a name field.
    if (version == 2)
        t.name = Cp866::fieldText(entry.mid(EntryOff::Name, RouteFile::NameSize));
    const int kind = LeBytes::u16(entry, EntryOff::Kind);
    QByteArray h(TFirstClusterRec::Size, '\0');
    // Ordinary kinds copy the 74-byte header and take the type from the low seven bits; FFT set-up
    // kinds build an FFT header from their packed fields.
    if (!isFftSetupKind(kind)) {
        h = entry.mid(EntryOff::Header, TFirstClusterRec::Size);
        t.type = kind & 0x7F;
    } else {
        t.type = MeasurementTypes::code(MeasurementType::Fft);
        LeBytes::setU16(h, ChannelTemplateHeader::LowPass, LeBytes::u16(entry, EntryOff::FftUpper));
        // A high-pass byte of 10 rounds to 1 and sets bit 7 of the channel flags; 2 rounds to 0
        // and clears it, and templateToRouteEntry maps the bit back to 10 or 2.
        const int hp = Rounding::toInt(LeBytes::u8(entry, EntryOff::FftHighPass) / 10.0);
        h[Off::ChannelFlags] = char((quint8(h[Off::ChannelFlags]) & 0x7F) | ((hp & 1) << 7));
        LeBytes::setU16(h, ChannelTemplateHeader::EnvelopeCarrier, LeBytes::u8(entry, EntryOff::FftCarrier));
        h[Off::SpectrumFlags] =
            char((quint8(h[Off::SpectrumFlags]) & ~0x03) | (LeBytes::u8(entry, EntryOff::FftWindow) & 0x03));
        LeBytes::setU16(h, ChannelTemplateHeader::LineCount, LeBytes::u16(entry, EntryOff::FftLines));
        // Each channel byte is widened into the u16 field at the same place in kChannelFields.
        for (int i = 0; i < RouteFile::FftChannelCount; ++i)
            LeBytes::setU16(h, kChannelFields[i], LeBytes::u8(entry, EntryOff::FftChannels + i));
    }
    h[Off::FormatFlags] = char(quint8(h[Off::FormatFlags]) | 0x01); // values as doubles
    t.header = h;
    return t;
}

std::optional<QByteArray> templateToRouteEntry(const RouteTemplate &t, const QString &nodePath, int version)
{
    static const QList<int> types {1, 2, 3, 4, 6, 7, 8, 9, 11};
    // Version 1 files take only type 4 templates.
    if (!types.contains(t.type) || (version == 1 && t.type != 4))
        return std::nullopt;
    QByteArray e(RouteFile::EntrySizeV2, '\0');
    e.replace(EntryOff::Path, RouteFile::PathSize, textField(t.pointPath, RouteFile::PathSize));
    e.replace(EntryOff::Description, RouteFile::DescriptionSize, textField(t.description, RouteFile::DescriptionSize));
    QByteArray h = paddedHeader(t);
    // Type 4 is written as kind 1 with its header packed into the set-up bytes; the carrier and
    // the channel fields keep only their low byte.
    if (t.type == 4) {
        LeBytes::setU16(e, EntryOff::Kind, 1);
        LeBytes::setU16(e, EntryOff::FftUpper, LeBytes::u16(h, ChannelTemplateHeader::LowPass));
        LeBytes::setU8(e, EntryOff::FftHighPass, (quint8(h[Off::ChannelFlags]) & 0x80) ? 10 : 2);
        LeBytes::setU8(e, EntryOff::FftCarrier, quint8(LeBytes::u16(h, ChannelTemplateHeader::EnvelopeCarrier)));
        LeBytes::setU8(e, EntryOff::FftWindow, quint8(h[Off::SpectrumFlags]) & 0x03);
        LeBytes::setU16(e, EntryOff::FftLines, LeBytes::u16(h, ChannelTemplateHeader::LineCount));
        for (int i = 0; i < RouteFile::FftChannelCount; ++i)
            LeBytes::setU8(e, EntryOff::FftChannels + i, quint8(LeBytes::u16(h, kChannelFields[i])));
    } else {
        // Other types are written as the type with bit 7 set, so type 3 becomes 131, followed by
        // the whole header; the entry stays in host order for WriteRouteFile.
        LeBytes::setU16(e, EntryOff::Kind, quint16(t.type | 0x80));
        e.replace(EntryOff::Header, TFirstClusterRec::Size, h);
    }
    // The name is the node path without the point path, trimmed, with one pair of enclosing
    // parentheses removed: point path "A/B" and node path "A/B (Motor)" give "Motor".
    if (version == 2) {
        QString name = nodePath;
        if (name.startsWith(t.pointPath))
            name = name.mid(t.pointPath.size());
        name = name.trimmed();
        if (name.startsWith(QLatin1Char('(')) && name.endsWith(QLatin1Char(')')) && name.size() >= 2)
            name = name.mid(1, name.size() - 2);
        e.replace(EntryOff::Name, RouteFile::NameSize, textField(name.left(RouteFile::NameSize), RouteFile::NameSize));
    }
    return e;
}

QByteArray templateToFftFile(const RouteTemplate &t)
{
    const QByteArray h = paddedHeader(t);
    const int upper = LeBytes::u16(h, ChannelTemplateHeader::LowPass);
    const int lines = LeBytes::u16(h, ChannelTemplateHeader::LineCount);
    const int hp = (quint8(h[Off::ChannelFlags]) & 0x80) ? 10 : 2;
    const int inputs[2] = {LeBytes::u16(h, ChannelTemplateHeader::Input1),
                           LeBytes::u16(h, ChannelTemplateHeader::Input2)};
    const int amps[2] = {LeBytes::u16(h, ChannelTemplateHeader::AmpMode1),
                         LeBytes::u16(h, ChannelTemplateHeader::AmpMode2)};

    namespace Two = InstrumentFileSet::TwoChannelOffset;
    QByteArray img(34 + 242, '\0'); // normalised image: table + sections 238, 2, 2
    // Lines become the count exponent: 400 lines give 16 groups of 25, log2 of 4, so 10; 800 lines
    // give 11.
    const int l25 = qMax(1, Rounding::toInt(lines / 25.0));
    img[Two::CountExponent] = char(Rounding::toInt(std::log2(double(l25))) + 6);
    img[Two::ChannelInputs] = char(inputs[0]);
    img[Two::ChannelInputs + 1] = char(inputs[1]);
    img[Two::Trigger] = char(LeBytes::u16(h, ChannelTemplateHeader::Trigger));
    img[Two::AveragingType] = char(LeBytes::u16(h, ChannelTemplateHeader::AveragingType));
    img[Two::Averages] = char(LeBytes::u16(h, ChannelTemplateHeader::Averages));
    int used = 0;
    // A channel whose input is above 2 is left unused; two channels on the same input write the
    // same slots.
    for (int ch = 0; ch < 2; ++ch) {
        if (inputs[ch] > 2)
            continue;
        ++used;
        const int input = inputs[ch];
        img[Two::Windows + input] = char(quint8(h[Off::SpectrumFlags]) & 0x03);
        img[Two::Forms + input] = 1;
        img[Two::AmpModes + input] = char(amps[ch]);
        img[Two::UpperLowBytes + input] = char(upper & 0xFF);
        img[Two::HighPasses + input] = char(hp);
        img[Two::Carriers + input] = char(LeBytes::u16(h, ChannelTemplateHeader::EnvelopeCarrier));
        LeBytes::setU16(img, Two::InputUppers + 2 * input, quint16(upper));
    }
    LeBytes::setU16(img, Two::Upper, quint16(upper));
    LeBytes::setU16(img, Two::LineCount, quint16(lines));
    // The image is built in host order and then swapped into file order: the line count, the
    // header fields and the set-up check word.
    ByteOrderConverter c(img);
    c.u16(Two::LineCount);
    InstrumentFileSet::convertTwoChannelHeader(c);
    c.u16(Two::SetupCheck);

    // Four big-endian words open the file (the number of used channels plus one, then the section
    // sizes 238, 2 and 2), then the 242 section bytes from offset 8; a check over bytes 10 to 245
    // lands at 246, and a check over bytes 0 to 251 lands at 252.
    QByteArray file(254, '\0');
    ByteOrderConverter::setBe16(file, 0, quint16(used + 1));
    ByteOrderConverter::setBe16(file, 2, 238);
    ByteOrderConverter::setBe16(file, 4, 2);
    ByteOrderConverter::setBe16(file, 6, 2);
    file.replace(8, 242, img.mid(34, 242));
    ByteOrderConverter::setBe16(file, 246, instrumentFileCrc(file, 10, 236));
    ByteOrderConverter::setBe16(file, 252, instrumentFileCrc(file, 0, 252));
    return file;
}

QString templateFileName(const QDateTime &now, int index)
{
    // The month, day, hours, minutes and seconds of now are joined with an underscore and the
    // index, and ".fft" is added; two calls in the same second differ only by index.
    return now.toString(QStringLiteral("MMdd_hhmmss")) + QStringLiteral("_%1.fft").arg(index);
}

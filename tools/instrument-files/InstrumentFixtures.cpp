/*
 * Builds instrument file images from parameter structs. Most writers fill a zero-filled BeBuffer
 * at fixed offsets of a normalised image, where offsets from 34 on are data. container() then
 * swaps the image's first 34 bytes for a word holding the section count and flag, followed by the
 * section lengths. The tachometer, temperature, bearing, balance and folder-description writers
 * return their buffer without a container. Route and template files get CRCs computed with fileCrc
 * after every other byte is laid out, so the CRC writes must come last. writeFile puts any result
 * on disk.
 */
#include "InstrumentFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <cstring>

namespace InstrumentFixtures {

namespace {

// memcpy carries the IEEE bits unchanged, so f32 and setLeF32 can write a float as an ordinary
// 32-bit word in either byte order.
quint32 floatBits(float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

} // namespace

void BeBuffer::u8(int off, int v)
{
    // Every wider writer goes through this check, so a field that straddles the end is written
    // only in part. Example: u16(9, v) on a 10-byte buffer stores just the high byte at 9.
    if (off >= 0 && off < m_b.size())
        m_b[off] = char(v);
}

void BeBuffer::u16(int off, int v)
{
    // High byte first, and only the low 16 bits of v count: 0x1234 is stored as 12 34.
    u8(off, (v >> 8) & 0xFF);
    u8(off + 1, v & 0xFF);
}

void BeBuffer::u32(int off, quint32 v)
{
    // Two big-endian halves keep the whole word big-endian: 0x01020304 becomes 01 02 03 04.
    u16(off, int(v >> 16));
    u16(off + 2, int(v & 0xFFFF));
}

void BeBuffer::f32(int off, float v) { u32(off, floatBits(v)); }

void BeBuffer::text(int off, int size, const QString &t)
{
    // The OEM bytes are cut to size, and the loop zero-pads the rest. The field always spans size
    // bytes and has no terminator when the text fills it.
    const QByteArray b = oem(t).left(size);
    for (int i = 0; i < size; ++i)
        u8(off + i, i < b.size() ? quint8(b[i]) : 0);
}

void BeBuffer::bytes(int off, const QByteArray &b)
{
    for (int i = 0; i < b.size(); ++i)
        u8(off + i, quint8(b[i]));
}

// Unlike BeBuffer::u8, a word that does not fit entirely is skipped as a whole. setLe32 near the
// end can therefore keep only its low half.
void setLe16(QByteArray &b, int off, int v)
{
    if (off < 0 || off + 2 > b.size())
        return;
    b[off] = char(v & 0xFF);
    b[off + 1] = char((v >> 8) & 0xFF);
}

void setLe32(QByteArray &b, int off, quint32 v)
{
    setLe16(b, off, int(v & 0xFFFF));
    setLe16(b, off + 2, int(v >> 16));
}

void setLeF32(QByteArray &b, int off, float v) { setLe32(b, off, floatBits(v)); }

// Produces one byte per QChar. U+0410..U+043F map to 0x80..0xAF and U+0440..U+044F map to
// 0xE0..0xEF; for example, U+0411 becomes 0x81. Each half of a surrogate pair falls through to
// '?'.
QByteArray oem(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (u < 0x80)
            out.append(char(u));
        else if (u >= 0x410 && u <= 0x43F) // А..Я, а..п
            out.append(char(0x80 + (u - 0x410)));
        else if (u >= 0x440 && u <= 0x44F) // р..я
            out.append(char(0xE0 + (u - 0x440)));
        else if (u == 0x401)
            out.append(char(0xF0));
        else if (u == 0x451)
            out.append(char(0xF1));
        else if (u == 0x2116)
            out.append(char(0xFC));
        else
            out.append('?');
    }
    return out;
}

quint16 fileCrc(const QByteArray &bytes, int from, int length)
{
    quint16 crc = 0;
    for (int i = from; i < from + length; ++i) {
        // Bytes outside the array count as zero, so a span may reach past the end. Each byte
        // enters the top of reg and is compared bit by bit with the CRC's top bit.
        quint16 reg = quint16((i >= 0 && i < bytes.size() ? quint8(bytes[i]) : 0) << 8);
        for (int bit = 0; bit < 8; ++bit) {
            const bool differ = (crc ^ reg) & 0x8000;
            crc = quint16(crc << 1);
            if (differ)
                crc ^= 0xA001;
            reg = quint16(reg << 1);
        }
    }
    return crc;
}

quint16 clusterCrc(const QByteArray &bytes, int from, int length)
{
    quint16 crc = 0;
    // Unlike fileCrc, this stops at the array's end, so a span past the end covers fewer bytes.
    // Each byte is xored into the low end and shifted right.
    for (int i = from; i < from + length && i < bytes.size(); ++i) {
        crc ^= quint8(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray container(const QByteArray &image, const QVector<int> &sections, int flag)
{
    const int n = int(sections.size());
    // The header is 2 + 2n bytes, so image offset o lands at fileOffset(o, n). Example: with three
    // sections, image offset 34 becomes file offset 8. Only n's low byte is kept, and the flag
    // sits in the high byte: three sections with flag 129 give 0x8103.
    BeBuffer head(2 + 2 * n);
    head.u16(0, (n & 0xFF) | (flag << 8));
    for (int i = 0; i < n; ++i)
        head.u16(2 + 2 * i, sections.at(i));
    return head.data() + image.mid(34);
}

// ---- small kinds

QByteArray tac(float rpm)
{
    BeBuffer w(10);
    w.u16(0, 1);
    // Word 2 equals the byte count after offset 4 (a float plus a word, 6). irt and b77 follow the
    // same rule.
    w.u16(2, 6);
    w.f32(4, rpm);
    w.u16(8, 0x1234);
    return w.data();
}

QByteArray irt(float temperature)
{
    BeBuffer w(10);
    w.u16(0, 1);
    w.u16(2, 6);
    w.f32(4, temperature);
    return w.data();
}

QByteArray b77(const Bearing &p)
{
    BeBuffer w(16);
    w.u16(0, 1);
    w.u16(2, 12);
    w.u16(4, p.dbm);
    w.u16(6, p.dbc);
    w.u16(8, p.diameter);
    w.u16(10, p.rpm);
    // dbi takes one byte, so byte 13 stays zero.
    w.u8(12, p.dbi);
    w.u16(14, 0x0102);
    return w.data();
}

// ---- .FFT

QByteArray fft800(const Spectrum800 &p)
{
    BeBuffer w(4866);
    w.u16(34, p.lines);
    w.u8(36, p.integrator);
    // Words 1..4 at 38..44, then line numbers 0..799 at 58 regardless of lines.
    for (int i = 0; i < 4; ++i)
        w.u16(38 + 2 * i, i + 1);
    w.f32(46, p.sensitivity);
    w.f32(50, p.overall);
    w.u32(54, 0xCAFE);
    for (int i = 0; i < 800; ++i)
        w.u16(58 + 2 * i, i);
    for (int i = p.leadingZeros; i < p.lines && i < 800; ++i)
        w.f32(1658 + 4 * i, p.amplitude0 + float(i) * 0.01f);
    w.f32(4858, p.upper);
    w.u16(4862, p.highPass);
    w.u16(4864, 7);
    // Sections: 22 bytes of parameters, then the raw words and the amplitudes.
    return container(w.data(), {22, 3200, 1608}, 0);
}

QByteArray fftComplex(const ComplexSpectrum &p)
{
    BeBuffer w(4614);
    w.u16(34, p.lines);
    w.u8(36, p.integrator);
    w.f32(46, p.sensitivity);
    w.f32(50, p.overall);
    w.f32(60, p.upper);
    w.u16(64, p.highPass);
    for (int i = 1; i <= 512; ++i) {
        const auto &part = p.parts.at((i - 1) % p.parts.size());
        w.u16(162 + 2 * i, part.first);
        w.u16(1186 + 2 * i, part.second);
    }
    for (int i = 0; i < 400; ++i) {
        // The first leadingZeros of the 400 words and floats stay zero.
        w.u16(2212 + 2 * i, i < p.leadingZeros ? 0 : i);
        w.f32(3012 + 4 * i, i < p.leadingZeros ? 0.0f : 0.5f + float(i) * 0.01f);
    }
    w.u16(4612, 9);
    return container(w.data(), {128, 2048, 2402}, 129);
}

double twoChannelValue(int channel, int i, bool sixteenBit)
{
    return sixteenBit ? double(100 * channel + i) : double(channel) + 0.5 * i;
}

int twoChannelCount(const TwoChannel &p)
{
    // input1 is clamped to 0..2 before indexing form. A spectrum has 25 << (e - 6) lines, so e = 8
    // gives 100, and e below 6 gives 0. A waveform has 1 << e samples, so e = 8 gives 256.
    const int form = p.form[size_t(qBound(0, p.input1, 2))];
    if (form != 0 && form != 16)
        return p.sizeExponent >= 6 ? 25 << (p.sizeExponent - 6) : 0;
    return 1 << p.sizeExponent;
}

QByteArray twoChannel(const TwoChannel &p)
{
    const int form1 = p.form[size_t(qBound(0, p.input1, 2))];
    const bool spectrum = form1 != 0 && form1 != 16;
    const int count = twoChannelCount(p);
    // Values are 2 bytes only for form-0 waveforms not marked wideBySection. With the defaults (a
    // 100-line spectrum, two channels), the buffer is 274 + 2 * 400 = 1074 bytes.
    const int width = (spectrum || form1 == 16 || p.wideBySection) ? 4 : 2;
    const int values = count * width;
    const int channels = p.channel2 ? 2 : 1;
    BeBuffer w(274 + values * channels);
    // Per-input bytes sit at base + k, so input k = 1..3 uses 94..96 for form and leaves byte 93
    // for sizeExponent. Sensitivities land at 126, 130 and 134.
    for (int k = 1; k <= 3; ++k) {
        const size_t i = size_t(k - 1);
        w.f32(36 + 4 * (k - 1), p.overall[i]);
        w.f32(48 + 4 * (k - 1), p.level[i]);
        w.u8(89 + k, p.window[i]);
        w.u8(93 + k, p.form[i]);
        w.u8(105 + k, p.amplifier[i]);
        w.u8(111 + k, p.highPass[i]);
        w.u8(114 + k, p.envelope[i]);
        w.f32(122 + 4 * k, p.sensitivity[i]);
    }
    w.f32(60, p.step);
    w.u16(88, 0x0FA0);
    w.u8(93, p.sizeExponent);
    w.u8(97, p.input1);
    w.u8(98, p.input2);
    w.u8(99, p.trigger);
    w.u8(100, p.averaging);
    w.u8(101, p.averagesExponent);
    w.u8(103, 0x31);
    w.u8(104, 0x32);
    w.u8(119, 0x77);
    w.u8(120, 0x78);
    // Calibration tables after the sensitivities: 32-bit values 1 + offset / 1000.
    for (int o = 138; o <= 258; o += 4)
        w.f32(o, 1.0f + float(o) / 1000.0f);
    w.u32(262, 0x01020304);
    w.u16(266, 266);
    w.u16(268, 268);
    w.u8(270, p.versionMajor);
    w.u8(271, p.versionMinor);
    w.u16(272, count);
    for (int c = 1; c <= channels; ++c)
        for (int i = 0; i < count; ++i) {
            // Channel c starts values bytes after channel c - 1. A 16-bit value of 100c + i keeps
            // only its low 16 bits.
            const int o = 274 + (c - 1) * values + width * i;
            const bool zero = spectrum && i < p.leadingZeros;
            if (width == 2)
                w.u16(o, int(twoChannelValue(c, i, true)));
            else
                w.f32(o, zero ? 0.0f : float(twoChannelValue(c, i, false)));
        }
    // Section lengths come from the parameters, not from the bytes written. A missing channel 2
    // still declares a 2-byte section 3.
    const int section2 = p.wideBySection ? 4 * count : 2 + values;
    const int section3 = p.channel2 ? values : 2;
    const QByteArray file = container(w.data(), {238, section2, section3}, p.flag);
    // The cut applies to the finished file, so truncateTo counts file bytes, container header
    // included.
    return p.truncateTo > 0 ? file.left(p.truncateTo) : file;
}

// ---- .BAL

QByteArray bal(const Balance &p)
{
    // The old layout holds word 5 followed by words 1..5. The new layout holds words 2 and 0x1111,
    // plus the mark at 130 only when mark is set.
    const int size = p.size > 0 ? p.size : (p.newLayout ? 1830 : 534);
    BeBuffer w(size);
    if (p.newLayout) {
        w.u16(0, 2);
        w.u16(2, 0x1111);
    } else {
        w.u16(0, 5);
        for (int i = 1; i <= 5; ++i)
            w.u16(2 * i, i);
    }
    w.u16(12, p.values);
    w.u8(14, p.points);
    w.u8(15, p.planes);
    w.u8(16, p.unknowns);
    w.u8(17, p.speedByte);
    w.u8(18, p.mode);
    w.u16(20, p.tachoAngle);
    w.f32(22, p.frequency);
    if (p.newLayout) {
        if (p.mark)
            w.u32(130, 0x780BB1AD);
        w.u16(134, 134);
        w.u16(144, 144);
        // The 32-bit fillers 0x42000000 + o run from 146 to 1310, except the five fields
        // 1090..1106, which stay zero.
        for (int o = 146; o <= 1310; o += 4)
            if (o < 1090 || o > 1109)
                w.u32(o, quint32(0x42000000 + o));
    } else {
        // Old-layout values are 1000 + i. Too many for the size are dropped by BeBuffer::u8.
        for (int i = 0; i < p.values; ++i)
            w.u32(134 + 4 * i, quint32(1000 + i));
    }
    return w.data();
}

// ---- .ALG

quint32 alignmentValue(int offset) { return 0x5A000000u + quint32(offset); }

namespace {

struct Field {
    int offset;
    int width;
};

void block199(QVector<Field> &f, int base)
{
    // Writes 31 words from base to base + 120, then 16-bit fields at base + 124..128 and a word at
    // base + 130, ending at base + 134.
    for (int o = base; o <= base + 120; o += 4)
        f.append({o, 4});
    f.append({base + 124, 2});
    f.append({base + 126, 2});
    f.append({base + 128, 2});
    f.append({base + 130, 4});
}

void boreFields(QVector<Field> &f, int count)
{
    // Each position i adds six 32-bit fields at the strided bases.
    for (int i = 0; i < count; ++i)
        for (int base : {57 + 4 * i, 657 + 8 * i, 661 + 8 * i, 1867 + 4 * i, 2467 + 8 * i, 2471 + 8 * i})
            f.append({base, 4});
}

QVector<Field> alignmentFields(const Alignment &p)
{
    // Every kind starts with words 35, 39 and 43. Unlisted kinds get only these.
    QVector<Field> f {{35, 4}, {39, 4}, {43, 4}};
    switch (p.kind) {
    case 0:
    case 1:
    case 5:
        for (int o = 47; o <= 79; o += 4)
            f.append({o, 4});
        for (int o = 87; o <= 115; o += 4)
            f.append({o, 4});
        for (int o = 119; o <= 195; o += 4)
            f.append({o, 4});
        block199(f, 199);
        f.append({333, 2});
        break;
    case 32:
        boreFields(f, p.count);
        break;
    case 33:
        f.append({49, 4});
        f.append({53, 4});
        f.append({57, 4});
        block199(f, 61);
        f.append({195, 2});
        break;
    case 34:
        boreFields(f, p.count);
        if (p.straightnessTail) {
            f.append({3667, 2});
            for (int o = 3671; o <= 3687; o += 4)
                f.append({o, 4});
        }
        break;
    case 35:
        f.append({49, 4});
        for (int o = 63; o <= 83; o += 4)
            f.append({o, 4});
        // This is a 40 x 40 grid at four displacements. Example: i = j = 1 with d = -77 gives
        // offset 87.
        for (int i = 1; i <= 40; ++i)
            for (int j = 1; j <= 40; ++j)
                for (int d : {-77, 6323, 12723, 19455})
                    f.append({160 * i + 4 * j + d, 4});
        for (int i = 1; i <= 40; ++i) {
            f.append({19283 + 4 * i, 4});
            f.append({19443 + 4 * i, 4});
        }
        for (int o : {19607, 19611, 19615, 26021, 26035, 26039, 26043, 26047, 26051, 26055})
            f.append({o, 4});
        break;
    default:
        break;
    }
    return f;
}

} // namespace

QVector<QPair<int, int>> alignmentFieldList(const Alignment &p)
{
    QVector<QPair<int, int>> out;
    for (const Field &f : alignmentFields(p))
        out.append({f.offset, f.width});
    return out;
}

int alignmentLength(const Alignment &p)
{
    // The length is at least 36, and otherwise the end of the furthest field. For kinds 32 and 34
    // it reaches the last position's 2471 field: with count 4, 2471 + 24 + 4 = 2499. It is capped
    // at 26061, above kind 35's last field end of 26059.
    int end = 36;
    for (const Field &f : alignmentFields(p))
        end = qMax(end, f.offset + f.width);
    if (p.kind == 32 || p.kind == 34)
        end = qMax(end, 2471 + 8 * qMax(0, p.count - 1) + 4);
    if (p.kind == 34 && p.straightnessTail)
        end = qMax(end, 3840); // the instrument's image goes on past the tail's fields
    return qMin(end, 26061);
}

QByteArray alg(const Alignment &p)
{
    const int length = alignmentLength(p);
    BeBuffer w(qMax(length, 36));
    // Byte 34, the first data byte, holds the kind.
    w.u8(34, p.kind);
    for (const Field &f : alignmentFields(p)) {
        // Fields are written before the per-kind bytes below; those bytes sit at offsets that none
        // of the kind's listed fields use.
        if (f.width == 4)
            w.u32(f.offset, alignmentValue(f.offset));
        else
            w.u16(f.offset, f.offset);
    }
    switch (p.kind) {
    case 0:
    case 1:
    case 5:
        // Bit 0 is soft foot and bit 1 is inch.
        w.u8(84, (p.softFoot ? 1 : 0) | (p.inch ? 2 : 0));
        break;
    case 32:
    case 34:
        w.u8(47, p.inch ? 1 : 0);
        w.u8(49, p.count);
        break;
    case 33:
        w.u8(47, p.inch ? 1 : 0);
        break;
    case 35:
        w.u8(48, p.circular ? 0x20 : 0);
        w.u8(53, 40);
        w.u8(54, 40);
        break;
    default:
        break;
    }
    QVector<int> sections = p.sections;
    if (sections.isEmpty()) {
        // Default sections add up to body. Example: with the tail at length 3840, body is 3804,
        // and the first section is 3804 - 10 - 429 = 3365.
        const int body = length - 36;
        if (p.kind == 34 && p.straightnessTail)
            sections = {body - 5 * 2 - 429, 2, 2, 2, 2, 2, 429};
        else
            sections = {body};
    }
    return container(w.data(), sections, 0);
}

// ---- folder description, route file, template file

QByteArray fld(int levelByte, const QStringList &names)
{
    // Word 1, then 124, which is the byte count after offset 4. Each of the four 31-byte slots
    // holds a length byte and up to 30 OEM bytes. Names past four are ignored, and missing names
    // leave their slots zero.
    BeBuffer w(129);
    w.u16(0, 1);
    w.u16(2, 124);
    w.u8(4, levelByte);
    for (int i = 0; i < 4 && i < names.size(); ++i) {
        const QByteArray t = oem(names.at(i)).left(30);
        w.u8(5 + 31 * i, int(t.size()));
        w.bytes(6 + 31 * i, t);
    }
    return w.data();
}

namespace {

// The numbers of a template header by type (entry offsets; 196 is header offset 0).
QVector<Field> headerFields(int type)
{
    QVector<Field> f;
    auto run = [&](int first, int last, int width) {
        for (int o = first; o <= last; o += width)
            f.append({o, width});
    };
    // Offsets are entry offsets. Types not listed, such as 5 or 10, get no swapping, and their
    // header bytes are copied as given.
    switch (type) {
    case 1:
        f = {{196, 2}, {198, 2}, {202, 2}};
        break;
    case 2:
        run(196, 206, 2);
        break;
    case 3:
    case 4:
    case 6:
        run(200, 208, 2);
        f += {{212, 2}, {214, 2}, {216, 2}};
        run(218, 256, 2);
        f += {{258, 2}, {260, 2}, {262, 4}, {266, 4}};
        break;
    case 7:
        f = {{196, 2}, {204, 2}, {206, 4}};
        break;
    case 8:
        f = {{200, 2}, {202, 2}, {206, 4}, {210, 4}, {216, 2}, {218, 2}};
        break;
    case 9:
        run(198, 226, 4);
        f += {{230, 2}, {232, 2}};
        break;
    case 11:
        f = {{196, 2}};
        break;
    default:
        break;
    }
    return f;
}

QByteArray routeEntry(const RouteEntry &e, int version)
{
    // Built at 334 bytes and cut to 256 for version 1, so only version 2 keeps the name at 270.
    BeBuffer w(334);
    w.text(0, 128, e.path);
    w.text(128, 64, e.description);
    // Only type 4 with an empty header takes this layout. Type 4 with a header goes the other way
    // and is marked 0x84.
    if (e.type == 4 && e.header.isEmpty()) {
        const FftSetup &s = e.fft;
        w.u16(192, 1);
        w.u16(196, s.upper);
        w.u8(198, s.highPass);
        w.u8(199, s.carrier);
        w.u8(200, s.window);
        w.u16(201, s.lines);
        w.u8(203, s.input1);
        w.u8(204, s.input2);
        w.u8(205, s.amp1);
        w.u8(206, s.amp2);
        w.u8(207, s.trigger);
        w.u8(208, s.averaging);
        w.u8(209, s.averages);
    } else {
        w.u16(192, e.type | 0x80);
        // The header is cut or zero-padded to exactly 74 bytes, so the reads below stay inside h.
        QByteArray h = e.header.left(74);
        h.append(QByteArray(74 - h.size(), '\0'));
        w.bytes(196, h);
        // The header arrives in host order; the file holds its numbers big-endian.
        for (const Field &f : headerFields(e.type)) {
            const int at = f.offset - 196;
            // Each listed field is read little-endian and rewritten big-endian. Example: type 1
            // header bytes 34 12 at header offset 0 become 12 34 at 196.
            quint32 v = quint8(h[at]) | (quint32(quint8(h[at + 1])) << 8);
            if (f.width == 4)
                v |= (quint32(quint8(h[at + 2])) << 16) | (quint32(quint8(h[at + 3])) << 24);
            f.width == 4 ? w.u32(f.offset, v) : w.u16(f.offset, int(v));
        }
    }
    if (version == 2)
        w.text(270, 63, e.name);
    return w.data().left(version == 2 ? 334 : 256);
}

} // namespace

QByteArray routesSrc(const QVector<RouteEntry> &entries, int version)
{
    BeBuffer head(256);
    // The 256-byte head holds word 256, the entry count, and a 32-bit version at 6.
    head.u16(0, 256);
    head.u16(2, int(entries.size()));
    head.u32(6, quint32(version));
    QByteArray out = head.data();
    for (const RouteEntry &e : entries)
        out += routeEntry(e, version);
    BeBuffer crc(2);
    // The span always counts 334 bytes an entry. Bytes past the end of out count as zero in
    // fileCrc. The CRC is appended big-endian.
    crc.u16(0, fileCrc(out, 0, 256 + 334 * int(entries.size())));
    return out + crc.data();
}

QByteArray templateFft(const FftSetup &s)
{
    BeBuffer w(34 + 242);
    // The size exponent is round(log2(round(lines / 25))) + 6, with the quotient at least 1.
    // Example: 400 lines gives 16, then 4, then 10, which twoChannelCount turns back into 25 << 4
    // = 400.
    const int l25 = qMax(1, int(std::lround(s.lines / 25.0)));
    w.u8(93, int(std::lround(std::log2(double(l25)))) + 6);
    w.u8(97, s.input1);
    w.u8(98, s.input2);
    w.u8(99, s.trigger);
    w.u8(100, s.averaging);
    w.u8(101, s.averages);
    int used = 0;
    for (int input : {s.input1, s.input2}) {
        // Inputs above 2 are skipped, and each kept input writes the per-input bytes at base +
        // input + 1. When both inputs are equal, amp1 is used for both.
        if (input > 2)
            continue;
        ++used;
        const int k = input + 1;
        w.u8(89 + k, s.window);
        w.u8(93 + k, 1);
        w.u8(105 + k, input == s.input1 ? s.amp1 : s.amp2);
        w.u8(108 + k, s.upper & 0xFF);
        w.u8(111 + k, s.highPass);
        w.u8(114 + k, s.carrier);
        w.u16(62 + 2 * k, s.upper);
    }
    w.u16(88, s.upper);
    w.u16(34, s.lines);
    QByteArray file = container(w.data(), {238, 2, 2}, 0);
    // Three sections give 8 header bytes plus 242 image bytes, 250 in all, padded to 254.
    file = file.leftJustified(254, '\0', true);
    BeBuffer words(2);
    words.u16(0, used + 1);
    // Word 0 is replaced by the used-input count plus one, overriding the container's section
    // count and flag.
    file.replace(0, 2, words.data());
    // The inner CRC is written before the outer one, which covers bytes 0..251 including word 0
    // and the inner CRC. Reversing the order would leave the outer CRC stale.
    words.u16(0, fileCrc(file, 10, 236));
    file.replace(246, 2, words.data());
    words.u16(0, fileCrc(file, 0, 252));
    file.replace(252, 2, words.data());
    return file;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // The mkpath result is not checked; a missing folder surfaces as an open failure. QSaveFile
    // only replaces the target on commit.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace InstrumentFixtures

/*
 * Turns a stored Measurements row into a DecodedMeasurement and back. decode copies the row's
 * identity, trims and parses the header, derives the per-type quantities through deriveQuantities,
 * then attaches DATA by the type's layout, recording every shortfall as a MeasIssue bit instead of
 * failing. encode reverses this, writing the parsed header fields back only for the vibration
 * types. Bounds-checked accessors on DecodedMeasurement read header fields and stored values,
 * MeasIssue::texts turns issue bits into translated messages, and the alignment and bearing
 * helpers interpret header bytes of those types.
 */
#include "meas/MeasurementDecoder.h"

#include "meas/AlignmentFormat.h"
#include "meas/HeaderLayouts.h"
#include "meas/LeBytes.h"
#include "meas/Rounding.h"
#include "meas/ScaledWord.h"
#include "meas/SectionContainer.h"

#include <QCoreApplication>

#include <algorithm>

namespace MeasIssue {
QStringList texts(quint32 issues)
{
    // Each issue bit is paired with its untranslated text; QT_TRANSLATE_NOOP only marks the string
    // for extraction, and translate() looks it up in the Measurement context when the list is
    // built.
    static const struct {
        Bit bit;
        const char *text;
    } all[] = {
        {DataShort, QT_TRANSLATE_NOOP("Measurement", "The stored values are shorter than the header announces.")},
        {ZeroSamplePeriod, QT_TRANSLATE_NOOP("Measurement", "The sampling period is 0.")},
        {ZeroSensitivity, QT_TRANSLATE_NOOP("Measurement", "The sensor sensitivity is 0; values are shown as 0.")},
        {ZeroGain,
         QT_TRANSLATE_NOOP("Measurement", "The amplifier gain or a calibration factor is 0; values are shown as 0.")},
        {UnknownType, QT_TRANSLATE_NOOP("Measurement", "The measurement type is unknown.")},
        {BalancingBeyondData, QT_TRANSLATE_NOOP("Measurement", "The balancing counts point beyond the stored values.")},
        {AlignmentImageShort,
         QT_TRANSLATE_NOOP("Measurement", "The alignment image is shorter than its program needs.")},
        {BadLineCount, QT_TRANSLATE_NOOP("Measurement", "The line count code is not valid.")},
        {MaxFrequencyUnknown, QT_TRANSLATE_NOOP("Measurement", "The maximum frequency is unknown.")},
    };
    QStringList out;
    // Messages come out in table order, not bit order; bits without an entry are ignored.
    for (const auto &e : all)
        if (issues & e.bit)
            out << QCoreApplication::translate("Measurement", e.text);
    return out;
}
} // namespace MeasIssue

QString DecodedMeasurement::templateText() const
{
    // The description is length-prefixed: byte 0 holds the length and mid() clips to the bytes
    // present, so a length byte larger than the data gives a shorter text rather than a read past
    // the end.
    if (templateDescription.isEmpty())
        return QString();
    const int len = quint8(templateDescription[0]);
    return QString::fromLatin1(templateDescription.mid(1, len));
}

quint8 DecodedMeasurement::h8(int off) const { return LeBytes::u8(header, off); }
quint16 DecodedMeasurement::h16(int off) const { return LeBytes::u16(header, off); }
qint16 DecodedMeasurement::hi16(int off) const { return LeBytes::i16(header, off); }
quint32 DecodedMeasurement::h32(int off) const { return LeBytes::u32(header, off); }
float DecodedMeasurement::hf32(int off) const { return LeBytes::f32(header, off); }
double DecodedMeasurement::hScaled(int m, int e) const { return ScaledWord::read(header, m, e); }
bool DecodedMeasurement::hHas(int off, int width) const { return LeBytes::has(header, off, width); }

double DecodedMeasurement::storedDouble(int index) const
{
    // The index is widened to qsizetype before multiplying so a large index cannot overflow int;
    // any index whose eight bytes do not fit within valuesLength gives 0.
    if (index < 0 || qsizetype(index) * 8 + 8 > valuesLength)
        return 0.0;
    return LeBytes::f64Unchecked(valueData() + qsizetype(index) * 8);
}

quint16 DecodedMeasurement::storedWord(int index) const
{
    // Words are read from values starting at valuesOffset, which skips the calibration block in
    // front of them.
    if (index < 0 || qsizetype(index) * 2 + 2 > valuesLength)
        return 0;
    return LeBytes::u16(values, valuesOffset + qsizetype(index) * 2);
}

namespace MeasurementDecoder {

namespace {

bool usesSpectrumHeader(MeasurementType type) { return MeasurementTypes::hasVibrationHeader(type); }

} // namespace

int alignmentProgram(const QByteArray &image)
{
    // Kind 0 covers two programs, told apart by bit 0 of the program flags; each unlisted kind
    // gives 0.
    switch (LeBytes::u8(image, AlignmentFormat::Image::Kind)) {
    case 0:
        return (LeBytes::u8(image, AlignmentFormat::Image::ProgramFlags) & 0x01) ? 2 : 1;
    case 5:
        return 3;
    case 32:
        return 4;
    case 1:
        return 5;
    case 33:
        return 6;
    case 34:
        return 7;
    case 35:
        return 8;
    default:
        return 0;
    }
}

int alignmentUnits(const QByteArray &image)
{
    // Kinds 0, 1 and 5 keep the inch flag in bit 1 of the program flags, kinds 32 to 34 in bit 0
    // of the unit flags; kind 35 and unknown kinds report 0 (metric).
    switch (LeBytes::u8(image, AlignmentFormat::Image::Kind)) {
    case 0:
    case 1:
    case 5:
        return (LeBytes::u8(image, AlignmentFormat::Image::ProgramFlags) & 0x02) ? 2 : 0;
    case 32:
    case 33:
    case 34:
        return (LeBytes::u8(image, AlignmentFormat::Image::UnitFlags) & 0x01) ? 2 : 0;
    default:
        return 0;
    }
}

void deriveQuantities(DecodedMeasurement &m, const CoefficientTables &tables)
{
    const TFirstClusterRec &h = m.head;
    // Only the issue bits this function can set are cleared first, so a rerun after a header
    // change does not keep stale ones, while bits such as DataShort stay.
    m.issues &= ~quint32(MeasIssue::ZeroSamplePeriod | MeasIssue::BadLineCount | MeasIssue::MaxFrequencyUnknown);
    if (m.type == MeasurementType::Apfc) {
        // APFC keeps its own layout in the same bytes; only the first four flag bytes match.
        m.quantity = h.quantity();
        m.sensorType = h.sensorType();
        // The sensitivity comes from the APFC mantissa and exponent pair, not from the spectrum
        // header's fields.
        m.sensitivity = m.hScaled(ApfcHeader::SensMantissa, ApfcHeader::SensExponent);
        // The count is the last-point index plus one, so a byte of 255 gives 256 points.
        m.lineCount = m.count = int(m.h8(ApfcHeader::LastPoint)) + 1;
        // Both stored frequencies are divided by 60, e.g. a stored 600 becomes 10.
        m.apfcStartFrequency = double(m.hf32(ApfcHeader::StartFrequency)) / 60.0;
        m.apfcEndFrequency = double(m.hf32(ApfcHeader::EndFrequency)) / 60.0;
        return;
    }
    // Types without the spectrum header keep the default quantities.
    if (!usesSpectrumHeader(m.type))
        return;
    m.quantity = h.quantity();
    m.integrator = h.integrator();
    m.averagingOn = h.averagingOn();
    m.averagingExponential = h.averagingExponential();
    m.averagingTimeDomain = h.averagingTimeDomain();
    m.startMode = h.startMode();
    m.triggerInternal = h.triggerInternal();
    m.window = h.window();
    m.sensorType = h.sensorType();
    m.amplifierManual = h.amplifierManual();
    m.tracking = h.tracking();
    m.phaseFlag = h.phaseRecorded();
    // The minimum frequency is the table's limit for the high-pass code, rounded to an integer.
    m.minFrequency = Rounding::toInt(tables.lowFrequencyLimit(h.highPassCode()));
    // An explicit maximum frequency wins; otherwise it follows from the sampling period, e.g. a
    // period of 977 gives 390625 / 977 ≈ 399.8, rounded to 400.
    if (h.MaxFrequency != 0) {
        m.maxFrequency = h.MaxFrequency;
    } else if (h.SamplePeriod != 0) {
        m.maxFrequency = Rounding::toInt(390625.0 / h.SamplePeriod);
    } else {
        m.maxFrequency = 0;
        // Templates get maximum 0 without the issue bit.
        if (!m.isTemplate)
            m.issues |= MeasIssue::ZeroSamplePeriod;
    }
    const int code = h.envelopeCarrierCode();
    // Carrier codes 0..4 give 2 << code, i.e. 2, 4, 8, 16 or 32; larger codes give 0.
    m.envelopeCarrier = code <= 4 ? (2 << code) : 0;
    m.sensitivity = ScaledWord::decode(h.SensMantissa, h.SensExponent);

    // FFT line count (also what a 1/3-octave record was made from).
    int lines = 0;
    // With the explicit-count flag the header's ValueCount is the line count; a count of 0 with no
    // values present is taken as 800 lines.
    if (h.explicitCount()) {
        lines = h.ValueCount;
        if (lines == 0 && !h.valuesPresent())
            lines = 800;
    } else if (h.lineCountCode() <= 4) {
        // Otherwise the code gives 400 << code (400, 800, 1600, 3200 or 6400 lines); codes above 4
        // leave 0 lines and, except for waveforms and templates, set BadLineCount.
        lines = 400 << h.lineCountCode();
    } else if (m.type != MeasurementType::Signal && !m.isTemplate) {
        m.issues |= MeasIssue::BadLineCount;
    }
    switch (m.type) {
    case MeasurementType::ThirdOctave:
        m.lineCount = lines;
        // A 1/3-octave record always holds 34 band values, while lineCount keeps the FFT line
        // count it was made from.
        m.count = 34;
        break;
    case MeasurementType::Fft:
        m.lineCount = m.count = lines;
        break;
    case MeasurementType::Signal:
        // Without the explicit-count flag ValueCount counts blocks of 1024 samples, e.g. 2 gives
        // 2048.
        m.lineCount = m.count = h.explicitCount() ? int(h.ValueCount) : 1024 * int(h.ValueCount);
        break;
    default:
        break;
    }
}

qsizetype balancingBytesNeeded(const DecodedMeasurement &m)
{
    // Both counts are single bytes, widened to qsizetype before the products.
    const qsizetype points = m.h8(BalancingHeader::PointCount), planes = m.h8(BalancingHeader::PlaneCount);
    if (LeBytes::u16(m.header, BalancingHeader::ValueCount) != BalancingHeader::NewLayoutMark)
        return 8 * (planes * planes + 2 * planes * points + 2 * planes + 4 * points);
    // The new layout with no planes or no points needs no bytes.
    if (planes == 0 || points == 0)
        return 0;
    // The new layout needs the furthest end of four regions at fixed offsets, e.g. 2 planes and 3
    // points give max(730, 698, 778, 738) = 778 bytes.
    return std::max({666 + 16 * planes + 8 * points + 8, 602 + 32 * planes + 8 * points + 8, 746 + 8 * points + 8,
                     qsizetype(730 + 8)});
}

qsizetype expectedValueBytes(const DecodedMeasurement &m)
{
    const TFirstClusterRec &h = m.head;
    switch (m.type) {
    case MeasurementType::ThirdOctave:
        // 34 doubles take 272 bytes; the raw layout takes 204.
        return h.valuesAsDoubles() ? 272 : 204;
    case MeasurementType::Fft:
        // Raw FFT values take one 16-bit word per line; doubles take 8 bytes per line, or 16 when
        // the phase array follows the amplitudes.
        if (!h.valuesAsDoubles())
            return 2 * qsizetype(m.count);
        return ((h.valuesPresent() && h.phaseRecorded()) ? 16 : 8) * qsizetype(m.count);
    case MeasurementType::Signal:
        // An explicit-count waveform is read as doubles even without the doubles flag.
        return (h.valuesAsDoubles() || h.explicitCount() ? 8 : 2) * qsizetype(m.count);
    case MeasurementType::Apfc:
        return 8 * qsizetype(m.count);
    default:
        return 0;
    }
}

DecodedMeasurement decode(const MeasurementRow &row, const CoefficientTables &tables)
{
    DecodedMeasurement m;
    m.id = row.id;
    m.name = row.name;
    m.creationDate = row.creationDate;
    m.type = MeasurementTypes::fromCode(row.type);
    m.isTemplate = row.isTemplate;
    m.dataRemark = row.dataRemark;
    if (m.type == MeasurementType::Alignment) // rows from other sources may hold the raw container
        m.header = SectionContainer::normaliseAlgImage(row.header).left(AlignmentImageSize);
    else
        m.header = row.header.left(TFirstClusterRec::Size);
    // head holds the parsed fields, while header keeps the bytes themselves for the per-type
    // offsets read through h8, h16 and the like.
    m.head = TFirstClusterRec::fromBytes(m.header);

    // An unknown type stops after identity and header: no quantities are derived and no DATA is
    // attached.
    if (!MeasurementTypes::isKnown(row.type)) {
        m.issues |= MeasIssue::UnknownType;
        return m;
    }
    if (m.type == MeasurementType::Alignment) {
        m.alignmentKind = m.h8(AlignmentFormat::Image::Kind);
        m.alignmentProgram = alignmentProgram(m.header);
        m.alignmentUnits = alignmentUnits(m.header);
    }
    // A template's DATA is its 65-byte description, not values, so only the quantities are
    // derived.
    if (row.isTemplate) {
        m.templateDescription = row.data.left(65);
        deriveQuantities(m, tables);
        return m;
    }
    deriveQuantities(m, tables);

    switch (m.type) {
    case MeasurementType::ThirdOctave:
    case MeasurementType::Fft:
    case MeasurementType::Signal: {
        m.koeffs = TKoeffsRec(row.data);
        const qsizetype n = expectedValueBytes(m);
        const qsizetype avail = qMax<qsizetype>(0, row.data.size() - TKoeffsRec::Size);
        // The values share row.data and are addressed by offset and length: the offset skips the
        // calibration block (or stops at the data's end when DATA is shorter) and the length is
        // what the header announces, clipped to what follows the block.
        m.values = row.data; // shared, not copied
        m.valuesOffset = qMin<qsizetype>(TKoeffsRec::Size, row.data.size());
        m.valuesLength = qMin(n, avail);
        // On a shortfall state bit 0 is cleared both in head and in the raw header byte, so
        // readers of either see the same state.
        if (avail < n || row.data.size() < TKoeffsRec::Size) {
            m.issues |= MeasIssue::DataShort;
            m.head.setStateBit(0, false);
            if (m.header.size() > TFirstClusterRec::Offset::StateFlags)
                m.header[TFirstClusterRec::Offset::StateFlags] = char(m.head.StateFlags);
        }
        break;
    }
    case MeasurementType::Apfc: {
        const qsizetype n = expectedValueBytes(m);
        m.setValueBytes(row.data.left(n));
        if (row.data.size() < n)
            m.issues |= MeasIssue::DataShort;
        break;
    }
    case MeasurementType::Balance: {
        const quint16 w0 = LeBytes::u16(m.header, BalancingHeader::ValueCount);
        // The new layout has a fixed 1830-byte DATA; the old one holds ValueCount values of 2
        // bytes each, or 8 with the explicit-count flag.
        const qsizetype n =
            w0 == BalancingHeader::NewLayoutMark ? 1830 : qsizetype(w0) * (m.head.explicitCount() ? 8 : 2);
        m.setValueBytes(row.data.left(n));
        // A shortfall only sets the issue bit; the values read are kept.
        if (m.valueSize() < balancingBytesNeeded(m))
            m.issues |= MeasIssue::BalancingBeyondData;
        break;
    }
    case MeasurementType::Alignment:
        // Only the first four bytes are kept; they hold the tolerance float read next.
        m.setValueBytes(row.data.left(4));
        m.alignmentTolerance = LeBytes::f32(m.values, 0);
        // The image size required depends on the program code found above.
        if (m.header.size() < AlignmentFormat::bytesNeeded(m.header, m.alignmentProgram))
            m.issues |= MeasIssue::AlignmentImageShort;
        break;
    default:
        break;
    }
    return m;
}

QByteArray encodeHeader(const DecodedMeasurement &m)
{
    // Alignment images are written back as they are, without padding.
    if (m.type == MeasurementType::Alignment)
        return m.header;
    QByteArray h = m.header;
    // Other headers are padded with zeros to the full size; only the vibration types then have the
    // parsed fields written over them, so changes made through head reach the blob.
    if (h.size() < TFirstClusterRec::Size)
        h.append(QByteArray(TFirstClusterRec::Size - h.size(), '\0'));
    if (usesSpectrumHeader(m.type))
        m.head.writeTo(h);
    return h;
}

QByteArray encodeData(const DecodedMeasurement &m)
{
    // A template writes back only its description.
    if (m.isTemplate)
        return m.templateDescription;
    if (usesSpectrumHeader(m.type))
        return m.koeffs.bytes() + m.valueBytes();
    return m.valueBytes();
}

MeasurementRow encode(const DecodedMeasurement &m)
{
    MeasurementRow r;
    r.id = m.id;
    r.name = m.name;
    r.creationDate = m.creationDate;
    r.type = MeasurementTypes::code(m.type);
    r.isTemplate = m.isTemplate;
    r.dataRemark = m.dataRemark;
    r.header = encodeHeader(m);
    r.data = encodeData(m);
    return r;
}

int bearingState(const QByteArray &header)
{
    // The three levels are signed 16-bit words; the state compares the m and c levels against the
    // i level, e.g. dBi 10, dBm 35, dBc 20 gives a = 25, above 19 but not 39, so state 2.
    const int dbi = LeBytes::i16(header, BearingHeader::DBi);
    const int dbm = LeBytes::i16(header, BearingHeader::DBm);
    const int dbc = LeBytes::i16(header, BearingHeader::DBc);
    const int a = dbm - dbi, b = dbc - dbi;
    if (a > 39 || b > 39)
        return 3;
    if (a > 19 || b > 19)
        return 2;
    return 1;
}

} // namespace MeasurementDecoder

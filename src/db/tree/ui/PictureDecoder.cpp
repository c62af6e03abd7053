/*
 * Turns stored picture bytes into a displayable QImage, or a note for the user, by dispatching on
 * the format recognised from the bytes. Raster formats go straight to QImageReader. Enhanced and
 * placeable metafiles are first checked record by record, then converted to SVG by libraries
 * loaded on first use, and decodeSvg paints the SVG onto a white image. Every path checks the size
 * through tooLarge before it allocates pixels. A failed conversion is logged and reported as a
 * format note, and whyNotDecodable reuses the same checks without converting metafiles.
 */
#include "db/tree/ui/PictureDecoder.h"

#include "base/Log.h"
#include "base/OnDemandLibrary.h"
#include "base/OrvantaError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <algorithm>
#include <limits>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
#include <uemf_safe.h>

#include <cstdlib>

namespace {

// The metafile libraries are loaded by the first metafile shown.
// clang-format off
#define WMF_FUNCTIONS(X) \
    X(wmf_api_create) \
    X(wmf_api_destroy) \
    X(wmf_mem_open) \
    X(wmf_mem_close) \
    X(wmf_scan) \
    X(wmf_display_size) \
    X(wmf_play) \
    X(wmf_stream_create) \
    X(wmf_stream_destroy) \
    X(wmf_strdup) \
    X(wmf_free) \
    X(wmf_svg_function)
// clang-format on
ORVANTA_ON_DEMAND_FUNCTIONS(WmfFunctions, WMF_FUNCTIONS)
#define EMF2SVG_FUNCTIONS(X) X(emf2svg)
ORVANTA_ON_DEMAND_FUNCTIONS(EmfFunctions, EMF2SVG_FUNCTIONS)
#define UEMF_FUNCTIONS(X) X(U_emf_record_safe)
ORVANTA_ON_DEMAND_FUNCTIONS(UemfFunctions, UEMF_FUNCTIONS)

// The functions of one metafile library; null with *error set when it cannot be loaded.
template<typename Functions>
const Functions *functionsOf(const char *soname, QString *error)
{
    // Function-local statics in a template give one library and one function table per Functions
    // type, shared by every later call. If the table's constructor throws, its static stays
    // uninitialised, so the next call tries the binding again and reports the error anew.
    static OnDemandLibrary library(soname, QStringLiteral("metafile pictures"));
    try {
        static const Functions functions(library);
        return &functions;
    } catch (const OrvantaError &e) {
        *error = e.message();
        return nullptr;
    }
}

QString tooLargeNote(QSize size)
{
    return QCoreApplication::translate("PictureDecoder", "The picture is too large to show (%1 x %2 pixels).")
        .arg(size.width())
        .arg(size.height());
}

// A picture is refused by area or by either side. For example, 8000 x 8000 (64,000,000 pixels)
// passes, 10000 x 10000 (100,000,000) exceeds the MaxPixels limit of 67,108,864, and 40000 x 10
// fails on its width alone despite its small area.
bool tooLarge(QSize size)
{
    return qint64(size.width()) * size.height() > PictureDecoder::MaxPixels || size.width() > 32767
           || size.height() > 32767;
}

QString formatNote(PictureFormat format)
{
    return QCoreApplication::translate("PictureDecoder", "Cannot show this picture format (%1).")
        .arg(PictureFormats::extension(format).toUpper());
}

} // namespace

QString PictureDecoder::unknownFormatNote()
{
    return QCoreApplication::translate("PictureDecoder", "Cannot show this picture format.");
}

DecodedPicture PictureDecoder::decode(const QByteArray &bytes)
{
    const PictureFormat format = PictureFormats::recognise(bytes);
    switch (format) {
    // An unrecognised blob returns a default DecodedPicture whose format stays Unknown; only the
    // note is set.
    case PictureFormat::Unknown: {
        DecodedPicture d;
        d.note = unknownFormatNote();
        return d;
    }
    case PictureFormat::Emf: {
        QString error;
        const QByteArray svg = emfToSvg(bytes, &error);
        // The device size of the header: the picture's own pixels (bounds of any value, so
        // the difference is taken in 64 bits and kept within int).
        const auto extent = [&bytes](int high, int low) {
            // For bounds left 0 and right 99, the width is 99 - 0 + 1 = 100. Reversed bounds give
            // a negative value, which is clamped to 0, and decodeSvg then replaces an empty size
            // with the SVG's default size.
            const qint64 v = qint64(qFromLittleEndian<qint32>(bytes.constData() + high))
                             - qint64(qFromLittleEndian<qint32>(bytes.constData() + low)) + 1;
            return int(std::clamp<qint64>(v, 0, std::numeric_limits<int>::max()));
        };
        const QSize size(extent(16, 8), extent(20, 12));
        // An empty SVG covers both a failed record check and a library that is missing or refuses
        // the data. The reason goes to the log, while the user only sees the format note.
        if (svg.isEmpty()) {
            Log::append(QStringLiteral("An enhanced metafile could not be converted: %1").arg(error));
            DecodedPicture d;
            d.format = format;
            d.note = formatNote(format);
            return d;
        }
        return decodeSvg(svg, format, size);
    }
    case PictureFormat::Wmf: {
        QString error;
        QSize size;
        // Unlike the EMF path, the size comes from libwmf's display size at 96 dpi, and it is only
        // filled in when the conversion reaches playback.
        const QByteArray svg = wmfToSvg(bytes, &size, &error);
        if (svg.isEmpty()) {
            Log::append(QStringLiteral("A metafile could not be converted: %1").arg(error));
            DecodedPicture d;
            d.format = format;
            d.note = formatNote(format);
            return d;
        }
        return decodeSvg(svg, format, size);
    }
    default:
        // Every other recognised format is a raster, which QImageReader is asked to read by the
        // format's extension.
        return decodeRaster(bytes, format);
    }
}

QString PictureDecoder::whyNotDecodable(const QByteArray &bytes)
{
    QString error;
    switch (PictureFormats::recognise(bytes)) {
    case PictureFormat::Unknown:
        return unknownFormatNote();
    // The metafiles are checked record by record: their converters are loaded on demand
    // and may be missing where the picture is stored.
    case PictureFormat::Emf:
        // For metafiles only the record check runs, not the conversion, so a sound file is
        // reported as decodable even if its converter later fails. A libuemf that cannot be loaded
        // makes the EMF check fail with the loader's message.
        return emfRecordsSound(bytes, &error) ? QString() : formatNote(PictureFormat::Emf) + QLatin1Char(' ') + error;
    case PictureFormat::Wmf:
        return wmfRecordsSound(bytes, &error) ? QString() : formatNote(PictureFormat::Wmf) + QLatin1Char(' ') + error;
    default: {
        // Raster formats are fully decoded, so the answer matches what decode would show,
        // including the too-large note.
        const DecodedPicture d = decodeRaster(bytes, PictureFormats::recognise(bytes));
        return d.isNull() ? d.note : QString();
    }
    }
}

DecodedPicture PictureDecoder::decodeRaster(const QByteArray &bytes, PictureFormat format)
{
    DecodedPicture d;
    d.format = format;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, PictureFormats::extension(format).toLatin1());
    // The reader's allocation limit, in megabytes, guards reads whose header size is unknown. When
    // the size is known, tooLarge refuses it first without reading any pixels.
    reader.setAllocationLimit(AllocationLimitMb);
    const QSize size = reader.size();
    if (size.isValid() && tooLarge(size)) {
        d.note = tooLargeNote(size);
        return d;
    }
    // The image is reset after a failed read so that only a successful read leaves it non-null.
    if (!reader.read(&d.image)) {
        d.image = QImage();
        d.note = formatNote(format) + QLatin1Char(' ') + reader.errorString();
    }
    return d;
}

DecodedPicture PictureDecoder::decodeSvg(const QByteArray &svg, PictureFormat format, QSize size)
{
    DecodedPicture d;
    d.format = format;
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        d.note = formatNote(format);
        return d;
    }
    // The metafile's own size is used first. The SVG's default size applies only when that size is
    // missing or has a zero side, and if the default is empty too, the picture is refused.
    if (!size.isValid() || size.isEmpty())
        size = renderer.defaultSize();
    if (!size.isValid() || size.isEmpty()) {
        d.note = formatNote(format);
        return d;
    }
    if (tooLarge(size)) {
        d.note = tooLargeNote(size);
        return d;
    }
    // QImage gives a null image when it cannot allocate the pixels, and that case is reported like
    // an oversized picture.
    d.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (d.image.isNull()) {
        d.note = tooLargeNote(size);
        return d;
    }
    // A new QImage's pixels are uninitialised, so the white fill gives the SVG a paper background
    // wherever it draws nothing.
    d.image.fill(Qt::white);
    QPainter p(&d.image);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return d;
}

// libemf2svg trusts the counts and offsets inside the records (the header's description, a
// text's characters): every record is checked with libuemf against its own size, and the
// header's description against the header, before the conversion sees the file.
bool PictureDecoder::emfRecordsSound(const QByteArray &bytes, QString *error)
{
    // Fields are little-endian 32-bit values, and each read happens at an offset already shown to
    // lie within the bytes.
    const auto u32 = [&bytes](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    const qsizetype size = bytes.size();
    constexpr qsizetype HeaderMinimum = 88;
    // The first record must be the header (type 1), at least 88 bytes long, with a declared size
    // that fits in the blob. That declared size then bounds the description check.
    if (size < HeaderMinimum || u32(0) != 1 || u32(4) < HeaderMinimum || u32(4) > quint64(size)) {
        *error = QStringLiteral("the metafile's header is damaged");
        return false;
    }
    const quint64 headerSize = u32(4), descriptionChars = u32(60), descriptionAt = u32(64);
    if (descriptionAt || descriptionChars) {
        // The conversion reads the description up to its terminating zero character.
        bool terminated = false;
        // The description must start at or after the 88 fixed header bytes, and its declared
        // UTF-16 characters, two bytes each, must fit in the header; for example, 10 characters at
        // offset 100 need a header size of at least 120. The zero terminator is then sought from
        // the description's start up to the header's end, not only within the declared length.
        if (descriptionAt >= 88 && descriptionAt + descriptionChars * 2 <= headerSize)
            for (quint64 at = descriptionAt; at + 2 <= headerSize && !terminated; at += 2)
                terminated = bytes[qsizetype(at)] == 0 && bytes[qsizetype(at + 1)] == 0;
        if (!terminated) {
            *error = QStringLiteral("the metafile's description lies outside its header");
            return false;
        }
    }
    // libuemf is loaded only after the cheap header checks pass, so a blob with a bad header is
    // refused even where the library is missing.
    const UemfFunctions *uemf = functionsOf<UemfFunctions>(UEMF_SONAME, error);
    if (!uemf)
        return false;
    // The records are checked in a buffer of their own: libuemf reads whole records.
    for (qsizetype at = 0; at < size;) {
        if (at + 8 > size) {
            *error = QStringLiteral("the metafile ends inside a record");
            return false;
        }
        const quint64 recordSize = u32(at + 4);
        // Before libuemf reads a record, the record must be at least 8 bytes (type plus size), a
        // multiple of 4, and end within the blob. This order keeps U_emf_record_safe from being
        // handed a record that runs past the data.
        if (recordSize < 8 || recordSize % 4 || quint64(at) + recordSize > quint64(size)
            || !uemf->U_emf_record_safe(bytes.constData() + at)) {
            *error = QStringLiteral("a record of the metafile is damaged");
            return false;
        }
        // Bytes after the end-of-file record are not examined. A file without that record passes
        // if its records fill the blob exactly.
        if (u32(at) == 14) // EMR_EOF
            break;
        at += qsizetype(recordSize);
    }
    return true;
}

QByteArray PictureDecoder::emfToSvg(const QByteArray &bytes, QString *error)
{
    // The check also guarantees that the header size lies within the bytes, which the insertion
    // below relies on.
    if (!emfRecordsSound(bytes, error))
        return {};
    const EmfFunctions *emf = functionsOf<EmfFunctions>(EMF2SVG_SONAME, error);
    if (!emf)
        return {};
    generatorOptions options {};
    options.nameSpace = nullptr;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    char *out = nullptr;
    size_t length = 0;
    // A device context starts with the white stock brush; the library starts with none and
    // fills black, so the selection is made explicit after the header.
    QByteArray copy = bytes; // the library takes a non-const buffer
    // This is the header size already checked, so the inserted record lands directly after the
    // header.
    const quint32 headerSize = qFromLittleEndian<quint32>(bytes.constData() + 4);
    QByteArray selectWhite(12, '\0');
    qToLittleEndian<quint32>(37, selectWhite.data()); // EMR_SELECTOBJECT
    qToLittleEndian<quint32>(12, selectWhite.data() + 4);
    qToLittleEndian<quint32>(0x80000000, selectWhite.data() + 8); // WHITE_BRUSH
    copy.insert(headerSize, selectWhite);
    // The header's total byte count at offset 48 grows by the inserted record's 12 bytes, and its
    // record count at offset 52 by one. Both are read from the original bytes and written into the
    // copy.
    qToLittleEndian<quint32>(qFromLittleEndian<quint32>(bytes.constData() + 48) + 12, copy.data() + 48);
    qToLittleEndian<quint32>(qFromLittleEndian<quint32>(bytes.constData() + 52) + 1, copy.data() + 52);
    const int ok = emf->emf2svg(copy.data(), size_t(copy.size()), &out, &length, &options);
    QByteArray svg;
    // Success needs both a nonzero result and an output buffer. std::free runs on every path and
    // does nothing when out is still null.
    if (ok && out)
        svg = QByteArray(out, qsizetype(length));
    else
        *error = QStringLiteral("libemf2svg refused the data");
    std::free(out);
    return svg;
}

// libwmf sizes its buffers from the metafile's header (the largest record) and reads each
// record by its own size: a header or record that promises more than the file holds would
// make it allocate without bound, so such a file is refused before libwmf sees it.
bool PictureDecoder::wmfRecordsSound(const QByteArray &bytes, QString *error)
{
    const auto u16 = [&bytes](qsizetype at) {
        return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8;
    };
    const auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    constexpr qsizetype Placeable = 22, Header = 18;
    const qsizetype size = bytes.size();
    // The 22-byte placeable header comes first, then the standard 18-byte header, whose size field
    // at offset 2 must read 9 words, that is, 18 bytes.
    if (size < Placeable + Header || u16(Placeable + 2) != 9) {
        *error = QStringLiteral("the metafile's header is damaged");
        return false;
    }
    // This is the largest record in 16-bit words. Doubled to bytes, it must fit in the file after
    // the placeable header, so a 1000-byte file allows at most (1000 - 22) / 2 = 489 words.
    const quint64 maxRecord = u32(Placeable + 12);
    if (maxRecord < 3 || maxRecord * 2 > quint64(size - Placeable)) {
        *error = QStringLiteral("the metafile's header promises records larger than the file");
        return false;
    }
    // Records start after both headers. Each gives its size in words at its start and its function
    // at offset 4, and a tail shorter than 6 bytes ends the walk without error.
    for (qsizetype at = Placeable + Header; at + 6 <= size;) {
        const quint64 words = u32(at);
        // Each record must be at least 3 words, no larger than the header's maximum, and end
        // within the file.
        if (words < 3 || words > maxRecord || quint64(at) + words * 2 > quint64(size)) {
            *error = QStringLiteral("a record of the metafile is larger than the file");
            return false;
        }
        if (u16(at + 4) == 0) // the end record
            break;
        at += qsizetype(words * 2);
    }
    return true;
}

QByteArray PictureDecoder::wmfToSvg(const QByteArray &bytes, QSize *size, QString *error)
{
    if (!wmfRecordsSound(bytes, error))
        return {};
    const WmfFunctions *wmf = functionsOf<WmfFunctions>(WMF_SONAME, error);
    if (!wmf)
        return {};
    wmfAPI *api = nullptr;
    wmfAPI_Options options {};
    options.function = wmf->wmf_svg_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR;
    // If creation fails but an API object was still returned, it is destroyed before the error is
    // reported.
    if (wmf->wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf->wmf_api_destroy(api);
        *error = QStringLiteral("libwmf could not be started");
        return {};
    }
    QByteArray copy = bytes;
    QByteArray svg;
    wmfD_Rect bbox {};
    // libwmf works on a copy of the bytes through a non-const pointer. Each step runs only while
    // err is still wmf_E_None, so the first failure's code is the one reported.
    wmf_error_t err = wmf->wmf_mem_open(api, reinterpret_cast<unsigned char *>(copy.data()), long(copy.size()));
    if (err == wmf_E_None)
        err = wmf->wmf_scan(api, 0, &bbox);
    unsigned int width = 0, height = 0;
    if (err == wmf_E_None)
        err = wmf->wmf_display_size(api, &width, &height, 96, 96);
    // Sides are capped at 40000 before the int conversion. That cap is above tooLarge's 32767
    // limit, so an enormous display size is still refused instead of wrapping negative, and a zero
    // side is refused as a bad format.
    if (err == wmf_E_None
        && (width == 0 || height == 0 || tooLarge(QSize(int(qMin(width, 40000u)), int(qMin(height, 40000u))))))
        err = wmf_E_BadFormat;
    if (err == wmf_E_None) {
        // The SVG device's data gets an output stream, a description, the scanned bounding box and
        // the size before playback. The stream is destroyed after playback whatever the result,
        // which hands back the buffer.
        wmf_svg_t *ddata = WMF_SVG_GetData(api);
        ddata->out = wmf->wmf_stream_create(api, nullptr);
        ddata->Description = wmf->wmf_strdup(api, "Orvanta");
        ddata->bbox = bbox;
        ddata->width = width;
        ddata->height = height;
        err = wmf->wmf_play(api, 0, &bbox);
        char *buffer = nullptr;
        unsigned long length = 0;
        wmf->wmf_stream_destroy(api, ddata->out, &buffer, &length);
        ddata->out = nullptr;
        if (err == wmf_E_None && buffer)
            svg = QByteArray(buffer, qsizetype(length));
        if (buffer)
            wmf->wmf_free(api, buffer);
        *size = QSize(int(width), int(height));
    }
    // An empty result while err is still wmf_E_None means libwmf handed back no buffer.
    if (svg.isEmpty())
        *error = QStringLiteral("libwmf error %1").arg(int(err));
    // The memory source and the API are closed on every path that follows a successful create.
    wmf->wmf_mem_close(api);
    wmf->wmf_api_destroy(api);
    return svg;
}

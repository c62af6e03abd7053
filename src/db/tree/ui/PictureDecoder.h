#pragma once

#include "db/tree/PictureFormat.h"

#include <QImage>
#include <QString>

// A stored picture made ready to show: the image, or a note saying why there is none.
struct DecodedPicture {
    PictureFormat format = PictureFormat::Unknown;
    QImage image; // null when the picture cannot be shown
    QString note; // for the user, when image is null
    bool isNull() const { return image.isNull(); }
};

// Turns the bytes of a `Pictures` row into an image: GIF, JPEG, BMP, ICO and PNG through
// Qt's image readers, enhanced metafiles through libemf2svg and placeable metafiles
// through libwmf (both to SVG, drawn with QtSvg). Never throws: a blob that cannot be
// shown gives a null image and a note. Pictures above MaxPixels are refused so that a
// damaged or hostile size cannot exhaust memory.
class PictureDecoder
{
public:
    static constexpr qint64 MaxPixels = 64LL * 1024 * 1024; // 256 MB as 32-bit pixels
    static constexpr int AllocationLimitMb = 256;

    static DecodedPicture decode(const QByteArray &bytes);
    // Why the bytes would not show as a picture (empty when they would): a format not
    // recognised, a raster that does not decode, a metafile whose records are unsound.
    static QString whyNotDecodable(const QByteArray &bytes);
    // The note for a blob in no format the program can show.
    static QString unknownFormatNote();

private:
    static DecodedPicture decodeRaster(const QByteArray &bytes, PictureFormat format);
    static DecodedPicture decodeSvg(const QByteArray &svg, PictureFormat format, QSize size);
    static QByteArray emfToSvg(const QByteArray &bytes, QString *error);
    static QByteArray wmfToSvg(const QByteArray &bytes, QSize *size, QString *error);
    // Whether an enhanced metafile's records are sound (checked before the conversion).
    static bool emfRecordsSound(const QByteArray &bytes, QString *error);
    // Whether a placeable metafile's header and records stay within the file.
    static bool wmfRecordsSound(const QByteArray &bytes, QString *error);
};

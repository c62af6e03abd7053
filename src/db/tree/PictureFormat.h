#pragma once

#include <QByteArray>
#include <QString>

// The formats a `Pictures` row may hold, recognised from the content by the formats'
// published signatures (never from a file name): what a stored blob is decides how it is
// shown and under which extension it is exported.
enum class PictureFormat { Unknown, Gif, Jpeg, Bmp, Ico, Wmf, Emf, Png };

namespace PictureFormats {

// The format of the bytes; Unknown for anything else (including an empty or short blob).
PictureFormat recognise(const QByteArray &bytes);
// The file extension of a format without the dot ("jpg", "bmp" ...); empty for Unknown.
QString extension(PictureFormat format);
// The format's entry of a file dialog's filter, e.g. "JPEG image (*.jpg *.jpeg)".
QString dialogFilter(PictureFormat format);
// Every format that loading from a file accepts: "All (...)" first, then one per format.
QString loadFilters();
// The file name with its extension replaced by the format's ("plan.bmp" -> "plan.jpg").
QString withExtension(const QString &fileName, PictureFormat format);
bool isMetafile(PictureFormat format);

} // namespace PictureFormats

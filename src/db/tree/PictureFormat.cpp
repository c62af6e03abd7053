/*
 * Identifies a picture blob's format from its leading bytes and maps each format to its file
 * extension, its file-dialog filter and a renamed file name. recognise tests the signatures in a
 * fixed order and returns the first match, so the order matters only if two signatures could both
 * fit. The other functions switch on the result and give an empty string for Unknown, so a caller
 * can pass recognise's answer straight through.
 */
#include "db/tree/PictureFormat.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Reads four bytes at offset as a little-endian unsigned value; bytes 28 00 00 00 give 40.
quint32 le32(const QByteArray &b, int offset)
{
    // A blob too short for the four bytes yields 0 instead of reading past its end, so the
    // callers' comparisons simply fail.
    if (b.size() < offset + 4)
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + offset);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// Placeable metafile key; EMR_HEADER record type and the " EMF" signature at offset 40.
constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr quint32 kEmrHeader = 1;
constexpr quint32 kEmfSignature = 0x464D4520;
constexpr int kEmfSignatureOffset = 40;

} // namespace

namespace PictureFormats {

PictureFormat recognise(const QByteArray &b)
{
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a"))
        return PictureFormat::Gif;
    if (b.startsWith("\xFF\xD8\xFF"))
        return PictureFormat::Jpeg;
    if (b.startsWith("\x89PNG\r\n\x1A\n"))
        return PictureFormat::Png;
    // BITMAPFILEHEADER "BM" followed by a known BITMAPINFOHEADER size.
    if (b.startsWith("BM") && b.size() >= 18) {
        // The header size is read from byte 14; "BM" alone is too common a prefix to accept
        // without it.
        const quint32 info = le32(b, 14);
        if (info == 12 || info == 40 || info == 52 || info == 56 || info == 64 || info == 108 || info == 124)
            return PictureFormat::Bmp;
    }
    // ICONDIR: reserved 0, type 1, at least one image.
    if (b.size() >= 6 && b.startsWith(QByteArray("\0\0\1\0", 4)) && (uchar(b[4]) | uchar(b[5]) << 8) > 0)
        return PictureFormat::Ico;
    // The placeable key alone decides Wmf; the size test only demands a minimum length.
    if (le32(b, 0) == kPlaceableKey && b.size() >= 22 + 18)
        return PictureFormat::Wmf;
    // An EMF is accepted only when both the first record's type and the signature agree.
    if (le32(b, 0) == kEmrHeader && le32(b, kEmfSignatureOffset) == kEmfSignature)
        return PictureFormat::Emf;
    return PictureFormat::Unknown;
}

QString extension(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Gif:
        return QStringLiteral("gif");
    case PictureFormat::Jpeg:
        return QStringLiteral("jpg");
    case PictureFormat::Bmp:
        return QStringLiteral("bmp");
    case PictureFormat::Ico:
        return QStringLiteral("ico");
    case PictureFormat::Wmf:
        return QStringLiteral("wmf");
    case PictureFormat::Emf:
        return QStringLiteral("emf");
    case PictureFormat::Png:
        return QStringLiteral("png");
    case PictureFormat::Unknown:
        break;
    }
    // Unknown, and any value not listed above, gives an empty extension.
    return {};
}

QString dialogFilter(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Gif:
        // The label is translated, the pattern in brackets is not, so the dialog still filters on
        // the same suffixes in every language.
        return QCoreApplication::translate("PictureFormats", "GIF Image") + QStringLiteral(" (*.gif)");
    case PictureFormat::Jpeg:
        return QCoreApplication::translate("PictureFormats", "JPEG Image File") + QStringLiteral(" (*.jpg *.jpeg)");
    case PictureFormat::Bmp:
        return QCoreApplication::translate("PictureFormats", "Bitmaps") + QStringLiteral(" (*.bmp)");
    case PictureFormat::Ico:
        return QCoreApplication::translate("PictureFormats", "Icons") + QStringLiteral(" (*.ico)");
    case PictureFormat::Wmf:
        return QCoreApplication::translate("PictureFormats", "Metafiles") + QStringLiteral(" (*.wmf)");
    case PictureFormat::Emf:
        return QCoreApplication::translate("PictureFormats", "Enhanced Metafiles") + QStringLiteral(" (*.emf)");
    case PictureFormat::Png:
        return QCoreApplication::translate("PictureFormats", "PNG Image") + QStringLiteral(" (*.png)");
    case PictureFormat::Unknown:
        break;
    }
    // Unknown has no filter entry; an empty string here would be joined as an empty entry by
    // loadFilters, which never passes Unknown.
    return {};
}

QString loadFilters()
{
    // The order of this array is the order of the entries after "All" in the dialog.
    const PictureFormat all[] = {PictureFormat::Gif, PictureFormat::Bmp,  PictureFormat::Ico, PictureFormat::Emf,
                                 PictureFormat::Wmf, PictureFormat::Jpeg, PictureFormat::Png};
    // The "All" pattern is written out by hand and must list the same suffixes as dialogFilter,
    // including both JPEG ones.
    QStringList filters {QCoreApplication::translate("PictureFormats", "All")
                         + QStringLiteral(" (*.gif *.bmp *.ico *.emf *.wmf *.jpg *.jpeg *.png)")};
    for (PictureFormat f : all)
        filters << dialogFilter(f);
    // Joined with ";;", the separator Qt file dialogs split filters on.
    return filters.join(QStringLiteral(";;"));
}

QString withExtension(const QString &fileName, PictureFormat format)
{
    const QFileInfo info(fileName);
    // Only the last suffix and its dot are cut: "archive.tar.gz" becomes "archive.tar", then
    // "archive.tar.jpg"; a name without a suffix keeps all of itself.
    const QString base = info.suffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
    // For Unknown the extension is empty and the result ends in a bare dot.
    return base + QLatin1Char('.') + extension(format);
}

// True for the two metafile formats only; every bitmap format gives false.
bool isMetafile(PictureFormat format) { return format == PictureFormat::Wmf || format == PictureFormat::Emf; }

} // namespace PictureFormats

/*
 * Reads and formats alignment records held as little-endian byte images. Values are rounded by
 * printing them with the shown number of decimals and parsing the text back, and unit kinds map to
 * text IDs. BoreLine reads the bore-line header and point values at fixed offsets. bytesNeeded
 * gives, per program, the image size that those offsets reach.
 */
#include "meas/AlignmentFormat.h"

#include "base/Texts.h"
#include "meas/FlatnessGrid.h"
#include "meas/LeBytes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace AlignmentFormat {

double alignmentRound(int units, int kind, bool twoDecimals, double value)
{
    // For example, units 2 with kind 1 print "%10.2f", while units 0 print "%10.3f", so 1.23456
    // becomes 1.235. strtod skips the padding spaces.
    const bool two = kind != 5 && (units == 2 || twoDecimals);
    char buf[512];
    std::snprintf(buf, sizeof buf, two ? "%10.2f" : "%10.3f", value);
    return std::strtod(buf, nullptr);
}

QString alignmentUnitText(int units, int kind)
{
    const char *id = nullptr;
    // The chosen ID is looked up through Texts::text, and units other than 0 and 2 give an empty
    // string.
    if (units == 0) {
        switch (kind) {
        case 3:
            id = "strUnitMM100";
            break;
        case 4:
            id = "strUnitMMM";
            break;
        default:
            id = "strUnitMM";
            break;
        }
    } else if (units == 2) {
        switch (kind) {
        case 2:
            id = "strUnitMils";
            break;
        case 3:
        case 4:
            id = "strUnitMilsInch";
            break;
        default:
            id = "strUnitInch";
            break;
        }
    }
    return id ? Texts::text(QString::fromLatin1(id)) : QString();
}

BoreLine BoreLine::read(const QByteArray &image)
{
    BoreLine b;
    b.points = LeBytes::u8(image, Image::PointCount);
    b.reference1 = LeBytes::u8(image, Image::Reference1);
    b.reference2 = LeBytes::u8(image, Image::Reference2);
    // Splice numbers exist only when the kind byte is 34 and the first 16-bit word is 7. The 150
    // bytes from offset 3690 are then scanned for the largest splice number.
    b.spliceData = LeBytes::u8(image, Image::Kind) == 34 && LeBytes::u16(image, 0) == 7;
    if (b.spliceData) {
        for (int i = 0; i < 150; ++i) {
            const int s = LeBytes::u8(image, 3690 + i);
            b.spliceCount = std::max(b.spliceCount, s);
            if (s != 0)
                b.splicesPresent = true;
        }
    }
    return b;
}

// Intervals are 4-byte floats from offset 53. Horizontal and vertical values are float pairs 8
// bytes apart from offset 649, so i = 2 reads offsets 61, 665 and 669.
float BoreLine::interval(const QByteArray &image, int i) { return LeBytes::f32(image, 53 + 4 * i); }
float BoreLine::horizontal(const QByteArray &image, int i) { return LeBytes::f32(image, 649 + 8 * i); }
float BoreLine::vertical(const QByteArray &image, int i) { return LeBytes::f32(image, 653 + 8 * i); }

int bytesNeeded(const QByteArray &image, int program)
{
    switch (program) {
    case 1:
    case 3:
        return 143;
    case 2:
        return 199;
    case 5:
        return 151;
    case 6:
        return 61;
    case 4:
    case 7: {
        const BoreLine b = BoreLine::read(image);
        // The image must at least reach the reference bytes 1862 and 1863, which gives 1864. With
        // n = 100 the point arrays end at 1457 and 457, so 1864 wins; n = 200 needs 2257. Splice
        // data raises the minimum to 3840.
        int need = std::max({1864, 653 + 8 * b.points + 4, 53 + 4 * b.points + 4});
        if (b.spliceData)
            need = std::max(need, 3690 + 150);
        return need;
    }
    case 8:
        // The flatness grid works out its own size from the image.
        return FlatnessGrid(image).bytesNeeded();
    default:
        return 0;
    }
}

} // namespace AlignmentFormat

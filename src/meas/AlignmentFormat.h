#pragma once

#include <QByteArray>
#include <QString>

// Number texts and units of alignment records, and the layout of their images.
namespace AlignmentFormat {

// The value written with "%10.2f" (inch units or twoDecimals) or "%10.3f" and read back;
// unit kind 5 always uses "%10.3f". No unit conversion takes place.
double alignmentRound(int units, int kind, bool twoDecimals, double value);
// Unit text of a kind (1 distance, 2 offset, 3 angle, 4 slope) for units 0 (metric) or
// 2 (inch); empty for other units.
QString alignmentUnitText(int units, int kind);

// Byte offsets of the alignment image shared by its readers and writers.
namespace Image {
constexpr int Kind = 34;          // u8: program kind (0, 1, 5, 32 ... 35)
constexpr int UnitFlags = 47;     // kinds 32-34: bit 0 inch
constexpr int FlatnessFlags = 48; // flatness: bit 5 circular
constexpr int PointCount = 49;    // bore line: n
constexpr int ProgramFlags = 84;  // kinds 0, 1, 5: bit 0 second program, bit 1 inch
constexpr int Reference1 = 1862;  // bore line: reference point indexes from 0
constexpr int Reference2 = 1863;
constexpr int Tolerance = 19607; // flatness: f32 tolerance, average, standard deviation
constexpr int Average = 19611;
constexpr int StandardDeviation = 19615;
} // namespace Image

// Bore centreline and straightness images (programs 4 and 7).
struct BoreLine {
    int points = 0;          // n (byte 49)
    int reference1 = 0;      // point index from 0 (byte 1862)
    int reference2 = 0;      // byte 1863
    bool spliceData = false; // straightness image with splice numbers
    int spliceCount = 0;     // largest splice number
    bool splicesPresent = false;
    static BoreLine read(const QByteArray &image);
    static float interval(const QByteArray &image, int i); // after point i (1..n)
    static float horizontal(const QByteArray &image, int i);
    static float vertical(const QByteArray &image, int i);
};

// Bytes an alignment image must hold for its program (0 for unknown programs).
int bytesNeeded(const QByteArray &image, int program);

// An alignment value of the value table refers to one 32-bit float of the record:
// FieldPointer = offset + 1 in the image padded to 26061 bytes followed by the 4 DATA
// bytes (so the DATA tolerance is 26062). 0 means not editable.
constexpr int DataPointerBase = 26061;

} // namespace AlignmentFormat

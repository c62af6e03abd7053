#pragma once

#include "meas/TFirstClusterRec.h"

#include <QtGlobal>

// Byte offsets inside the 74-byte HEADER of the measurement types whose fields
// TFirstClusterRec does not parse (all numbers little-endian). A scaled word is a u16
// mantissa and a u8 exponent at their own offsets.

// Type 1, tachometer.
namespace TachoHeader {
constexpr int PulsesPerTurn = 0; // u16
constexpr int RpmMantissa = 2;   // scaled word: rotational speed in rpm
constexpr int RpmExponent = 4;
constexpr int HzMantissa = 6; // scaled word: rotational frequency in Hz
constexpr int HzExponent = 8;
} // namespace TachoHeader

// Type 2, bearing.
namespace BearingHeader {
constexpr int ShaftDiameter = 0; // u16, mm
constexpr int Speed = 2;         // u16, rpm
constexpr int DBi = 4;           // i16, initial level
constexpr int DBm = 6;           // i16, bearing state level
constexpr int DBc = 8;           // i16, lubrication state level
constexpr int SensMantissa = 10; // scaled word: probe sensitivity
constexpr int SensExponent = 12;
} // namespace BearingHeader

// Type 7, balancing.
namespace BalancingHeader {
constexpr int ValueCount = 0;             // u16: 32-bit values in DATA, or NewLayoutMark
constexpr quint16 NewLayoutMark = 0xFFE9; // DATA holds the whole new-layout .BAL image
constexpr int PointCount = 2;             // u8
constexpr int PlaneCount = 3;             // u8
constexpr int UnknownCoeffs = 4;          // u8
constexpr int Optimisations = 5;          // u8
constexpr int Mode = 6;                   // u8, measurement mode
constexpr int TachoAngle = 8;             // i16, degrees
constexpr int RotationFrequency = 10;     // f32
} // namespace BalancingHeader

// Type 8, APFC: the four flag bytes of TFirstClusterRec, then its own fields.
namespace ApfcHeader {
constexpr int ChannelFlags = TFirstClusterRec::Offset::ChannelFlags;
constexpr int Delay = 4;        // u16, ms
constexpr int SensMantissa = 6; // scaled word: sensor sensitivity
constexpr int SensExponent = 8;
constexpr int StartFrequency = 10; // f32, rpm
constexpr int EndFrequency = 14;   // f32, rpm
constexpr int LastPoint = 18;      // u8: number of points minus 1
constexpr int StepCode = 19;       // u8: 0 linear, 4 1/3, 8 1/6, 12 1/12 octave
constexpr int TachoPulses = 20;    // u16 per revolution
constexpr int Harmonic = 22;       // u16
constexpr int RunFlags = 24;       // u8: bit 0 coast-down, bit 1 once
} // namespace ApfcHeader

// Type 9, slide bearing.
namespace SlideBearingHeader {
constexpr int CarrierFlags = 1; // bits 2-3: carrier code
constexpr int Tear = 2;         // f32 measured values
constexpr int Wear = 6;
constexpr int Grip = 10;
constexpr int TearLevel = 18; // f32 levels
constexpr int WearLevel = 22;
constexpr int GripLevel = 26;
constexpr int WearIndicationLevel = 30; // f32
constexpr int GripIndicationLevel = 34; // u16
constexpr int RotationFrequency = 36;   // u16
} // namespace SlideBearingHeader

// Type 11, termometer.
namespace TermometerHeader {
constexpr int TempMantissa = 0; // scaled word: the temperature
constexpr int TempExponent = 2;
constexpr int UnitFlags = 3; // bit 0: 0 degrees C, 1 degrees F
} // namespace TermometerHeader

// Type 4 templates for instruments other than instrument 1 (the two-channel set-up); all u16.
namespace ChannelTemplateHeader {
constexpr int LineCount = TFirstClusterRec::Offset::ValueCount;
constexpr int AmpMode1 = 22; // 0 Lin A, 1 Int1 V, 2 Int2 S, 3 Env
constexpr int Input1 = 24;   // 0..2 for inputs 1..3, 3 off
constexpr int AmpMode2 = 26;
constexpr int Input2 = 28;
constexpr int EnvelopeCarrier = 30; // index of 2, 4, 8, 16, 32 kHz
constexpr int Trigger = 32;         // 0 free, 1 internal, 2 external
constexpr int Averages = 34;
constexpr int AveragingType = 36;
constexpr int LowPass = TFirstClusterRec::Offset::MaxFrequency; // Hz
} // namespace ChannelTemplateHeader

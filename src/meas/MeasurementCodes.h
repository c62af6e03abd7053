#pragma once

#include <QChar>
#include <QString>

#include <optional>

// The codes a measurement stores (the TYPE column, the header's ChannelFlags) as types.
// Tables, files and instruments keep the numbers; they become these types where a record
// is decoded and numbers again where one is written, so no other code compares codes.

// The TYPE column and the decoded type byte. Codes 0..4 and 6..11 are known; 5 and any
// other code is kept as it is and shown as an "Error record".
enum class MeasurementType : int {
    Nothing = 0,
    Tacho = 1,
    Bearing = 2,
    ThirdOctave = 3,
    Fft = 4,
    Signal = 6,
    Balance = 7,
    Apfc = 8,
    SlideBearing = 9,
    Alignment = 10,
    Termo = 11,
};

namespace MeasurementTypes {
constexpr int code(MeasurementType type) { return int(type); }
constexpr MeasurementType fromCode(int code) { return MeasurementType(code); }
constexpr bool isKnown(int code) { return code >= 0 && code <= 11 && code != 5; }
constexpr bool isKnown(MeasurementType type) { return isKnown(code(type)); }
// The types whose stored values are a spectrum or a waveform of one sensor (header
// TFirstClusterRec, calibration block TKoeffsRec).
constexpr bool hasVibrationHeader(MeasurementType type)
{
    return type == MeasurementType::ThirdOctave || type == MeasurementType::Fft || type == MeasurementType::Signal;
}
// The catalogue's name of the type in the active language; "Error record" for an unknown code.
QString name(MeasurementType type);
} // namespace MeasurementTypes

// What a vibration value measures: ChannelFlags bits 0-1, the index of the value arrays
// and overall levels of a decoded measurement, the "parameter" of the windows.
enum class Quantity : int {
    Acceleration = 0, // A, m/s²
    Velocity = 1,     // V, mm/s
    Displacement = 2, // S, µm
};

namespace Quantities {
constexpr int Count = 3;
inline constexpr Quantity all[Count] = {Quantity::Acceleration, Quantity::Velocity, Quantity::Displacement};
// The index into the per-quantity arrays (0 A, 1 V, 2 S).
constexpr int index(Quantity q) { return int(q); }
// Codes outside 0..2 are kept as they are (a damaged header); index() then lies outside
// the arrays, which callers check with isValid().
constexpr Quantity fromCode(int code) { return Quantity(code); }
constexpr bool isValid(Quantity q) { return index(q) >= 0 && index(q) < Count; }
// 'A', 'V', 'S'; '?' for a code outside 0..2.
QChar letter(Quantity q);
QString letterText(Quantity q);
// "A", "V" or "S" in either case; nothing for any other text.
std::optional<Quantity> fromLetter(QStringView text);
// The unit of the catalogue in the active language (M/S^2, MM/S, uM).
QString unit(Quantity q);
} // namespace Quantities

// How the instrument treated the sensor's signal: ChannelFlags bits 2-3. The integration
// also says which quantity the stored values are (linear and envelope: acceleration).
class Integrator
{
public:
    enum State : int {
        Linear = 0,   // "Lin"
        First = 1,    // "Int1": integrated once
        Second = 2,   // "Int2": integrated twice
        Envelope = 3, // "Envelope": the demodulated signal's spectrum
    };

    constexpr Integrator() = default;
    constexpr Integrator(State state) : m_state(state) {}
    static constexpr Integrator fromCode(int code) { return Integrator(State(code & 0x03)); }

    constexpr State state() const { return m_state; }
    constexpr int code() const { return int(m_state); }
    constexpr bool isEnvelope() const { return m_state == Envelope; }
    // The quantity of the stored values: acceleration, velocity after one integration,
    // displacement after two; an envelope is of acceleration.
    constexpr Quantity storedQuantity() const
    {
        return m_state == First ? Quantity::Velocity
                                : (m_state == Second ? Quantity::Displacement : Quantity::Acceleration);
    }
    // The catalogue's name in the active language (Lin, Int1, Int2, Envelope).
    QString name() const;

    constexpr bool operator==(const Integrator &) const = default;

private:
    State m_state = Linear;
};

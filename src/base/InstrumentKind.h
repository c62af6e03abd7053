#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

// The instruments the program knows. Files, settings, templates (FormatFlags bits 2-7) and
// the device records store an instrument by its number 0..15; the table below is the only
// place that knows which number is which instrument. It lives in the base library because
// the settings, the text catalogue and the tree operations need it as much as the devices.
enum class InstrumentKind {
    None,           // 0, 15 and any number outside 0..15
    SerialAnalyser, // 512K over a COM port
    Krn401,         // laser alignment system
    Vibrometer204B,
    Tester33F22,
    R622DiskA, // disk-based vibration analyser, disk A
    R622DiskB,
    Vibrometer204Bi,
    ZmrLa3,      // laser alignment system (new)
    R622V2DiskA, // the disk-based analyser, second version
    R622V2DiskB,
    SerialAnalyserSecond, // second entry of the serial analyser: the same handshake
    Folder,               // a folder the user chooses
    ZmrVa20,              // portable vibration analyser
    Tq411,                // the same, larger model
};

// How an instrument is reached.
enum class InstrumentTransport { None, SerialAnalyser, Drive, Folder };

// Where the name of an instrument comes from (the text catalogue forms it).
enum class InstrumentNameSource {
    None,      // "Unknown device N"
    Catalogue, // catalogue entries StrDeviceName<N> and StrDeviceShortName<N>
    Fixed,     // the texts of the row
    Derived,   // the name of nameBase followed by the texts of the row
};

// What the program knows about one instrument number.
struct InstrumentFacts {
    int number;
    InstrumentKind kind;
    InstrumentTransport transport;
    const char *identificationCode; // drive instruments: sysinfo.sys identifier or part of the volume label
    int version;                    // drive instruments: 2 writes version-2 route files
    InstrumentNameSource nameSource;
    InstrumentKind nameBase; // Derived names
    const char *fullName;    // Fixed: the name; Derived: the suffix
    const char *shortName;
    unsigned templateTypes;  // bit n: measurement type n can be a template of this instrument
    bool fftTemplateFiles;   // written points get template .fft files of this target
    bool routeFileTemplates; // templates of this target go into routes.src
};

namespace InstrumentKinds {

constexpr int NumberCount = 16; // numbers 0..15

namespace detail {
using K = InstrumentKind;
using T = InstrumentTransport;
using S = InstrumentNameSource;
constexpr unsigned types(std::initializer_list<int> list)
{
    unsigned bits = 0;
    for (int t : list)
        bits |= 1u << t;
    return bits;
}
constexpr unsigned SerialTypes = types({1, 2, 3, 4, 6, 7, 8, 9, 11});
constexpr unsigned SpectrumType = types({4});

// clang-format off
inline constexpr InstrumentFacts table[NumberCount] = {
    // number, kind, transport, code, version, name source, base, full, short, template types, .fft files, route file
    {0,  K::None,                 T::None,           "",         0, S::None,      K::None,           "", "", 0, false, false},
    {1,  K::SerialAnalyser,       T::SerialAnalyser, "",         0, S::Catalogue, K::None,           "", "", SerialTypes, false, true},
    {2,  K::Krn401,               T::Drive,          "KRN-401",  0, S::Catalogue, K::None,           "", "", 0, false, false},
    {3,  K::Vibrometer204B,       T::Drive,          "512K204B", 0, S::Catalogue, K::None,           "", "", 0, false, false},
    {4,  K::Tester33F22,          T::Drive,          "33F22___", 0, S::Catalogue, K::None,           "", "", 0, false, false},
    {5,  K::R622DiskA,            T::Drive,          "R622   A", 0, S::Catalogue, K::None,           "", "", SpectrumType, true, true},
    {6,  K::R622DiskB,            T::Drive,          "R622   B", 0, S::Catalogue, K::None,           "", "", 0, true, true},
    {7,  K::Vibrometer204Bi,      T::Drive,          "512K204i", 0, S::Catalogue, K::None,           "", "", 0, false, false},
    {8,  K::ZmrLa3,               T::Drive,          "KRN411",   0, S::Fixed,     K::None,           "ZMR-LA 3 Laser alignment system", "ZMR-LA 3", 0, false, false},
    {9,  K::R622V2DiskA,          T::Drive,          "R622V2 A", 2, S::Derived,   K::R622DiskA,      "-2", "-2-", 0, true, true},
    {10, K::R622V2DiskB,          T::Drive,          "R622V2 B", 2, S::Derived,   K::R622DiskB,      "-2", "-2", 0, true, true},
    {11, K::SerialAnalyserSecond, T::SerialAnalyser, "",         0, S::Derived,   K::SerialAnalyser, "-2", "-2", 0, false, true},
    {12, K::Folder,               T::Folder,         "",         0, S::Catalogue, K::None,           "", "", 0, false, false},
    {13, K::ZmrVa20,              T::Drive,          "TqLite",   1, S::Fixed,     K::None,           "Quavermat ZMR-VA 20", "ZMR-VA 20", SpectrumType, true, true},
    {14, K::Tq411,                T::Drive,          "Tq411",    1, S::None,      K::None,           "", "", 0, false, false},
    {15, K::None,                 T::None,           "",         0, S::None,      K::None,           "", "", 0, false, false},
};
// clang-format on

} // namespace detail

// The facts of a number; numbers outside 0..15 get those of 0 (no instrument).
constexpr const InstrumentFacts &facts(int number)
{
    return number >= 0 && number < NumberCount ? detail::table[number] : detail::table[0];
}
constexpr InstrumentKind kindOf(int number) { return facts(number).kind; }
constexpr InstrumentTransport transportOf(int number) { return facts(number).transport; }
// The number stored for kind (0 for None).
constexpr int numberOf(InstrumentKind kind)
{
    for (const InstrumentFacts &f : detail::table)
        if (f.kind == kind)
            return f.number;
    return 0;
}

// The numbers reached through transport, ascending.
inline QList<int> numbersReachedBy(InstrumentTransport transport)
{
    QList<int> out;
    if (transport == InstrumentTransport::None)
        return out;
    for (const InstrumentFacts &f : detail::table)
        if (f.transport == transport)
            out << f.number;
    return out;
}

// The identification code of a drive instrument ("KRN-401", "R622   A", ...); empty for others.
QString identificationCode(int number);
// The measurement types that templates for number can have, ascending.
QList<int> templateTypes(int number);
// The numbers that have template types, ascending.
QList<int> numbersWithTemplates();

} // namespace InstrumentKinds

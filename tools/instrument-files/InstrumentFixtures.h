#pragma once

// Writes instrument files the way the instruments do: big-endian numbers, the section
// container of .FFT and .ALG, OEM (CP866) texts. Every writer works from parameters so that
// tests, benchmarks and people trying the program can make any layout, including broken
// ones, without files from elsewhere. Plain QtCore; nothing here uses the program's own
// parsing code.

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

namespace InstrumentFixtures {

// A zero-filled buffer written big-endian at explicit offsets; writes outside are ignored.
class BeBuffer
{
public:
    explicit BeBuffer(int size = 0) : m_b(size, '\0') {}
    void u8(int off, int v);
    void u16(int off, int v);
    void u32(int off, quint32 v);
    void f32(int off, float v);
    // OEM text, cut to size bytes, zero-padded.
    void text(int off, int size, const QString &t);
    void bytes(int off, const QByteArray &b);
    QByteArray &data() { return m_b; }
    const QByteArray &data() const { return m_b; }

private:
    QByteArray m_b;
};

// Little-endian counterpart (memory images and HEADER blocks are host order).
void setLe16(QByteArray &b, int off, int v);
void setLe32(QByteArray &b, int off, quint32 v);
void setLeF32(QByteArray &b, int off, float v);

// CP866 of a text: ASCII and Cyrillic (with Ё, ё, №); anything else becomes '?'.
QByteArray oem(const QString &text);

// CRC-16 of the route and template files: MSB first, polynomial 0xA001, initial 0.
quint16 fileCrc(const QByteArray &bytes, int from, int length);
// CRC-16 of the memory-image clusters: reflected, polynomial 0xA001, initial 0.
quint16 clusterCrc(const QByteArray &bytes, int from, int length);

// The section container around a normalised image (offsets >= 34 are data): word 0 =
// number of sections | flag << 8, the section lengths, then image bytes from offset 34.
QByteArray container(const QByteArray &image, const QVector<int> &sections, int flag = 0);
// File offset of normalised image offset o in a container of n sections.
inline int fileOffset(int o, int n) { return o - 34 + 2 + 2 * n; }

// ---- small kinds

QByteArray tac(float rpm);
QByteArray irt(float temperature);
struct Bearing {
    int dbm = 20, dbc = 10, diameter = 60, rpm = 1480, dbi = 5;
};
QByteArray b77(const Bearing &p = {});

// ---- .FFT

// Single-channel spectrum, 800 lines at most (4866 bytes): amplitude of line i (0-based)
// is amplitude0 + i * 0.01 from line leadingZeros on, zero before.
struct Spectrum800 {
    int lines = 800;
    float upper = 1000; // Hz
    int highPass = 10;  // 2 or 10
    float sensitivity = 10;
    float overall = 1.5f;
    int integrator = 0; // byte 36
    int leadingZeros = 1;
    float amplitude0 = 0.01f;
};
QByteArray fft800(const Spectrum800 &p = {});

// Complex spectrum with phase (flag 129, section 1 of 128 bytes): 400 lines at most;
// re/im of line i (1-based) at 162 + 2i / 1186 + 2i, amplitudes as 800-line files.
struct ComplexSpectrum {
    int lines = 400;
    float upper = 500;
    int highPass = 2;
    float sensitivity = 50;
    float overall = 2.5f;
    int integrator = 1;
    int leadingZeros = 3; // i16 values at 2212.. that are zero
    // (re, im) of the first lines; later lines repeat them.
    QVector<QPair<int, int>> parts {{100, 100}, {0, 50}, {0, -50}, {70, 0}, {0, 0}, {-30, 40}};
};
QByteArray fftComplex(const ComplexSpectrum &p = {});

// Two-channel spectrum/waveform file. Per physical input k = 1..3 the arrays are indexed
// k - 1. form: 0 waveform of 16-bit samples, 16 of 32-bit samples, else spectrum.
struct TwoChannel {
    int sizeExponent = 8; // byte 93: spectrum 25*2^(e-6) lines, waveform 2^e samples
    std::array<int, 3> form {1, 1, 1};
    int input1 = 0;             // byte 97 (0-based)
    int input2 = 1;             // byte 98
    bool channel2 = true;       // false: section 3 of 2 bytes (absent)
    bool wideBySection = false; // waveform of form 0 whose section says 4 bytes a sample
    float step = 1.0f;          // Hz between lines, or ms between samples
    int trigger = 1;            // byte 99 bit 0
    int averaging = 3;          // byte 100
    int averagesExponent = 2;   // byte 101
    std::array<int, 3> window {1, 1, 0};
    std::array<int, 3> amplifier {1, 3, 0};
    std::array<int, 3> highPass {10, 2, 2};
    std::array<int, 3> envelope {0, 5, 2};
    std::array<float, 3> sensitivity {4.0f, 5.0f, 6.0f};
    std::array<float, 3> overall {2.5f, 3.5f, 4.5f};
    std::array<float, 3> level {7.0f, 8.0f, 9.0f};
    int versionMajor = 11, versionMinor = 3; // bytes 270, 271
    int flag = 0;                            // container flag F
    int leadingZeros = 0;                    // spectrum values of each channel that are 0
    int truncateTo = 0;                      // > 0: the file is cut to this many bytes
};
// Value i of channel c (1 or 2) as the writer puts it: spectra and 32-bit waveforms
// c + 0.5 i, 16-bit waveforms 100 c + i.
double twoChannelValue(int channel, int i, bool sixteenBit);
QByteArray twoChannel(const TwoChannel &p = {});
// Values per channel the parameters announce.
int twoChannelCount(const TwoChannel &p);

// ---- .BAL

struct Balance {
    bool newLayout = false; // word 0 = 2 and the format mark at 130
    int size = 0;           // 0: 534 (old) or 1830 (new)
    bool mark = true;       // new layout: write the format mark
    int points = 3, planes = 2, unknowns = 1;
    int speedByte = 25; // byte 17 (old layout: the rotational frequency)
    int mode = 1;       // byte 18
    int tachoAngle = 90;
    float frequency = 24.5f;
    int values = 4; // old layout: 32-bit values at 134
};
QByteArray bal(const Balance &p = {});

// ---- .ALG

// kind: 0 horizontal (soft foot with softFoot), 1 cardan, 5 vertical, 32 bore centreline,
// 33 spindle, 34 straightness, 35 flatness. Every 32-bit field the kind lists holds
// alignmentValue(offset) so a reader can check the byte order anywhere.
struct Alignment {
    int kind = 0;
    bool softFoot = false;
    bool inch = false;
    int count = 4;                 // kinds 32/34: byte 49, the number of positions
    bool straightnessTail = false; // kind 34: 7 sections, section 7 of 429 bytes, fields at 3667..
    bool circular = false;         // kind 35: byte 48 bit 5
    QVector<int> sections = {};    // empty: one section of the kind's natural length
};
// Value of the 32-bit field at offset; 16-bit fields hold their offset.
quint32 alignmentValue(int offset);
// (offset, width) of every number field the kind lists, in the normalised image.
QVector<QPair<int, int>> alignmentFieldList(const Alignment &p);
// Image length the kind needs (its last field + 4).
int alignmentLength(const Alignment &p);
QByteArray alg(const Alignment &p = {});

// ---- folder description, route file, template file

// upperlvl.fld: level byte (folder level - 1, 255 for a plant) and names of levels 0..3.
QByteArray fld(int levelByte, const QStringList &names);

struct FftSetup {
    int upper = 1000, highPass = 10, carrier = 2, window = 1, lines = 400;
    int input1 = 0, input2 = 1, amp1 = 1, amp2 = 3, trigger = 1, averaging = 2, averages = 4;
};
// One routes.src entry: an FFT set-up (kind 1), or another template type with its 74-byte
// header given in host (little-endian) order.
struct RouteEntry {
    QString path; // "Plant/Shop/Route/Point"
    QString description;
    QString name; // version 2 only
    int type = 4; // 4: FFT set-up, else type | 0x80 with header
    FftSetup fft;
    QByteArray header; // 74 bytes, host order
};
QByteArray routesSrc(const QVector<RouteEntry> &entries, int version = 2);

// The 254-byte template .fft of an FFT set-up.
QByteArray templateFft(const FftSetup &s);

// ---- files on disk

// Writes bytes to path (folders created); false with *error set on failure.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace InstrumentFixtures

#pragma once

#include "device/files/InstrumentFile.h"
#include "device/files/InstrumentFileList.h"
#include "meas/SectionContainer.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

#include <functional>

class ByteOrderConverter;
class ProgressReporter;

// Reading the instrument's file set: which files are collected, how each kind is brought
// into host order and normalised. Parsing never throws and never reads past a buffer; a
// file that cannot be read adds a warning and is left out.
namespace InstrumentFileSet {

enum FftLayout { FftSpectrum800 = 1, FftComplex = 2, FftTwoChannel = 3 };

constexpr int FftMinimum = 4866;
constexpr int AlgMaximum = SectionContainer::AlgMaximum;
constexpr int BalNewImageSize = 1830;
constexpr quint32 BalFormatMark = 0x780BB1AD;

inline const QString MeasurementMask = QStringLiteral(".alg,.fft,.tac,.irt,.b77,.bal,.fld,");
inline const QString RouteMask = QStringLiteral(".src,");

// Kind by the upper-cased extension of a file name; 0 for anything else.
int kindOfFileName(const QString &fileName);
// Minimum buffer of a kind (the file size for .FLD: 0).
int minimumSize(int kind);

// Converts the bytes of one file of `kind` (big-endian, as on the instrument).
InstrumentFile convertInstrumentFile(int kind, const QByteArray &bytes, const QDateTime &date);

// Collects every file below folder (depth first, files before sub-folders, hidden files
// left out) whose extension followed by "," occurs in mask (case-sensitive). Returns the
// number collected, or -1 when none or when cancelled.
int scanInstrumentFolder(const QString &folder, const QString &mask, QStringList &list,
                         ProgressReporter *progress = nullptr);

// The same walk into a file list; keep, when given, says by a file's full path whether it
// is collected.
int scanInstrumentFolder(const QString &folder, const QString &mask, InstrumentFileList &list,
                         const std::function<bool(const QString &)> &keep = {}, ProgressReporter *progress = nullptr);

// What a read keeps of the files found: those that can be read, without their contents
// (a measurement or folder file that opens and is not empty; a route file is parsed and
// kept parsed). The others are left out with the warning their loading would give; files
// of no known kind are left out silently. Steps progress once per file; a cancel ends the
// check with the files checked so far.
InstrumentFileList checkInstrumentFiles(const InstrumentFileList &found, QStringList *warnings = nullptr,
                                        ProgressReporter *progress = nullptr);

// Loads entry i of list: a measurement or folder file read and converted, or the route
// file parsed before. An entry with neither file nor routes when the file cannot be read
// (now) or is empty (warning added) or is of no known kind.
InstrumentFileEntry loadInstrumentFile(const InstrumentFileList &list, qsizetype i, QStringList *warnings = nullptr);

// Reads and converts the listed files at once; "routes.src" entries are parsed as route
// files. root: the scanned folder (relative paths are taken below it). Unreadable and empty
// files are left out with a warning.
QVector<InstrumentFileEntry> loadInstrumentFiles(const QString &root, const QStringList &list,
                                                 QStringList *warnings = nullptr, ProgressReporter *progress = nullptr);

// Brings a stored .FFT / .ALG image (host order) to the normalised table form; returns
// the image (possibly rebuilt) and its length.
QByteArray normaliseFftImage(const QByteArray &image, int *length);
using SectionContainer::normaliseAlgImage;
using SectionContainer::normaliseContainer;
using SectionContainer::sectionSum;

// Byte offsets of the normalised two-channel .FFT image (FftTwoChannel), little-endian once
// converted: the section table, the set-up section, then the values of channel 1 and of
// channel 2. Tables per input hold inputs 1..3 in turn: input i (0..2) at the table's
// offset + i times the size of its entries.
namespace TwoChannelOffset {
constexpr int ChannelSizes = 4;        // u16 per channel 1, 2: the size of its values (2 or less: none)
constexpr int LayoutFlag = 32;         // u16: 0 when the values may end before the header says
constexpr int LineCount = 34;          // u16, the first word of the set-up section
constexpr int OverallLevels = 36;      // f32 per input
constexpr int Levels = 48;             // f32 per input: the waveform's level
constexpr int Step = 60;               // f32: line spacing or sample period
constexpr int InputUppers = 64;        // u16 per input: upper frequency
constexpr int Upper = 88;              // u16: upper frequency
constexpr int Windows = 90;            // u8 per input: spectrum window
constexpr int CountExponent = 93;      // u8 e: 2^e samples, or 25 * 2^(e - 6) lines
constexpr int Forms = 94;              // u8 per input: 0 and 16 waveforms (16: floats), others spectra
constexpr int ChannelInputs = 97;      // u8 per channel 1, 2: its input (0..2)
constexpr int Trigger = 99;            // u8
constexpr int AveragingType = 100;     // u8: 0 none
constexpr int Averages = 101;          // u8: log2 of the number of averages
constexpr int InputSetups = 103;       // 5 tables of u8 per input, the last four:
constexpr int AmpModes = 106;          //   amplifier mode (0..3)
constexpr int UpperLowBytes = 109;     //   low byte of the upper frequency
constexpr int HighPasses = 112;        //   high pass, 2 or 10 Hz
constexpr int Carriers = 115;          //   envelope carrier
constexpr int InputSetupsSize = 15;    //   the five tables
constexpr int SensorUnit = 119;        // 2 bytes
constexpr int InputFactors = 126;      // f32 per input: sensitivity
constexpr int RangeGains = 138;        // 48 bytes of f32
constexpr int IntegratorFactors = 186; // 48 bytes of f32
constexpr int ReferenceValues = 234;   // 16 bytes of f32
constexpr int FinalFactors = 250;      // 12 bytes of f32
constexpr int TriggerSource = 270;     // 2 bytes
constexpr int SetupCheck = 272;        // u16: check word of the set-up section
constexpr int Values = 274;            // channel 1's values, then channel 2's
} // namespace TwoChannelOffset

// Swaps the header fields of a normalised two-channel .FFT image (not its values).
void convertTwoChannelHeader(ByteOrderConverter &c);

} // namespace InstrumentFileSet

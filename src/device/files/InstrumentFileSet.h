#pragma once

#include "device/files/InstrumentFile.h"
#include "meas/SectionContainer.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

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
InstrumentFile ConvertInstrumentFile(int kind, const QByteArray &bytes, const QDateTime &date);

// Collects every file below folder (depth first, files before sub-folders, hidden files
// left out) whose extension followed by "," occurs in mask (case-sensitive). Returns the
// number collected, or -1 when none or when cancelled.
int ScanInstrumentFolder(const QString &folder, const QString &mask, QStringList &list,
                         ProgressReporter *progress = nullptr);

// Reads and converts the listed files; "routes.src" entries are parsed as route files.
// root: the scanned folder (relative paths are taken below it). Unreadable and empty files
// are left out with a warning.
QVector<InstrumentFileEntry> LoadInstrumentFiles(const QString &root, const QStringList &list,
                                                 QStringList *warnings = nullptr, ProgressReporter *progress = nullptr);

// Brings a stored .FFT / .ALG image (host order) to the normalised table form; returns
// the image (possibly rebuilt) and its length.
QByteArray NormaliseFftImage(const QByteArray &image, int *length);
using SectionContainer::NormaliseAlgImage;
using SectionContainer::normaliseContainer;
using SectionContainer::sectionSum;

// Swaps the header fields of a normalised two-channel .FFT image (not its values).
void convertTwoChannelHeader(ByteOrderConverter &c);

} // namespace InstrumentFileSet

/*
 * Finds, checks, reads and converts the files of an instrument folder tree. scanInstrumentFolder
 * walks the tree through walkInstrumentFolder and listFolder and collects each path whose
 * extension appears in the mask. checkInstrumentFiles then keeps a routes.src only if it parses,
 * and keeps any other file only if its kind is known and it opens and is not empty.
 * loadInstrumentFile and loadInstrumentFiles read each kept file with readWholeFile and hand its
 * bytes to convertInstrumentFile. That call pads or normalises the bytes and converts the fixed
 * offsets of each kind with ByteOrderConverter, so that LeBytes can read them. A ProgressReporter
 * can cancel any walk or loading loop.
 */
#include "device/files/InstrumentFileSet.h"

#include "base/ProgressReporter.h"
#include "device/files/ByteOrderConverter.h"
#include "device/files/RouteFile.h"
#include "meas/AlignmentFormat.h"
#include "meas/LeBytes.h"
#include "meas/Rounding.h"
#include "meas/SectionContainer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace InstrumentFileSet {

namespace {

// Translates under the context "InstrumentFileSet", so every warning in this namespace shares one
// context.
QString tr(const char *text) { return QCoreApplication::translate("InstrumentFileSet", text); }

// Reads a whole file with one open, one status and as few reads as its size needs (a
// drive instrument holds thousands of small files); modified gets the modification time
// in milliseconds since the epoch. False with the system's error text.
bool readWholeFile(const QString &path, QByteArray *bytes, qint64 *modified, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // Every error path goes through fail, which stores the text for code and closes the descriptor
    // when one was opened; errno is passed as the argument, so it is taken before any close can
    // change it.
    auto fail = [&](int code) {
        *error = QString::fromLocal8Bit(std::strerror(code));
        if (fd >= 0)
            ::close(fd);
        return false;
    };
    if (fd < 0)
        return fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(errno);
    // A folder opens read-only without error, so it is refused here with EISDIR.
    if (S_ISDIR(st.st_mode))
        return fail(EISDIR);
    *modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    // One byte more than the size, so that a file grown since needs no extra call to see
    // its end.
    bytes->resize(qsizetype(st.st_size) + 1);
    qsizetype got = 0;
    // Reads until read returns 0; when the buffer fills, because the file grew past its status
    // size, the buffer grows to twice its size plus 4096, e.g. 101 full bytes become 4298.
    for (;;) {
        if (got == bytes->size())
            bytes->resize(got * 2 + 4096);
        const ssize_t n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got));
        if (n < 0) {
            // An interrupted read is retried rather than reported.
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    // Shrinks to the bytes actually read, so a file that shrank since fstat leaves no zero tail.
    bytes->resize(got);
    return true;
}

// The entries of a folder as a listing without hidden and system entries has them:
// files (a link to a file counts as one) and sub-folders that are not links. The type
// comes with the listing; only links and file systems that do not give it cost a status.
void listFolder(const QString &dir, QStringList *files, QStringList *dirs)
{
    const QByteArray encoded = QFile::encodeName(dir);
    DIR *d = ::opendir(encoded.constData());
    // An unopenable folder adds nothing and reports nothing, so the walk sees it as empty.
    if (!d)
        return;
    const int dfd = ::dirfd(d);
    while (const dirent *e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue; // ".", ".." and hidden entries
        unsigned char type = e->d_type;
        bool link = type == DT_LNK;
        // DT_UNKNOWN comes from file systems that give no type: an fstatat that does not follow
        // links learns whether the entry is a link, then a following fstatat gives what it points
        // to; both resolve the name against the open folder's descriptor.
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st {};
            if (type == DT_UNKNOWN) {
                if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                link = S_ISLNK(st.st_mode);
            }
            if (::fstatat(dfd, e->d_name, &st, 0) != 0)
                continue; // a broken link
            // Devices, sockets and pipes fall to DT_UNKNOWN and are dropped below.
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        // A link to a folder lands in neither list, so the walk never follows links into folders.
        if (type == DT_REG)
            files->append(QFile::decodeName(e->d_name));
        else if (type == DT_DIR && !link)
            dirs->append(QFile::decodeName(e->d_name));
    }
    ::closedir(d);
}

} // namespace

// Converts the fixed header fields of a two-channel spectrum image in place; it sits outside the
// unnamed namespace, so code beyond this file can reach it.
void convertTwoChannelHeader(ByteOrderConverter &c)
{
    namespace Off = TwoChannelOffset;
    c.u32Range(Off::OverallLevels, Off::Step); // levels per input, then the step
    c.u16Range(Off::InputUppers, Off::Upper);
    c.u16(122);
    c.u16(124);
    c.u32Range(Off::InputFactors, Off::InputFactors + 8);
    c.u32Range(Off::RangeGains, Off::RangeGains + 44);
    c.u32Range(Off::IntegratorFactors, Off::IntegratorFactors + 44);
    c.u32Range(Off::ReferenceValues, Off::ReferenceValues + 12);
    c.u32Range(Off::FinalFactors, Off::FinalFactors + 8);
    c.u32(262);
    c.u16(266);
    c.u16(268);
}

namespace {

// Converts the header, then the value blocks of channels 1 and 2, which follow one another from
// Off::Values. A block's count comes from CountExponent and the form of the channel's input.
// Example: e = 10 with form 0 gives 1024 values, and a section of 4096 bytes equals 4 × 1024, so
// each value is four bytes; otherwise each is two.
void convertTwoChannel(QByteArray &d, ByteOrderConverter &c, qsizetype fileSize, int dataOffsetInFile)
{
    convertTwoChannelHeader(c);
    namespace Off = TwoChannelOffset;
    // Only an image with a zero LayoutFlag is checked against the real file length.
    const bool repair = LeBytes::u16(d, Off::LayoutFlag) == 0;
    qsizetype off = Off::Values;
    for (int channel = 1; channel <= 2; ++channel) {
        const int section = LeBytes::u16(d, Off::ChannelSizes + 2 * (channel - 1));
        // A section of two bytes or less holds no values, and off does not move for it.
        if (section <= 2)
            continue;
        const int k = LeBytes::u8(d, Off::ChannelInputs + channel - 1) + 1;
        const int e = LeBytes::u8(d, Off::CountExponent);
        const int form = LeBytes::u8(d, Off::Forms + k - 1);
        qint64 count;
        int width;
        if (form != 0 && form != 16) {
            // Other forms hold 25 × 2^(e − 6) four-byte values, e.g. e = 8 gives 100, and none
            // below 6; the shift is capped, so a bad exponent cannot overflow.
            count = e >= 6 ? qint64(25) << qMin(e - 6, 20) : 0;
            width = 4;
        } else {
            count = qint64(1) << qMin(e, 24);
            width = (form == 16 || qint64(section) == 4 * count) ? 4 : 2;
        }
        for (qint64 r = 0; r < count; ++r) {
            const qsizetype at = off + qsizetype(r) * width;
            // Maps the image offset to its file offset through dataOffsetInFile. Once a value
            // would pass fileSize, CountExponent is lowered to the rounded log2 of the values read
            // so far (r = 300 gives 8), the check word is converted, and the rest is left as is.
            if (repair && at - 34 + dataOffsetInFile + width > fileSize) {
                // Shorter than the header announces: keep what is there.
                LeBytes::setU8(d, Off::CountExponent, quint8(r > 0 ? Rounding::toInt(std::log2(double(r))) : 0));
                c.u16(Off::SetupCheck);
                return;
            }
            // Stops at the buffer's end, but off still advances by the full count for the next
            // channel.
            if (at + width > d.size())
                break;
            width == 4 ? c.u32(at) : c.u16(at);
        }
        off += qsizetype(count) * width;
    }
    c.u16(Off::SetupCheck);
}

// Picks the layout from word 32 and the section size at offset 2: flag 0 with 22 is
// FftSpectrum800, and flag 129 with 128 is FftComplex. Any other image is treated as two-channel.
// Each layout converts its own fixed offsets, and f.layout records the choice.
void convertFft(InstrumentFile &f, qsizetype fileSize, int dataOffsetInFile)
{
    QByteArray &d = f.data;
    ByteOrderConverter c(d);
    // Word 34 is converted in every layout, before the tests.
    c.u16(34);
    const int flag = LeBytes::u16(d, 32);
    const int section1 = LeBytes::u16(d, 2);
    if (flag == 0 && section1 == 22) {
        f.layout = FftSpectrum800;
        c.u16Range(38, 44);
        c.u32(46);
        c.u32(50);
        c.u32(54);
        c.u16Range(58, 1656);
        c.u32Range(1658, 4854);
        c.u32(4858);
        c.u16(4862);
        c.u16(4864);
    } else if (flag == 129 && section1 == 128) {
        f.layout = FftComplex;
        c.u16Range(38, 44);
        c.u32(46);
        c.u32(50);
        c.u32(54);
        c.u32(60);
        c.u16(64);
        c.u16Range(164, 3010);
        c.u32Range(3012, 4608);
        c.u16(4612);
    } else {
        f.layout = FftTwoChannel;
        convertTwoChannel(d, c, fileSize, dataOffsetInFile);
    }
}

// Converts a block used by two alignment kinds, at 199 for kinds 0, 1 and 5 and at 61 for kind 33.
void convertBlock199(ByteOrderConverter &c, int base)
{
    c.u32Range(base, base + 120);
    c.u16(base + 124);
    c.u16(base + 126);
    c.u16(base + 128);
    c.u32(base + 130);
}

// Converts the words at 35, 39 and 43 for every image, then the fields of the kind read at
// Image::Kind; an unlisted kind gets only those three.
void convertAlg(InstrumentFile &f)
{
    QByteArray &d = f.data;
    ByteOrderConverter c(d);
    c.u32(35);
    c.u32(39);
    c.u32(43);
    const int kind = LeBytes::u8(d, AlignmentFormat::Image::Kind);
    // Kinds 32 and 34 convert six values for each of PointCount points, e.g. point 2 converts 65,
    // 673, 677, 1875, 2483 and 2487.
    auto boreLike = [&] {
        const int n = LeBytes::u8(d, AlignmentFormat::Image::PointCount);
        for (int i = 0; i < n; ++i) {
            c.u32(57 + 4 * i);
            c.u32(657 + 8 * i);
            c.u32(661 + 8 * i);
            c.u32(1867 + 4 * i);
            c.u32(2467 + 8 * i);
            c.u32(2471 + 8 * i);
        }
    };
    switch (kind) {
    case 0:
    case 1:
    case 5:
        c.u32Range(47, 79);
        c.u32Range(87, 115);
        c.u32Range(119, 195);
        convertBlock199(c, 199);
        c.u16(333);
        break;
    case 32:
        boreLike();
        break;
    case 33:
        c.u32(49);
        c.u32(53);
        c.u32(57);
        convertBlock199(c, 61);
        c.u16(195);
        break;
    case 34:
        boreLike();
        // Kind 34 converts an extra block only when word 0 is 7 and word 14 is 429.
        if (LeBytes::u16(d, 0) == 7 && LeBytes::u16(d, 14) == 429) {
            c.u16(3667);
            c.u32Range(3671, 3687);
        }
        break;
    case 35:
        c.u32(49);
        c.u32Range(63, 83);
        for (int i = 1; i <= 40; ++i)
            for (int j = 1; j <= 40; ++j) {
                // A 40 × 40 grid across four tables; i = 1, j = 1 gives base 164 and converts 87,
                // 6487, 12887 and 19619.
                const int base = 160 * i + 4 * j;
                c.u32(base - 77);
                c.u32(base + 6323);
                c.u32(base + 12723);
                c.u32(base + 19455);
            }
        for (int i = 1; i <= 40; ++i) {
            c.u32(19283 + 4 * i);
            c.u32(19443 + 4 * i);
        }
        c.u32(AlignmentFormat::Image::Tolerance);
        c.u32(AlignmentFormat::Image::Average);
        c.u32(AlignmentFormat::Image::StandardDeviation);
        c.u32(26021);
        c.u32Range(26035, 26055);
        break;
    default:
        break;
    }
}

// Converts a balance file in place, choosing between the older layout, where a count in word 0
// drives the conversion, and the newer one, which has fixed ranges and layout 1.
void convertBal(InstrumentFile &f, qsizetype fileSize)
{
    QByteArray &d = f.data;
    // The newer format needs more than 1103 bytes, big-endian word 0 equal to 2, and BalFormatMark
    // at 130; these are read with be16 and be32 because nothing is converted yet.
    const bool isNew =
        fileSize > 1103 && ByteOrderConverter::be16(d, 0) == 2 && ByteOrderConverter::be32(d, 130) == BalFormatMark;
    ByteOrderConverter c(d);
    if (!isNew) {
        // Older files convert words 0 to n, i.e. n + 1 words, e.g. n = 3 converts offsets 0, 2, 4
        // and 6.
        const int n = ByteOrderConverter::be16(d, 0);
        for (int i = 0; i <= n; ++i)
            c.u16(2 * i);
        c.u16(12);
        c.u16(20);
        c.u32(22);
        // Read with LeBytes only after offset 12 was converted; m counts the four-byte values from
        // 134.
        const int m = LeBytes::u16(d, 12);
        for (int i = 0; i < m; ++i)
            c.u32(134 + 4 * i);
        return;
    }
    f.layout = 1;
    c.u16(0);
    c.u16(2);
    // After conversion, word 0 gets its top two bits set and word 2 is overwritten with the file
    // size, capped at 0xFFFF to fit 16 bits.
    LeBytes::setU16(d, 0, quint16(LeBytes::u16(d, 0) | 0xC000));
    LeBytes::setU16(d, 2, quint16(qMin<qsizetype>(fileSize, 0xFFFF)));
    c.u16(12);
    c.u16(20);
    c.u32(22);
    c.u32Range(34, 86);
    c.u32(130);
    c.u16(134);
    c.u16(144);
    // Only these ranges of four-byte fields are converted; the bytes between them stay as read.
    const int ranges[][2] = {{146, 206},  {210, 270},   {274, 334},   {338, 398},   {402, 430},  {434, 494},
                             {498, 510},  {514, 526},   {530, 574},   {578, 590},   {594, 606},  {610, 622},
                             {626, 686},  {690, 718},   {722, 734},   {738, 750},   {754, 766},  {770, 926},
                             {930, 1086}, {1110, 1186}, {1190, 1266}, {1270, 1306}, {1310, 1310}};
    for (const auto &r : ranges)
        c.u32Range(r[0], r[1]);
}

} // namespace

// Returns the kind for a known extension, compared without case, and otherwise 0: "M1.fft" gives
// 4, and "a.b/c" gives 0.
int kindOfFileName(const QString &fileName)
{
    // The suffix after the last dot of the name (not of a folder), upper-cased.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || fileName.indexOf(QLatin1Char('/'), dot) >= 0)
        return 0;
    const QStringView ext = QStringView(fileName).mid(dot + 1);
    static const struct {
        const char *ext;
        int kind;
    } kinds[] = {{"TAC", 1}, {"B77", 2}, {"FFT", 4}, {"BAL", 7}, {"ALG", 10}, {"IRT", 11}, {"FLD", 20}};
    for (const auto &k : kinds)
        if (ext.compare(QLatin1String(k.ext), Qt::CaseInsensitive) == 0)
            return k.kind;
    return 0;
}

// The smallest buffer each kind's conversion relies on; shorter input is zero-padded up to it.
// Alignment uses AlgMaximum, and unknown kinds need none.
int minimumSize(int kind)
{
    switch (kind) {
    case InstrumentFile::Tacho:
    case InstrumentFile::Termo:
        return 10;
    case InstrumentFile::Bearing:
        return 16;
    case InstrumentFile::Fft:
        return FftMinimum;
    case InstrumentFile::Balance:
        return 534;
    case InstrumentFile::Alignment:
        return AlgMaximum;
    default:
        return 0;
    }
}

// Builds an InstrumentFile from raw bytes, with the time taken from date when it is valid, and
// converts its fields according to kind.
InstrumentFile convertInstrumentFile(int kind, const QByteArray &bytes, const QDateTime &date)
{
    InstrumentFile f;
    f.kind = kind;
    f.fileTimeKnown = date.isValid();
    f.fileTimeMs = f.fileTimeKnown ? date.toMSecsSinceEpoch() : 0;
    f.fileSize = bytes.size();
    const int minimum = minimumSize(kind);
    if (kind == InstrumentFile::Fft || kind == InstrumentFile::Alignment) {
        // The low byte of the big-endian first word, read before normalising; for FFT the data
        // then starts 2 + 2n bytes into the file, e.g. n = 3 gives 8.
        const int n = ByteOrderConverter::be16(bytes, 0) & 0xFF;
        // FFT and alignment bytes are rebuilt by normaliseContainer, with 3 passed for FFT and 0
        // for alignment, before any field is converted.
        f.data = normaliseContainer(bytes, true, minimum, kind == InstrumentFile::Fft ? 3 : 0);
        if (kind == InstrumentFile::Fft) {
            convertFft(f, bytes.size(), 2 + 2 * n);
        } else {
            // The image length is 36 plus the section sizes, capped at AlgMaximum; a zero first
            // word gives the maximum.
            f.imageLength = qMin(AlgMaximum, 36 + sectionSum(f.data));
            if (LeBytes::u16(f.data, 0) == 0)
                f.imageLength = AlgMaximum;
            convertAlg(f);
        }
        return f;
    }
    // Other kinds are copied into a zero-filled buffer of at least minimum bytes plus 32, so fixed
    // offsets past a short file read zeros: a 6-byte tacho file gets 42 bytes.
    f.data = QByteArray(qMax<qsizetype>(bytes.size(), minimum) + 32, '\0');
    std::memcpy(f.data.data(), bytes.constData(), size_t(bytes.size()));
    ByteOrderConverter c(f.data);
    switch (kind) {
    case InstrumentFile::Tacho:
    case InstrumentFile::Termo:
        c.u16(0);
        c.u16(2);
        c.u32(4);
        c.u16(8);
        break;
    case InstrumentFile::Bearing:
        for (int off : {0, 2, 4, 6, 8, 10, 14})
            c.u16(off);
        break;
    case InstrumentFile::Balance:
        convertBal(f, bytes.size());
        break;
    case InstrumentFile::Folder:
        // A folder file needs only its first two words converted.
        c.u16(0);
        c.u16(2);
        break;
    default:
        break;
    }
    return f;
}

namespace {

// Walks folder as scanInstrumentFolder describes, handing each file collected to found
// (its folder with a trailing "/", then its name). False when cancelled.
bool walkInstrumentFolder(const QString &folder, const QString &mask,
                          const std::function<void(const QString &, const QString &)> &found,
                          ProgressReporter *progress)
{
    // Set by the innermost scan that sees the cancel; every enclosing loop checks it before its
    // next sub-folder, so the whole walk unwinds.
    bool cancelled = false;
    // A std::function, so the lambda can call itself for each sub-folder.
    std::function<void(const QString &)> scan = [&](const QString &dir) {
        // One listing of the folder (hidden and system entries left out), in name order:
        // its files first, then its sub-folders (not followed through links).
        QStringList files, dirs;
        listFolder(dir, &files, &dirs);
        // A case-sensitive sort gives the same order on every run, whatever order readdir returns.
        files.sort(Qt::CaseSensitive);
        dirs.sort(Qt::CaseSensitive);
        // A folder given with a trailing slash does not get a second one.
        const QString prefix = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
        for (const QString &name : std::as_const(files)) {
            if (progress && progress->isCancelled()) {
                cancelled = true;
                return;
            }
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            // A name without a dot, or ending in one, has no extension and is skipped.
            if (dot < 0 || dot + 1 == name.size())
                continue;
            // ".ext," must occur in the mask; an extension with a comma of its own never does.
            const QString needle = name.mid(dot) + QLatin1Char(',');
            // The needle's only comma must be the one appended: "A.TAC" gives ".TAC,", which must
            // occur in mask as is, case included.
            if (needle.indexOf(QLatin1Char(',')) == needle.size() - 1 && mask.contains(needle))
                found(prefix, name);
        }
        for (const QString &sub : std::as_const(dirs)) {
            if (cancelled)
                return;
            scan(prefix + sub);
        }
    };
    scan(folder);
    return !cancelled;
}

bool isRouteFileName(const QString &fileName)
{
    // Only an exact "routes.src", in any case, counts as a route file.
    return fileName.compare(QLatin1String("routes.src"), Qt::CaseInsensitive) == 0;
}

// Parses a routes.src; null with a warning when "routes read" would refuse it.
std::shared_ptr<const RouteFile> parseRouteFile(const QString &path, QStringList *warnings)
{
    // Problems the reader reports despite returning a file; any of them refuses the whole file
    // below.
    QStringList problems;
    std::optional<RouteFile> r = readRouteFile(path, &problems);
    if (!r) {
        if (warnings)
            *warnings << tr("%1: not a route file").arg(path);
        return nullptr;
    }
    // A file "routes read" refuses gives nothing: its entries cannot be trusted.
    if (!problems.isEmpty()) {
        if (warnings)
            *warnings << path + QStringLiteral(": ") + problems.join(QStringLiteral("; "));
        return nullptr;
    }
    return std::make_shared<const RouteFile>(std::move(*r));
}

// Reads and converts a measurement or folder file; null with a warning when it cannot be
// read or is empty.
std::shared_ptr<const InstrumentFile> readInstrumentFile(const QString &path, int kind, QStringList *warnings)
{
    QByteArray bytes;
    qint64 modified = 0;
    QString error;
    if (!readWholeFile(path, &bytes, &modified, &error)) {
        if (warnings)
            *warnings << tr("%1: cannot be read: %2").arg(path, error);
        return nullptr;
    }
    if (bytes.isEmpty()) {
        if (warnings)
            *warnings << tr("%1: the file is empty").arg(path);
        return nullptr;
    }
    // Converted with an invalid date, then given the modification time from the same read, so the
    // time always counts as known.
    InstrumentFile converted = convertInstrumentFile(kind, bytes, QDateTime());
    converted.fileTimeMs = modified;
    converted.fileTimeKnown = true;
    return std::make_shared<const InstrumentFile>(std::move(converted));
}

// True when the file opens and holds something, else false with the warning its read
// would give.
bool fileCanBeRead(const QString &path, QStringList *warnings)
{
    // Uses only open and status and reads nothing; the warnings use the same texts as
    // readInstrumentFile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    int code = fd < 0 ? errno : 0;
    struct stat st {};
    if (fd >= 0) {
        if (::fstat(fd, &st) != 0)
            code = errno;
        else if (S_ISDIR(st.st_mode))
            code = EISDIR;
        ::close(fd);
    }
    if (code != 0) {
        if (warnings)
            *warnings << tr("%1: cannot be read: %2").arg(path, QString::fromLocal8Bit(std::strerror(code)));
        return false;
    }
    if (st.st_size == 0) {
        if (warnings)
            *warnings << tr("%1: the file is empty").arg(path);
        return false;
    }
    return true;
}

} // namespace

// Appends each matching path below folder to list and returns how many. A cancel removes what was
// appended and returns -1, and finding nothing also gives -1, so 0 is never returned.
int scanInstrumentFolder(const QString &folder, const QString &mask, QStringList &list, ProgressReporter *progress)
{
    const qsizetype before = list.size();
    const bool done = walkInstrumentFolder(
        folder, mask, [&](const QString &prefix, const QString &name) { list.append(prefix + name); }, progress);
    if (!done) {
        list = list.mid(0, before);
        return -1;
    }
    const int found = int(list.size() - before);
    return found > 0 ? found : -1;
}

// The same walk into an InstrumentFileList, keeping only paths that keep accepts; a null keep
// keeps all, and a walk where keep refuses every path returns -1.
int scanInstrumentFolder(const QString &folder, const QString &mask, InstrumentFileList &list,
                         const std::function<bool(const QString &)> &keep, ProgressReporter *progress)
{
    const qsizetype before = list.size();
    const bool done = walkInstrumentFolder(
        folder, mask,
        [&](const QString &prefix, const QString &name) {
            const QString path = prefix + name;
            if (!keep || keep(path))
                list.append(path);
        },
        progress);
    if (!done) {
        list.truncate(before);
        return -1;
    }
    const int found = int(list.size() - before);
    return found > 0 ? found : -1;
}

// Returns a list under the same root that holds only a routes.src that parses, with its routes
// attached, or a known-kind file that opens and is not empty. A cancel returns the entries checked
// so far.
InstrumentFileList checkInstrumentFiles(const InstrumentFileList &found, QStringList *warnings,
                                        ProgressReporter *progress)
{
    InstrumentFileList out(found.root());
    if (progress)
        progress->setMaximum(int(found.size()));
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (progress) {
            if (progress->isCancelled())
                break;
            progress->step();
        }
        const QString path = found.path(i);
        const QString name = found.fileName(i);
        if (isRouteFileName(name)) {
            if (auto routes = parseRouteFile(path, warnings)) {
                out.append(path);
                // The routes attach to the entry just appended, at size − 1.
                out.setRoutes(out.size() - 1, std::move(routes));
            }
            continue;
        }
        if (kindOfFileName(name) && fileCanBeRead(path, warnings))
            out.append(path);
    }
    return out;
}

// An entry with routes reads no file; otherwise a known-kind file is read, and an unknown kind or
// a failed read leaves file null.
InstrumentFileEntry loadInstrumentFile(const InstrumentFileList &list, qsizetype i, QStringList *warnings)
{
    InstrumentFileEntry e;
    e.path = list.path(i);
    e.relativePath = list.relativePath(i);
    e.routes = list.routes(i);
    if (!e.routes)
        if (const int kind = kindOfFileName(list.fileName(i)))
            e.file = readInstrumentFile(e.path, kind, warnings);
    return e;
}

// Parses route files into files first, so that loadInstrumentFile picks them up; only entries
// ending with a file or routes are returned, and a cancel returns what was loaded so far.
QVector<InstrumentFileEntry> loadInstrumentFiles(const QString &root, const QStringList &list, QStringList *warnings,
                                                 ProgressReporter *progress)
{
    QVector<InstrumentFileEntry> out;
    InstrumentFileList files(root);
    for (const QString &path : list)
        files.append(path);
    if (progress)
        progress->setMaximum(int(list.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (progress) {
            if (progress->isCancelled())
                break;
            progress->step();
        }
        const QString path = files.path(i);
        if (isRouteFileName(files.fileName(i))) {
            files.setRoutes(i, parseRouteFile(path, warnings));
            if (!files.routes(i))
                continue;
        } else if (!kindOfFileName(path)) {
            continue;
        }
        InstrumentFileEntry e = loadInstrumentFile(files, i, warnings);
        if (e.file || e.routes)
            out.append(e);
    }
    return out;
}

// Returns a copy of an FFT image prepared for reading and puts the length that counts in length; a
// nonzero first word is checked for slot markers, a zero one for the spectrum layout.
QByteArray normaliseFftImage(const QByteArray &image, int *length)
{
    QByteArray d = image;
    int len;
    const int w0 = LeBytes::u16(d, 0);
    if (w0 != 0) {
        // A marked image has word 32 at most 255 and each unused slot i from n + 1 to 15 holding
        // 0xFFFF − i, e.g. n = 13 needs 0xFFF1 and 0xFFF0.
        bool markers = LeBytes::u16(d, 32) <= 255;
        const int n = w0 & 0xFF;
        for (int i = n + 1; i <= 15 && markers; ++i)
            markers = LeBytes::u16(d, 2 * i) == quint16(0xFFFF - i);
        // An unmarked image, or a count over 15, is rebuilt by normaliseContainer with word 32
        // cleared.
        if (!markers || n > 15) {
            d = normaliseContainer(image, false, FftMinimum, 0);
            LeBytes::setU16(d, 32, 0);
        }
        len = 36 + sectionSum(d);
    } else {
        const int hp = LeBytes::u16(d, 4862);
        const float top = LeBytes::f32(d, 4858);
        // A word of 2 or 10 at 4862 with the float at 4858 above it and at most 10000 pads the
        // image to FftMinimum and sets 22 at offset 2, the section size convertFft tests for
        // FftSpectrum800.
        if ((hp == 2 || hp == 10) && top > hp && top <= 10000) {
            len = FftMinimum;
            if (d.size() < FftMinimum)
                d.append(QByteArray(FftMinimum - d.size(), '\0'));
            LeBytes::setU16(d, 2, 22);
        } else {
            // Otherwise the length is fixed at 3474 and the image is returned unchanged.
            len = 3474;
        }
    }
    if (length)
        *length = len;
    return d;
}

} // namespace InstrumentFileSet

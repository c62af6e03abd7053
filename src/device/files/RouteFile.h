#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// routes.src: the templates written to a drive instrument with their point paths.
// Entries are kept in host order, 334 bytes each (version 1 entries are the first 256
// bytes, the rest zero).
struct RouteFile {
    static constexpr int HeaderSize = 256;
    static constexpr int EntrySizeV1 = 256;
    static constexpr int EntrySizeV2 = 334;

    // Offsets of the file header (big-endian in the file).
    struct HeaderOffset {
        static constexpr int HeaderSize = 0; // u16
        static constexpr int EntryCount = 2; // u16
        static constexpr int Version = 6;    // u32
    };
    // Offsets inside an entry (host order).
    struct EntryOffset {
        static constexpr int Path = 0;          // PathSize bytes, OEM code page
        static constexpr int Description = 128; // DescriptionSize bytes
        static constexpr int Kind = 192;        // u16: FFT set-up kind or 0x80 | measurement type
        static constexpr int Header = 196;      // measurement kinds: the 74 header bytes
        static constexpr int Name = 270;        // version 2: NameSize bytes, the template's name
        // FFT set-up kinds instead of the header:
        static constexpr int FftUpper = 196;    // u16, Hz
        static constexpr int FftHighPass = 198; // u8: 2 or 10 Hz
        static constexpr int FftCarrier = 199;  // u8
        static constexpr int FftWindow = 200;   // u8
        static constexpr int FftLines = 201;    // u16
        static constexpr int FftChannels = 203; // FftChannelCount u8 of the channel form:
        static constexpr int FftInput1 = 203;   //   input of channels 1 and 2
        static constexpr int FftAmpMode1 = 205; //   amplifier mode of channels 1 and 2
        static constexpr int FftTrigger = 207;
        static constexpr int FftAveragingType = 208;
        static constexpr int FftAverages = 209;
    };
    static constexpr int PathSize = 128;
    static constexpr int DescriptionSize = 64;
    static constexpr int NameSize = 63;
    static constexpr int FftChannelCount = 7;

    struct Entry {
        QByteArray bytes; // 334 bytes, host order
        QString path;     // point path ("Plant/Shop/Route/Point")
    };

    QString fileName;
    QDateTime date;
    int version = 1;
    QVector<Entry> entries;
};

// A template as a route entry describes it.
struct RouteTemplate {
    QString pointPath;   // "/"-joined names of plant, workshop, route, point
    QString description; // at most 64 characters
    QString name;        // version 2: the template's own name; may be empty
    int type = 4;
    QByteArray header; // 74 bytes
    // DATA of the template row: length byte + up to 64 characters.
    QByteArray descriptionData() const;
};

// Whether an entry's kind word (EntryOffset::Kind) stands for an FFT set-up of the spectrum
// analyser rather than a measurement header (kinds 0, 1 and 256).
inline bool isFftSetupKind(int kind) { return kind < 2 || kind == 256; }

// CRC-16 of the instrument's files: MSB first, polynomial 0xA001, initial 0.
quint16 instrumentFileCrc(const QByteArray &bytes, qsizetype from, qsizetype length);

// Parses routes.src bytes. Nothing when they do not start with a route file header (256
// bytes, header length 256, entry version 1 or 2); whyNot, when given, then says what is
// wrong. Entries are read while complete ones remain; the check word is not verified.
std::optional<RouteFile> parseRouteFile(const QByteArray &bytes, const QDateTime &date, QString *whyNot = nullptr);

// What is wrong with the bytes of a route file beyond its header (parseRouteFile took
// them): the file ends inside an announced entry, the check word after the last entry is
// missing or does not match, or bytes follow it. The check word covers 334 bytes an entry
// whatever the version (bytes beyond the written entries as zero); version-1 files written
// by other tools may cover just the written entries, and both are accepted. "routes read"
// and every import judge a route file by this one check.
struct RouteFileCheck {
    QStringList problems; // one line each; empty when the file is sound
    QString crcText;      // "ok (1a2b)", "wrong (stored 1a2b, computed 3c4d)" or "missing"
};
RouteFileCheck checkRouteFile(const QByteArray &bytes, const RouteFile &file);

// Reads and parses a file; problems, when given, gets those of checkRouteFile.
std::optional<RouteFile> readRouteFile(const QString &path, QStringList *problems = nullptr);

// The file bytes of a route file with these host-order entries (334 bytes each).
QByteArray WriteRouteFile(const QVector<QByteArray> &entries, int version);

RouteTemplate routeEntryToTemplate(const QByteArray &entry, int version);

// The host-order entry of a template; nothing for types other than 1-4, 6-9, 11 and, for
// version 1, for every type but 4. nodePath: the template's descriptor text
// ("<point path> (<name>)"), which gives the version-2 name.
std::optional<QByteArray> templateToRouteEntry(const RouteTemplate &t, const QString &nodePath, int version);

// The 254-byte template .fft file of a spectrum template.
QByteArray templateToFftFile(const RouteTemplate &t);
// "mmdd_hhmmss_<index>.fft".
QString templateFileName(const QDateTime &now, int index);

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

// routes.src: the templates written to a drive instrument with their point paths.
// Entries are kept in host order, 334 bytes each (version 1 entries are the first 256
// bytes, the rest zero).
struct RouteFile {
    static constexpr int HeaderSize = 256;
    static constexpr int EntrySizeV1 = 256;
    static constexpr int EntrySizeV2 = 334;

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
    QByteArray header;   // 74 bytes
    // DATA of the template row: length byte + up to 64 characters.
    QByteArray descriptionData() const;
};

// Whether an entry's kind word (offset 192) stands for an FFT set-up of the spectrum
// analyser rather than a measurement header (kinds 0, 1 and 256).
inline bool isFftSetupKind(int kind) { return kind < 2 || kind == 256; }

// CRC-16 of the instrument's files: MSB first, polynomial 0xA001, initial 0.
quint16 InstrumentFileCrc(const QByteArray &bytes, qsizetype from, qsizetype length);

// Parses routes.src bytes. Nothing when the 256-byte header is not there; entries are read
// while complete ones remain; the check word is not verified.
std::optional<RouteFile> ParseRouteFile(const QByteArray &bytes, const QDateTime &date);
std::optional<RouteFile> ReadRouteFile(const QString &path);

// The file bytes of a route file with these host-order entries (334 bytes each).
QByteArray WriteRouteFile(const QVector<QByteArray> &entries, int version);

RouteTemplate RouteEntryToTemplate(const QByteArray &entry, int version);

// The host-order entry of a template; nothing for types other than 1-4, 6-9, 11 and, for
// version 1, for every type but 4. nodePath: the template's descriptor text
// ("<point path> (<name>)"), which gives the version-2 name.
std::optional<QByteArray> TemplateToRouteEntry(const RouteTemplate &t, const QString &nodePath, int version);

// The 254-byte template .fft file of a spectrum template.
QByteArray TemplateToFftFile(const RouteTemplate &t);
// "mmdd_hhmmss_<index>.fft".
QString TemplateFileName(const QDateTime &now, int index);

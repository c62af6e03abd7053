#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

struct RouteFile;

// One measurement or folder file of an instrument, read and brought into the byte order
// the measurement code reads (little-endian words; .FFT and .ALG in the normalised
// section-table form).
struct InstrumentFile {
    // Kind codes, decided by the upper-cased extension.
    enum Kind { None = 0, Tacho = 1, Bearing = 2, Fft = 4, Balance = 7, Alignment = 10, Termo = 11, Folder = 20 };

    int kind = None;
    // Modification time in milliseconds since the epoch: the local time is made only for
    // the measurements placing writes, since each costs a look at the time zone and most
    // files of a second import are duplicates.
    qint64 fileTimeMs = 0;
    bool fileTimeKnown = false; // false: none given (fileDate() is invalid)
    QDateTime fileDate() const { return fileTimeKnown ? QDateTime::fromMSecsSinceEpoch(fileTimeMs) : QDateTime(); }
    qsizetype fileSize = 0;
    // max(file size, minimum of the kind) + 32 bytes, zero-filled beyond the content.
    QByteArray data;
    // .FFT: layout found (see InstrumentFileSet::FftLayout); .BAL: true for the new layout.
    int layout = 0;
    // .ALG: image length after normalising (at most 26061).
    int imageLength = 0;
};

// One entry of a loaded file list: a measurement/folder file or a parsed routes.src.
struct InstrumentFileEntry {
    QString path;         // full path
    QString relativePath; // path below the scanned root, "/" separated
    std::shared_ptr<const InstrumentFile> file;
    std::shared_ptr<const RouteFile> routes;
};

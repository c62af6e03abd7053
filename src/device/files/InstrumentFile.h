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
    QDateTime fileDate; // modification time, or the time of loading when unknown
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

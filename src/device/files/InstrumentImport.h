#pragma once

#include "db/tree/InstrumentPlacer.h"
#include "db/tree/InstrumentRecord.h"
#include "device/files/InstrumentFile.h"
#include "device/files/InstrumentFileList.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

struct DecodedMeasurement;
struct TreeContext;

// Turning instrument data into measurement rows: the analyser's memory image and the
// loaded file set.
namespace InstrumentImport {

struct ImageResult {
    int written = 0;
    int skipped = 0;        // clusters whose measurement exists under the point already
    bool cancelled = false; // the progress reporter asked to stop; rows posted before stay
    QString error;          // what ended the conversion; rows posted before stay
    QStringList warnings;   // measurements left out (an invalid date), one line each
};

// Writes the measurements of a memory image (buffer file) under plants, workshops,
// routes and points found or created by name. Routes without a route path go under the
// fallback plant and workshop, named as pathlessPlacement names them. A measurement whose name exists under its
// point already is skipped, so reading the same image twice adds nothing.
// ctx.progress, when set, counts the measurements (valid first clusters) and is asked
// between measurements whether to stop.
ImageResult applyMemoryImage(TreeContext &ctx, const QByteArray &image, const QString &serial, bool noiseReduction,
                             const QString &fallbackWorkshop, const QString &fallbackFactory);

// True when a route of the image has no route-path cluster; list gets the route names,
// each in double quotes on a line of its own.
bool findRoutesWithoutPath(const QByteArray &image, QString *list);

// True when the image holds a route, a point or a measurement.
bool imageHoldsData(const QByteArray &image);

// The plant and workshop that routes without a route path are placed under: the fallbacks
// given, an empty one replaced by the level's automatic name ("Untitled plant1"), one name
// for the whole image.
void pathlessPlacement(TreeContext &ctx, QString *factory, QString *workshop);

// Records of loaded files for placing (route files expand into their templates there).
InstrumentRecordList recordsOfFiles(const QVector<InstrumentFileEntry> &files);

// Places the loaded files under target (the node the user chose; invalid: the root).
InstrumentPlacer::Result applyInstrumentFiles(TreeContext &ctx, const QVector<InstrumentFileEntry> &files,
                                              const NodeRef &target);

// How many files placing loads at once at most, by count and by their converted bytes (a
// batch holds at least one file). The files of a batch are loaded, placed, committed and
// released before the next batch is loaded, so that memory stays flat however many files
// the read found.
struct FileBatchLimits {
    int files = 5000;
    qint64 bytes = qint64(32) << 20;
};

// Places the files of a read under target (the node the user chose; invalid: the root),
// loading them batch by batch: one placing run (InstrumentPlacer::begin) over the whole
// list. Files that cannot be loaded any more add a warning and are left out.
InstrumentPlacer::Result applyInstrumentFiles(TreeContext &ctx, const InstrumentFileList &files, const NodeRef &target,
                                              QStringList *warnings = nullptr, const FileBatchLimits &limits = {});

QString memoryMeasurementName(const DecodedMeasurement &m, const QDateTime &date);
QString fileMeasurementName(const DecodedMeasurement &m, const QString &baseName);

} // namespace InstrumentImport

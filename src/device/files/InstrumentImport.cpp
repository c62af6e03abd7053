/*
 * Turns the analyser's data into measurement rows of the tree. applyMemoryImage walks the node
 * table of a memory image: each route takes its plant and workshop from its route-path cluster, or
 * else the pathless names; points are found or created by name; each valid first cluster is
 * decoded, named, skipped when that name already exists under the point, and otherwise joined with
 * its later clusters, converted and posted inside one TableBatch that is committed at the end. The
 * file-set functions turn loaded entries into records for InstrumentPlacer. The list overload
 * loads the folder descriptions first and the other files in bounded batches.
 */
#include "device/files/InstrumentImport.h"

#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/Texts.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/AlarmStates.h"
#include "db/tree/TableBatch.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "device/files/InstrumentFileRecord.h"
#include "device/files/InstrumentFileSet.h"
#include "device/files/RouteFile.h"
#include "device/files/RouteFileRecord.h"
#include "meas/AlignmentFormat.h"
#include "meas/Cp866.h"
#include "meas/DecodedMeasurement.h"
#include "meas/LeBytes.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasTexts.h"
#include "meas/MeasurementDecoder.h"
#include "meas/TCluster.h"
#include "meas/TKoeffsRec.h"
#include "meas/TNodes.h"

#include <QCoreApplication>
#include <QMap>

namespace InstrumentImport {

namespace {

// Only FFT and alignment measurements get details; for example "X", an integrator named "V" and
// 400 lines give "X V (400)". Other types return t unchanged.
QString withTypeDetails(QString t, const DecodedMeasurement &m)
{
    if (m.type == MeasurementType::Fft)
        t = QStringLiteral("%1 %2 (%3)").arg(t, m.integrator.name()).arg(m.lineCount);
    else if (m.type == MeasurementType::Alignment)
        t = QStringLiteral("%1 - %2").arg(t, Texts::alignmentProgramName(m.alignmentProgram));
    return t;
}

// Clusters start after the first TCluster::PageSize bytes and follow each other at a stride of
// TCluster::Size; a trailing partial cluster is dropped, so an image of PageSize + 2.5 * Size
// bytes gives two clusters.
QVector<TCluster> clustersOf(const QByteArray &image)
{
    QVector<TCluster> out;
    for (qsizetype off = TCluster::PageSize; off + TCluster::Size <= image.size(); off += TCluster::Size)
        out.append(TCluster::fromImage(image, off));
    return out;
}

// The date parts are printed as stored, each zero-padded to two digits; the two-argument arg fills
// %2 with the point and %3 with the route.
QString invalidDateWarning(const TCluster &c, const QString &route, const QString &point)
{
    return QCoreApplication::translate("InstrumentImport",
                                       "Measurement %1 of point \"%2\" in route \"%3\" has an invalid date "
                                       "(%4.%5.%6 %7:%8:%9) and was not placed.")
        .arg(int(c.measurementNo))
        .arg(point, route)
        .arg(int(c.day), 2, 10, QLatin1Char('0'))
        .arg(int(c.month), 2, 10, QLatin1Char('0'))
        .arg(int(c.year), 2, 10, QLatin1Char('0'))
        .arg(int(c.hour), 2, 10, QLatin1Char('0'))
        .arg(int(c.minute), 2, 10, QLatin1Char('0'))
        .arg(int(c.second), 2, 10, QLatin1Char('0'));
}

} // namespace

// This name is the duplicate key that applyMemoryImage looks up under the point before it posts a
// row.
QString memoryMeasurementName(const DecodedMeasurement &m, const QDateTime &date)
{
    return withTypeDetails(MeasTexts::measurementName(m.type, date), m);
}

QString fileMeasurementName(const DecodedMeasurement &m, const QString &baseName)
{
    QString t = withTypeDetails(baseName + QStringLiteral(" - ") + MeasurementTypes::name(m.type), m);
    // An alignment header too short to hold the flatness flag byte counts as rectangular; bit 0x20
    // of that byte selects the circular shape.
    if (m.type == MeasurementType::Alignment && m.alignmentProgram == 8) {
        const bool circular =
            m.hHas(AlignmentFormat::Image::FlatnessFlags, 1) && (m.h8(AlignmentFormat::Image::FlatnessFlags) & 0x20);
        // The catalogue's shape names: duplicate detection compares names with them in.
        t += QStringLiteral("(%1)").arg(Texts::text(circular ? QStringLiteral("strAilgnmentFlatnessShapeCirc")
                                                             : QStringLiteral("strAilgnmentFlatnessShapeRect")));
    }
    return t;
}

// Each route entry is checked against all clusters, so the cost is routes times clusters; list may
// be null, and the result is still computed without it.
bool findRoutesWithoutPath(const QByteArray &image, QString *list)
{
    const TNodes nodes(image);
    const QVector<TCluster> clusters = clustersOf(image);
    bool any = false;
    for (const TNodes::Entry &e : nodes.entries()) {
        if (!e.isRoute())
            continue;
        bool found = false;
        for (const TCluster &c : clusters)
            if (c.routeNo == e.route && c.isRoutePath()) {
                found = true;
                break;
            }
        if (!found) {
            any = true;
            if (list)
                *list += QStringLiteral("\"%1\"\n").arg(Cp866::fieldText(e.name));
        }
    }
    return any;
}

// Returns on the first used node entry or valid first cluster, so an image that holds only unused
// entries and no valid first cluster counts as empty.
bool imageHoldsData(const QByteArray &image)
{
    const TNodes nodes(image);
    for (const TNodes::Entry &e : nodes.entries())
        if (e.isUsed())
            return true;
    for (const TCluster &c : clustersOf(image))
        if (c.isValidFirstCluster())
            return true;
    return false;
}

// Only empty names are replaced; a fallback that is given stays as it is.
void pathlessPlacement(TreeContext &ctx, QString *factory, QString *workshop)
{
    TreeNodes nodes(ctx);
    if (factory->isEmpty())
        *factory = nodes.autoName(NodeLevel::Factory);
    if (workshop->isEmpty())
        *workshop = nodes.autoName(NodeLevel::Workshop);
}

ImageResult applyMemoryImage(TreeContext &ctx, const QByteArray &image, const QString &serial, bool noiseReduction,
                             const QString &fallbackWorkshop, const QString &fallbackFactory)
{
    ImageResult result;
    int lastId = 0;
    TdmData &m = ctx.module;
    TreeNodes nodes(ctx);
    TreeReader reader(m);
    const TNodes table(image);
    const QVector<TCluster> clusters = clustersOf(image);
    // The coefficient record at its fixed place in the first page, cut or zero-padded to
    // TKoeffsRec::Size so that a short image still gives a full record; every measurement is
    // decoded with it, and some types store it as their data.
    const QByteArray koeffs =
        image.mid(TCluster::FirstPageKoeffsOffset, TKoeffsRec::Size).leftJustified(TKoeffsRec::Size, '\0', true);
    // Later clusters by (point, route, measurement), in sequence order.
    QMap<quint32, QMap<int, int>> parts;
    // The key packs the point above bit 16, the route in bits 8 to 15 and the measurement number
    // below, so point 3, route 1, measurement 5 gives 0x030105; the inner map orders the cluster
    // indexes by sequence.
    for (int i = 0; i < clusters.size(); ++i) {
        const TCluster &c = clusters.at(i);
        if (c.sequence >= 2)
            parts[(quint32(c.pointNo) << 16) | (quint32(c.routeNo) << 8) | c.measurementNo].insert(c.sequence, i);
    }
    ProgressReporter *progress = ctx.progress;
    // The maximum counts every valid first cluster, and each one steps progress once, including
    // those later left out for an invalid date or a duplicate name.
    if (progress) {
        int measurements = 0;
        for (const TCluster &c : clusters)
            measurements += c.isValidFirstCluster() ? 1 : 0;
        progress->setMaximum(measurements);
        progress->setPosition(0);
    }
    QString pathlessFactory = fallbackFactory, pathlessWorkshop = fallbackWorkshop;
    // Computed once, so every route of the image without a route path goes under the same plant
    // and workshop.
    pathlessPlacement(ctx, &pathlessFactory, &pathlessWorkshop);
    try {
        // The last id is read before any row is posted and is handed to updateWritten once rows
        // have been written.
        lastId = AlarmStates::lastMeasurementId(ctx);
        TableBatch batch({&m.tbFactory, &m.tbWorkShop, &m.tbRoute, &m.tbLocation, &m.tbMeas}, ctx.observer,
                         QCoreApplication::translate("InstrumentImport", "import"));
        for (const TNodes::Entry &route : table.entries()) {
            if (result.cancelled)
                break;
            if (!route.isRoute())
                continue;
            QString factory = pathlessFactory, workshop = pathlessWorkshop;
            // Only the first route-path cluster of the route is used: the first 20 bytes of its
            // text name the plant and the next 20 the workshop; an empty text keeps the pathless
            // names.
            for (const TCluster &c : clusters)
                if (c.routeNo == route.route && c.isRoutePath()) {
                    const QByteArray text = c.text();
                    if (!Cp866::fieldText(text).isEmpty()) {
                        factory = Cp866::fieldText(text.left(20));
                        workshop = Cp866::fieldText(text.mid(20, 20));
                    }
                    break;
                }
            // Nodes are found by name under their parent before any are created, so importing
            // again reuses the same plant, workshop, route and point.
            const int factoryId = nodes.findOrCreateNode(NodeLevel::Factory, 0, factory);
            const int workshopId = nodes.findOrCreateNode(NodeLevel::Workshop, factoryId, workshop);
            const int routeId = nodes.findOrCreateNode(NodeLevel::Route, workshopId, Cp866::fieldText(route.name));
            for (const TNodes::Entry &point : table.entries()) {
                if (result.cancelled)
                    break;
                if (!point.isPoint() || point.route != route.route)
                    continue;
                const int pointId = nodes.findOrCreateNode(NodeLevel::Point, routeId, Cp866::fieldText(point.name));
                for (const TCluster &c : clusters) {
                    // A cluster belongs to this point when its pointNo equals the entry's parent
                    // field and its route number matches.
                    if (c.pointNo != point.parent || c.routeNo != route.route || !c.isValidFirstCluster())
                        continue;
                    if (progress) {
                        // A cancel ends this loop, and the flag ends the outer loops; the batch is
                        // still committed with the rows posted so far.
                        if (progress->isCancelled()) {
                            result.cancelled = true;
                            break;
                        }
                        progress->step();
                    }
                    const QDateTime date = c.dateTime();
                    // A broken date cannot be stored nor name the measurement; the rest
                    // of the image is still placed.
                    if (!date.isValid()) {
                        result.warnings << invalidDateWarning(c, Cp866::fieldText(route.name),
                                                              Cp866::fieldText(point.name));
                        continue;
                    }
                    QByteArray header = c.header();
                    // The format flag byte of the header copy is set to 1 for types 3, 4 and 6 and
                    // to 0 for the others before decoding.
                    const bool spectral = c.type == 3 || c.type == 4 || c.type == 6;
                    header[TFirstClusterRec::Offset::FormatFlags] = char(spectral ? 1 : 0);
                    MeasurementRow row;
                    row.type = c.type;
                    row.header = header;
                    row.data = koeffs;
                    row.creationDate = date;
                    DecodedMeasurement decoded = MeasurementDecoder::decode(row);
                    const QString name = memoryMeasurementName(decoded, date);
                    if (!reader.findByName(NodeLevel::Measurement, pointId, name).isEmpty()) {
                        ++result.skipped;
                        continue;
                    }
                    QByteArray raw;
                    const auto it =
                        parts.constFind((quint32(c.pointNo) << 16) | (quint32(c.routeNo) << 8) | c.measurementNo);
                    // Parts are joined only while their sequence numbers run 2, 3, 4 and so on
                    // without a gap; parts 2, 3 and 5 give only 2 and 3.
                    if (it != parts.constEnd()) {
                        int expect = 2;
                        for (auto s = it->constBegin(); s != it->constEnd() && s.key() == expect; ++s, ++expect)
                            raw += clusters.at(s.value()).dataPart();
                    }
                    const ImportedValues iv = convertRawOnImport(decoded, raw, noiseReduction, serial);
                    QByteArray data = iv.data;
                    // When conversion yields no data, types above 2 other than 7 and 8 store the
                    // coefficient record instead; types 1, 2, 7 and 8 keep empty data.
                    if (data.isEmpty() && c.type > 2 && c.type != 7 && c.type != 8)
                        data = koeffs;
                    // The level goes into the header copy before it is stored, so the HEADER blob
                    // carries it.
                    if (iv.levelSet) {
                        LeBytes::setU16(header, TFirstClusterRec::Offset::Level, iv.level);
                    }
                    DbTable &meas = m.tbMeas;
                    meas.append();
                    meas.setValue(DbColumns::Measurements::Name, name);
                    meas.setValue(DbColumns::Measurements::PID, pointId);
                    // Every new row starts with ALARM 1; updateWritten runs afterwards only when
                    // at least one row was written.
                    meas.setValue(DbColumns::Measurements::ALARM, 1);
                    meas.setValue(DbColumns::Measurements::TYPE, int(c.type));
                    meas.setValue(DbColumns::Measurements::CREATION_DATE, date);
                    meas.setValue(DbColumns::Measurements::DATA_REMARK, Cp866::fieldText(c.text()));
                    meas.setBlob(DbColumns::Measurements::HEADER, header);
                    meas.setBlob(DbColumns::Measurements::DATA, data);
                    meas.post();
                    ++result.written;
                }
            }
        }
        if (result.written > 0)
            AlarmStates::updateWritten(ctx, {}, lastId);
        batch.commit();
    } catch (const OrvantaError &e) {
        result.error = e.message();
    }
    return result;
}

// A route file takes precedence when an entry has both; entries with neither are dropped, so the
// result can be shorter than files.
InstrumentRecordList recordsOfFiles(const QVector<InstrumentFileEntry> &files)
{
    InstrumentRecordList out;
    for (const InstrumentFileEntry &e : files) {
        if (e.routes)
            out.append(std::make_shared<RouteFileRecord>(e.relativePath, *e.routes));
        else if (e.file)
            out.append(std::make_shared<InstrumentFileRecord>(e.relativePath, e.file));
    }
    return out;
}

InstrumentPlacer::Result applyInstrumentFiles(TreeContext &ctx, const QVector<InstrumentFileEntry> &files,
                                              const NodeRef &target)
{
    // Thousands of files are named with the same few catalogue texts (type, integrator).
    Texts::TextCache texts;
    InstrumentPlacer placer(ctx);
    return placer.placeInstrumentRecords(recordsOfFiles(files), target);
}

InstrumentPlacer::Result applyInstrumentFiles(TreeContext &ctx, const InstrumentFileList &files, const NodeRef &target,
                                              QStringList *warnings, const FileBatchLimits &limits)
{
    Texts::TextCache texts;
    InstrumentPlacer placer(ctx);
    // The folder descriptions come first, since each names the levels of every file below
    // its folder, wherever the file comes in the list; the count of records placed is
    // known without loading the measurement files.
    InstrumentRecordList folderDescriptions;
    int placeable = 0;
    // Each route entry of a route file counts as one record, and every other file that is not a
    // folder counts once, even if its later load fails; folder files are loaded now.
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (const auto routes = files.routes(i))
            placeable += int(routes->entries.size());
        else if (InstrumentFileSet::kindOfFileName(files.fileName(i)) == InstrumentFile::Folder)
            folderDescriptions += recordsOfFiles({InstrumentFileSet::loadInstrumentFile(files, i, warnings)});
        else
            ++placeable;
    }
    placer.begin(target, placeable, folderDescriptions);
    for (qsizetype first = 0; first < files.size() && !placer.stopRequested();) {
        // A null record keeps the place of a file that is not placed here.
        InstrumentRecordList batch;
        qint64 bytes = 0;
        qsizetype i = first;
        // A batch always takes at least one file, and bytes are counted after a file is added, so
        // a batch may pass the byte limit by one file: with a 32 MiB limit and 20 MiB files, a
        // batch holds two files and 40 MiB.
        for (; i < files.size() && (batch.isEmpty() || (batch.size() < limits.files && bytes < limits.bytes)); ++i) {
            std::shared_ptr<const InstrumentRecord> record;
            // Folder files get a null record, so that the index of each record is first plus its
            // place in the batch, matching the file list.
            if (InstrumentFileSet::kindOfFileName(files.fileName(i)) != InstrumentFile::Folder) {
                const InstrumentFileEntry e = InstrumentFileSet::loadInstrumentFile(files, i, warnings);
                if (e.routes)
                    record = std::make_shared<RouteFileRecord>(e.relativePath, *e.routes);
                else if (e.file)
                    record = std::make_shared<InstrumentFileRecord>(e.relativePath, e.file);
                if (e.file)
                    bytes += e.file->data.size();
                else if (!e.routes && ctx.progress)
                    ctx.progress->step(); // counted, but gone since the read
            }
            batch.append(record);
        }
        // placeBatch receives first so that it can map records back to list indexes; false ends
        // placing early, and finish still runs.
        if (!placer.placeBatch(batch, int(first)))
            break;
        first = i;
    }
    return placer.finish();
}

} // namespace InstrumentImport

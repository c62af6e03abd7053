/*
 * Gathers the files a drive-like instrument holds for a read, and hands writes to the writer's
 * drive form. collectFileList picks the file mask from the requested kind and runs a single scan
 * of the folder. collectFiles and read both build on it; read passes the checked list into the
 * ReadState along with the record's serial text. The memory figures come straight from the
 * record's KiB sizes.
 */
#include "device/DriveInstrument.h"

#include "base/ProgressReporter.h"
#include "device/DeviceInformation.h"
#include "device/DeviceWriter.h"
#include "device/ReadState.h"
#include "device/files/InstrumentFileSet.h"

#include <QFileInfo>

#include <algorithm>

DriveInstrument::DriveInstrument(const DeviceRecord &record) : Instrument(record) {}

InstrumentFileList DriveInstrument::collectFileList(const QString &folder, InstrumentFiles files,
                                                    ProgressReporter *progress)
{
    // Both route kinds scan with the route mask, and the two measurement kinds use the measurement
    // mask.
    const bool routes = files == InstrumentFiles::Routes || files == InstrumentFiles::RouteList;
    const QString mask = routes ? InstrumentFileSet::RouteMask : InstrumentFileSet::MeasurementMask;
    InstrumentFileList list(folder);
    if (files == InstrumentFiles::RouteList) {
        InstrumentFileSet::scanInstrumentFolder(
            folder, mask, list,
            [](const QString &path) {
                // Keeps only files whose name after the last slash is routes.src in any letter
                // case. A path without a slash is compared whole, because lastIndexOf gives -1 and
                // mid then starts at 0.
                return QStringView(path)
                           .mid(path.lastIndexOf(QLatin1Char('/')) + 1)
                           .compare(QLatin1String("routes.src"), Qt::CaseInsensitive)
                       == 0;
            },
            progress);
    } else if (files == InstrumentFiles::MeasurementsThenRoutes) {
        // One walk over the folder; route files go after the measurement files, as if the
        // folder had been scanned for each mask in turn.
        InstrumentFileList routeFiles(folder);
        const int found = InstrumentFileSet::scanInstrumentFolder(
            folder, mask + InstrumentFileSet::RouteMask, list,
            [&](const QString &path) {
                // Paths not ending in ".src" (case-sensitive) are kept in list. The .src paths are
                // held back in routeFiles and refused here so they can be appended after the scan.
                if (!path.endsWith(QLatin1String(".src")))
                    return true;
                routeFiles.append(path);
                return false;
            },
            progress);
        // The held-back route files are left out only when the scan returned a negative count and
        // a reporter exists that was cancelled. In every other case they are appended in the order
        // they were met.
        if (found >= 0 || !progress || !progress->isCancelled())
            for (qsizetype i = 0; i < routeFiles.size(); ++i)
                list.append(routeFiles, i);
    } else {
        InstrumentFileSet::scanInstrumentFolder(folder, mask, list, {}, progress);
    }
    return list;
}

QStringList DriveInstrument::collectFiles(const QString &folder, InstrumentFiles files, ProgressReporter *progress)
{
    const InstrumentFileList list = collectFileList(folder, files, progress);
    QStringList out;
    out.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        out.append(list.path(i));
    return out;
}

ReadOutcome DriveInstrument::read(ReadState &state, const ReadRequest &request)
{
    ReadOutcome out;
    const InstrumentFileList list = collectFileList(m_record.path, request.files, request.progress);
    // This is the number the scan collected, reported before the check that may leave some out
    // with a warning.
    out.filesFound = int(list.size());
    if (request.filesFound)
        request.filesFound(out.filesFound);
    // An empty scan, including one cut short, leaves state untouched and result at its default.
    if (list.isEmpty()) {
        out.nothingFound = true;
        return out;
    }
    // The files are loaded when placing reaches them; a read only sees that they can be.
    state.setFiles(InstrumentFileSet::checkInstrumentFiles(list, &out.warnings, request.progress),
                   m_record.serialText());
    return out;
}

WriteOutcome DriveInstrument::write(DeviceWriter &writer, const WriteSelection &selection) const
{
    return writer.writeDriveInstrument(selection, m_record);
}

QString DriveInstrument::memorySummary() const
{
    // A zero size means the volume's size was not known, so the list shows no figures.
    if (m_record.sizeKib == 0)
        return {};
    return QStringLiteral("%1 KiB, %2 KiB free").arg(m_record.sizeKib).arg(m_record.freeKib);
}

void DriveInstrument::information(DeviceInformationPage &page) const
{
    // Unlike memorySummary, the page is filled even when both figures are zero.
    page.memorySize = QStringLiteral("%1 Kb").arg(m_record.sizeKib);
    page.memoryFree = QStringLiteral("%1 Kb").arg(m_record.freeKib);
}

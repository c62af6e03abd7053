#include "device/DriveInstrument.h"

#include "device/DeviceInformation.h"
#include "device/DeviceWriter.h"
#include "device/ReadState.h"
#include "device/files/InstrumentFileSet.h"

#include <QFileInfo>

#include <algorithm>

DriveInstrument::DriveInstrument(const DeviceRecord &record) : Instrument(record) {}

QStringList DriveInstrument::collectFiles(const QString &folder, InstrumentFiles files, ProgressReporter *progress)
{
    const bool routes = files == InstrumentFiles::Routes || files == InstrumentFiles::RouteList;
    QString mask = routes ? InstrumentFileSet::RouteMask : InstrumentFileSet::MeasurementMask;
    if (files == InstrumentFiles::MeasurementsThenRoutes)
        mask += InstrumentFileSet::RouteMask;
    QStringList list;
    InstrumentFileSet::scanInstrumentFolder(folder, mask, list, progress);
    // One walk over the folder; route files go after the measurement files, as if the
    // folder had been scanned for each mask in turn.
    if (files == InstrumentFiles::MeasurementsThenRoutes)
        std::stable_partition(list.begin(), list.end(),
                              [](const QString &p) { return !p.endsWith(QLatin1String(".src")); });
    if (files == InstrumentFiles::RouteList)
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const QString &p) {
                                      return QFileInfo(p).fileName().compare(QLatin1String("routes.src"),
                                                                             Qt::CaseInsensitive)
                                             != 0;
                                  }),
                   list.end());
    return list;
}

ReadOutcome DriveInstrument::read(ReadState &state, const ReadRequest &request)
{
    ReadOutcome out;
    const QStringList list = collectFiles(m_record.path, request.files, request.progress);
    out.filesFound = int(list.size());
    if (request.filesFound)
        request.filesFound(out.filesFound);
    if (list.isEmpty()) {
        out.nothingFound = true;
        return out;
    }
    state.setFiles(InstrumentFileSet::loadInstrumentFiles(m_record.path, list, &out.warnings, request.progress),
                   m_record.serialText());
    return out;
}

WriteOutcome DriveInstrument::write(DeviceWriter &writer, const WriteSelection &selection) const
{
    return writer.writeDriveInstrument(selection, m_record);
}

QString DriveInstrument::memorySummary() const
{
    if (m_record.sizeKib == 0)
        return {};
    return QStringLiteral("%1 KiB, %2 KiB free").arg(m_record.sizeKib).arg(m_record.freeKib);
}

void DriveInstrument::information(DeviceInformationPage &page) const
{
    page.memorySize = QStringLiteral("%1 Kb").arg(m_record.sizeKib);
    page.memoryFree = QStringLiteral("%1 Kb").arg(m_record.freeKib);
}

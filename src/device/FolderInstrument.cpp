/*
 * Builds a drive-style instrument over a chosen folder. Its record carries the folder kind's
 * number and the folder as path, marked found from the start. Writes go to the base class, which
 * returns the not-supported outcome.
 */
#include "device/FolderInstrument.h"

#include "device/DeviceWriter.h"

namespace {

DeviceRecord folderRecord(const QString &folder)
{
    DeviceRecord r;
    r.number = InstrumentKinds::numberOf(InstrumentKind::Folder);
    r.path = folder;
    r.found = true;
    return r;
}

} // namespace

FolderInstrument::FolderInstrument(const QString &folder) : DriveInstrument(folderRecord(folder)) {}

WriteOutcome FolderInstrument::write(DeviceWriter &writer, const WriteSelection &selection) const
{
    return Instrument::write(writer, selection);
}

QString FolderInstrument::place() const
{
    return m_record.path.isEmpty() ? QStringLiteral("(any folder)") : m_record.path;
}

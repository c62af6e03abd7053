#include "device/FolderInstrument.h"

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

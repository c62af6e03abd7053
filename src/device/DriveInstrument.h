#pragma once

#include "device/Instrument.h"
#include "device/files/InstrumentFileList.h"

#include <QStringList>

// An instrument that presents itself as a drive: a read collects its files below the mount
// point (record.path) and checks them (placing loads them); a write creates the plant's
// folders and template files there.
class DriveInstrument : public Instrument
{
public:
    explicit DriveInstrument(const DeviceRecord &record);

    // The files are named by the record's serial text. Cancelling the scan finds nothing.
    ReadOutcome read(ReadState &state, const ReadRequest &request) override;
    // record.version decides the route-file entries.
    WriteOutcome write(DeviceWriter &writer, const WriteSelection &selection) const override;
    // The drive's size and free space, when known.
    QString memorySummary() const override;
    void information(DeviceInformationPage &page) const override;

    // The files below folder that a read collects, in reading order.
    static InstrumentFileList collectFileList(const QString &folder, InstrumentFiles files, ProgressReporter *progress);
    // The same as full paths.
    static QStringList collectFiles(const QString &folder, InstrumentFiles files, ProgressReporter *progress);
};

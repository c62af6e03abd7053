#pragma once

#include "device/Instrument.h"

#include <QStringList>

// An instrument that presents itself as a drive: a read collects its files below the mount
// point (record.path) and loads them.
class DriveInstrument : public Instrument
{
public:
    explicit DriveInstrument(const DeviceRecord &record);

    // The files are named by the record's serial text. Cancelling the scan finds nothing.
    ReadOutcome read(ReadState &state, const ReadRequest &request) override;

    // The files below folder that a read collects, in reading order.
    static QStringList collectFiles(const QString &folder, InstrumentFiles files, ProgressReporter *progress);
};

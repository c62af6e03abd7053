#pragma once

#include "device/DriveInstrument.h"

// A folder the user chose, read like a drive instrument (its files below the folder). It is
// never a write target.
class FolderInstrument : public DriveInstrument
{
public:
    explicit FolderInstrument(const QString &folder);

    WriteOutcome write(DeviceWriter &writer, const WriteSelection &selection) const override;
    // The folder; before the user chose one, any folder.
    QString place() const override;
};

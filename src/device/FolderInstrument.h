#pragma once

#include "device/DriveInstrument.h"

// A folder the user chose, read like a drive instrument (its files below the folder).
class FolderInstrument : public DriveInstrument
{
public:
    explicit FolderInstrument(const QString &folder);
};

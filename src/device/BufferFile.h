#pragma once

#include "device/Instrument.h"

// A memory image of the serial analyser saved earlier (Save buffer): a read loads it.
class BufferFile : public Instrument
{
public:
    // newFirmware: the instrument's software is dated 2008 or later (ReadState::loadBuffer).
    BufferFile(const QString &file, bool newFirmware);

    // Throws FileError when the file cannot be read.
    ReadOutcome read(ReadState &state, const ReadRequest &request) override;

private:
    bool m_newFirmware;
};

/*
 * Wraps a saved serial-analyser buffer file as an Instrument whose read loads the file into the
 * read state rather than talking to a device.
 */
#include "device/BufferFile.h"

#include "device/ReadState.h"
#include "device/SerialLink.h"

namespace {

DeviceRecord bufferRecord(const QString &file)
{
    DeviceRecord r;
    r.number = InstrumentKinds::numberOf(InstrumentKind::SerialAnalyser);
    r.path = file;
    r.found = true;
    return r;
}

} // namespace

BufferFile::BufferFile(const QString &file, bool newFirmware)
    : Instrument(bufferRecord(file)), m_newFirmware(newFirmware)
{}

ReadOutcome BufferFile::read(ReadState &state, const ReadRequest &)
{
    // Any failure surfaces as a thrown error here, so reaching the next line always reports
    // Success.
    state.loadBuffer(m_record.path, m_newFirmware);
    ReadOutcome out;
    out.result = SerialLink::Success;
    return out;
}

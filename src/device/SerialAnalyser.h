#pragma once

#include "device/Instrument.h"

class SerialLink;

// The serial analyser on a COM port: a read fetches its memory image over the link, a write
// sends a memory image built from the marked plant.
class SerialAnalyser : public Instrument
{
public:
    // record: from the handshake of discovery (its serial number names the image), or a
    // record without one (the read's own handshake names it). The link must outlive this.
    SerialAnalyser(SerialLink &link, int port, int baud, const DeviceRecord &record);
    // The analyser as discovery described it, without a link: its figures and writes (the
    // writer has the link). Its read finds no instrument.
    explicit SerialAnalyser(const DeviceRecord &record);

    // Writes the log lines of a read; request.progress is not used (the link reports).
    ReadOutcome read(ReadState &state, const ReadRequest &request) override;
    // Only the first entry of the analyser takes writes.
    WriteOutcome write(DeviceWriter &writer, const WriteSelection &selection) const override;
    QString memorySummary() const override;
    void information(DeviceInformationPage &page) const override;

private:
    SerialLink *m_link = nullptr;
    int m_port = 0;
    int m_baud = 0;
};

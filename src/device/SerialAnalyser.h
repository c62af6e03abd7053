#pragma once

#include "device/Instrument.h"

class SerialLink;

// The serial analyser on a COM port: a read fetches its memory image over the link.
class SerialAnalyser : public Instrument
{
public:
    // record: from the handshake of discovery (its serial number names the image), or a
    // record without one (the read's own handshake names it). The link must outlive this.
    SerialAnalyser(SerialLink &link, int port, int baud, const DeviceRecord &record);

    // Writes the log lines of a read; request.progress is not used (the link reports).
    ReadOutcome read(ReadState &state, const ReadRequest &request) override;

private:
    SerialLink &m_link;
    int m_port;
    int m_baud;
};

#include "device/SerialAnalyser.h"

#include "device/ReadState.h"

SerialAnalyser::SerialAnalyser(SerialLink &link, int port, int baud, const DeviceRecord &record)
    : Instrument(record), m_link(link), m_port(port), m_baud(baud)
{}

ReadOutcome SerialAnalyser::read(ReadState &state, const ReadRequest &)
{
    ReadOutcome out;
    out.result = state.readSerial(m_link, m_port, m_baud, m_record);
    return out;
}

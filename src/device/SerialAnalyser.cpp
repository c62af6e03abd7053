/*
 * Puts the serial analyser behind the Instrument interface. A read hands the link given at
 * construction to ReadState::readSerial, and a write goes to DeviceWriter::writeSerial.
 * memorySummary and information format the InformationBlock of the discovery record; they never
 * use the link.
 */
#include "device/SerialAnalyser.h"

#include "device/DeviceInformation.h"
#include "device/DeviceWriter.h"
#include "device/ReadState.h"
#include "device/SerialLink.h"

namespace {

// Negative sizes are clamped to zero, so a size of -20 KiB gives "0 Kb".
QString kb(int kib) { return QStringLiteral("%1 Kb").arg(quint64(qMax(0, kib))); }

} // namespace

SerialAnalyser::SerialAnalyser(SerialLink &link, int port, int baud, const DeviceRecord &record)
    : Instrument(record), m_link(&link), m_port(port), m_baud(baud)
{}

SerialAnalyser::SerialAnalyser(const DeviceRecord &record) : Instrument(record) {}

ReadOutcome SerialAnalyser::read(ReadState &state, const ReadRequest &)
{
    ReadOutcome out;
    // Without a link the state is left untouched and the result is NotDetected.
    out.result = m_link ? state.readSerial(*m_link, m_port, m_baud, m_record) : int(SerialLink::NotDetected);
    return out;
}

WriteOutcome SerialAnalyser::write(DeviceWriter &writer, const WriteSelection &selection) const
{
    // Entries of another kind fall back to the base class's write.
    if (kind() != InstrumentKind::SerialAnalyser)
        return Instrument::write(writer, selection);
    return writer.writeSerial(selection, m_record);
}

QString SerialAnalyser::memorySummary() const
{
    return QStringLiteral("memory %1 KiB, first page %2")
        .arg(m_record.information.memoryKib())
        .arg(m_record.information.firstDataPage());
}

void SerialAnalyser::information(DeviceInformationPage &page) const
{
    const InformationBlock &info = m_record.information;
    // The total memory is used when the block carries it.
    const int k = info.hasTotalMemory() ? info.totalMemoryKib() : info.memoryKib();
    const int p = info.firstDataPage();
    page.memorySize = kb(k);
    // A block whose data area is empty would divide by zero: no figure rather than "inf".
    const int dataClusters = (k - 32 * p) * 8;
    page.memoryFree =
        dataClusters > 0 ? QString::asprintf("%3.1f %%", info.freeClusters() * 100.0 / dataClusters) : QString();
    // Less memory than the reserve uses nothing for data (never a negative size).
    page.usedForData = info.hasTotalMemory() ? kb(info.memoryKib() - 32 * p - 32) : QString();
    // Voltages come in tenths, so 36 shows as "3.60 V".
    page.battery = QString::asprintf("%3.2f V", info.batteryDeciVolts() / 10.0);
    page.lithiumBattery = QString::asprintf("%3.2f V", info.lithiumDeciVolts() / 10.0);
    page.time = QString::asprintf("%d/%d/%d %d:%d:%d", info.clock(0), info.clock(1), info.clock(2), info.clock(3),
                                  info.clock(4), info.clock(5));
}

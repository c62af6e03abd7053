#include "device/DeviceDiscovery.h"

#include "base/InstrumentKind.h"
#include "base/ProgressReporter.h"
#include "base/Texts.h"
#include "device/DriveProbe.h"
#include "device/SerialLink.h"

namespace DeviceDiscovery {

DeviceRecord serialAnalyser(SerialLink &link, int comPort, int baudRate, int *result)
{
    DeviceRecord serial;
    InformationBlock info;
    const int r = link.Handshake(comPort, baudRate, info);
    if (result)
        *result = r;
    if (r == SerialLink::Success) {
        serial.information = info;
        serial.serialNumber = info.serialNumber();
        serial.path = SerialLink::devicePath(comPort);
        serial.found = true;
    }
    return serial;
}

QVector<DeviceRecord> probe(const QSet<int> &mask, SerialLink &link, int comPort, int baudRate)
{
    QVector<DeviceRecord> records(InstrumentKinds::NumberCount);
    bool serialTried = false;
    DeviceRecord serial;
    const QList<DriveProbe::Volume> volumes = DriveProbe::volumes();
    for (int n = 0; n < InstrumentKinds::NumberCount; ++n) {
        records[n].number = n;
        if (!mask.contains(n))
            continue;
        switch (InstrumentKinds::transportOf(n)) {
        case InstrumentTransport::None:
            break;
        case InstrumentTransport::Folder:
            records[n].found = true;
            break;
        case InstrumentTransport::SerialAnalyser:
            // One handshake answers for both entries of the serial analyser.
            if (!serialTried) {
                serialTried = true;
                serial = serialAnalyser(link, comPort, baudRate);
            }
            records[n] = serial;
            records[n].number = n;
            break;
        case InstrumentTransport::Drive:
            DriveProbe::FindDriveInstrument(n, records[n], volumes);
            break;
        }
    }
    return records;
}

QList<int> foundNumbers(const QVector<DeviceRecord> &records)
{
    QList<int> out;
    for (const DeviceRecord &r : records)
        if (r.found)
            out << r.number;
    return out;
}

PortAndBaud AutoDetectPort(SerialLink &link, ProgressReporter *progress)
{
    static const int bauds[] = {9600, 19200, 38400, 57600, 115200};
    if (progress) {
        progress->setMaximum(20);
        progress->setText(Texts::text(QStringLiteral("strProgressMSGCOMScanning")));
    }
    for (int port = 1; port <= 4; ++port) {
        for (int i = 0; i < 5; ++i) {
            if (progress) {
                if (progress->isCancelled())
                    return {};
                progress->setPosition(5 * (port - 1) + i + 1);
            }
            InformationBlock info;
            if (SerialLink::isBusy(port) || link.Handshake(port, bauds[i], info) == SerialLink::Success)
                return {true, port, bauds[i]};
        }
    }
    return {};
}

} // namespace DeviceDiscovery

/*
 * Probes which instruments are attached and explains a missing serial analyser. probe walks every
 * instrument number and dispatches on its transport: folder entries count as present, drive
 * entries are matched against a volume list read once, and serial-analyser entries share the
 * result of a single handshake. serialAnalyser performs that handshake, and serialAnalyserAbsence
 * turns its result code into a message for the user. autoDetectPort scans ports and speeds until
 * one answers, reporting progress as it goes.
 */
#include "device/DeviceDiscovery.h"

#include "base/InstrumentKind.h"
#include "base/ProgressReporter.h"
#include "base/Texts.h"
#include "device/DriveProbe.h"
#include "device/SerialLink.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace DeviceDiscovery {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("DeviceDiscovery", text); }

} // namespace

// The result code is stored even when the handshake fails, but the record is filled only on
// Success. Otherwise it stays default-constructed with found false and number 0, so callers must
// set number themselves.
DeviceRecord serialAnalyser(SerialLink &link, int comPort, int baudRate, int *result)
{
    DeviceRecord serial;
    InformationBlock info;
    const int r = link.handshake(comPort, baudRate, info);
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

// The checks run in a fixed order. A port with no device file is reported before any result code
// is looked at. PortBusy is split by whether the file exists. Cancelled reuses the link's own
// text, and every other code becomes "no answer".
QString serialAnalyserAbsence(int result, int comPort, int baudRate)
{
    if (result == SerialLink::Success)
        return QString();
    const QString device = SerialLink::devicePath(comPort);
    if (device.isEmpty())
        return tr("COM port %1 has no device file (ports 1 to 4 have)").arg(comPort);
    if (result == SerialLink::PortBusy)
        return QFileInfo::exists(device) ? tr("%1 cannot be opened (in use, or no permission)").arg(device)
                                         : tr("%1 does not exist").arg(device);
    if (result == SerialLink::Cancelled)
        return SerialLink::resultText(result);
    return tr("no answer on %1 at %2 baud").arg(device).arg(baudRate);
}

// Only names starting with ttyS, ttyUSB or ttyACM are kept. The sort is plain string order, so
// /dev/ttyS10 comes before /dev/ttyS2.
QStringList serialDevices()
{
    QStringList out;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts()) {
        const QString path = port.systemLocation();
        const QString name = QFileInfo(path).fileName();
        if (name.startsWith(QLatin1String("ttyS")) || name.startsWith(QLatin1String("ttyUSB"))
            || name.startsWith(QLatin1String("ttyACM")))
            out << path;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Every record gets its number, including the ones outside mask, so the vector index always equals
// the number.
QVector<DeviceRecord> probe(const QSet<int> &mask, SerialLink &link, int comPort, int baudRate, int *serialResult)
{
    QVector<DeviceRecord> records(InstrumentKinds::NumberCount);
    bool serialTried = false;
    DeviceRecord serial;
    // The volume list is read once, before the loop, and shared by every drive number instead of
    // being re-enumerated for each one.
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
                // serialAnalyser leaves number at 0, which is why the copied record has its number
                // restored on the next lines.
                serial = serialAnalyser(link, comPort, baudRate, serialResult);
            }
            records[n] = serial;
            records[n].number = n;
            break;
        case InstrumentTransport::Drive:
            DriveProbe::findDriveInstrument(n, records[n], volumes);
            break;
        }
    }
    return records;
}

// Returns numbers in the order of records. For probe's output, where index equals number, that
// order is ascending.
QList<int> foundNumbers(const QVector<DeviceRecord> &records)
{
    QList<int> out;
    for (const DeviceRecord &r : records)
        if (r.found)
            out << r.number;
    return out;
}

// Scans 4 ports with 5 speeds each, which gives the 20 progress steps. Port 3 with the third speed
// (i=2), for example, sets position 5*2+2+1 = 13.
PortAndBaud autoDetectPort(SerialLink &link, ProgressReporter *progress)
{
    static const int bauds[] = {9600, 19200, 38400, 57600, 115200};
    if (progress) {
        progress->setMaximum(20);
        progress->setText(Texts::text(QStringLiteral("strProgressMSGCOMScanning")));
    }
    for (int port = 1; port <= 4; ++port) {
        for (int i = 0; i < 5; ++i) {
            if (progress) {
                // A cancel returns a default PortAndBaud, whose found is false.
                if (progress->isCancelled())
                    return {};
                progress->setPosition(5 * (port - 1) + i + 1);
            }
            InformationBlock info;
            // A port that isBusy reports is returned at the current speed without a handshake.
            // Because of the short-circuit, on the first pass that speed is 9600.
            if (SerialLink::isBusy(port) || link.handshake(port, bauds[i], info) == SerialLink::Success)
                return {true, port, bauds[i]};
        }
    }
    return {};
}

} // namespace DeviceDiscovery

#pragma once

#include "device/DeviceRecord.h"

#include <QSet>
#include <QStringList>
#include <QVector>

class ProgressReporter;
class SerialLink;

// Finds the attached instruments: the serial analyser by its handshake, drive instruments
// by sysinfo.sys or volume label, and the folder entry, for the numbers the settings allow.
namespace DeviceDiscovery {

// One record per instrument number (InstrumentKinds::NumberCount); the numbers in mask are
// probed. The folder entry is always reported as present when it is in the mask.
// serialResult, when given, gets the result of the serial analyser's handshake (left as it
// is when the analyser is not in mask).
QVector<DeviceRecord> probe(const QSet<int> &mask, SerialLink &link, int comPort, int baudRate,
                            int *serialResult = nullptr);
// The serial analyser's record from a handshake (number left 0); result, when given, gets
// the link's result code.
DeviceRecord serialAnalyser(SerialLink &link, int comPort, int baudRate, int *result = nullptr);
// Why the serial analyser did not answer a handshake with this result on port comPort at
// baudRate, for the user: "no answer on /dev/ttyUSB0 at 115200 baud", "/dev/ttyUSB0 cannot
// be opened", ... Empty for Success.
QString serialAnalyserAbsence(int result, int comPort, int baudRate);
// The serial device files present (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*), sorted.
QStringList serialDevices();
// The numbers that were found, ascending.
QList<int> foundNumbers(const QVector<DeviceRecord> &records);

struct PortAndBaud {
    bool found = false;
    int port = 0;
    int baud = 0;
};
// Tries ports 1..4 with 9600, 19200, 38400, 57600 and 115200 baud; the first pair that
// answers wins. Progress: step 5*port+index-4 of 20; Stop ends the search (not found).
PortAndBaud autoDetectPort(SerialLink &link, ProgressReporter *progress);

} // namespace DeviceDiscovery

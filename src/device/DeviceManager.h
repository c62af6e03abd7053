#pragma once

#include "device/DeviceRecord.h"
#include "device/Instrument.h"

#include <QList>
#include <QSet>
#include <QVector>

#include <memory>

class SerialLink;

// Finds the attached instruments and makes the Instrument that reads, writes and describes
// each (PulseView's DeviceManager). The serial analyser is reached over the link at the given port and speed.
// Choosing among the found instruments is the caller's: a window asks, the command line
// takes its options.
class DeviceManager
{
public:
    // link must outlive the manager and the instruments it makes.
    DeviceManager(SerialLink &link, int comPort, int baudRate);

    // Discovery: probes the instrument numbers in mask (DeviceDiscovery::probe).
    const QVector<DeviceRecord> &scan(const QSet<int> &mask);
    // The instruments attached: the numbers in mask except the folder entry, which needs no
    // probing and is never a write target.
    const QVector<DeviceRecord> &scanAttached(QSet<int> mask);
    // The serial analyser alone (the command line's --port): one handshake fills both of its
    // entries. Returns the link's result code.
    int scanSerialAnalyser();
    // The drive instrument mounted at folder (the command line's --to and --drive): the first
    // number whose identification code the volume carries. Returns its record (found false: none).
    DeviceRecord scanDriveAt(const QString &folder);

    // One record per instrument number; found tells whether the last scan found it.
    const QVector<DeviceRecord> &records() const { return m_records; }
    const DeviceRecord &record(int number) const;
    QList<int> foundNumbers() const;
    // Why the last scan did not find the serial analyser it looked for ("no answer on
    // /dev/ttyUSB0 at 115200 baud"); empty when it was found or not looked for.
    QString serialAnalyserAbsence() const;

    // The instrument behind number as the last scan found it; folder: the folder the user
    // chose for the folder entry. Null for numbers that cannot be read from.
    std::unique_ptr<Instrument> instrument(int number, const QString &folder = QString()) const;
    // The serial analyser on the manager's port without a handshake first (the read's own
    // handshake names it).
    std::unique_ptr<Instrument> serialAnalyser() const;
    // The instrument record describes, for its figures and writes: both entries of the serial
    // analyser, the folder entry with record.path as its folder; null for numbers without an
    // instrument. Its read needs a link: reads go through instrument().
    static std::unique_ptr<Instrument> describe(const DeviceRecord &record);

    // The read command: the image and files of state give way to what the instrument holds,
    // and the buffer state says whether the read succeeded. When a drive or folder holds
    // nothing to read, state is left empty with its buffer state as it was. (Loading a
    // buffer file is not the read command: BufferFile::read keeps the files.)
    static ReadOutcome read(Instrument &instrument, ReadState &state, const ReadRequest &request);

private:
    SerialLink &m_link;
    int m_comPort;
    int m_baudRate;
    QVector<DeviceRecord> m_records;
    int m_serialResult = 0; // of the last scan's handshake
};

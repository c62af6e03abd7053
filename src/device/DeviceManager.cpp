/*
 * Keeps one DeviceRecord per instrument number and turns records into Instrument objects. The scan
 * variants refresh all records, only the serial-analyser entries, or only the drive entry matched
 * at a folder. The result of the last handshake is kept so serialAnalyserAbsence can explain a
 * failure later. instrument and describe choose the Instrument subclass from the number's
 * transport, and read clears the read state before delegating to the instrument.
 */
#include "device/DeviceManager.h"

#include "device/DeviceDiscovery.h"
#include "device/DriveProbe.h"
#include "device/FolderInstrument.h"
#include "device/ReadState.h"
#include "device/SerialAnalyser.h"
#include "device/SerialLink.h"

#include <QDir>

namespace {

// Used at construction so that record(n) and foundNumbers work before any scan, with every entry
// unfound.
QVector<DeviceRecord> emptyRecords()
{
    QVector<DeviceRecord> records(InstrumentKinds::NumberCount);
    for (int n = 0; n < records.size(); ++n)
        records[n].number = n;
    return records;
}

} // namespace

DeviceManager::DeviceManager(SerialLink &link, int comPort, int baudRate)
    : m_link(link), m_comPort(comPort), m_baudRate(baudRate), m_records(emptyRecords())
{}

const QVector<DeviceRecord> &DeviceManager::scan(const QSet<int> &mask)
{
    // The reset matters because probe leaves the result untouched when the serial analyser is not
    // in mask, and absence must then be empty.
    m_serialResult = SerialLink::Success;
    m_records = DeviceDiscovery::probe(mask, m_link, m_comPort, m_baudRate, &m_serialResult);
    return m_records;
}

const QVector<DeviceRecord> &DeviceManager::scanAttached(QSet<int> mask)
{
    // Folder numbers are removed from the caller's copy of mask, so the caller's set is unchanged.
    for (int n : InstrumentKinds::numbersReachedBy(InstrumentTransport::Folder))
        mask.remove(n);
    return scan(mask);
}

int DeviceManager::scanSerialAnalyser()
{
    // This initial value is replaced, because serialAnalyser writes the result whenever given a
    // pointer.
    int result = SerialLink::NotDetected;
    const DeviceRecord serial = DeviceDiscovery::serialAnalyser(m_link, m_comPort, m_baudRate, &result);
    m_serialResult = result;
    // Every number reached over the serial link gets the same handshake record, with its own
    // number put back. Other numbers keep their records from earlier scans.
    for (int n : InstrumentKinds::numbersReachedBy(InstrumentTransport::SerialAnalyser)) {
        m_records[n] = serial;
        m_records[n].number = n;
    }
    return result;
}

DeviceRecord DeviceManager::scanDriveAt(const QString &folder)
{
    // Only the volume at folder is offered to the matcher. The path is made absolute first so
    // relative command-line arguments compare against mount points.
    const QList<DriveProbe::Volume> volumes {DriveProbe::volumeAt(QDir(folder).absolutePath())};
    for (int n : InstrumentKinds::numbersReachedBy(InstrumentTransport::Drive)) {
        DeviceRecord r;
        // A return of 0 counts as a match. Only the matched number's record is updated; with no
        // match nothing changes and an unfound record is returned.
        if (DriveProbe::findDriveInstrument(n, r, volumes) == 0) {
            m_records[n] = r;
            return r;
        }
    }
    return {};
}

const DeviceRecord &DeviceManager::record(int number) const
{
    // Out-of-range numbers get a shared, default-constructed record instead of an index error.
    static const DeviceRecord none;
    return number >= 0 && number < m_records.size() ? m_records.at(number) : none;
}

QList<int> DeviceManager::foundNumbers() const { return DeviceDiscovery::foundNumbers(m_records); }

QString DeviceManager::serialAnalyserAbsence() const
{
    return DeviceDiscovery::serialAnalyserAbsence(m_serialResult, m_comPort, m_baudRate);
}

std::unique_ptr<Instrument> DeviceManager::instrument(int number, const QString &folder) const
{
    switch (InstrumentKinds::transportOf(number)) {
    case InstrumentTransport::SerialAnalyser:
        // Only the first entry of the serial analyser reads.
        if (InstrumentKinds::kindOf(number) != InstrumentKind::SerialAnalyser)
            return nullptr;
        return std::make_unique<SerialAnalyser>(m_link, m_comPort, m_baudRate, record(number));
    case InstrumentTransport::Folder:
        return std::make_unique<FolderInstrument>(folder);
    case InstrumentTransport::Drive:
    case InstrumentTransport::None:
        break;
    }
    // Drive numbers are described from the last scan's record. None transports also fall through
    // here, and describe returns null for them.
    return describe(record(number));
}

std::unique_ptr<Instrument> DeviceManager::describe(const DeviceRecord &record)
{
    switch (InstrumentKinds::transportOf(record.number)) {
    case InstrumentTransport::SerialAnalyser:
        // Built without the link: this object can describe and write but, as the header notes,
        // reads go through instrument.
        return std::make_unique<SerialAnalyser>(record);
    case InstrumentTransport::Drive:
        return std::make_unique<DriveInstrument>(record);
    case InstrumentTransport::Folder:
        return std::make_unique<FolderInstrument>(record.path);
    case InstrumentTransport::None:
        break;
    }
    return nullptr;
}

std::unique_ptr<Instrument> DeviceManager::serialAnalyser() const
{
    // The record is empty apart from its number, since no handshake has filled it.
    DeviceRecord r;
    r.number = InstrumentKinds::numberOf(InstrumentKind::SerialAnalyser);
    return std::make_unique<SerialAnalyser>(m_link, m_comPort, m_baudRate, r);
}

ReadOutcome DeviceManager::read(Instrument &instrument, ReadState &state, const ReadRequest &request)
{
    // The image and the open files are dropped before the read, so a failed read never leaves data
    // from an earlier read or a buffer file behind.
    state.clear();
    state.releaseFiles();
    const ReadOutcome out = instrument.read(state, request);
    // When the source held nothing, the buffer state is left as it was. Otherwise it becomes
    // FromDevice only on Success and Empty on any other result.
    if (!out.nothingFound)
        state.setBufferState(out.result == SerialLink::Success ? ReadState::FromDevice : ReadState::Empty);
    return out;
}

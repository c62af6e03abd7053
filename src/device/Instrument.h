#pragma once

#include "base/InstrumentKind.h"
#include "device/DeviceRecord.h"

#include <QStringList>

#include <functional>

class DeviceWriter;
class ProgressReporter;
class ReadState;
struct DeviceInformationPage;
struct WriteOutcome;
struct WriteSelection;

// Which files a read of a drive instrument or a folder collects.
enum class InstrumentFiles {
    Measurements,           // the read command
    Routes,                 // the read-routes command: every route file
    MeasurementsThenRoutes, // import: the measurement files, then the route files
    RouteList,              // import --routes-only: the routes.src files alone
};

// What a read asks for and whom it tells.
struct ReadRequest {
    InstrumentFiles files = InstrumentFiles::Measurements;
    ProgressReporter *progress = nullptr; // the scan and the loading of files; the serial link has its own
    // Drives and folders: called after the scan with the number of files found (0 for none),
    // before any is loaded.
    std::function<void(int files)> filesFound;
};

// How a read ended.
struct ReadOutcome {
    int result = 0;            // SerialLink result code: Success (also for drives and folders), Cancelled or a failure
    bool nothingFound = false; // a drive or folder without the files asked for: nothing was read
    int filesFound = 0;
    QStringList warnings; // files left out, with the reason
};

// One way of reaching an instrument (PulseView's device): the record discovery filled, a read
// that puts what the instrument holds into a ReadState, a write of the marked plant in the
// form the instrument takes, and the figures it tells about itself. DeviceManager makes them.
class Instrument
{
public:
    explicit Instrument(const DeviceRecord &record) : m_record(record) {}
    virtual ~Instrument() = default;
    Instrument(const Instrument &) = delete;
    Instrument &operator=(const Instrument &) = delete;

    const DeviceRecord &record() const { return m_record; }
    int number() const { return m_record.number; }
    InstrumentKind kind() const { return InstrumentKinds::kindOf(m_record.number); }
    InstrumentTransport transport() const { return InstrumentKinds::transportOf(m_record.number); }

    // Reads into state, replacing the image or the files that state holds (not both: a
    // buffer loaded after a drive read keeps the files). Throws FileError for a buffer file
    // that cannot be read.
    virtual ReadOutcome read(ReadState &state, const ReadRequest &request) = 0;

    // Writes selection through the write command's writer in the form this instrument takes
    // (a memory image, or folders and files). By default the instrument takes no writes.
    virtual WriteOutcome write(DeviceWriter &writer, const WriteSelection &selection) const;

    // Where the instrument is, as the list of instruments shows it: the drive's mount point.
    virtual QString place() const { return m_record.path; }
    // The memory figures of the list of instruments; empty when the instrument told none.
    virtual QString memorySummary() const { return {}; }
    // Fills the memory figures of the instrument's information page (the serial analyser adds
    // its batteries and clock). By default there are none.
    virtual void information(DeviceInformationPage &page) const;

protected:
    DeviceRecord m_record;
};

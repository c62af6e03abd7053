#include "app/ProgressReporter.h"
#include "app/Settings.h"
#include "app/Texts.h"
#include "cli/CliCommand.h"
#include "cli/CliDatabase.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "device/DeviceDiscovery.h"
#include "device/ReadState.h"
#include "device/SerialLink.h"
#include "device/SerialPort.h"
#include "device/files/InstrumentImport.h"

namespace {

// Port and speed from the options, else from the settings.
void portOptions(QStringList &args, int &port, int &baud)
{
    bool ok = true;
    port = CliArgs::takeOption(args, QStringLiteral("--port"), QString::number(settings().ComPort)).toInt(&ok);
    if (!ok || port < 1 || port > 4)
        throw CliUsageError{QStringLiteral("--port takes 1 to 4")};
    baud = CliArgs::takeOption(args, QStringLiteral("--baud"), QString::number(settings().BaudRate)).toInt(&ok);
    if (!ok || !SerialPort::isSupportedBaud(baud))
        throw CliUsageError{QStringLiteral("unsupported --baud")};
}

int runList(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    int port = 0, baud = 0;
    portOptions(args, port, baud);
    CliArgs::expectPositional(args, 0, 0);
    SerialLink link;
    const QVector<DeviceRecord> records = DeviceDiscovery::probe(settings().DeviceKindMask, link, port, baud);
    const QList<int> found = DeviceDiscovery::foundNumbers(records);
    for (int n : found) {
        const DeviceRecord &r = records.at(n);
        ctx.out << n << '\t' << Texts::GetDeviceName(n, false) << '\t' << (n == 12 ? QStringLiteral("(any folder)") : r.path)
                << '\t' << r.serialText();
        if (n == 1 || n == 11)
            ctx.out << "\tmemory " << r.information.memoryKib() << " KiB, first page " << r.information.firstDataPage();
        else if (r.sizeKib > 0)
            ctx.out << '\t' << r.sizeKib << " KiB, " << r.freeKib << " KiB free";
        ctx.out << '\n';
    }
    if (found.isEmpty()) {
        ctx.err << Texts::text(QStringLiteral("strErrorsListNotFound")) << '\n';
        return CliFailure;
    }
    return CliOk;
}

int runAutodetect(const QStringList &args, CliContext &ctx)
{
    CliArgs::expectPositional(args, 0, 0);
    SerialLink link;
    const DeviceDiscovery::PortAndBaud r = DeviceDiscovery::AutoDetectPort(link, nullptr);
    if (!r.found) {
        ctx.err << "512K not detected\n";
        return CliFailure;
    }
    ctx.out << "512K detected successfully: port " << r.port << " (" << SerialLink::devicePath(r.port) << "), " << r.baud
            << " baud\n";
    return CliOk;
}

int runRead(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    int port = 0, baud = 0;
    portOptions(args, port, baud);
    const QString out = CliArgs::takeOption(args, QStringLiteral("--out"));
    const QString into = CliArgs::takeOption(args, QStringLiteral("--into"));
    CliArgs::expectPositional(args, 0, 0);
    if (out.isEmpty() && into.isEmpty())
        throw CliUsageError{QStringLiteral("give --out IMAGE and/or --into FOLDER")};
    SerialLink link;
    ReadState state;
    const int result = state.readSerial(link, port, baud, DeviceRecord{});
    if (result != SerialLink::Success) {
        ctx.err << "Data recieve error: [" << ReadState::errorText(result) << "]\n";
        return CliFailure;
    }
    ctx.err << "Read " << state.image().size() << " bytes from instrument " << state.serialText() << '\n';
    if (!out.isEmpty())
        state.saveBuffer(out);
    if (!into.isEmpty()) {
        TdmData module;
        openCliDatabase(module, into);
        TreeContext context(module);
        const InstrumentImport::ImageResult r =
            InstrumentImport::ApplyMemoryImage(context, state.image(), state.serialText(), settings().NoiseReduction, QString(), QString());
        ctx.out << "written " << r.written << ", skipped " << r.skipped << '\n';
        if (!r.error.isEmpty()) {
            ctx.err << r.error << '\n';
            return CliFailure;
        }
    }
    return CliOk;
}

const CliRegistration list({QStringLiteral("device list"), QStringLiteral("Probe the instruments the settings allow and list those found"),
                            QStringLiteral("[--port N] [--baud B]"), runList});
const CliRegistration autodetect({QStringLiteral("device autodetect"),
                                  QStringLiteral("Look for the serial analyser on ports 1-4 at every speed"), QString(), runAutodetect});
const CliRegistration read({QStringLiteral("device read"), QStringLiteral("Read the serial analyser's memory into an image file and/or a database"),
                            QStringLiteral("[--port N] [--baud B] [--out IMAGE] [--into FOLDER]"), runRead});

} // namespace

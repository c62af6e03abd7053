/*
 * Implements the `device` commands of the command-line tool: list, autodetect, read, write and
 * info. Most of them take the port and speed through portOptions, which defaults them from the
 * settings, then build a SerialLink and a DeviceManager. `device read` takes the serial analyser's
 * memory into an image file and/or places it in a database tree opened through CliSession. `device
 * write` sends the named nodes through DeviceWriter, with WritePrompt answering its questions from
 * the flags and recording what it could not answer for the error message. TransferProgress thins
 * the transfer texts printed on the error stream, and the commands are registered at the end of
 * the file.
 */
#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/UserPrompt.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "device/DeviceDiscovery.h"
#include "device/DeviceInformation.h"
#include "device/DeviceManager.h"
#include "device/DeviceWriter.h"
#include "device/ReadState.h"
#include "device/SerialLink.h"
#include "device/SerialPort.h"
#include "device/files/InstrumentImport.h"

#include <optional>

namespace {

// Port and speed from the options, else from the settings. portGiven tells whether
// --port was on the command line.
void portOptions(QStringList &args, int &port, int &baud, bool *portGiven = nullptr)
{
    bool ok = true;
    if (portGiven)
        *portGiven = args.contains(QStringLiteral("--port"));
    // ok is reset by each toInt call. A non-number, or a port outside 1 to 4, is a usage error.
    port = CliArgs::takeOption(args, QStringLiteral("--port"), QString::number(settings().ComPort)).toInt(&ok);
    if (!ok || port < 1 || port > 4)
        throw CliUsageError {QStringLiteral("--port takes 1 to 4")};
    baud = CliArgs::takeOption(args, QStringLiteral("--baud"), QString::number(settings().BaudRate)).toInt(&ok);
    if (!ok || !SerialPort::isSupportedBaud(baud))
        throw CliUsageError {QStringLiteral("unsupported --baud")};
}

int runList(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    int port = 0, baud = 0;
    portOptions(args, port, baud);
    CliArgs::expectPositional(args, 0, 0);
    SerialLink link;
    DeviceManager devices(link, port, baud);
    // Only the instrument kinds allowed by DeviceKindMask in the settings are probed.
    devices.scan(settings().DeviceKindMask);
    const QList<int> found = devices.foundNumbers();
    for (int n : found) {
        // describe returns an owning pointer that lives for one iteration. Each output line is
        // tab-separated: number, device name, place and serial text, plus the memory summary when
        // there is one.
        const std::unique_ptr<Instrument> instrument = DeviceManager::describe(devices.record(n));
        ctx.out << n << '\t' << Texts::getDeviceName(n, false) << '\t' << instrument->place() << '\t'
                << instrument->record().serialText();
        const QString memory = instrument->memorySummary();
        if (!memory.isEmpty())
            ctx.out << '\t' << memory;
        ctx.out << '\n';
    }
    // The analyser's absence is reported even when other instruments were found, without changing
    // the exit code.
    const QString absence = devices.serialAnalyserAbsence();
    if (!absence.isEmpty())
        ctx.err << "Serial analyser: " << absence << '\n';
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
    // The search ignores the --port and --baud settings entirely and returns the first port and
    // speed that answered.
    const DeviceDiscovery::PortAndBaud r = DeviceDiscovery::autoDetectPort(link, nullptr);
    if (!r.found) {
        ctx.err << "512K not detected\n";
        return CliFailure;
    }
    ctx.out << "512K detected successfully: port " << r.port << " (" << SerialLink::devicePath(r.port) << "), "
            << r.baud << " baud\n";
    return CliOk;
}

// Transfer texts on the error stream: every text that is not a byte count, and the byte
// counts at each tenth of the way.
class TransferProgress : public NullProgress
{
public:
    explicit TransferProgress(CliContext &ctx) : m_ctx(ctx) {}
    void setMaximum(int maximum) override { m_max = maximum; }
    void setText(const QString &text) override
    {
        // qint64 keeps position * 10 from overflowing. Example: with maximum 1000, positions 0,
        // 50, 100 and 150 give tenths 0, 0, 1 and 1, so only the texts at 0 and 100 print. With no
        // maximum the tenth stays -1, so only texts at position 0 print.
        const int tenth = m_max > 0 ? int(qint64(position()) * 10 / m_max) : -1;
        if (position() == 0 || tenth != m_tenth) {
            m_ctx.err << text << '\n' << Qt::flush;
            m_tenth = tenth;
        }
    }

private:
    CliContext &m_ctx;
    int m_max = 0;
    int m_tenth = -1;
};

int runRead(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    int port = 0, baud = 0;
    portOptions(args, port, baud);
    const QString out = CliArgs::takeOption(args, QStringLiteral("--out"));
    const QString under = CliArgs::takeOption(args, QStringLiteral("--under"));
    const QString into = CliArgs::takeDatabase(args);
    CliArgs::expectPositional(args, 0, 0);
    // At least one destination is required; --under is meaningful only together with a database.
    if (out.isEmpty() && into.isEmpty())
        throw CliUsageError {QStringLiteral("give --out IMAGE and/or --db FOLDER")};
    if (!under.isEmpty() && into.isEmpty())
        throw CliUsageError {QStringLiteral("--under needs --db FOLDER")};

    // The database and the node are checked before the transfer, not after it.
    std::optional<CliSession> session;
    TreeContext *tree = nullptr;
    NodeRef target;
    if (!into.isEmpty()) {
        // Opening the session and resolving --under here makes a bad folder or node fail before
        // the instrument is read.
        session.emplace(into);
        tree = &session->context;
        if (!under.isEmpty())
            target = session->node(under);
    }

    TransferProgress progress(ctx);
    SerialLink link(&progress);
    ReadState state;
    // Only the serial analyser is read, through a temporary DeviceManager, and only the result
    // code of the read is kept.
    const int result = DeviceManager::read(*DeviceManager(link, port, baud).serialAnalyser(), state, {}).result;
    if (result != SerialLink::Success) {
        if (result == SerialLink::Cancelled)
            ctx.err << "Data transferring was cancelled by user\n";
        else
            ctx.err << "Data recieve error: [" << ReadState::errorText(result) << "]\n";
        return CliFailure;
    }
    ctx.err << "Read " << state.image().size() << " bytes from instrument " << state.serialText() << '\n';
    // The image is saved before the no-data test, so an empty memory still yields the file. An
    // empty memory then ends with success.
    if (!out.isEmpty())
        state.saveBuffer(out);
    if (state.holdsNoData()) {
        ctx.err << ReadState::noDataText() << '\n';
        return CliOk;
    }
    if (!tree)
        return CliOk;

    QString routes;
    // Routes without a route path get fallback factory and workshop names derived from the target.
    // The names and the affected routes are printed before placing.
    if (InstrumentImport::findRoutesWithoutPath(state.image(), &routes)) {
        QString factory, workshop;
        ReadState::placingFallbacks(*tree, target, &factory, &workshop);
        InstrumentImport::pathlessPlacement(*tree, &factory, &workshop);
        ctx.err << "Routes without a route path, placed under " << factory << '/' << workshop << ":\n"
                << routes << Qt::flush;
    }
    tree->progress = &progress; // placing a large image reports as import-buffer does
    const ReadState::PlaceResult r = state.placeReadData(*tree, target, settings().NoiseReduction);
    // Cleared afterwards so that the session's tree keeps no pointer to this local object.
    tree->progress = nullptr;
    ctx.out << "written " << r.written << ", skipped " << r.skipped << '\n';
    for (const QString &w : r.warnings)
        ctx.err << w << '\n';
    if (!r.error.isEmpty()) {
        ctx.err << r.error << '\n';
        return CliFailure;
    }
    // A cancelled placement fails even though the counts were printed.
    return r.cancelled ? CliFailure : CliOk;
}

// Answers of the write command's questions from the flags.
class WritePrompt : public UserPrompt
{
public:
    WritePrompt(CliContext &ctx, bool yes, int routeAnswer) : m_ctx(ctx), m_yes(yes), m_routeAnswer(routeAnswer) {}
    // The order of tests matters. The data-loss question is answered by --yes and records a
    // refusal; any other question offering Yes is the transfer confirmation and gets Yes. A
    // question offering Ok is acknowledged, and any other text is printed and then acknowledged.
    Button ask(Kind, const QString &text, int buttons) override
    {
        if (text == DeviceWriter::dataLossQuestion()) {
            refusedDataLoss = !m_yes;
            return m_yes ? Yes : No;
        }
        if (buttons & Yes) // the transfer itself: running the command is the answer
            return Yes;
        if (buttons & Ok)
            return Ok;
        m_ctx.err << text << '\n';
        return Ok;
    }
    int choose(const QString &caption, const QStringList &actions, int preselected) override
    {
        // When the writer asks which device to use, the candidates are recorded and -1 is
        // returned, so the writer gets no choice and runWrite can list them.
        if (caption == DeviceWriter::deviceChoiceCaption()) {
            devices = actions;
            return -1;
        }
        if (m_routeAnswer >= 0)
            return m_routeAnswer;
        // Without --route-file, the caption is kept for the error message and the writer's
        // preselected action is taken.
        routeFileQuestion = caption;
        return preselected;
    }

    // These public fields are read by runWrite after writeData to explain a failed write.
    bool refusedDataLoss = false;
    QStringList devices;
    QString routeFileQuestion;

private:
    CliContext &m_ctx;
    bool m_yes;
    int m_routeAnswer;
};

int runWrite(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    int port = 0, baud = 0;
    bool portGiven = false;
    portOptions(args, port, baud, &portGiven);
    const QString drive = CliArgs::takeOption(args, QStringLiteral("--to"));
    const bool yes = CliArgs::takeFlag(args, QStringLiteral("--yes"));
    const QString routeFile = CliArgs::takeOption(args, QStringLiteral("--route-file"));
    const QString folder = CliArgs::takeDatabase(args, 0);
    // At least one node must be named; 100000 only bounds the count.
    CliArgs::expectPositional(args, 1, 100000);
    if (portGiven && !drive.isEmpty())
        throw CliUsageError {QStringLiteral("give either --to DRIVE or --port N")};
    int routeAnswer = -1;
    // The words map to the writer's answers for every route file at once; an absent option leaves
    // -1, which means ask.
    if (routeFile == QLatin1String("update"))
        routeAnswer = DeviceWriter::UpdateAll;
    else if (routeFile == QLatin1String("overwrite"))
        routeAnswer = DeviceWriter::OverwriteAll;
    else if (routeFile == QLatin1String("skip"))
        routeAnswer = DeviceWriter::SkipAll;
    else if (!routeFile.isEmpty())
        throw CliUsageError {QStringLiteral("--route-file takes update, overwrite or skip")};

    CliSession session(folder);
    TreeContext &tree = session.context;
    QVector<NodeRef> marks;
    // Nodes are resolved before any device is touched, so an unknown path fails without a
    // transfer.
    for (const QString &path : std::as_const(args))
        marks << session.node(path);

    TransferProgress progress(ctx);
    SerialLink link(&progress);
    WritePrompt prompt(ctx, yes, routeAnswer);
    // The settings give the other options, and the port and speed always come from portOptions.
    DeviceWriter::Options options = DeviceWriter::Options::fromSettings();
    options.comPort = port;
    options.baudRate = baud;
    DeviceWriter writer(tree, link, &prompt, &progress, options);
    WriteOutcome outcome;
    DeviceManager devices(link, port, baud);
    // There are three routes. An explicit port scans only the serial analyser. A drive scans that
    // path. With neither, the writer picks the device itself, and may ask the device choice that
    // WritePrompt declines.
    if (portGiven) {
        const int result = devices.scanSerialAnalyser();
        const DeviceRecord &target = devices.record(InstrumentKinds::numberOf(InstrumentKind::SerialAnalyser));
        if (!target.found) {
            ctx.err << "Data transfer error: [" << ReadState::errorText(result) << "]\n";
            return CliFailure;
        }
        outcome = writer.writeData(marks, target);
    } else if (!drive.isEmpty()) {
        const DeviceRecord target = devices.scanDriveAt(drive);
        if (!target.found) {
            ctx.err << drive << ": " << SerialLink::resultText(SerialLink::NotDetected) << '\n';
            return CliFailure;
        }
        outcome = writer.writeData(marks, target);
    } else {
        outcome = writer.writeData(marks);
    }

    if (outcome.status == WriteOutcome::Written) {
        if (!outcome.message.isEmpty())
            ctx.out << outcome.message << '\n';
        for (const QString &f : outcome.files)
            ctx.out << f << '\n';
        // The serial analyser gets no folder and file summary, only the message and file list
        // above.
        if (InstrumentKinds::kindOf(outcome.device) != InstrumentKind::SerialAnalyser)
            ctx.out << "Written to " << Texts::getDeviceName(outcome.device, false) << ": " << outcome.foldersCreated
                    << " folders created, " << outcome.files.size() << " files written\n";
        return CliOk;
    }
    // Only one failure reason is printed, in order of precedence: the writer's own message, the
    // data-loss refusal, several answering devices, the unanswered route-file question, and
    // finally an empty selection.
    if (!outcome.message.isEmpty())
        ctx.err << QString(outcome.message).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << '\n';
    else if (prompt.refusedDataLoss)
        ctx.err << "The instrument holds data that would be lost; pass --yes to write anyway\n";
    else if (!prompt.devices.isEmpty())
        ctx.err << "Several instruments answer (" << prompt.devices.join(QStringLiteral(", "))
                << "); name one with --to DRIVE or --port N\n";
    else if (!prompt.routeFileQuestion.isEmpty())
        ctx.err << QString(prompt.routeFileQuestion).replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                << "\nPass --route-file update, overwrite or skip\n";
    else
        ctx.err << "Nothing to write: the selection holds no workshop, route and point\n";
    return CliFailure;
}

int runInfo(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    int port = 0, baud = 0;
    bool portGiven = false;
    portOptions(args, port, baud, &portGiven);
    // This command names the drive option --drive, where device write uses --to.
    const QString drive = CliArgs::takeOption(args, QStringLiteral("--drive"));
    CliArgs::expectPositional(args, 0, 0);
    if (portGiven && !drive.isEmpty())
        throw CliUsageError {QStringLiteral("give either --drive DIR or --port N")};
    SerialLink link;
    DeviceManager devices(link, port, baud);
    if (portGiven) {
        const int result = devices.scanSerialAnalyser();
        // A busy or refused port is not the same as no instrument: say which it was.
        if (result != SerialLink::Success && result != SerialLink::NotDetected) {
            ctx.err << "Data transfer error: [" << ReadState::errorText(result) << "]\n";
            return CliFailure;
        }
    } else if (!drive.isEmpty()) {
        devices.scanDriveAt(drive);
    } else {
        // With neither --port nor --drive, attached instruments of the kinds in DeviceKindMask are
        // scanned.
        devices.scanAttached(settings().DeviceKindMask);
    }
    const QVector<DeviceRecord> &records = devices.records();
    const DeviceInformationFigures f = deviceInformation(records, 0, 0, 0);
    bool any = false;
    for (const DeviceInformationPage &p : f.pages) {
        if (p.numbers.isEmpty())
            continue; // the selection page
        if (!p.found) {
            ctx.out << p.caption << ": " << p.notDetectedText << '\n';
            continue;
        }
        any = true;
        // p.number indexes the scanned records, giving the path shown next to the caption.
        ctx.out << p.caption << " (" << Texts::getDeviceName(p.number, false) << ", " << records.at(p.number).path
                << "): " << p.serialNumber << '\n';
        ctx.out << "  Memory size: " << p.memorySize << '\n' << "  Memory free: " << p.memoryFree << '\n';
        if (!p.battery.isEmpty()) { // the serial analyser's figures
            if (!p.usedForData.isEmpty())
                ctx.out << "  Used for data: " << p.usedForData << '\n';
            ctx.out << "  Battery (V): " << p.battery << '\n'
                    << "  Lithium battery (V): " << p.lithiumBattery << '\n'
                    << "  Time: " << p.time << '\n';
        }
    }
    // Pages of instruments that were not found are printed on the output stream. The command fails
    // only when no page had an instrument.
    if (!any) {
        ctx.err << SerialLink::resultText(SerialLink::NotDetected) << '\n';
        return CliFailure;
    }
    return CliOk;
}

// Registered at static initialisation like the db commands. These handlers are used as they are,
// without a cancellation wrapper.
const CliRegistration list({QStringLiteral("device list"),
                            QStringLiteral("Probe the instruments the settings allow and list those found"),
                            QStringLiteral("[--port N] [--baud B]"), runList});
const CliRegistration autodetect({QStringLiteral("device autodetect"),
                                  QStringLiteral("Look for the serial analyser on ports 1-4 at every speed"), QString(),
                                  runAutodetect});
const CliRegistration read({QStringLiteral("device read"),
                            QStringLiteral("Read the serial analyser's memory into an image file and/or a database"),
                            QStringLiteral("[--port N] [--baud B] [--out IMAGE] [--db FOLDER [--under PATH|LEVEL:ID]]"),
                            runRead});
const CliRegistration
    writeCommand({QStringLiteral("device write"),
                  QStringLiteral("Write the given nodes (as if marked) with their templates to an instrument"),
                  QStringLiteral("--db FOLDER (PATH|LEVEL:ID)... [--to DRIVE | --port N [--baud B]] [--yes] "
                                 "[--route-file update|overwrite|skip]"),
                  runWrite});
const CliRegistration infoCommand({QStringLiteral("device info"),
                                   QStringLiteral("Show the identity and memory figures of the attached instruments"),
                                   QStringLiteral("[--port N [--baud B] | --drive DIR]"), runInfo});

} // namespace

/*
 * Uploads a marked part of the plant tree to an instrument. writeData turns the marks into a
 * WriteSelection, scans the attached instruments, asks the user to pick one when several are
 * found, and hands the selection to the Instrument that describe creates, passing this writer
 * along. writeSerial builds a memory image and sends it over the serial link. writeDriveInstrument
 * creates folders on a mounted drive, with FFT template files, upperlvl.fld files and an optional
 * routes.src. Every question goes through m_prompt, and when there is no prompt each confirmation
 * counts as refused. An "all" answer about an existing route file is remembered in
 * m_routeFileAnswer for later route files of the same writer.
 */
#include "device/DeviceWriter.h"

#include "base/InstrumentKind.h"
#include "base/Log.h"
#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "device/DeviceManager.h"
#include "device/MemoryImageBuilder.h"
#include "device/ReadState.h"
#include "device/SerialLink.h"
#include "device/WriteSelection.h"
#include "device/files/RouteFile.h"
#include "meas/Cp866.h"
#include "meas/HeaderLayouts.h"
#include "meas/LeBytes.h"
#include "meas/TFirstClusterRec.h"
#include "meas/TemplateSetup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("DeviceWriter", text); }

// Builds an outcome that carries a message for the user. device defaults to 0 when no instrument
// is involved yet.
WriteOutcome message(WriteOutcome::Status status, UserPrompt::Kind kind, const QString &text, int device = 0)
{
    WriteOutcome o;
    o.status = status;
    o.kind = kind;
    o.message = text;
    o.device = device;
    return o;
}

// Gives log lines such as the device name followed by " at " and its mount path or folder.
QString location(int number, const DeviceRecord &r)
{
    return Texts::getDeviceName(number, false) + QStringLiteral(" at ") + r.path;
}

} // namespace

// One listed measurement that is a template, read once for the folder and route files.
struct DeviceWriter::Template {
    NodeRef node;
    int listIndex = 0; // position in the selection's measurement list
    NodeRef point;
    // This is the instrument the template is meant for. It is read from the header and later
    // selects the facts that decide between an FFT file and a route file entry.
    int target = 0; // FormatFlags bits 2-7
    RouteTemplate data;
    QString descriptor; // "<point path> (<name>)"
};

DeviceWriter::Options DeviceWriter::Options::fromSettings()
{
    // Copies the settings fields once, so a writer keeps the options it was built with even if the
    // settings change afterwards.
    const SettingsRecord &s = settings();
    Options o;
    o.comPort = s.ComPort;
    o.baudRate = s.BaudRate;
    o.relativePaths = s.USBUploadRelativePathes;
    o.templatesAsRouteFile = s.USBUploadTemplatesAsRouteFile;
    o.deviceMask = s.DeviceKindMask;
    return o;
}

DeviceWriter::DeviceWriter(TreeContext &ctx, SerialLink &link, UserPrompt *prompt, ProgressReporter *progress,
                           const Options &options)
    : m_ctx(ctx), m_link(link), m_prompt(prompt), m_progress(progress), m_options(options)
{}

QString DeviceWriter::dataLossQuestion()
{
    return tr(
        "There are data in the device that may not be downloaded!\r\nThe data in device would be lost after selected "
        "nodes \r\nwould be uploaded into device!\r\nWhen you want continue uploading, you should clear\r\ndevice "
        "memory considering an instruction.\r\nAre you sure you want continue?\r\n");
}

QString DeviceWriter::transferQuestion(int port, int baud)
{
    return tr("Uploading will proceed through COM%1 port at %2 bit/sec").arg(port).arg(baud) + QLatin1Char('\r')
           + tr(" Start data transfer?");
}

QString DeviceWriter::driveQuestion(const QString &drivePath)
{
    return tr("Uploading will proceed into device connected as drive %1.").arg(drivePath);
}

QString DeviceWriter::routeFileQuestion(const QString &drivePath, const QString &fileName)
{
    return tr("There is route file in device %1 named as %2 already!\r\nWhat do you want to do with it?")
        .arg(drivePath, fileName);
}

QStringList DeviceWriter::routeFileActions()
{
    return {tr("&Update"), tr("Update &all"), tr("&Overwrite"), tr("O&verwrite all"),
            tr("&Skip"),   tr("S&kip all"),   tr("Cancel")};
}

QString DeviceWriter::deviceChoiceCaption() { return tr("Device choice"); }

// Makes a node name usable as one path component. '/' and NUL become '_', and an empty name, "."
// or ".." becomes underscores one longer than the name: "" gives "_", "." gives "__" and ".."
// gives "___". This avoids creating nothing or pointing at the current or parent folder.
QString DeviceWriter::folderName(const QString &nodeName)
{
    QString n = nodeName;
    n.replace(QLatin1Char('/'), QLatin1Char('_'));
    n.replace(QChar(0), QLatin1Char('_'));
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        n = QString(n.size() + 1, QLatin1Char('_'));
    return n;
}

WriteOutcome DeviceWriter::writeData(const QVector<NodeRef> &marks)
{
    const WriteSelection sel = WriteSelection::fromMarks(m_ctx, marks);
    // An empty selection returns a default outcome without scanning or prompting.
    if (sel.isEmpty())
        return {};

    Log::append(QStringLiteral("WriteData:check devices"));
    DeviceManager devices(m_link, m_options.comPort, m_options.baudRate);
    // Folder entries are excluded, so only real instruments can be chosen as targets.
    const QVector<DeviceRecord> &records = devices.scanAttached(m_options.deviceMask);
    const QList<int> found = devices.foundNumbers();
    for (int n : found)
        Log::append(QStringLiteral("WriteData:Found ") + location(n, records.at(n)));
    if (found.isEmpty()) {
        Log::append(QStringLiteral("WriteData:No device"));
        return message(WriteOutcome::Failed, UserPrompt::Kind::Warning, tr("Any device is not detected!"));
    }
    // A single found instrument is used without asking.
    int target = found.first();
    if (found.size() > 1) {
        QStringList names;
        for (int n : found)
            names << Texts::getDeviceName(n, false);
        // The choice defaults to -1. Without a prompt, or on cancel, an out-of-range answer ends
        // the write with nothing written.
        const int choice = m_prompt ? m_prompt->choose(deviceChoiceCaption(), names, -1) : -1;
        if (choice < 0 || choice >= found.size()) {
            Log::append(QStringLiteral("WriteData:No device chosen"));
            return {};
        }
        target = found.at(choice);
        Log::append(QStringLiteral("WriteData:Chosen ") + location(target, records.at(target)));
    }
    return writeToDevice(sel, records.at(target));
}

// Skips discovery and device choice; the caller supplies an already found record, as on the
// command line.
WriteOutcome DeviceWriter::writeData(const QVector<NodeRef> &marks, const DeviceRecord &target)
{
    const WriteSelection sel = WriteSelection::fromMarks(m_ctx, marks);
    if (sel.isEmpty())
        return {};
    Log::append(QStringLiteral("WriteData:Chosen ") + location(target.number, target));
    return writeToDevice(sel, target);
}

WriteOutcome DeviceWriter::writeToDevice(const WriteSelection &sel, const DeviceRecord &target)
{
    const std::unique_ptr<Instrument> instrument = DeviceManager::describe(target);
    // Numbers without an instrument get the "not supported" outcome. Otherwise the instrument's
    // own write decides which write path runs.
    return instrument ? instrument->write(*this, sel) : notSupported(target.number);
}

WriteOutcome DeviceWriter::notSupported(int device)
{
    return message(WriteOutcome::Stopped, UserPrompt::Kind::Information, tr("This function does not supported yet!"),
                   device);
}

WriteOutcome DeviceWriter::writeSerial(const WriteSelection &sel, const DeviceRecord &target)
{
    const InformationBlock &info = target.information;
    const int p = info.firstDataPage();
    // Counts the 128-byte clusters after the first p data pages, each of 32 KiB. For example, 4096
    // KiB with p=2 gives (4096-64)*1024/128 = 32256 clusters.
    const int total = (info.totalMemoryKib() - 32 * p) * 1024 / 128;
    // A block without a data area cannot say that the memory is empty: ask as well.
    if (total <= 0 || info.freeClusters() * 100 / total < 100) {
        if (!m_prompt
            || m_prompt->ask(UserPrompt::Kind::Confirmation, dataLossQuestion(), UserPrompt::Yes | UserPrompt::No)
                   != UserPrompt::Yes)
            return {};
    }

    const MemoryImageBuilder::Result image = MemoryImageBuilder::buildMemoryImage(m_ctx, sel, p, m_options.baudRate);
    // An Empty image ends quietly, while too many nodes is reported as a warning with the
    // builder's own text.
    if (image.status == MemoryImageBuilder::Result::Empty)
        return {};
    if (image.status == MemoryImageBuilder::Result::TooManyNodes)
        return message(WriteOutcome::Failed, UserPrompt::Kind::Warning, image.message, target.number);

    // The transfer question is asked only after the image is built, so the user confirms only a
    // write that can go ahead.
    if (!m_prompt
        || m_prompt->ask(UserPrompt::Kind::Confirmation, transferQuestion(m_options.comPort, m_options.baudRate),
                         UserPrompt::Yes | UserPrompt::No)
               != UserPrompt::Yes)
        return {};

    if (m_progress)
        m_progress->setText(tr("Establishing connection..."));
    // The image is written at the port and speed from the options, not from the port at which
    // discovery found the instrument.
    const int result = m_link.writeMemory(m_options.comPort, m_options.baudRate, image.image);
    WriteOutcome out;
    out.device = target.number;
    out.linkResult = result;
    if (result == SerialLink::Success) {
        out.status = WriteOutcome::Written;
        out.message = tr("Data transferring cumpleted successfully");
    } else if (result == SerialLink::Cancelled) {
        // Broken off between two blocks: the instrument got no end of transfer.
        out.status = WriteOutcome::Stopped;
        out.message = tr("Data transferring was cancelled by user");
    } else {
        out.status = WriteOutcome::Failed;
        out.kind = UserPrompt::Kind::Error;
        out.message = tr("Data transfer error: [%1]").arg(ReadState::errorText(result));
    }
    return out;
}

// Reads every template among the selection's measurements, in list order. Rows that cannot be
// read, are not templates, or cannot be located in the measurement table are skipped.
QVector<DeviceWriter::Template> DeviceWriter::readTemplates(const WriteSelection &sel)
{
    QVector<Template> out;
    DbTable *meas = m_ctx.module.levelTable(NodeLevel::Measurement);
    TreeReader reader(m_ctx.module);
    TreeNodes names(m_ctx);
    const QVector<NodeRef> &list = sel.at(NodeLevel::Measurement);
    for (int i = 0; i < list.size(); ++i) {
        TreeRow row;
        if (!meas || !reader.read(list.at(i), &row) || !row.isTemplate || !TreeNodes::gotoRow(*meas, row.id))
            continue;
        Template t;
        t.node = row.ref();
        t.listIndex = i;
        t.point = row.parentRef();
        // The header is cut or padded with zeros to exactly TFirstClusterRec::Size bytes, so the
        // fixed-offset reads that follow stay inside it.
        t.data.header = meas->blob(DbColumns::Measurements::HEADER).left(TFirstClusterRec::Size);
        t.data.header.append(QByteArray(TFirstClusterRec::Size - t.data.header.size(), '\0'));
        t.target = TFirstClusterRec::fromBytes(t.data.header).targetInstrument();
        // The single-channel analyser measures at most 1600 lines; a template stored with
        // more, before the set-up editor held it to that, goes to it with 1600.
        if (TemplateSetup::fill(row.type, t.data.header).singleChannel()
            && LeBytes::u16(t.data.header, ChannelTemplateHeader::LineCount) > TemplateSetup::SingleChannelMaxLines)
            LeBytes::setU16(t.data.header, ChannelTemplateHeader::LineCount,
                            quint16(TemplateSetup::SingleChannelMaxLines));
        t.data.type = MeasurementTypes::code(row.type);
        t.data.name = row.name;
        t.data.pointPath = names.path(t.point);
        // The description is a length-prefixed CP866 string. The first byte gives the length, so
        // with d[0]=5 the text is d.mid(1,5). The quint8 cast keeps lengths above 127 from turning
        // negative.
        const QByteArray d = meas->blobPrefix(DbColumns::Measurements::DATA, 65);
        if (!d.isEmpty())
            t.data.description = Cp866::toUnicode(d.mid(1, quint8(d[0]))).trimmed();
        t.descriptor = t.data.pointPath + QStringLiteral(" (") + row.name + QLatin1Char(')');
        out << t;
    }
    return out;
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves any earlier file intact. A failure throws FileError; only committed files are added to
// out.files.
void DeviceWriter::writeFile(const QString &path, const QByteArray &bytes, WriteOutcome &out)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw FileError(tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), f.errorString()), path);
    out.files << path;
}

void DeviceWriter::createNodeFolders(const QString &parentFolder, const NodeRef &node, const QString &name,
                                     const QVector<Template> &templates, WriteOutcome &out)
{
    // A missing parent folder ends this branch silently, without an error.
    if (!QFileInfo(parentFolder).isDir())
        return;
    const QString folder = QDir(parentFolder).filePath(folderName(name));
    // Folders are made only for levels down to points. A folder that already exists is reused and
    // not counted in foldersCreated.
    if (node.level <= NodeLevel::Point && !QFileInfo(folder).isDir()) {
        if (!QDir().mkdir(folder))
            throw FileError(tr("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)), folder);
        ++out.foldersCreated;
    }
    if (node.level == NodeLevel::Point && !m_options.templatesAsRouteFile) {
        // One timestamp is taken for all of this point's template files, so their names differ
        // only by listIndex.
        const QDateTime now = QDateTime::currentDateTime();
        for (const Template &t : templates) {
            // Only templates of this point whose type code is 4 and whose target instrument takes
            // FFT template files are written here.
            if (t.point != node || t.data.type != 4 || !InstrumentKinds::facts(t.target).fftTemplateFiles)
                continue;
            writeFile(QDir(folder).filePath(templateFileName(now, t.listIndex)), templateToFftFile(t.data), out);
        }
    }
    // Recursion stops at points, since their children are measurements; only children that the
    // context's scope accepts are visited.
    if (node.level >= NodeLevel::Point)
        return; // a point's children are measurements: no folders
    TreeReader reader(m_ctx.module);
    for (const TreeRow &child : reader.children(node))
        if (m_ctx.scope.accepts(child))
            createNodeFolders(folder, child.ref(), child.name, templates, out);
}

bool DeviceWriter::writeRouteFile(const QVector<Template> &templates, const DeviceRecord &target, WriteOutcome &out)
{
    // Any target version other than 2 writes a version-1 file.
    const int version = target.version == 2 ? 2 : 1;
    QVector<QByteArray> entries;
    QStringList points;
    QSet<QString> factories;
    for (const Template &t : templates) {
        if (!InstrumentKinds::facts(t.target).routeFileTemplates)
            continue;
        const std::optional<QByteArray> e = templateToRouteEntry(t.data, t.descriptor, version);
        if (!e)
            continue;
        entries << *e;
        points << t.data.pointPath;
        // The first section of the point path groups entries by top-level node, so a single such
        // node can be given its own subfolder.
        factories.insert(t.data.pointPath.section(QLatin1Char('/'), 0, 0));
    }
    // When no template produced an entry, no file is written and no question is asked.
    if (entries.isEmpty())
        return true;

    QString folder = target.path;
    // With every entry under one non-empty top-level name, routes.src goes into a folder of that
    // name under the drive. Otherwise it goes to the drive's root.
    if (factories.size() == 1 && !factories.begin()->isEmpty()) {
        folder = QDir(target.path).filePath(folderName(*factories.begin()));
        if (!QDir().mkpath(folder))
            throw FileError(tr("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)), folder);
    }
    const QString file = QDir(folder).filePath(QStringLiteral("routes.src"));
    int answer = Overwrite;
    if (QFileInfo::exists(file)) {
        answer = m_routeFileAnswer;
        // A negative stored answer means no "all" answer has been given yet, so the user is asked.
        // Without a prompt the answer is CancelWrite.
        if (answer < 0) {
            answer = m_prompt ? m_prompt->choose(routeFileQuestion(target.path, QStringLiteral("routes.src")),
                                                 routeFileActions(), CancelWrite)
                              : CancelWrite;
            if (answer == UpdateAll || answer == OverwriteAll || answer == SkipAll)
                m_routeFileAnswer = answer;
        }
    }
    switch (answer) {
    case Skip:
    case SkipAll:
        return true;
    case Update:
    case UpdateAll:
        // The file keeps the entries of every point this write does not cover.
        if (const std::optional<RouteFile> old = readRouteFile(file)) {
            QVector<QByteArray> kept;
            for (const RouteFile::Entry &e : old->entries) {
                if (points.contains(e.path))
                    continue;
                // A version-1 file holds spectrum set-ups only.
                if (version == 1 && !isFftSetupKind(LeBytes::u16(e.bytes, RouteFile::EntryOffset::Kind)))
                    continue;
                kept << e.bytes;
            }
            entries = kept + entries;
        }
        break;
    case Overwrite:
    case OverwriteAll:
        break;
    default:
        // Cancel or any unknown answer returns false, and the caller then ends the write without
        // marking it Written.
        return false;
    }
    writeFile(file, WriteRouteFile(entries, version), out);
    return true;
}

WriteOutcome DeviceWriter::writeDriveInstrument(const WriteSelection &sel, const DeviceRecord &target)
{
    WriteOutcome out;
    out.device = target.number;
    Log::append(QStringLiteral("WriteData: Uploading started"));
    const int level = sel.level;
    // Without relative paths, everything is written from the top level (0). A measurement
    // selection is written from its points, because measurements get no folders.
    const int effective = !m_options.relativePaths ? 0 : (level == NodeLevel::Measurement ? NodeLevel::Point : level);
    const QVector<NodeRef> &tops = sel.at(effective);
    if (!tops.isEmpty()) {
        // The drive question is asked only when there is something to write. Refusing, or having
        // no prompt, returns the outcome with its default status.
        if (!m_prompt
            || m_prompt->ask(UserPrompt::Kind::Confirmation, driveQuestion(target.path),
                             UserPrompt::Ok | UserPrompt::Cancel)
                   != UserPrompt::Ok)
            return out;
    }
    try {
        const QVector<Template> templates = readTemplates(sel);
        TreeReader reader(m_ctx.module);
        TreeNodes names(m_ctx);
        for (const NodeRef &top : tops) {
            const QString name = names.name(top);
            createNodeFolders(target.path, top, name, templates, out);
            // upperlvl.fld is written only when the write starts below the top level, so the
            // instrument learns the node's place in the tree.
            if (effective > 0) {
                // upperlvl.fld: the level the user selected and the names down to this node.
                QByteArray fld(129, '\0');
                fld[1] = 1;
                fld[3] = 124;
                fld[4] = char(quint8(level - 1));
                QVector<NodeRef> chain = reader.ancestors(top);
                chain << top;
                for (const NodeRef &n : chain) {
                    if (n.level > NodeLevel::Point)
                        continue;
                    QByteArray text;
                    Cp866::fromUnicode(names.name(n), &text);
                    text = text.left(30);
                    // Each level from the root down to points gets a slot of 31 bytes: a length
                    // byte, then up to 30 CP866 bytes. At level 2, for example, the length goes to
                    // byte 67 and the text starts at byte 68.
                    fld[5 + 31 * n.level] = char(text.size());
                    fld.replace(6 + 31 * n.level, text.size(), text);
                }
                writeFile(QDir(QDir(target.path).filePath(folderName(name))).filePath(QStringLiteral("upperlvl.fld")),
                          fld, out);
            }
        }
        // The route file is written only after all folders have been made. A cancelled route-file
        // question returns before the outcome becomes Written.
        if (m_options.templatesAsRouteFile && !writeRouteFile(templates, target, out))
            return out;
    } catch (const OrvantaError &e) {
        out.status = WriteOutcome::Failed;
        out.kind = UserPrompt::Kind::Error;
        out.message = e.message();
        return out;
    }
    Log::append(QStringLiteral("WriteData: Uploading finished"));
    out.status = WriteOutcome::Written;
    return out;
}

/*
 * Tests DeviceWriter end to end, over a serial link to a simulator process and onto a temporary
 * folder that a sysinfo.sys file marks as an instrument drive. SetUp builds two plants with
 * template rows and points DriveRoots at that folder; driveInstrument then writes sysinfo.sys and
 * probes it, and each test runs a writer and checks what it produced. WritePromptScript supplies
 * scripted answers and records every question, ActAfter and CancelAfterBytes act at chosen
 * progress positions, and logLines and listing turn the log and the drive into comparable string
 * lists. The checks cover outcome status and messages, the sent image and its CRCs, folder
 * layouts, route files, and a read-back of the drive into a second database.
 */
#include "db/tree/TreeFixture.h"

#include "SimulatorFixture.h"
#include "TemplateRow.h"
#include "base/Settings.h"
#include "db/tree/TreeNodes.h"
#include "device/DeviceWriter.h"
#include "device/DriveProbe.h"
#include "device/MemoryImageBuilder.h"
#include "device/ReadState.h"
#include "device/SerialLink.h"
#include "device/WriteSelection.h"
#include "device/files/InstrumentFileSet.h"
#include "device/files/InstrumentImport.h"
#include "device/files/RouteFile.h"
#include "meas/LeBytes.h"
#include "meas/TCluster.h"
#include "meas/TNodes.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <functional>

namespace {

// Answers questions and choices from scripts and records what it was asked.
class WritePromptScript : public ScriptedPrompt
{
public:
    // Records the caption and the offered actions, then returns the next scripted choice. When the
    // queue is empty it returns preselected, so a test that scripts no choice gets the dialog's
    // default.
    int choose(const QString &caption, const QStringList &actions, int preselected) override
    {
        captions << caption;
        lastActions = actions;
        if (choices.empty())
            return preselected;
        const int c = choices.front();
        choices.pop_front();
        return c;
    }
    // Consumed front first, one entry per choose call.
    std::deque<int> choices;
    // Captions accumulate over every call, while lastActions keeps only the most recent list of
    // actions.
    QStringList captions;
    QStringList lastActions;
};

// Calls a function once the transfer has passed a number of bytes.
class ActAfter : public NullProgress
{
public:
    // With a null act, as in ActAfter(0, nullptr), the object only collects progress texts.
    ActAfter(int bytes, std::function<void()> act) : m_bytes(bytes), m_act(std::move(act)) {}
    // The base class still tracks the position. m_act fires at the first position at or past
    // m_bytes and is then cleared, so later positions cannot call it again. For example,
    // ActAfter(3 * 4096, kill) kills the simulator once, at the first position of at least 12288.
    void setPosition(int p) override
    {
        NullProgress::setPosition(p);
        if (p >= m_bytes && m_act) {
            m_act();
            m_act = nullptr;
        }
    }
    // Keeps every progress text in order without passing it to the base class. Tests check the
    // first and the last entry.
    void setText(const QString &t) override { texts << t; }
    QStringList texts;

private:
    int m_bytes;
    std::function<void()> m_act;
};

// Reports cancellation as soon as the tracked position reaches m_bytes and for every later query.
// With 4096, each check after 4096 bytes sees a cancelled transfer.
class CancelAfterBytes : public NullProgress
{
public:
    explicit CancelAfterBytes(int bytes) : m_bytes(bytes) {}
    bool isCancelled() const override { return position() >= m_bytes; }

private:
    int m_bytes;
};

// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// instead of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Splits the log on CRLF, dropping empty lines, and keeps what follows the first " - " in each
// line, so tests compare message text without the leading field. A line with no separator becomes
// an empty string.
QStringList logLines(const TempHome &home)
{
    QStringList out;
    for (const QString &l :
         QString::fromUtf8(home.read(QStringLiteral("Orvanta.log"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out << l.section(QStringLiteral(" - "), 1);
    return out;
}

// Files and folders below root, relative, sorted; template file names lose their time.
QStringList listing(const QString &root)
{
    // Hidden entries are included and subfolders are walked, so sysinfo.sys and files nested at
    // any depth all appear.
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString rel = QDir(root).relativeFilePath(it.next());
        // Template names vary with the write time, so only the folder and the text after the last
        // underscore are kept. "Plant/Shop/Route/P1/<stamp>_0.fft" becomes
        // "Plant/Shop/Route/P1/<time>_0.fft".
        if (rel.endsWith(QLatin1String(".fft")))
            rel = rel.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/<time>_") + rel.section(QLatin1Char('_'), -1);
        out << rel;
    }
    // Sorting makes the result independent of the order the iterator visits entries.
    out.sort();
    return out;
}

class DeviceWriterTest : public TreeFixture
{
protected:
    // Settings are reset to a default record so nothing carries over between tests. The tree is
    // Plant/Shop with Route (P1, P2) and Route 2 (P3), plus a separate Other plant/W/R/Q. Every
    // point gets one template row.
    void SetUp() override
    {
        TreeFixture::SetUp();
        settings() = SettingsRecord {};
        plant = add(0, 0, QStringLiteral("Plant"));
        shop = add(plant, QStringLiteral("Shop"));
        route = add(shop, QStringLiteral("Route"));
        p1 = add(route, QStringLiteral("P1"));
        p2 = add(route, QStringLiteral("P2"));
        route2 = add(shop, QStringLiteral("Route 2"));
        p3 = add(route2, QStringLiteral("P3"));
        t1 = addTemplateRow(module, p1, QStringLiteral("Spectrum"), 13);
        t2 = addTemplateRow(module, p2, QStringLiteral("Other kind"), 1, 2);
        t3 = addTemplateRow(module, p3, QStringLiteral("Spectrum 3"), 9);
        other = add(0, 0, QStringLiteral("Other plant"));
        otherPoint = add(add(add(other, QStringLiteral("W")), QStringLiteral("R")), QStringLiteral("Q"));
        t4 = addTemplateRow(module, otherPoint, QStringLiteral("Far"), 5);
        // DriveRoots is set after the reset and lists only this folder, so drive probing sees no
        // other location.
        drive = home.path() + QStringLiteral("drive");
        QDir().mkpath(drive);
        settings().DriveRoots = {drive};
    }

    // Marks the drive as instrument `number` (binary sysinfo.sys) and finds it.
    DeviceRecord driveInstrument(const QByteArray &id)
    {
        // The id is padded with spaces to 8 bytes and followed by four fixed bytes, and the whole
        // record is then zero-padded to 32 bytes. "R622V2 A" fills the 8 bytes exactly, and
        // "TqLite" gets two spaces. leftJustified does not truncate, so a longer id would push the
        // fixed bytes further along.
        QByteArray sys = id.leftJustified(8, ' ') + QByteArray("\x00\x00\x30\x39", 4);
        home.write(QStringLiteral("drive/sysinfo.sys"), sys.leftJustified(32, '\0'));
        // Probes instrument numbers 2 to 14 in turn and returns the first record that reports 0.
        // If none matches, a default record is returned. In the tests below, "TqLite" resolves to
        // 13 and "R622V2 A" to 9.
        for (int n = 2; n <= 14; ++n) {
            DeviceRecord r;
            if (DriveProbe::findDriveInstrument(n, r) == 0)
                return r;
        }
        return {};
    }

    // Serial tests replace deviceMask after calling this helper. Drive tests keep it as set here.
    DeviceWriter::Options options(bool relative, bool routeFile)
    {
        DeviceWriter::Options o;
        o.relativePaths = relative;
        o.templatesAsRouteFile = routeFile;
        o.deviceMask = deviceKindMaskFor(false, true, true);
        return o;
    }

    // Reads the drive's files back into a fresh database; returns its tree as paths.
    QStringList readBack(const QString &mask)
    {
        // A separate database under Back/ ensures the returned tree reflects only what was read
        // from the drive, not the fixture's own rows.
        TdmData back;
        open(back, home.path() + QStringLiteral("Back/"));
        TreeContext backCtx(back);
        QStringList list;
        InstrumentFileSet::scanInstrumentFolder(drive, mask, list);
        const auto files = InstrumentFileSet::loadInstrumentFiles(drive, list);
        // Files are applied under the root NodeRef, so their folders rebuild the hierarchy from
        // the top.
        InstrumentImport::applyInstrumentFiles(backCtx, files, NodeRef());
        return treeOf(back);
    }
    static QStringList treeOf(TdmData &m)
    {
        QStringList out;
        TreeReader reader(m);
        // Declared as a std::function so the lambda can call itself. Measurement rows are not
        // descended into and appear as "<parent path> (template)"; a template under P1 gives
        // "Plant/Shop/Route/P1 (template)". The order follows reader.children, which is why
        // callers sort the result when the order is not fixed.
        std::function<void(const NodeRef &, const QString &)> walk = [&](const NodeRef &n, const QString &prefix) {
            for (const TreeRow &r : reader.children(n)) {
                if (r.level == NodeLevel::Measurement) {
                    out << prefix + QStringLiteral(" (template)");
                    continue;
                }
                const QString path = prefix.isEmpty() ? r.name : prefix + QLatin1Char('/') + r.name;
                out << path;
                walk(r.ref(), path);
            }
        };
        walk(NodeRef(), QString());
        return out;
    }

    NodeRef plant, shop, route, p1, p2, route2, p3, t1, t2, t3, other, otherPoint, t4;
    QString drive;
};

} // namespace

TEST_F(DeviceWriterTest, SerialWriteSendsTheImageWithLogLinesAndQuestions)
{
    const QString received = home.file(QStringLiteral("received.bin"));
    // The simulator stores what it receives in received.bin and is set to page 2 and 256 KiB of
    // memory. These settings must match the page passed to buildMemoryImage below.
    SimulatorFixture sim({QStringLiteral("--receive"), received, QStringLiteral("--first-page"), QStringLiteral("2"),
                          QStringLiteral("--memory-kib"), QStringLiteral("256")});
    ASSERT_FALSE(sim.device().isEmpty());
    WritePromptScript answers;
    answers.choices = {0};               // 1 and 11 both answer: take the first
    answers.answers = {UserPrompt::Yes}; // start the transfer
    ActAfter progress(0, nullptr);
    SerialLink link(&progress);
    // Shrinks the link's pauses so the transfer finishes quickly in a test.
    link.setPauseScale(0.01);
    DeviceWriter::Options o = options(false, false);
    // Serial writes use a different device mask from the drive tests. The answers above cover the
    // device choice and the start question.
    o.deviceMask = deviceKindMaskFor(true, false, true);
    o.baudRate = 9600;
    DeviceWriter writer(ctx, link, &answers, &progress, o);
    const WriteOutcome out = writer.writeData({t1, t3});
    EXPECT_EQ(out.status, WriteOutcome::Written) << out.message.toStdString();
    EXPECT_EQ(out.message, QStringLiteral("Data transferring cumpleted successfully"));
    EXPECT_EQ(answers.captions, QStringList {QStringLiteral("Device choice")});
    // The single question recorded is the transfer question for port 1 at 9600, as written out in
    // full in the next check.
    EXPECT_EQ(answers.texts, QStringList {DeviceWriter::transferQuestion(1, 9600)});
    EXPECT_EQ(answers.texts.value(0),
              QStringLiteral("Uploading will proceed through COM1 port at 9600 bit/sec\r Start data transfer?"));
    ASSERT_FALSE(progress.texts.isEmpty());
    EXPECT_EQ(progress.texts.first(), QStringLiteral("Establishing connection..."));
    // 69632 is 17 * 4096, the whole image. The last progress text reports all of it as sent.
    EXPECT_EQ(progress.texts.last(), QStringLiteral("Sent 69632 of 69632 bytes."));

    // The simulator holds the image built for page 2: nodes, clusters and CRCs as built.
    const MemoryImageBuilder::Result expected = MemoryImageBuilder::buildMemoryImage(
        ctx, WriteSelection::fromMarks(ctx, {t1, t3}), 2, 9600, QDate::currentDate());
    const QByteArray image = readAll(received);
    ASSERT_EQ(image.size(), 69632);
    EXPECT_TRUE(image == expected.image);
    EXPECT_EQ(TNodes(image).entry(1).route, 1);
    EXPECT_EQ(TNodes(image).entry(3).route, 2);
    // The cluster checked sits at page 2 * 32768 = 65536 bytes into the image.
    const TCluster c = TCluster::fromImage(image, 2 * 32768);
    EXPECT_EQ(c.type, 4);
    // The CRC stored little-endian at byte 126 must equal crc16 over the 120 bytes from byte 6,
    // that is bytes 6 to 125.
    EXPECT_EQ(LeBytes::u16(c.raw, 126), SerialLink::crc16(c.raw.mid(6, 120)));

    // The third log line is not checked. The others follow the order check, found, then chosen.
    const QStringList log = logLines(home);
    ASSERT_GE(log.size(), 4);
    EXPECT_EQ(log.at(0), QStringLiteral("WriteData:check devices"));
    EXPECT_TRUE(log.at(1).startsWith(QStringLiteral("WriteData:Found "))) << log.at(1).toStdString();
    EXPECT_TRUE(log.at(1).endsWith(QStringLiteral(" at ") + sim.device()));
    EXPECT_TRUE(log.at(3).startsWith(QStringLiteral("WriteData:Chosen "))) << log.at(3).toStdString();
}

TEST_F(DeviceWriterTest, SerialWriteStopsWhereTheUserOrTheInstrumentSaysSo)
{
    const QString received = home.file(QStringLiteral("received.bin"));
    {
        // Data on the instrument: the question comes first, No ends the command.
        SimulatorFixture sim({QStringLiteral("--receive"), received, QStringLiteral("--free"), QStringLiteral("10")});
        WritePromptScript answers;
        answers.answers = {UserPrompt::No};
        SerialLink link;
        DeviceWriter::Options o = options(false, false);
        o.deviceMask = {1};
        const WriteOutcome out = DeviceWriter(ctx, link, &answers, nullptr, o).writeData({route});
        EXPECT_EQ(out.status, WriteOutcome::Stopped);
        EXPECT_TRUE(out.message.isEmpty());
        EXPECT_EQ(answers.texts, QStringList {DeviceWriter::dataLossQuestion()});
        sim.stop();
        EXPECT_FALSE(QFile::exists(received));
    }
    {
        // Cancelled between blocks: no end of transfer, the instrument keeps its memory.
        SimulatorFixture sim(
            {QStringLiteral("--receive"), received, QStringLiteral("--memory-kib"), QStringLiteral("128")});
        WritePromptScript answers;
        answers.answers = {UserPrompt::Yes};
        // Cancellation takes effect once the progress position reaches 4096. The link reports
        // Cancelled, and because the transfer never ends, the simulator writes no file.
        CancelAfterBytes progress(4096);
        SerialLink link(&progress);
        link.setPauseScale(0.01);
        DeviceWriter::Options o = options(false, false);
        o.deviceMask = {1};
        const WriteOutcome out = DeviceWriter(ctx, link, &answers, &progress, o).writeData({route, route2});
        EXPECT_EQ(out.linkResult, SerialLink::Cancelled);
        EXPECT_EQ(out.status, WriteOutcome::Stopped);
        EXPECT_EQ(out.message, QStringLiteral("Data transferring was cancelled by user"));
        sim.stop();
        EXPECT_FALSE(QFile::exists(received));
    }
    {
        // No instrument answers at all.
        SimulatorFixture sim({QStringLiteral("--silent")});
        SerialLink link;
        DeviceWriter::Options o = options(false, false);
        o.deviceMask = {1, 11, 12};
        const WriteOutcome out = DeviceWriter(ctx, link, nullptr, nullptr, o).writeData({route});
        EXPECT_EQ(out.status, WriteOutcome::Failed);
        EXPECT_EQ(out.message, QStringLiteral("Any device is not detected!"));
        EXPECT_EQ(logLines(home).mid(logLines(home).size() - 2),
                  (QStringList {QStringLiteral("WriteData:check devices"), QStringLiteral("WriteData:No device")}));
    }
}

TEST_F(DeviceWriterTest, KilledInstrumentEndsTransfersWithAnErrorWithoutHanging)
{
    // Fills 256 KiB with one byte value for the simulator to serve back on a read.
    QByteArray memory(256 * 1024, '\x5A');
    home.write(QStringLiteral("mem.bin"), memory);
    {
        SimulatorFixture sim({QStringLiteral("--serve"), home.file(QStringLiteral("mem.bin"))});
        // The simulator is killed after 3 * 4096 = 12288 bytes. The read must end in TimeOut
        // within 5 seconds and release port 1.
        ActAfter progress(3 * 4096, [&sim] { sim.kill(); });
        SerialLink link(&progress);
        link.setPauseScale(0.01);
        QElapsedTimer t;
        t.start();
        ReadState state;
        const int r = state.readSerial(link, 1, 9600, DeviceRecord {});
        EXPECT_EQ(r, SerialLink::TimeOut);
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_FALSE(SerialLink::isBusy(1));
        // Nothing of the broken read is kept for placing.
        EXPECT_FALSE(state.imageValid());
        EXPECT_TRUE(state.image().isEmpty());
        // The last log line joins the failure text with resultText of the returned code.
        EXPECT_EQ(logLines(home).last(),
                  QStringLiteral("Read device unsuccessful (") + SerialLink::resultText(r) + QLatin1Char(')'));
    }
    {
        SimulatorFixture sim({QStringLiteral("--receive"), home.file(QStringLiteral("received.bin"))});
        // Here the kill comes after 2 * 4096 = 8192 bytes of a write. TimeOut is expected, and the
        // simulator never writes a received file.
        ActAfter progress(2 * 4096, [&sim] { sim.kill(); });
        SerialLink link(&progress);
        link.setPauseScale(0.01);
        QElapsedTimer t;
        t.start();
        const int r = link.writeMemory(1, 9600, memory);
        EXPECT_EQ(r, SerialLink::TimeOut);
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("received.bin"))));
    }
}

TEST_F(DeviceWriterTest, DriveWriteOfOnePointCreatesTheWholePlantAndItsTemplates)
{
    const DeviceRecord target = driveInstrument("TqLite");
    ASSERT_TRUE(target.found);
    ASSERT_EQ(target.number, 13);
    WritePromptScript answers;
    // One Ok answers the notice naming the drive. No device choice or start question follows for a
    // drive instrument.
    answers.answers = {UserPrompt::Ok};
    SerialLink link;
    DeviceWriter writer(ctx, link, &answers, nullptr, options(false, false));
    const WriteOutcome out = writer.writeData({p1});
    EXPECT_EQ(out.status, WriteOutcome::Written) << out.message.toStdString();
    EXPECT_EQ(out.device, 13);
    EXPECT_EQ(answers.texts,
              QStringList {QStringLiteral("Uploading will proceed into device connected as drive %1.").arg(drive)});
    // Writing only P1 still creates every folder of its plant: Plant, Shop, Route, Route 2, P3, P1
    // and P2. Those seven match foldersCreated below. Only P1 gets a template file, and Other
    // plant is not created.
    EXPECT_EQ(listing(drive), (QStringList {"Plant", "Plant/Shop", "Plant/Shop/Route", "Plant/Shop/Route 2",
                                            "Plant/Shop/Route 2/P3", "Plant/Shop/Route/P1",
                                            "Plant/Shop/Route/P1/<time>_0.fft", "Plant/Shop/Route/P2", "sysinfo.sys"}));
    EXPECT_EQ(out.foldersCreated, 7);
    const QStringList log = logLines(home);
    EXPECT_TRUE(log.contains(QStringLiteral("WriteData: Uploading started")));
    EXPECT_EQ(log.last(), QStringLiteral("WriteData: Uploading finished"));
}

// A single-channel template stored with more lines than the instrument measures reaches
// it with 1600 (25 * 2^(e - 6) lines: e 12); the stored template is left as it is.
TEST_F(DeviceWriterTest, SingleChannelTemplatesReachTheInstrumentWithAtMost1600Lines)
{
    // Each round stores a line count in the template header (u16 at byte 20) and expects an
    // exponent. By 25 * 2^(e - 6), 800 lines give e = 11 and 1600 lines give e = 12, so both 3200
    // and 6400 come out as 12.
    const DeviceRecord target = driveInstrument("TqLite");
    ASSERT_EQ(target.number, 13);
    for (const auto &[stored, exponent] : {std::pair {800, 11}, std::pair {3200, 12}, std::pair {6400, 12}}) {
        // Removing the previous round's folders leaves exactly one .fft file for the size check.
        QDir(drive + QStringLiteral("/Plant")).removeRecursively();
        DbTable *t = module.levelTable(NodeLevel::Measurement);
        ASSERT_TRUE(TreeNodes::gotoRow(*t, t1.id));
        QByteArray h = t->blob("HEADER");
        LeBytes::setU16(h, 20, quint16(stored));
        // The row must be put into edit before the blob is set and posted afterwards, or the
        // header change is not stored.
        t->edit();
        t->setBlob("HEADER", h);
        t->post();
        WritePromptScript answers;
        answers.answers = {UserPrompt::Ok};
        SerialLink link;
        DeviceWriter writer(ctx, link, &answers, nullptr, options(false, false));
        ASSERT_EQ(writer.writeData({p1}).status, WriteOutcome::Written);
        const QStringList files = QDir(drive + QStringLiteral("/Plant/Shop/Route/P1")).entryList({"*.fft"});
        ASSERT_EQ(files.size(), 1);
        const QByteArray fft = readAll(drive + QStringLiteral("/Plant/Shop/Route/P1/") + files.first());
        // The file holds the set-up image from its byte 34 on at byte 8.
        const int at = InstrumentFileSet::TwoChannelOffset::CountExponent - 34 + 8;
        ASSERT_GT(fft.size(), at);
        EXPECT_EQ(int(fft[at]), exponent) << stored;
        ASSERT_TRUE(TreeNodes::gotoRow(*t, t1.id));
        // The stored header still holds the original count, so the limit applies only to the
        // written file.
        EXPECT_EQ(LeBytes::u16(t->blob("HEADER"), 20), stored);
    }
}

TEST_F(DeviceWriterTest, DriveWriteReadsBackAsTheSameTree)
{
    // Every point of the plant has a spectrum template for instrument 13 or 9.
    addTemplateRow(module, p2, QStringLiteral("Spectrum 2"), 10);
    const DeviceRecord target = driveInstrument("TqLite");
    WritePromptScript answers;
    answers.answers = {UserPrompt::Ok};
    SerialLink link;
    // Writing the plant produces one file per point: P1, P2 and P3, three in all. Other plant is
    // neither written nor read back.
    const WriteOutcome out = DeviceWriter(ctx, link, &answers, nullptr, options(false, false)).writeData({plant});
    ASSERT_EQ(out.status, WriteOutcome::Written) << out.message.toStdString();
    EXPECT_EQ(out.files.size(), 3);
    const QStringList want {"Plant",
                            "Plant/Shop",
                            "Plant/Shop/Route",
                            "Plant/Shop/Route/P1",
                            "Plant/Shop/Route/P1 (template)",
                            "Plant/Shop/Route/P2",
                            "Plant/Shop/Route/P2 (template)",
                            "Plant/Shop/Route 2",
                            "Plant/Shop/Route 2/P3",
                            "Plant/Shop/Route 2/P3 (template)"};
    // Both lists are sorted because the read-back order is not fixed.
    QStringList got = readBack(InstrumentFileSet::MeasurementMask);
    got.sort();
    QStringList sortedWant = want;
    sortedWant.sort();
    EXPECT_EQ(got, sortedWant);
}

TEST_F(DeviceWriterTest, RelativePathsPutTheRouteAtTheRootWithItsFolderDescription)
{
    const DeviceRecord target = driveInstrument("TqLite");
    WritePromptScript answers;
    answers.answers = {UserPrompt::Ok};
    SerialLink link;
    // With relative paths, the marked route becomes a folder at the drive root, and only P1 gets a
    // template file.
    const WriteOutcome out = DeviceWriter(ctx, link, &answers, nullptr, options(true, false))
                                 .writeToDevice(WriteSelection::fromMarks(ctx, {route}), target);
    ASSERT_EQ(out.status, WriteOutcome::Written) << out.message.toStdString();
    EXPECT_EQ(listing(drive), (QStringList {"Route", "Route/P1", "Route/P1/<time>_0.fft", "Route/P2",
                                            "Route/upperlvl.fld", "sysinfo.sys"}));
    const QByteArray fld = readAll(drive + QStringLiteral("/Route/upperlvl.fld"));
    // 129 bytes are a 5-byte head and four 31-byte slots starting at 5, 36, 67 and 98. Each slot
    // starts with a length byte and then the name, as "\x05Plant" shows. The fourth slot is all
    // zeros.
    ASSERT_EQ(fld.size(), 129);
    EXPECT_EQ(fld.left(5), QByteArray("\x00\x01\x00\x7c\x01", 5));
    EXPECT_EQ(fld.mid(5, 6), QByteArray("\x05Plant", 6));
    EXPECT_EQ(fld.mid(36, 5), QByteArray("\x04Shop", 5));
    EXPECT_EQ(fld.mid(67, 6), QByteArray("\x05Route", 6));
    EXPECT_EQ(fld.mid(98, 31), QByteArray(31, '\0'));
    // The read-back restores Plant and Shop above Route from upperlvl.fld, although their folders
    // are not on the drive.
    QStringList got = readBack(InstrumentFileSet::MeasurementMask);
    EXPECT_EQ(got, (QStringList {"Plant", "Plant/Shop", "Plant/Shop/Route", "Plant/Shop/Route/P1",
                                 "Plant/Shop/Route/P1 (template)"}));
}

TEST_F(DeviceWriterTest, RouteFilePlacementVersionAndTheDialogsAnswers)
{
    // Version 2 instrument (R622V2 A, number 9): the entries carry the template names.
    const DeviceRecord target = driveInstrument("R622V2 A");
    ASSERT_EQ(target.number, 9);
    ASSERT_EQ(target.version, 2);
    SerialLink link;
    WritePromptScript answers;
    // One Ok for each notice that the writes below may show.
    answers.answers = {UserPrompt::Ok, UserPrompt::Ok, UserPrompt::Ok, UserPrompt::Ok, UserPrompt::Ok, UserPrompt::Ok};
    DeviceWriter::Options o = options(false, true);
    // Each call builds a new writer but shares the link, the prompt script and the options, so
    // choices and captions accumulate across calls.
    auto write = [&](const QVector<NodeRef> &marks) {
        return DeviceWriter(ctx, link, &answers, nullptr, o)
            .writeToDevice(WriteSelection::fromMarks(ctx, marks), target);
    };
    // One factory: routes.src goes into its folder; no template files beside it.
    WriteOutcome out = write({plant});
    ASSERT_EQ(out.status, WriteOutcome::Written) << out.message.toStdString();
    const QString inPlant = drive + QStringLiteral("/Plant/routes.src");
    std::optional<RouteFile> rf = readRouteFile(inPlant);
    ASSERT_TRUE(rf.has_value());
    EXPECT_EQ(rf->version, 2);
    QStringList paths;
    for (const RouteFile::Entry &e : rf->entries)
        paths << e.path;
    EXPECT_EQ(paths, (QStringList {"Plant/Shop/Route/P1", "Plant/Shop/Route/P2", "Plant/Shop/Route 2/P3"}));
    // 256 + 3 * 334 + 2 = 1260 bytes, which holds the three entries.
    EXPECT_EQ(readAll(inPlant).size(), 256 + 3 * 334 + 2);
    EXPECT_FALSE(listing(drive).join(QLatin1Char(' ')).contains(QLatin1String(".fft")));

    // Two factories: the drive's root.
    out = write({plant, other});
    ASSERT_EQ(out.status, WriteOutcome::Written);
    // With two plants the file goes to the drive root and lists P1, P2, P3 and Q.
    EXPECT_EQ(readRouteFile(drive + QStringLiteral("/routes.src"))->entries.size(), 4);

    // The file exists: Skip leaves it, Update keeps the entries of other points, Cancel ends
    // the command before its last log line, Overwrite writes it anew.
    const QByteArray before = readAll(inPlant);
    answers.choices = {DeviceWriter::Skip};
    EXPECT_EQ(write({p1}).status, WriteOutcome::Written);
    EXPECT_EQ(readAll(inPlant), before);
    EXPECT_EQ(answers.captions.last(), DeviceWriter::routeFileQuestion(drive, QStringLiteral("routes.src")));
    // The seven actions are offered in this order. The scripted choices below are given as
    // DeviceWriter constants.
    EXPECT_EQ(answers.lastActions,
              (QStringList {"&Update", "Update &all", "&Overwrite", "O&verwrite all", "&Skip", "S&kip all", "Cancel"}));

    answers.choices = {DeviceWriter::Update};
    EXPECT_EQ(write({p1}).status, WriteOutcome::Written);
    paths.clear();
    rf = readRouteFile(inPlant);
    for (const RouteFile::Entry &e : rf->entries)
        paths << e.path;
    // Update drops P1's old entry, keeps P2 and P3 in their order, and appends P1's new entry at
    // the end.
    EXPECT_EQ(paths, (QStringList {"Plant/Shop/Route/P2", "Plant/Shop/Route 2/P3", "Plant/Shop/Route/P1"}));

    const int linesBefore = int(logLines(home).size());
    answers.choices = {DeviceWriter::CancelWrite};
    out = write({p1});
    EXPECT_EQ(out.status, WriteOutcome::Stopped);
    // Cancel ends the command right after the start line, so the finished line is never logged.
    EXPECT_EQ(logLines(home).mid(linesBefore), QStringList {QStringLiteral("WriteData: Uploading started")});

    answers.choices = {DeviceWriter::Overwrite};
    EXPECT_EQ(write({p1}).status, WriteOutcome::Written);
    // Overwrite discards the other points and leaves only P1's entry.
    EXPECT_EQ(readRouteFile(inPlant)->entries.size(), 1);
}

TEST_F(DeviceWriterTest, RouteFileUpdateKeepsEveryFftSetupKindOfOtherPoints)
{
    // A version-1 instrument whose routes.src already lists other points: spectrum set-ups
    // under the kind words 0, 1 and 256, and one measurement header (kind 4), which a
    // version-1 file cannot hold.
    const DeviceRecord target = driveInstrument("R622   A");
    ASSERT_TRUE(target.found);
    ASSERT_NE(target.version, 2);
    QVector<QByteArray> old;
    // Each 334-byte entry holds its path from byte 0 and its kind word as a u16 at byte 192.
    for (int kind : {0, 1, 256, 4}) {
        QByteArray e(334, '\0');
        const QByteArray path = "Elsewhere/Shop/Route/P" + QByteArray::number(kind);
        e.replace(0, path.size(), path);
        LeBytes::setU16(e, 192, quint16(kind));
        old << e;
    }
    // The existing file is written as version 1, and the update must keep that version.
    home.write(QStringLiteral("drive/Plant/routes.src"), WriteRouteFile(old, 1));
    SerialLink link;
    WritePromptScript answers;
    answers.answers = {UserPrompt::Ok, UserPrompt::Ok, UserPrompt::Ok};
    answers.choices = {DeviceWriter::Update};
    const WriteOutcome out = DeviceWriter(ctx, link, &answers, nullptr, options(false, true))
                                 .writeToDevice(WriteSelection::fromMarks(ctx, {p1}), target);
    ASSERT_EQ(out.status, WriteOutcome::Written) << out.message.toStdString();
    const std::optional<RouteFile> rf = readRouteFile(drive + QStringLiteral("/Plant/routes.src"));
    ASSERT_TRUE(rf.has_value());
    EXPECT_EQ(rf->version, 1);
    QStringList kept;
    for (const RouteFile::Entry &e : rf->entries)
        if (e.path.startsWith(QLatin1String("Elsewhere")))
            kept << e.path;
    // The kind 4 entry is dropped, and the three set-up entries keep their order.
    EXPECT_EQ(kept, (QStringList {"Elsewhere/Shop/Route/P0", "Elsewhere/Shop/Route/P1", "Elsewhere/Shop/Route/P256"}));
}

TEST_F(DeviceWriterTest, NodeNamesNeverLeaveTheDrive)
{
    // Slashes become underscores while other dots stay, and a name of just ".." becomes "___". The
    // tree below checks that such names stay inside the drive as "___/_tmp".
    EXPECT_EQ(DeviceWriter::folderName(QStringLiteral("../../etc")), QStringLiteral(".._.._etc"));
    EXPECT_EQ(DeviceWriter::folderName(QStringLiteral("..")), QStringLiteral("___"));
    EXPECT_EQ(DeviceWriter::folderName(QStringLiteral("a/b")), QStringLiteral("a_b"));
    const NodeRef evil = add(0, 0, QStringLiteral(".."));
    add(add(add(evil, QStringLiteral("/tmp")), QStringLiteral("R")), QStringLiteral("P"));
    const DeviceRecord target = driveInstrument("TqLite");
    WritePromptScript answers;
    answers.answers = {UserPrompt::Ok};
    SerialLink link;
    const WriteOutcome out = DeviceWriter(ctx, link, &answers, nullptr, options(false, false))
                                 .writeToDevice(WriteSelection::fromMarks(ctx, {evil}), target);
    ASSERT_EQ(out.status, WriteOutcome::Written);
    EXPECT_EQ(listing(drive), (QStringList {"___", "___/_tmp", "___/_tmp/R", "___/_tmp/R/P", "sysinfo.sys"}));
}

TEST_F(DeviceWriterTest, OnlyTheAnalysersFirstEntryAndDriveInstrumentsTakeWrites)
{
    // The folder entry, the analyser's second entry and numbers without an instrument end
    // the command with a notice: nothing is asked, sent or written, whatever the record says.
    SerialLink link;
    // One script serves all four rounds. The empty texts at the end show that no round asked
    // anything.
    WritePromptScript answers;
    answers.answers = {UserPrompt::Ok, UserPrompt::Yes};
    // No sysinfo.sys is written here, so the empty listing shows that nothing at all was written
    // to the drive.
    for (int number : {0, 11, 12, 15}) {
        DeviceRecord target;
        target.number = number;
        target.path = drive;
        target.found = true;
        const WriteOutcome out = DeviceWriter(ctx, link, &answers, nullptr, options(false, false))
                                     .writeToDevice(WriteSelection::fromMarks(ctx, {route}), target);
        EXPECT_EQ(out.status, WriteOutcome::Stopped) << number;
        EXPECT_EQ(out.device, number);
        EXPECT_EQ(out.message, QStringLiteral("This function does not supported yet!")) << number;
        // A link result of 0 shows that the link was never used.
        EXPECT_EQ(out.linkResult, 0) << number;
    }
    EXPECT_TRUE(answers.texts.isEmpty());
    EXPECT_TRUE(listing(drive).isEmpty());
}

/*
 * Drives orvanta-cli's `template show` and `template set` against small databases built by
 * `templateDatabase`, and checks the printed set-up lines and the refusal messages. One test
 * writes a template to a folder-backed drive instrument, imports it into a second database, and
 * compares the set-up lines before and after with `setupLines`. Another sends a template to a
 * serial simulator, pulls the cluster of type 4 out of the received memory image, and decodes its
 * 74-byte header with `TemplateSetup::fill`. The test asserts each stored field and that the
 * header is byte-identical.
 */
#include "cli/ProgramRun.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/tree/TreeNodes.h"
#include "device/SimulatorFixture.h"
#include "device/TemplateRow.h"
#include "meas/TCluster.h"
#include "meas/TemplateSetup.h"
#include "support/TempHome.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

ProgramRun cli(const TempHome &home, const QStringList &args)
{
    // Every CLI call here uses the temporary home, so settings written with `home.write` apply to
    // it.
    return runProgram(QStringLiteral("orvanta-cli"), args, home.path());
}

// Plant/Shop/Route/P1 with a template for `target` (the single-channel analyser, 13, unless
// given) and a measurement beside it. Returns the folder.
QString templateDatabase(const TempHome &home, const QString &name, int target = 13)
{
    const QString folder = home.path() + name + QLatin1Char('/');
    QDir().mkpath(folder);
    // Creates an empty database of the current schema before the tables are opened.
    DbSchema::createDatabase(folder, DbSchema::currentVersion());
    TdmData m;
    m.setDataFolder(folder);
    EXPECT_TRUE(m.openTablesChecked());
    int pid = 0;
    const char *names[] = {"Plant", "Shop", "Route", "P1"};
    // Each level row takes the previous row's ID as PID, so after the loop `pid` is P1's ID and
    // the template hangs under P1.
    for (int level = 0; level < 4; ++level) {
        DbTable *t = m.levelTable(level);
        t->append();
        if (level > 0)
            t->setValue("PID", pid);
        t->setValue("NAME", QString::fromLatin1(names[level]));
        t->post();
        pid = t->value("ID").toInt();
    }
    const NodeRef spectrum = addTemplateRow(m, NodeRef(NodeLevel::Point, pid), QStringLiteral("Spectrum"), target);
    if (target == 1) { // the serial analyser's own form: FormatFlags without the drive bits
        TreeNodes::gotoRow(m.tbMeas, spectrum.id);
        QByteArray h = m.tbMeas.blob("HEADER");
        // Byte 15 becomes target*4, which is 4 for target 1. The blob is written back through
        // edit/post.
        h[15] = char(target * 4);
        m.tbMeas.edit();
        m.tbMeas.setBlob("HEADER", h);
        m.tbMeas.post();
    }
    // A plain measurement of type 4 beside the template. Refusal tests aim at it (`--id 2`) to get
    // "not a template".
    DbTable *t = m.levelTable(NodeLevel::Measurement);
    t->append();
    t->setValue("PID", pid);
    t->setValue("Name", QStringLiteral("Measured"));
    t->setValue("TYPE", 4);
    t->setValue("IS_TEMPLATE", false);
    t->setBlob("HEADER", QByteArray(74, '\0'));
    t->post();
    m.closeTables();
    return folder;
}

QStringList setupLines(const ProgramRun &r)
{
    // Only the set-up keys are left to compare, whichever database or instrument the template came
    // from.
    QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // id, name and device depend on where the template lives: a route file does not carry
    // the target instrument.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QString &l) {
                                   return l.startsWith(QStringLiteral("id=")) || l.startsWith(QStringLiteral("name="))
                                          || l.startsWith(QStringLiteral("device="));
                               }),
                lines.end());
    return lines;
}

} // namespace

TEST(TemplateCommands, ShowSetAndRefusals)
{
    TempHome home;
    const QString db = templateDatabase(home, QStringLiteral("Data"));
    // The template is the first measurement row, so its ID is 1 in a fresh database.
    ProgramRun r = cli(home, {"template", "show", "--db", db, "--id", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char *line : {"type=4 FFT\n", "amp1=lin\n", "lines=400\n", "lpf=2000\n", "hpf=10\n", "comment=desc\n"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(line))) << line << '\n' << r.out.toStdString();
    // What the single-channel analyser does not let the user choose is not listed.
    for (const char *key : {"input1=", "input2=", "amp2=", "envelope-carrier="})
        EXPECT_FALSE(r.out.contains(QString::fromLatin1(key))) << key;

    // Addresses the template by tree path instead of `--id`; the later show by ID sees the change.
    r = cli(home, {"template", "set", "--db", db, "Plant/Shop/Route/P1/Spectrum", "lines=1600", "n=64",
                   "start=external", "comment=Pump DE velocity"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = cli(home, {"template", "show", "--db", db, "--id", "1"});
    for (const char *line : {"lines=1600\n", "n=64\n", "start=external\n", "comment=Pump DE velocity\n"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(line))) << line << '\n' << r.out.toStdString();

    // Each refusal pairs the arguments with a fragment of the stderr message. The cases are a
    // non-template, values out of range, a non-number, a key the device does not offer, an unknown
    // key, an unknown choice and a comment over 64 characters.
    const struct {
        QStringList args;
        const char *message;
    } refused[] = {
        {{"--id", "2", "lines=800"}, "not a template"},
        {{"--id", "1", "lines=3200"}, "lines=3200 is refused"}, // at most 1600 on the single-channel analyser
        {{"--id", "1", "n=48"}, "n=48 is refused"},
        {{"--id", "1", "lpf=nan"}, "lpf needs a number"},
        {{"--id", "1", "amp2=env"}, "amp2 cannot be set here"},
        {{"--id", "1", "resolution=3200"}, "no setting \"resolution\""},
        {{"--id", "1", "window=blackman"}, "window takes one of rectangle, hanning"},
        {{"--id", "1", QStringLiteral("comment=") + QString(65, QLatin1Char('x'))}, "at most 64 fit"},
    };
    for (const auto &c : refused) {
        // Refusals exit 1; a `set` with no key=value pair is a usage error, exit 2 (below).
        r = cli(home, QStringList {"template", "set", "--db", db} + c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << r.err.toStdString();
    }
    r = cli(home, {"template", "show", "--db", db, "--id", "1"});
    // After all the refused calls, the earlier accepted value must still be stored.
    EXPECT_TRUE(r.out.contains(QStringLiteral("lines=1600\n"))) << "a refused change stores nothing";
    EXPECT_EQ(cli(home, {"template", "set", "--db", db, "--id", "1"}).exitCode, 2);
}

// Written to the drive instrument and imported back, the template has the set-up the
// command gave it.
TEST(TemplateCommands, SetUpSurvivesTheInstrument)
{
    TempHome home;
    const QString db = templateDatabase(home, QStringLiteral("Data"));
    const QString drive = home.file(QStringLiteral("stick"));
    // A sysinfo.sys file padded to 32 bytes lets the folder "stick" act as the drive instrument.
    home.write(QStringLiteral("stick/sysinfo.sys"), QByteArray("TqLite  \x00\x00\x30\x39", 12).leftJustified(32, '\0'));
    // Only folder drives are enabled, rooted at the stick, and templates are uploaded as a route
    // file.
    home.write(QStringLiteral("Orvanta.ini"),
               QStringLiteral("[Settings]\r\nUseCOMPorts=0\r\nUseUSBPorts=1\r\nUseFolders=1\r\nDriveRoots=%1\r\n"
                              "USBUploadTemplatesAsRouteFile=1\r\n")
                   .arg(drive)
                   .toUtf8());
    ProgramRun r = cli(home, {"template", "set", "--db", db, "--id", "1", "lines=800", "window=rectangle", "lpf=4000",
                              "hpf=2", "averaging=exponential-frequency", "n=16", "comment=Fan NDE"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The set-up as `set` printed it is what the imported template must show again.
    const QStringList written = setupLines(r);
    r = cli(home, {"device", "write", db, "Plant/Shop/Route/P1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // The second database has its own template, so after the import there are two templates and
    // the imported one is last.
    const QString back = templateDatabase(home, QStringLiteral("Back"));
    // `create` makes the import add a new row rather than resolve the conflict with the existing
    // template.
    r = cli(home, {"import", back, "--from", drive, "--on-conflict", "create"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = cli(home, {"tree", back, "--ids"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The imported template is the last row of the new database.
    const QStringList ids = r.out.split(QLatin1Char('\n')).filter(QStringLiteral("[template]"));
    ASSERT_EQ(ids.size(), 2) << r.out.toStdString();
    // Takes the ID between "(4:" and ")"; a line containing "(4:7)" yields "7".
    const QString id = ids.last().section(QStringLiteral("(4:"), 1).section(QLatin1Char(')'), 0, 0);
    r = cli(home, {"template", "show", "--db", back, "--id", id});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList read = setupLines(r);
    // Each written line must be found in the read-back output; extra lines there are allowed.
    for (const QString &line : written)
        EXPECT_TRUE(read.contains(line)) << line.toStdString() << " is not in\n" << r.out.toStdString();
}

// Set from the command line and written to the serial analyser, the template's cluster
// carries the header the set-up model stored.
TEST(TemplateCommands, SetUpReachesTheSerialAnalyser)
{
    TempHome home;
    // Target 1 makes the template the serial analyser's form. That device accepts settings the
    // single-channel analyser refuses, such as resolution=3200.
    const QString db = templateDatabase(home, QStringLiteral("Data"), 1);
    ProgramRun r = cli(home, {"template", "set", "--db", db, "--id", "1", "quantity=mm/s", "resolution=3200", "lpf=400",
                              "averaging=exp", "averages=8", "trigger=internal", "threshold=20", "start-mode=rise",
                              "delay=100", "sensitivity=12.5", "window=blackman-harris"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char *line : {"quantity=mm/s\n", "amplifier=t\n", "lpf=400\n", "sensitivity=12.5\n"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(line))) << line << '\n' << r.out.toStdString();

    const QString received = home.file(QStringLiteral("received.bin"));
    // The simulator stores everything it receives in received.bin, which the test reads after
    // `device write`.
    SimulatorFixture sim({QStringLiteral("--receive"), received, QStringLiteral("--first-page"), QStringLiteral("1"),
                          QStringLiteral("--memory-kib"), QStringLiteral("128")});
    // Only COM ports are enabled, mapped to the simulator's device.
    home.write(QStringLiteral("Orvanta.ini"),
               QStringLiteral("[Settings]\r\nUseCOMPorts=1\r\nUseUSBPorts=0\r\nUseFolders=0\r\nComPortDevices=%1\r\n")
                   .arg(sim.device())
                   .toUtf8());
    r = cli(home, {"device", "write", db, "Plant/Shop/Route/P1/Spectrum", "--port", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray image = home.read(QStringLiteral("received.bin"));
    QByteArray sent;
    // Walks the image in 128-byte steps from offset 32768 and keeps the header of the first
    // cluster of type 4.
    for (qsizetype off = 32768; off + 128 <= image.size() && sent.isEmpty(); off += 128)
        if (const TCluster c = TCluster::fromImage(image, off); c.type == 4)
            sent = c.header();
    ASSERT_EQ(sent.size(), 74);
    // Decodes the sent header with the same set-up model, so each command-line value can be
    // checked as a stored field: mm/s as quantity 1, 3200 as resolution 3, blackman-harris as
    // window 2.
    const TemplateSetup s = TemplateSetup::fill(MeasurementType::Fft, sent);
    EXPECT_EQ(s.target(), 1);
    EXPECT_EQ(s.analyser.quantity, 1);
    EXPECT_EQ(s.analyser.amplifier, int(TemplateSetup::AmpT));
    EXPECT_EQ(s.analyser.resolution, 3);
    EXPECT_EQ(s.analyser.lowPassText, QStringLiteral("400"));
    EXPECT_EQ(s.analyser.averaging, int(TemplateSetup::AveragingExp));
    EXPECT_EQ(s.analyser.averages, 8);
    EXPECT_EQ(s.analyser.threshold, 20);
    EXPECT_EQ(s.analyser.delay, 100);
    EXPECT_EQ(s.analyser.window, 2);
    EXPECT_EQ(s.sensitivity, 12.5);
    // Re-encoding the decoded set-up must give the sent bytes back unchanged.
    EXPECT_EQ(s.header(), sent);
}

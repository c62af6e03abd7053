/*
 * Loads, holds and saves the program's ini-backed preferences. A process-wide SettingsRecord is
 * filled by loadSettings through readSettingsRecord and written back whole by saveSettings through
 * writeSettingsRecord. Smaller groups ([Settings] start-up keys, [Tabs], [SummaryHeight], [Bearing
 * Settings], [ReportSettings]) skip the record: each call opens the settings file anew, reads or
 * changes its keys, and every setter saves at once. All failed saves go through saveOrLog, which
 * logs the file path and error text. DeviceKindMask is never read from the file; it is recomputed
 * from the three transport flags on each read.
 */
#include "base/Settings.h"

#include "base/HomeFolder.h"
#include "base/IniFile.h"
#include "base/Log.h"
// Constant data only: the instrument numbers each transport reaches.
#include "base/InstrumentKind.h"

#include <cmath>

namespace {

// Section name shared by the record, the SettingsKeys accessors and the language check in
// loadSettings.
const QString kSettings = QStringLiteral("Settings");

// Returns true when the save succeeds. On failure it appends the path and the IniFile's message to
// the log and, only if error is non-null, copies the message there, so callers passing nullptr
// rely on the log alone.
bool saveOrLog(const IniFile &ini, QString *error)
{
    QString err;
    if (ini.save(&err))
        return true;
    Log::append(QStringLiteral("Cannot write %1: %2").arg(ini.path(), err));
    if (error)
        *error = err;
    return false;
}

} // namespace

// A function-local static, built on the first call (once, even if first calls race) with the
// member defaults of SettingsRecord; loadSettings then overwrites it in place.
SettingsRecord &settings()
{
    static SettingsRecord record;
    return record;
}

// Builds the union of the instrument numbers reachable through each enabled transport; being a
// set, a number reached by two transports appears once. With the defaults (COM off, USB and
// folders on), it holds the Drive and Folder numbers; with all three flags false it is empty.
QSet<int> deviceKindMaskFor(bool useComPorts, bool useUsbPorts, bool useFolders)
{
    QSet<int> mask;
    const auto add = [&mask](InstrumentTransport transport) {
        for (int n : InstrumentKinds::numbersReachedBy(transport))
            mask << n;
    };
    if (useComPorts)
        add(InstrumentTransport::SerialAnalyser);
    if (useUsbPorts)
        add(InstrumentTransport::Drive);
    if (useFolders)
        add(InstrumentTransport::Folder);
    return mask;
}

// Each key's fallback here matches the member default in the header, so a missing file or key
// gives the same record as a default-built one.
void readSettingsRecord(const IniFile &ini, SettingsRecord &r)
{
    // Read once so both folder defaults use the same home path.
    const QString home = HomeFolder::path();
    r.ComPort = ini.readInt(kSettings, QStringLiteral("ComPort"), 1);
    r.BaudRate = ini.readInt(kSettings, QStringLiteral("BaudRate"), 9600);
    r.ConvertTo_1_3 = ini.readBool(kSettings, QStringLiteral("ConvertTo_1_3"), false);
    r.IntNamesAllowed = ini.readBool(kSettings, QStringLiteral("IntNamesAllowed"), true);
    r.NoiseReduction = ini.readBool(kSettings, QStringLiteral("NoiseReduction"), false);
    r.PackDataAtStart = ini.readBool(kSettings, QStringLiteral("PackDataAtStart"), false);
    r.PrintParametersPage = ini.readBool(kSettings, QStringLiteral("PrintParametersPage"), true);
    r.UseMeasAsTempl = ini.readBool(kSettings, QStringLiteral("UseMeasAsTempl"), true);
    r.ShowDeleted = ini.readBool(kSettings, QStringLiteral("ShowDeleted"), false);
    r.OpenMeasByClick = ini.readBool(kSettings, QStringLiteral("OpenMeasByClick"), true);
    r.UseCOMPorts = ini.readBool(kSettings, QStringLiteral("UseCOMPorts"), false);
    r.UseUSBPorts = ini.readBool(kSettings, QStringLiteral("UseUSBPorts"), true);
    r.UseFolders = ini.readBool(kSettings, QStringLiteral("UseFolders"), true);
    r.DataFolder = ini.value(kSettings, QStringLiteral("DataFolder"), home + QStringLiteral("Data/"));
    r.AnotherFolder = ini.value(kSettings, QStringLiteral("AnotherFolder"));
    r.ActiveLanguage = ini.readInt(kSettings, QStringLiteral("ActiveLanguage"), 2);
    // Only 1 and 2 are accepted; any other stored number, such as 0 or 7, becomes 2 here, and
    // loadSettings then writes that 2 back to the file.
    if (r.ActiveLanguage < 1 || r.ActiveLanguage > 2)
        r.ActiveLanguage = 2;
    r.EstimationCriterion = ini.readInt(kSettings, QStringLiteral("EstimationCriterion"), 0);
    r.BackupFolder = ini.value(kSettings, QStringLiteral("BackupFolder"), home + QStringLiteral("Backups/"));
    r.LogoFilename = ini.value(kSettings, QStringLiteral("LogoFilename"));
    r.SeverityLimits = ini.value(kSettings, QStringLiteral("SeverityLimits"));
    r.USBUploadRelativePathes = ini.readBool(kSettings, QStringLiteral("USBUploadRelativePathes"), false);
    r.USBUploadTemplatesAsRouteFile = ini.readBool(kSettings, QStringLiteral("USBUploadTemplatesAsRouteFile"), false);
    r.PaperOrientation = ini.readInt(kSettings, QStringLiteral("PaperOrientation"), 0);
    r.PrintMethod = ini.readInt(kSettings, QStringLiteral("PrintMethod"), 0);
    r.ThreePointAverage = ini.readBool(kSettings, QStringLiteral("ThreePointAverage"), false);
    r.ComPortDevices =
        ini.value(kSettings, QStringLiteral("ComPortDevices")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Pads the list up to four entries, each missing port taking its own default by position. A
    // stored "/dev/ttyUSB0" alone gives /dev/ttyUSB0, /dev/ttyS1, /dev/ttyS2, /dev/ttyS3. Entries
    // beyond four are kept as they are.
    for (int i = int(r.ComPortDevices.size()); i < 4; ++i)
        r.ComPortDevices << SettingsRecord::defaultPortDevice(i + 1);
    // Empty segments are dropped, so an empty or ";;" value gives an empty list.
    // writeSettingsRecord has no step for this key, so only a value set in the file itself reaches
    // it.
    r.DriveRoots = ini.value(kSettings, QStringLiteral("DriveRoots")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Computed last because it depends on the three flags read above.
    r.DeviceKindMask = deviceKindMaskFor(r.UseCOMPorts, r.UseUSBPorts, r.UseFolders);
}

// Writes into the IniFile object only; saving is left to the caller (saveSettings).
void writeSettingsRecord(IniFile &ini, const SettingsRecord &r)
{
    ini.writeInt(kSettings, QStringLiteral("ComPort"), r.ComPort);
    ini.writeInt(kSettings, QStringLiteral("BaudRate"), r.BaudRate);
    ini.writeBool(kSettings, QStringLiteral("ConvertTo_1_3"), r.ConvertTo_1_3);
    ini.writeBool(kSettings, QStringLiteral("IntNamesAllowed"), r.IntNamesAllowed);
    ini.writeBool(kSettings, QStringLiteral("NoiseReduction"), r.NoiseReduction);
    ini.writeBool(kSettings, QStringLiteral("PackDataAtStart"), r.PackDataAtStart);
    ini.writeBool(kSettings, QStringLiteral("PrintParametersPage"), r.PrintParametersPage);
    ini.writeBool(kSettings, QStringLiteral("UseMeasAsTempl"), r.UseMeasAsTempl);
    ini.writeBool(kSettings, QStringLiteral("ShowDeleted"), r.ShowDeleted);
    ini.writeBool(kSettings, QStringLiteral("OpenMeasByClick"), r.OpenMeasByClick);
    ini.writeBool(kSettings, QStringLiteral("UseCOMPorts"), r.UseCOMPorts);
    ini.writeBool(kSettings, QStringLiteral("UseUSBPorts"), r.UseUSBPorts);
    ini.writeBool(kSettings, QStringLiteral("UseFolders"), r.UseFolders);
    ini.setValue(kSettings, QStringLiteral("DataFolder"), r.DataFolder);
    ini.setValue(kSettings, QStringLiteral("AnotherFolder"), r.AnotherFolder);
    ini.writeInt(kSettings, QStringLiteral("ActiveLanguage"), r.ActiveLanguage);
    ini.writeInt(kSettings, QStringLiteral("EstimationCriterion"), r.EstimationCriterion);
    ini.setValue(kSettings, QStringLiteral("BackupFolder"), r.BackupFolder);
    ini.setValue(kSettings, QStringLiteral("LogoFilename"), r.LogoFilename);
    // Written once changed from the chart's: a file of the earlier release stays as it was.
    if (r.SeverityLimits.isEmpty())
        ini.removeKey(kSettings, QStringLiteral("SeverityLimits"));
    else
        ini.setValue(kSettings, QStringLiteral("SeverityLimits"), r.SeverityLimits);
    ini.writeBool(kSettings, QStringLiteral("USBUploadRelativePathes"), r.USBUploadRelativePathes);
    ini.writeBool(kSettings, QStringLiteral("USBUploadTemplatesAsRouteFile"), r.USBUploadTemplatesAsRouteFile);
    ini.writeInt(kSettings, QStringLiteral("PaperOrientation"), r.PaperOrientation);
    ini.writeInt(kSettings, QStringLiteral("PrintMethod"), r.PrintMethod);
    ini.writeBool(kSettings, QStringLiteral("ThreePointAverage"), r.ThreePointAverage);
    // The device files are kept only when chosen: the section of the default ports holds
    // the program's own keys alone.
    QStringList defaultDevices;
    for (int port = 1; port <= 4; ++port)
        defaultDevices << SettingsRecord::defaultPortDevice(port);
    // Because readSettingsRecord pads a missing key to these four defaults, a read then write of
    // an untouched file keeps the key absent. Any other list, including a reordered one, is joined
    // with ';' and stored.
    if (r.ComPortDevices.isEmpty() || r.ComPortDevices == defaultDevices)
        ini.removeKey(kSettings, QStringLiteral("ComPortDevices"));
    else
        ini.setValue(kSettings, QStringLiteral("ComPortDevices"), r.ComPortDevices.join(QLatin1Char(';')));
}

// The record is always overwritten, even when the file is missing. The file is touched only when
// the stored language differs from the corrected one.
void loadSettings()
{
    IniFile ini(HomeFolder::settingsFile());
    readSettingsRecord(ini, settings());
    // Re-read with the same default of 2, so a missing key (2 against 2) causes no write, while a
    // stored 5 (5 against the corrected 2) rewrites the key.
    const int stored = ini.readInt(kSettings, QStringLiteral("ActiveLanguage"), 2);
    if (stored != settings().ActiveLanguage) {
        ini.writeInt(kSettings, QStringLiteral("ActiveLanguage"), settings().ActiveLanguage);
        saveOrLog(ini, nullptr);
    }
}

// Replaces every [Settings] key of the record in a fresh IniFile of the settings file and saves
// it.
bool saveSettings(QString *error)
{
    IniFile ini(HomeFolder::settingsFile());
    writeSettingsRecord(ini, settings());
    return saveOrLog(ini, error);
}

namespace SettingsKeys {

// Each read constructs an IniFile of the settings file, so a value saved by another writer is seen
// on the next call.
static int readInt(const QString &key, int def)
{
    return IniFile(HomeFolder::settingsFile()).readInt(kSettings, key, def);
}

// A read-modify-save of the whole file per call; a failure is only logged.
static void writeInt(const QString &key, int value)
{
    IniFile ini(HomeFolder::settingsFile());
    ini.writeInt(kSettings, key, value);
    saveOrLog(ini, nullptr);
}

int isFirstStart() { return readInt(QStringLiteral("IsFirstStart"), 1); }
void setIsFirstStart(int value) { writeInt(QStringLiteral("IsFirstStart"), value); }
// Any stored number other than 0 counts as true.
bool showTipAtStartup() { return readInt(QStringLiteral("ShowTipAtStartup"), 1) != 0; }
void setShowTipAtStartup(bool value) { writeInt(QStringLiteral("ShowTipAtStartup"), value ? 1 : 0); }
int currentTip() { return readInt(QStringLiteral("CurrentTip"), 1); }
void setCurrentTip(int value) { writeInt(QStringLiteral("CurrentTip"), value); }

} // namespace SettingsKeys

// For example level 2, type 4 and a template give "Node2_4_1".
static QString tabKey(int level, int type, bool isTemplate)
{
    return QStringLiteral("Node%1_%2_%3").arg(level).arg(type).arg(isTemplate ? 1 : 0);
}

// activePage is returned when the key is absent.
QString tabPage(int level, int type, bool isTemplate, const QString &activePage)
{
    return IniFile(HomeFolder::settingsFile())
        .value(QStringLiteral("Tabs"), tabKey(level, type, isTemplate), activePage);
}

// Compared against an empty fallback, so setting an empty page for a missing key returns without
// saving.
void setTabPage(int level, int type, bool isTemplate, const QString &page)
{
    IniFile ini(HomeFolder::settingsFile());
    // Written on every change of selection: only a new page is worth a save (and its sync).
    if (ini.value(QStringLiteral("Tabs"), tabKey(level, type, isTemplate), QString()) == page)
        return;
    ini.setValue(QStringLiteral("Tabs"), tabKey(level, type, isTemplate), page);
    saveOrLog(ini, nullptr);
}

// The key is "Node<type>", so type 3 reads "Node3"; computedHeight is returned when that key is
// absent.
int summaryHeight(int type, int computedHeight)
{
    return IniFile(HomeFolder::settingsFile())
        .readInt(QStringLiteral("SummaryHeight"), QStringLiteral("Node%1").arg(type), computedHeight);
}

void setSummaryHeight(int type, int height)
{
    IniFile ini(HomeFolder::settingsFile());
    ini.writeInt(QStringLiteral("SummaryHeight"), QStringLiteral("Node%1").arg(type), height);
    saveOrLog(ini, nullptr);
}

static const QString kBearing = QStringLiteral("Bearing Settings");

// Each field's own struct default is the fallback, so a missing key keeps, for example, dBm1 at
// 15.
BearingDefaults readBearingSettings()
{
    IniFile ini(HomeFolder::settingsFile());
    BearingDefaults b;
    b.dBm1 = ini.readFloat(kBearing, QStringLiteral("dBm1"), b.dBm1);
    b.dBm2 = ini.readFloat(kBearing, QStringLiteral("dBm2"), b.dBm2);
    b.dBm3 = ini.readFloat(kBearing, QStringLiteral("dBm3"), b.dBm3);
    b.dBc1 = ini.readFloat(kBearing, QStringLiteral("dBc1"), b.dBc1);
    b.dBc2 = ini.readFloat(kBearing, QStringLiteral("dBc2"), b.dBc2);
    b.PointsToRound = ini.readInt(kBearing, QStringLiteral("PointsToRound"), b.PointsToRound);
    return b;
}

// Writes all six keys and saves once; returns saveOrLog's result.
bool writeBearingSettings(const BearingDefaults &b, QString *error)
{
    IniFile ini(HomeFolder::settingsFile());
    ini.writeFloat(kBearing, QStringLiteral("dBm1"), b.dBm1);
    ini.writeFloat(kBearing, QStringLiteral("dBm2"), b.dBm2);
    ini.writeFloat(kBearing, QStringLiteral("dBm3"), b.dBm3);
    ini.writeFloat(kBearing, QStringLiteral("dBc1"), b.dBc1);
    ini.writeFloat(kBearing, QStringLiteral("dBc2"), b.dBc2);
    ini.writeInt(kBearing, QStringLiteral("PointsToRound"), b.PointsToRound);
    return saveOrLog(ini, error);
}

static const QString kReport = QStringLiteral("ReportSettings");

// Every key is the component name followed by the field name, so for c = "rpt400" the column count
// is read from "rpt400ColCount".
ReportOptions readReportOptions(const QString &c)
{
    IniFile ini(HomeFolder::settingsFile());
    ReportOptions o;
    // A value outside its range (a hand-edited or damaged file) gives the default.
    auto intIn = [&](const char *suffix, int lo, int hi, int def) {
        const int v = ini.readInt(kReport, c + QLatin1String(suffix), def);
        return v >= lo && v <= hi ? v : def;
    };
    o.Orientation = intIn("Orientation", 0, 1, o.Orientation);
    // A stored 7 lies outside 1..5, so the default of 1 is kept.
    o.ColCount = intIn("ColCount", 1, 5, o.ColCount);
    o.InDecibels = ini.readBool(kReport, c + QStringLiteral("InDecibels"), o.InDecibels);
    o.DecibelFilter = ini.readBool(kReport, c + QStringLiteral("DecibelFilter"), o.DecibelFilter);
    o.FilterUnit = intIn("FilterUnit", -1, 3, o.FilterUnit);
    const double fv = ini.readFloat(kReport, c + QStringLiteral("FilterValue"), o.FilterValue);
    // NaN, infinity, a negative number or anything above 1000 gives 0.
    o.FilterValue = std::isfinite(fv) && fv >= 0 && fv <= 1000 ? fv : 0;
    o.ShowAverage = ini.readBool(kReport, c + QStringLiteral("ShowAverage"), o.ShowAverage);
    o.AverageMethod = intIn("AverageMethod", 0, 1, o.AverageMethod);
    o.ShowAverageOnly = ini.readBool(kReport, c + QStringLiteral("ShowAverageOnly"), o.ShowAverageOnly);
    return o;
}

// Values are stored without the range checks applied on read, so an out-of-range value written
// here reads back as its default.
bool writeReportOptions(const QString &c, const ReportOptions &o, QString *error)
{
    IniFile ini(HomeFolder::settingsFile());
    ini.writeInt(kReport, c + QStringLiteral("Orientation"), o.Orientation);
    ini.writeInt(kReport, c + QStringLiteral("ColCount"), o.ColCount);
    ini.writeBool(kReport, c + QStringLiteral("InDecibels"), o.InDecibels);
    ini.writeBool(kReport, c + QStringLiteral("DecibelFilter"), o.DecibelFilter);
    ini.writeInt(kReport, c + QStringLiteral("FilterUnit"), o.FilterUnit);
    ini.writeFloat(kReport, c + QStringLiteral("FilterValue"), o.FilterValue);
    ini.writeBool(kReport, c + QStringLiteral("ShowAverage"), o.ShowAverage);
    ini.writeInt(kReport, c + QStringLiteral("AverageMethod"), o.AverageMethod);
    ini.writeBool(kReport, c + QStringLiteral("ShowAverageOnly"), o.ShowAverageOnly);
    return saveOrLog(ini, error);
}

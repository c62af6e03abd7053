#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class IniFile;

// The process-wide settings record: the [Settings] keys of Orvanta.ini that the program
// loads at start, after the settings dialog and before the start-up backup.
struct SettingsRecord {
    int ComPort = 1;
    int BaudRate = 9600;
    bool ConvertTo_1_3 = false;
    bool IntNamesAllowed = true;
    bool NoiseReduction = false;
    bool PackDataAtStart = false;
    bool PrintParametersPage = true;
    bool UseMeasAsTempl = true;
    bool ShowDeleted = false;
    bool OpenMeasByClick = true;
    bool UseCOMPorts = false;
    bool UseUSBPorts = true;
    bool UseFolders = true;
    QString DataFolder;     // default: home folder + "Data/"
    QString AnotherFolder;  // empty: no additional database
    int ActiveLanguage = 2; // 1 Russian, 2 English
    int EstimationCriterion = 0;
    QString BackupFolder; // default: home folder + "Backups/"
    QString LogoFilename;
    bool USBUploadRelativePathes = false;
    bool USBUploadTemplatesAsRouteFile = false;
    int PaperOrientation = 0;
    int PrintMethod = 0;
    bool ThreePointAverage = false;
    // The vibration-severity zone boundaries A/B, B/C, C/D in mm/s of machine classes I to
    // IV: "a/b/c;a/b/c;a/b/c;a/b/c" ("SeverityLimits"); empty or unreadable: the chart's
    // (VibrationSeverity reads it).
    QString SeverityLimits;

    // Device files of serial ports 1..4 ("ComPortDevices", paths separated by ';'; default
    // /dev/ttyS0../dev/ttyS3; set on the communication page) and the mount points probed
    // for drive instruments ("DriveRoots"; empty: every mounted volume; set by hand).
    QStringList ComPortDevices;
    QStringList DriveRoots;
    static QString defaultPortDevice(int port) { return QStringLiteral("/dev/ttyS%1").arg(port - 1); }

    // Instrument kinds searched for, derived from UseCOMPorts, UseUSBPorts, UseFolders.
    QSet<int> DeviceKindMask;
};

// The record itself (one per process).
SettingsRecord &settings();

// Fills settings() from the settings file; a missing file gives every default. An
// ActiveLanguage outside 1..2 is corrected to 2 in the record and in the file.
void loadSettings();
// Writes every [Settings] key of the record at once. Returns false (and *error) when the
// file cannot be written.
bool saveSettings(QString *error = nullptr);

// Reads/writes the record from/to an ini object (no file access).
void readSettingsRecord(const IniFile &ini, SettingsRecord &rec);
void writeSettingsRecord(IniFile &ini, const SettingsRecord &rec);
QSet<int> deviceKindMaskFor(bool useComPorts, bool useUsbPorts, bool useFolders);

// [Settings] keys that the program reads and writes itself.
namespace SettingsKeys {
int isFirstStart(); // IsFirstStart, default 1
void setIsFirstStart(int value);
bool showTipAtStartup(); // ShowTipAtStartup, default true
void setShowTipAtStartup(bool value);
int currentTip(); // CurrentTip, default 1
void setCurrentTip(int value);
} // namespace SettingsKeys

// [Tabs]: the data-panel page last used for a kind of node ("Node<level>_<type>_<tmpl>").
QString tabPage(int level, int type, bool isTemplate, const QString &activePage);
void setTabPage(int level, int type, bool isTemplate, const QString &page);

// [SummaryHeight]: the summary grid's height per measurement type.
int summaryHeight(int type, int computedHeight);
void setSummaryHeight(int type, int height);

// [Bearing Settings]: defaults of the bearing levels.
struct BearingDefaults {
    double dBm1 = 15, dBm2 = 30, dBm3 = 40;
    double dBc1 = 10, dBc2 = 25;
    int PointsToRound = 1;
};
BearingDefaults readBearingSettings();
bool writeBearingSettings(const BearingDefaults &values, QString *error = nullptr);

// [ReportSettings]: options of one report window, keys prefixed with its component name
// ("rpt400", "rpt1_3Beas", "rptAFCH", "rptChartCatalog"). Values outside their range read
// as the defaults.
struct ReportOptions {
    int Orientation = 0; // page layout: item 0 "album" (landscape) or 1 "book" (portrait)
    int ColCount = 1;    // page columns, 1..5
    bool InDecibels = false;
    bool DecibelFilter = false;
    int FilterUnit = -1;    // -1 or 0: the measurement's own quantity; 1 A, 2 V, 3 S
    double FilterValue = 0; // dB below the maximum
    bool ShowAverage = false;
    int AverageMethod = 0; // 0 arithmetic mean, 1 mean square value
    bool ShowAverageOnly = false;
};
ReportOptions readReportOptions(const QString &componentName);
bool writeReportOptions(const QString &componentName, const ReportOptions &options, QString *error = nullptr);

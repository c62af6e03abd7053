/*
 * Maps text identifiers to English source strings and returns them through Qt translation under
 * the context "Catalogue". Lookup by identifier ignores case, through a hash of lowercased
 * identifiers built on first use over the constant table. A TextCache object, while alive, gives
 * the thread it was made on a memo of translated texts, so repeated lookups skip translation. The
 * named helpers turn numeric codes (data types, units, series, attributes, defects, alignment
 * programs, device kinds) into identifiers, and any out-of-range code returns an empty string or
 * an error text.
 */
#include "base/Texts.h"

// The instrument table is constant data in a header: the names follow its rows without a
// link to the device library.
#include "base/InstrumentKind.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

namespace {

// One row of the table: the identifier, and the English text that serves both as the fallback and
// as the translation source. Both point to string literals, so the table and the hash that points
// into it need no ownership.
struct Entry {
    const char *id;
    const char *english;
};

// Context "Catalogue" in the translation files.
const Entry kCatalogue[] = {
    {"strDataTypeNameNothing", QT_TRANSLATE_NOOP("Catalogue", "Data")},
    {"strDataTypeNameTacho", QT_TRANSLATE_NOOP("Catalogue", "Tachometer")},
    {"strDataTypeNameBear", QT_TRANSLATE_NOOP("Catalogue", "Bearing")},
    {"strDataTypeName1_3", QT_TRANSLATE_NOOP("Catalogue", "1/3 octave spectrum")},
    {"strDataTypeName400", QT_TRANSLATE_NOOP("Catalogue", "FFT")},
    {"strDataTypeNameError", QT_TRANSLATE_NOOP("Catalogue", "Error record")},
    {"strDataTypeNameSignal", QT_TRANSLATE_NOOP("Catalogue", "Time function F(t)")},
    {"strDataTypeNameBalance", QT_TRANSLATE_NOOP("Catalogue", "Balancing")},
    {"strDataTypeNameAFCH", QT_TRANSLATE_NOOP("Catalogue", "APFC")},
    {"strDataTypeNameSlideBear", QT_TRANSLATE_NOOP("Catalogue", "Slide bearing")},
    {"strDataTypeNameAlignment", QT_TRANSLATE_NOOP("Catalogue", "Alignment")},
    {"strDataTypeNameTermo", QT_TRANSLATE_NOOP("Catalogue", "Termometer")},

    {"strModeUnitA", QT_TRANSLATE_NOOP("Catalogue", "M/S^2")},
    {"strModeUnitV", QT_TRANSLATE_NOOP("Catalogue", "MM/S")},
    {"strModeUnitS_", QT_TRANSLATE_NOOP("Catalogue", "uM")},
    {"strModeUnitdB", QT_TRANSLATE_NOOP("Catalogue", "dB")},

    {"strBoolYes", QT_TRANSLATE_NOOP("Catalogue", "Yes")},
    {"strBoolNo", QT_TRANSLATE_NOOP("Catalogue", "No")},
    {"strYesNo", QT_TRANSLATE_NOOP("Catalogue", "Yes\r\nNo")},
    {"strIntStateLine", QT_TRANSLATE_NOOP("Catalogue", "Lin")},
    {"strIntStateOne", QT_TRANSLATE_NOOP("Catalogue", "Int1")},
    {"strIntStateTwo", QT_TRANSLATE_NOOP("Catalogue", "Int2")},
    {"strIntStateEnv", QT_TRANSLATE_NOOP("Catalogue", "Envelope")},
    {"strWindowNameRec", QT_TRANSLATE_NOOP("Catalogue", "Rectangle")},
    {"strWindowNameHam", QT_TRANSLATE_NOOP("Catalogue", "Hanning")},
    {"strWindowNameBH", QT_TRANSLATE_NOOP("Catalogue", "Blackman-Harris")},
    {"strTriggerNameExt", QT_TRANSLATE_NOOP("Catalogue", "External")},
    {"strTriggerNameInt", QT_TRANSLATE_NOOP("Catalogue", "Internal")},
    {"strStartModeNameFree", QT_TRANSLATE_NOOP("Catalogue", "Free")},
    {"strStartModeNameFront", QT_TRANSLATE_NOOP("Catalogue", "Front")},
    {"strStartModeNameCut", QT_TRANSLATE_NOOP("Catalogue", "Cut")},
    {"strTuneTypeNameExt", QT_TRANSLATE_NOOP("Catalogue", "Autotuning")},
    {"strTuneTypeNameInt", QT_TRANSLATE_NOOP("Catalogue", "Manual")},
    {"strAVGNameLine", QT_TRANSLATE_NOOP("Catalogue", "Linear")},
    {"strAVGNameExp", QT_TRANSLATE_NOOP("Catalogue", "Exponential")},
    {"strAVGTypeNameFrq", QT_TRANSLATE_NOOP("Catalogue", "Frequency")},
    {"strAVGTypeNameTime", QT_TRANSLATE_NOOP("Catalogue", "Time")},
    {"IDS_0", QT_TRANSLATE_NOOP("Catalogue", "Avg.: %d")},
    {"IDS_1", QT_TRANSLATE_NOOP("Catalogue", "Avg.: Off")},
    {"strStepLenNameLine", QT_TRANSLATE_NOOP("Catalogue", "Linear")},
    {"strStepLenName1_3", QT_TRANSLATE_NOOP("Catalogue", "1/3 octave")},
    {"strStepLenName1_6", QT_TRANSLATE_NOOP("Catalogue", "1/6 octave")},
    {"strStepLenName1_12", QT_TRANSLATE_NOOP("Catalogue", "1/12 octave")},
    {"strSyncMode2_1NameAcc", QT_TRANSLATE_NOOP("Catalogue", "Runup")},
    {"strSyncMode2_1NameStop", QT_TRANSLATE_NOOP("Catalogue", "Coastdown")},
    {"strSyncMode2_2NameCont", QT_TRANSLATE_NOOP("Catalogue", "Continous")},
    {"strSyncMode2_2NameOnes", QT_TRANSLATE_NOOP("Catalogue", "Ones")},
    {"strIndicatorNameAcc", QT_TRANSLATE_NOOP("Catalogue", "Accelerometer")},
    {"strIndicatorNameImp", QT_TRANSLATE_NOOP("Catalogue", "Probe of striking pulses")},
    {"strIndicatorUnitNameAcc", QT_TRANSLATE_NOOP("Catalogue", "pc*s^2/m")},
    {"strIndicatorUnitNameImp", QT_TRANSLATE_NOOP("Catalogue", "pC")},
    {"strErrorsListProtocol", QT_TRANSLATE_NOOP("Catalogue", "General protocol error")},
    {"strErrorsListCRC", QT_TRANSLATE_NOOP("Catalogue", "CRC error ")},
    {"strErrorsListTimeOut",
     QT_TRANSLATE_NOOP("Catalogue",
                       "Unable to establish connection - device does not respond. Check the device connection")},
    {"strErrorsListOutOfMemory", QT_TRANSLATE_NOOP("Catalogue", "Not enough memory to complete this operation")},
    {"strErrorsListNotFound", QT_TRANSLATE_NOOP("Catalogue", "Device not detected")},
    {"strUnitHz", QT_TRANSLATE_NOOP("Catalogue", "Hz")},
    {"strUnitkHz", QT_TRANSLATE_NOOP("Catalogue", "kHz")},
    {"strUnitMM", QT_TRANSLATE_NOOP("Catalogue", "mm")},
    {"strUnitMMM", QT_TRANSLATE_NOOP("Catalogue", "mm/m")},
    {"strUnitInch", QT_TRANSLATE_NOOP("Catalogue", "inch")},
    {"strUnitMM100", QT_TRANSLATE_NOOP("Catalogue", "1/100 mm")},
    {"strUnitMilsInch", QT_TRANSLATE_NOOP("Catalogue", "mils/inch")},
    {"strUnitMils", QT_TRANSLATE_NOOP("Catalogue", "mils")},
    {"strAverageData", QT_TRANSLATE_NOOP("Catalogue", "Average data")},
    {"strAverageMethod0", QT_TRANSLATE_NOOP("Catalogue", "arithmetic mean")},
    {"strAverageMethod1", QT_TRANSLATE_NOOP("Catalogue", "mean square value")},
    {"RMSName", QT_TRANSLATE_NOOP("Catalogue", "RMS")},
    {"strNotDetected", QT_TRANSLATE_NOOP("Catalogue", "not detected")},
    {"strProgressMSGCOMScanning", QT_TRANSLATE_NOOP("Catalogue", "Scanning for device...")},
    {"strWMBName", QT_TRANSLATE_NOOP("Catalogue", "WMB №")},
    {"strElVozPointNameStr", QT_TRANSLATE_NOOP("Catalogue", "Point")},
    {"IDS_2", QT_TRANSLATE_NOOP("Catalogue", "%s + %d ms")},
    {"IDS_120", QT_TRANSLATE_NOOP("Catalogue", "File name")},
    {"strAttrNameTitle", QT_TRANSLATE_NOOP("Catalogue", "Attribute")},
    {"strAttrValueTitle", QT_TRANSLATE_NOOP("Catalogue", "Value")},

    {"strSeries0", QT_TRANSLATE_NOOP("Catalogue", "1/3 octave spectrum")},
    {"strSeries1", QT_TRANSLATE_NOOP("Catalogue", "FFT spectrum")},
    {"strSeries2", QT_TRANSLATE_NOOP("Catalogue", "time function F(t)")},
    {"strSeries3", QT_TRANSLATE_NOOP("Catalogue", "APFC amplitude")},
    {"strSeries4", QT_TRANSLATE_NOOP("Catalogue", "APFC fase")},
    {"strSeries5", QT_TRANSLATE_NOOP("Catalogue", "current position")},
    {"strSeries6", QT_TRANSLATE_NOOP("Catalogue", "subharmonics, modulations")},
    {"strSeries7", QT_TRANSLATE_NOOP("Catalogue", "fases")},
    {"strSeries8", QT_TRANSLATE_NOOP("Catalogue", "spectrum mask")},
    {"strSeries9", QT_TRANSLATE_NOOP("Catalogue", "spectrum mask preview")},
    {"strSeries10", QT_TRANSLATE_NOOP("Catalogue", "linear mask")},
    {"strSeries11", QT_TRANSLATE_NOOP("Catalogue", "linear mask preview")},
    {"strSeries12", QT_TRANSLATE_NOOP("Catalogue", "middle line")},

    {"strAttribute1", QT_TRANSLATE_NOOP("Catalogue", "Company")},
    {"strAttribute2", QT_TRANSLATE_NOOP("Catalogue", "Workshop")},
    {"strAttribute3", QT_TRANSLATE_NOOP("Catalogue", "Site")},
    {"strAttribute4", QT_TRANSLATE_NOOP("Catalogue", "Machine")},
    {"strAttribute5", QT_TRANSLATE_NOOP("Catalogue", "Power")},
    {"strAttribute6", QT_TRANSLATE_NOOP("Catalogue", "Speed")},
    {"strAttribute7", QT_TRANSLATE_NOOP("Catalogue", "Number")},
    {"strAttribute8", QT_TRANSLATE_NOOP("Catalogue", "Operator")},
    {"strAttribute9", QT_TRANSLATE_NOOP("Catalogue", "Remark")},
    {"strAttribute10", QT_TRANSLATE_NOOP("Catalogue", "Other")},

    {"StrDefectName1", QT_TRANSLATE_NOOP("Catalogue", "Defect1")},
    {"StrDefectName2", QT_TRANSLATE_NOOP("Catalogue", "Defect2")},
    {"StrDefectName3", QT_TRANSLATE_NOOP("Catalogue", "Defect3")},
    {"StrDefectName4", QT_TRANSLATE_NOOP("Catalogue", "Defect4")},
    {"StrDefectName5", QT_TRANSLATE_NOOP("Catalogue", "Defect5")},
    {"StrDefectName6", QT_TRANSLATE_NOOP("Catalogue", "Defect6")},
    {"StrDefectName7", QT_TRANSLATE_NOOP("Catalogue", "Defect7")},
    {"StrDefectName8", QT_TRANSLATE_NOOP("Catalogue", "Defect8")},
    {"StrDefectName9", QT_TRANSLATE_NOOP("Catalogue", "Defect9")},
    {"StrDefectName10", QT_TRANSLATE_NOOP("Catalogue", "Defect10")},
    {"StrDefectName11", QT_TRANSLATE_NOOP("Catalogue", "Defect11")},
    {"StrMaskDefectName1", QT_TRANSLATE_NOOP("Catalogue", "Outer ring defect")},
    {"StrMaskDefectName2", QT_TRANSLATE_NOOP("Catalogue", "Inner ring defect")},
    {"StrMaskDefectName3", QT_TRANSLATE_NOOP("Catalogue", "Ball (shaft) defect")},
    {"StrMaskDefectName4", QT_TRANSLATE_NOOP("Catalogue", "Separator defect")},
    {"StrMaskDefectName5", QT_TRANSLATE_NOOP("Catalogue", "Rotation frequency")},

    {"strAlignmentProgram1", QT_TRANSLATE_NOOP("Catalogue", "Horizontal")},
    {"strAlignmentProgram2", QT_TRANSLATE_NOOP("Catalogue", "Soft foot")},
    {"strAlignmentProgram3", QT_TRANSLATE_NOOP("Catalogue", "Vertical")},
    {"strAlignmentProgram4", QT_TRANSLATE_NOOP("Catalogue", "BoreCenterline")},
    {"strAlignmentProgram5", QT_TRANSLATE_NOOP("Catalogue", "Cardan")},
    {"strAlignmentProgram6", QT_TRANSLATE_NOOP("Catalogue", "Spindle")},
    {"strAlignmentProgram7", QT_TRANSLATE_NOOP("Catalogue", "Straightness")},
    {"strAlignmentProgram8", QT_TRANSLATE_NOOP("Catalogue", "Flatness")},
    {"strAlignmentFoot1", QT_TRANSLATE_NOOP("Catalogue", "F1 (left front foot)")},
    {"strAlignmentFoot2", QT_TRANSLATE_NOOP("Catalogue", "F2 (right front foot)")},
    {"strAlignmentFoot3", QT_TRANSLATE_NOOP("Catalogue", "F3 (left rear foot)")},
    {"strAlignmentFoot4", QT_TRANSLATE_NOOP("Catalogue", "F4 (right rear foot)")},
    {"strAlignmentSF1", QT_TRANSLATE_NOOP("Catalogue", "S-front feet")},
    {"strAlignmentSF2", QT_TRANSLATE_NOOP("Catalogue", "S-rear feet")},
    {"strAlignmentSM", QT_TRANSLATE_NOOP("Catalogue", "S-M")},
    {"strAlignmentF1F2", QT_TRANSLATE_NOOP("Catalogue", "F1-F2")},
    {"strAlignmentM1M2", QT_TRANSLATE_NOOP("Catalogue", "M1-M2 position")},
    {"strAlignmentSFlange", QT_TRANSLATE_NOOP("Catalogue", "S-flange")},
    {"strAlignmentSBolts", QT_TRANSLATE_NOOP("Catalogue", "S-bolts")},
    {"strAlignmentSCenter", QT_TRANSLATE_NOOP("Catalogue", "S-center")},
    {"strAlignmentSDiameter", QT_TRANSLATE_NOOP("Catalogue", "S-diameter")},
    {"strAlignmentHor", QT_TRANSLATE_NOOP("Catalogue", "Horizont")},
    {"strAlignmentVer", QT_TRANSLATE_NOOP("Catalogue", "Vertical")},
    {"strAlignmentGridRegular", QT_TRANSLATE_NOOP("Catalogue", "Regular grid")},
    {"strAlignmentGridIrRegular", QT_TRANSLATE_NOOP("Catalogue", "Irregular grid")},
    {"strAlignmentParameterPeakPeak", QT_TRANSLATE_NOOP("Catalogue", "Pk-Pk")},
    {"strAlignmentParameterAvg", QT_TRANSLATE_NOOP("Catalogue", "Avg. value")},
    {"strAlignmentParameterHsm", QT_TRANSLATE_NOOP("Catalogue", "Horizontal offset:")},
    {"strAlignmentParameterHiz", QT_TRANSLATE_NOOP("Catalogue", "Horizontal angular:")},
    {"strAlignmentParameterVsm", QT_TRANSLATE_NOOP("Catalogue", "Vertical offset:")},
    {"strAlignmentParameterViz", QT_TRANSLATE_NOOP("Catalogue", "Vertical angular:")},
    {"strAlignmentParameterHsmVert", QT_TRANSLATE_NOOP("Catalogue", "3-9 offset:")},
    {"strAlignmentParameterHizVert", QT_TRANSLATE_NOOP("Catalogue", "3-9 angular:")},
    {"strAlignmentParameterVsmVert", QT_TRANSLATE_NOOP("Catalogue", "6-12 offset:")},
    {"strAlignmentParameterVizVert", QT_TRANSLATE_NOOP("Catalogue", "6-12 angular:")},
    {"strAlignmentParameterF", QT_TRANSLATE_NOOP("Catalogue", "Soft foots:")},
    {"strAlignmentParameterSoftFoots", QT_TRANSLATE_NOOP("Catalogue", "Soft foots Result")},
    {"strAlignmentParameterAcrossX", QT_TRANSLATE_NOOP("Catalogue", "X: Distance & no. of Columns")},
    {"strAlignmentParameterAcrossY", QT_TRANSLATE_NOOP("Catalogue", "Y: Distance & no. of Rows")},
    {"strAlignmentParameterAcrossFormatX", QT_TRANSLATE_NOOP("Catalogue", "%f (%d columns)")},
    {"strAlignmentParameterAcrossFormatY", QT_TRANSLATE_NOOP("Catalogue", "%f (%d rows)")},
    {"strAlignmentParameterReadings", QT_TRANSLATE_NOOP("Catalogue", "Readings")},
    {"strAlignmentReadingsAbsolute", QT_TRANSLATE_NOOP("Catalogue", "Absolute data")},
    {"strAlignmentReadingsRefPoints", QT_TRANSLATE_NOOP("Catalogue", "3 ref. points")},
    {"strAlignmentReadingsBestFit", QT_TRANSLATE_NOOP("Catalogue", "Best fit")},
    {"strAlignmentParameterOffset", QT_TRANSLATE_NOOP("Catalogue", "Offset")},
    {"strAlignmentOffsetPM", QT_TRANSLATE_NOOP("Catalogue", "+-")},
    {"strAlignmentOffsetAllP", QT_TRANSLATE_NOOP("Catalogue", "all+")},
    {"strAlignmentOffsetAllM", QT_TRANSLATE_NOOP("Catalogue", "all-")},
    {"strAlignmentParameterPlaneShape", QT_TRANSLATE_NOOP("Catalogue", "Plane shape")},
    {"strAilgnmentFlatnessShapeRect", QT_TRANSLATE_NOOP("Catalogue", "Rectangular")},
    {"strAilgnmentFlatnessShapeCirc", QT_TRANSLATE_NOOP("Catalogue", "Circular")},
    {"strAlignmentParameterTolerance", QT_TRANSLATE_NOOP("Catalogue", "Tolerance")},
    {"strAlignmentParameterStandartDeviation", QT_TRANSLATE_NOOP("Catalogue", "Standard deviation")},

    {"StrDeviceName1", QT_TRANSLATE_NOOP("Catalogue", "Quavermat 512K")},
    {"StrDeviceName2", QT_TRANSLATE_NOOP("Catalogue", "Laser alignment system KRN-401")},
    {"StrDeviceName3", QT_TRANSLATE_NOOP("Catalogue", "Vibrometer 204B")},
    {"StrDeviceName4", QT_TRANSLATE_NOOP("Catalogue", "Tester 33F22")},
    {"StrDeviceName5", QT_TRANSLATE_NOOP("Catalogue", "Quavermat R622 (disk A)")},
    {"StrDeviceName6", QT_TRANSLATE_NOOP("Catalogue", "Quavermat R622 (disk B)")},
    {"StrDeviceName7", QT_TRANSLATE_NOOP("Catalogue", "Vibrometer new 204Bi")},
    {"StrDeviceName12", QT_TRANSLATE_NOOP("Catalogue", "Folder")},
    {"StrDeviceShortName1", QT_TRANSLATE_NOOP("Catalogue", "512K")},
    {"StrDeviceShortName2", QT_TRANSLATE_NOOP("Catalogue", "KRN-401")},
    {"StrDeviceShortName3", QT_TRANSLATE_NOOP("Catalogue", "204B")},
    {"StrDeviceShortName4", QT_TRANSLATE_NOOP("Catalogue", "33F22")},
    {"StrDeviceShortName5", QT_TRANSLATE_NOOP("Catalogue", "R622(A)")},
    {"StrDeviceShortName6", QT_TRANSLATE_NOOP("Catalogue", "R622(B)")},
    {"StrDeviceShortName7", QT_TRANSLATE_NOOP("Catalogue", "204Bi")},
    {"StrDeviceShortName12", QT_TRANSLATE_NOOP("Catalogue", "Folder")},

    // Standard dialog texts.
    {"strMsgWarning", QT_TRANSLATE_NOOP("Catalogue", "Warning")},
    {"strMsgError", QT_TRANSLATE_NOOP("Catalogue", "Error")},
    {"strMsgInformation", QT_TRANSLATE_NOOP("Catalogue", "Information")},
    {"strMsgConfirm", QT_TRANSLATE_NOOP("Catalogue", "Confirm")},
    {"strBtnYes", QT_TRANSLATE_NOOP("Catalogue", "&Yes")},
    {"strBtnNo", QT_TRANSLATE_NOOP("Catalogue", "&No")},
    {"strBtnOk", QT_TRANSLATE_NOOP("Catalogue", "OK")},
    {"strBtnCancel", QT_TRANSLATE_NOOP("Catalogue", "Cancel")},
    {"strBtnAbort", QT_TRANSLATE_NOOP("Catalogue", "&Abort")},
    {"strBtnRetry", QT_TRANSLATE_NOOP("Catalogue", "&Retry")},
    {"strBtnIgnore", QT_TRANSLATE_NOOP("Catalogue", "&Ignore")},
    {"strBtnAll", QT_TRANSLATE_NOOP("Catalogue", "&All")},
    {"strBtnNoToAll", QT_TRANSLATE_NOOP("Catalogue", "N&o to All")},
    {"strBtnYesToAll", QT_TRANSLATE_NOOP("Catalogue", "Yes to &All")},
    {"strBtnHelp", QT_TRANSLATE_NOOP("Catalogue", "&Help")},
};

// Built once on the first call, even with concurrent first calls. Keys are lowercased, so
// "RMSName" and "rmsname" find the same row. If two identifiers differed only by case, insert
// would keep only the later row. Values point into kCatalogue, which has static storage.
const QHash<QString, const Entry *> &index()
{
    static const QHash<QString, const Entry *> idx = [] {
        QHash<QString, const Entry *> h;
        for (const Entry &e : kCatalogue)
            h.insert(QString::fromLatin1(e.id).toLower(), &e);
        return h;
    }();
    return idx;
}

// Routes through Texts::text so the helpers below also use the thread's TextCache when one is
// active.
QString byId(const QString &id) { return Texts::text(id); }

// The texts of the thread's active TextCache, if any.
thread_local QHash<QString, QString> *t_cached = nullptr;

// An unknown identifier gives an empty string. A known one goes through
// QCoreApplication::translate, which returns the English source when no installed translator has
// the text.
QString lookUp(const QString &id)
{
    const Entry *e = index().value(id.toLower());
    if (!e)
        return QString();
    return QCoreApplication::translate("Catalogue", e->english);
}

} // namespace

namespace Texts {

// Only the first cache on a thread installs itself. A nested TextCache finds t_cached set, stays
// inactive, and its lookups fill the outer cache.
TextCache::TextCache()
{
    if (!t_cached) {
        t_cached = &m_texts;
        m_active = true;
    }
}

// Only the cache that installed itself clears the pointer, so an inner cache ending leaves the
// outer one in use.
TextCache::~TextCache()
{
    if (m_active)
        t_cached = nullptr;
}

// Without a cache, every call translates anew. With one, the first result for an id is stored,
// including the empty result for an unknown id, and later calls return it. A translator change
// inside the cache's lifetime is therefore not seen until the cache ends. Cache keys keep the
// caller's case, so two spellings of one id make two entries with the same text.
QString text(const QString &id)
{
    if (!t_cached)
        return lookUp(id);
    auto it = t_cached->constFind(id);
    if (it == t_cached->constEnd())
        it = t_cached->insert(id, lookUp(id));
    return *it;
}

// Returns the untranslated source text, decoded as UTF-8, whatever the active language; unknown
// ids give an empty string.
QString english(const QString &id)
{
    const Entry *e = index().value(id.toLower());
    return e ? QString::fromUtf8(e->english) : QString();
}

// Case-insensitive, like the lookups.
bool isKnown(const QString &id) { return index().contains(id.toLower()); }

// Returns the identifiers in table order with their original case, including duplicates of the
// English text under different ids.
QStringList identifiers()
{
    QStringList out;
    for (const Entry &e : kCatalogue)
        out << QString::fromLatin1(e.id);
    return out;
}

// The twelve slots cover types 0 to 11. Slot 5 has no name of its own, so type 5 gives the same
// error-record text as -1 or 12, while type 4 gives the FFT text.
QString dataTypeName(int type)
{
    static const char *const ids[] = {"strDataTypeNameNothing",   "strDataTypeNameTacho",     "strDataTypeNameBear",
                                      "strDataTypeName1_3",       "strDataTypeName400",       nullptr,
                                      "strDataTypeNameSignal",    "strDataTypeNameBalance",   "strDataTypeNameAFCH",
                                      "strDataTypeNameSlideBear", "strDataTypeNameAlignment", "strDataTypeNameTermo"};
    if (type < 0 || type > 11 || !ids[type])
        return byId(QStringLiteral("strDataTypeNameError"));
    return byId(QString::fromLatin1(ids[type]));
}

// Codes 0, 1 and 2 select acceleration, velocity and displacement units; any other code returns an
// empty string rather than an error text.
QString modeUnit(int parameter)
{
    switch (parameter) {
    case 0:
        return byId(QStringLiteral("strModeUnitA"));
    case 1:
        return byId(QStringLiteral("strModeUnitV"));
    case 2:
        return byId(QStringLiteral("strModeUnitS_"));
    default:
        return QString();
    }
}

// Kept apart from modeUnit, whose codes stop at 2.
QString decibelUnit() { return byId(QStringLiteral("strModeUnitdB")); }

// Valid indexes are 0 to 12, matching strSeries0 to strSeries12; for example 8 builds
// "strSeries8".
QString seriesName(int index)
{
    return (index < 0 || index > 12) ? QString() : byId(QStringLiteral("strSeries%1").arg(index));
}

// Attributes are numbered from 1, so 0 and 11 give an empty string.
QString attributeKind(int kind)
{
    return (kind < 1 || kind > 10) ? QString() : byId(QStringLiteral("strAttribute%1").arg(kind));
}

// Valid numbers are 1 to 11.
QString defectName(int n) { return (n < 1 || n > 11) ? QString() : byId(QStringLiteral("StrDefectName%1").arg(n)); }

// Valid numbers are 1 to 5.
QString maskDefectName(int n)
{
    return (n < 1 || n > 5) ? QString() : byId(QStringLiteral("StrMaskDefectName%1").arg(n));
}

// Uses the same 0/1 codes as ReportOptions::AverageMethod; any other code gives an empty string.
QString averageMethodName(int method)
{
    return (method < 0 || method > 1) ? QString() : byId(QStringLiteral("strAverageMethod%1").arg(method));
}

// Codes 1 to 8 have names; anything else is empty.
QString alignmentProgramName(int code)
{
    switch (code) {
    case 1:
        return byId(QStringLiteral("strAlignmentProgram1"));
    case 2:
        // Code 2 has no entry of its own; it joins the names of programs 1 and 2 with a space,
        // giving "Horizontal Soft foot" in English.
        return byId(QStringLiteral("strAlignmentProgram1")) + QLatin1Char(' ')
               + byId(QStringLiteral("strAlignmentProgram2"));
    case 3:
        return byId(QStringLiteral("strAlignmentProgram3"));
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        // Codes 4 to 8 map directly to their numbered identifiers, for example 6 to
        // "strAlignmentProgram6".
        return byId(QStringLiteral("strAlignmentProgram%1").arg(code));
    default:
        return QString();
    }
}

// How the name is made depends on the instrument facts for the kind: a catalogue lookup, fixed
// Latin-1 strings in the facts, or a suffix appended to another kind's name.
QString getDeviceName(int kind, bool shortName)
{
    const InstrumentFacts &f = InstrumentKinds::facts(kind);
    switch (f.nameSource) {
    case InstrumentNameSource::Catalogue:
        // The id is built from the kind number, so kind 3 with shortName gives
        // "StrDeviceShortName3". A kind whose id has no table row returns an empty string, not the
        // fallback below.
        return byId((shortName ? QStringLiteral("StrDeviceShortName") : QStringLiteral("StrDeviceName"))
                    + QString::number(kind));
    case InstrumentNameSource::Fixed:
        // Fixed names are not translated.
        return QString::fromLatin1(shortName ? f.shortName : f.fullName);
    case InstrumentNameSource::Derived:
        // Recurses on the base kind's number, then appends this kind's own short or full suffix;
        // the base name is translated as its own source says.
        return getDeviceName(InstrumentKinds::numberOf(f.nameBase), shortName)
               + QString::fromLatin1(shortName ? f.shortName : f.fullName);
    case InstrumentNameSource::None:
        break;
    }
    // Reached for the None source: a short form such as "?9" or "Unknown device 9", built from the
    // kind number.
    return shortName ? QStringLiteral("?%1").arg(kind) : QStringLiteral("Unknown device %1").arg(kind);
}

} // namespace Texts

/*
 * Maps header codes and flags of a decoded measurement to catalogue texts, looked up by identifier
 * through Texts::text so the words follow the active language. Each function takes one code or
 * flag and chooses a text identifier; the functions taking int codes return an empty string for
 * any code outside their listed cases.
 */
#include "meas/MeasTexts.h"

#include "base/Texts.h"
#include "meas/DecodedMeasurement.h"

namespace MeasTexts {

namespace {
// The Latin-1 identifier is turned into a QString for the catalogue lookup.
QString t(const char *id) { return Texts::text(QString::fromLatin1(id)); }
} // namespace

QString window(int code)
{
    switch (code) {
    case 0:
        return t("strWindowNameRec");
    case 1:
        return t("strWindowNameHam");
    case 2:
        return t("strWindowNameBH");
    // Any other window code, negatives included, gives an empty text.
    default:
        return QString();
    }
}

QString trigger(bool internal) { return t(internal ? "strTriggerNameInt" : "strTriggerNameExt"); }
QString averagingKind(bool exponential) { return t(exponential ? "strAVGNameExp" : "strAVGNameLine"); }
QString averagingDomain(bool time) { return t(time ? "strAVGTypeNameTime" : "strAVGTypeNameFrq"); }

QString averages(bool on, int count)
{
    // With averaging off the count is not used.
    if (!on)
        return t("IDS_1");
    // The catalogue text holds a %d placeholder; replace() substitutes the count at every
    // occurrence.
    QString f = t("IDS_0");
    return f.replace(QStringLiteral("%d"), QString::number(count));
}

// Any nonzero sensor type selects the accelerometer texts; only 0 selects the other one.
QString sensorName(int sensorType) { return t(sensorType ? "strIndicatorNameAcc" : "strIndicatorNameImp"); }
QString sensorUnit(int sensorType) { return t(sensorType ? "strIndicatorUnitNameAcc" : "strIndicatorUnitNameImp"); }

QString sensitivityUnit(const DecodedMeasurement &m)
{
    // A sensor given in mV/g takes precedence over the sensor type's unit whatever sensorType
    // holds.
    return m.koeffs.sensorInMilliVoltPerG() ? QStringLiteral("mV/g") : sensorUnit(m.sensorType);
}

QString amplifierTuning(bool manual) { return t(manual ? "strTuneTypeNameInt" : "strTuneTypeNameExt"); }

QString startMode(int code)
{
    switch (code) {
    case 0:
        return t("strStartModeNameFree");
    case 1:
        return t("strStartModeNameFront");
    case 2:
        return t("strStartModeNameCut");
    default:
        return QString();
    }
}

QString stepLength(int code)
{
    switch (code) {
    case 0:
        return t("strStepLenNameLine");
    // Codes go in steps of four, so a code between them, such as 2, gives an empty text.
    case 4:
        return t("strStepLenName1_3");
    case 8:
        return t("strStepLenName1_6");
    case 12:
        return t("strStepLenName1_12");
    default:
        return QString();
    }
}

QString runMode(bool coastDown) { return t(coastDown ? "strSyncMode2_1NameStop" : "strSyncMode2_1NameAcc"); }
QString repeatMode(bool once) { return t(once ? "strSyncMode2_2NameOnes" : "strSyncMode2_2NameCont"); }
QString yesNo(bool yes) { return t(yes ? "strBoolYes" : "strBoolNo"); }

QString measurementName(MeasurementType type, const QDateTime &date)
{
    // The test is isValid, so a null date and any other invalid date both fall back to the zero
    // date.
    const QDateTime at = date.isValid() ? date : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    return at.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")) + QStringLiteral(" - ") + MeasurementTypes::name(type);
}

} // namespace MeasTexts

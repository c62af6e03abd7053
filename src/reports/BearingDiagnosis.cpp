/*
 * Fills a BearingDiagnosis from one of two sources and applies its thresholds. ofType copies a
 * bearing type's three bearing and three lubrication thresholds, with four texts each. ofSettings
 * takes the thresholds from the settings and the texts from reportText. forPoint chooses between
 * them for one point. classOf is the core rule: barShare builds on it, and result uses it to index
 * both text arrays.
 */
#include "reports/BearingDiagnosis.h"

#include "base/Settings.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/LevelTypes.h"
#include "db/tree/NodeRef.h"
#include "db/tree/TreeNodes.h"
#include "meas/Rounding.h"
#include "reports/Report.h"

#include <cmath>

BearingDiagnosis BearingDiagnosis::ofType(const LevelType &type)
{
    BearingDiagnosis d;
    for (int i = 0; i < 3; ++i) {
        d.bearing[i] = type.dbm[i];
        d.lubrication[i] = type.dbc[i];
    }
    for (int i = 0; i < 4; ++i) {
        d.bearingText[i] = type.dbmText[i];
        d.lubricationText[i] = type.dbcText[i];
    }
    return d;
}

BearingDiagnosis BearingDiagnosis::ofSettings(const BearingDefaults &settings, double lubrication3)
{
    BearingDiagnosis d;
    d.bearing[0] = settings.dBm1;
    d.bearing[1] = settings.dBm2;
    d.bearing[2] = settings.dBm3;
    d.lubrication[0] = settings.dBc1;
    d.lubrication[1] = settings.dBc2;
    d.lubrication[2] = lubrication3;
    d.bearingText[0] = reportText(QT_TRANSLATE_NOOP("Reports", "Good state of bearing."));
    d.bearingText[1] = reportText(QT_TRANSLATE_NOOP("Reports", "The generation of defects of bearing."));
    d.bearingText[2] = reportText(QT_TRANSLATE_NOOP("Reports", "Significant defects."));
    d.bearingText[3] = reportText(QT_TRANSLATE_NOOP("Reports", "Strong defects of bearing. The Risk of damage."));
    const QString space = QStringLiteral(" ");
    // Each lubrication text starts with a space because result appends it directly after the
    // bearing text. Only three of the four are set, so class 4 adds no lubrication text.
    d.lubricationText[0] = space + reportText(QT_TRANSLATE_NOOP("Reports", "Good state of lubrication."));
    d.lubricationText[1] = space + reportText(QT_TRANSLATE_NOOP("Reports", "Satisfactory condition of lubrication."))
                           + space + reportText(QT_TRANSLATE_NOOP("Reports", "Partial additive of lubrication."));
    d.lubricationText[2] = space + reportText(QT_TRANSLATE_NOOP("Reports", "Lubrication is absent or hard.")) + space
                           + reportText(QT_TRANSLATE_NOOP("Reports", "Full change of lubrication."));
    return d;
}

BearingDiagnosis BearingDiagnosis::forPoint(TdmData &module, int pointId, const BearingDefaults &settings)
{
    // Type id 1 serves when the table is closed or no Point-level row with this parent is found.
    // Otherwise the id comes from the located row's ID column.
    int typeId = 1;
    DbTable &t = module.tbInfoLevel;
    if (t.isOpen()) {
        TreeNodes::showAllRows(t);
        if (t.locate({DbColumns::InfoLevel::TYPE, DbColumns::InfoLevel::PID}, {NodeLevel::Point, pointId}))
            typeId = t.value(DbColumns::InfoLevel::ID).toInt();
    }
    QVector<LevelType> types = LevelTypeStore(module).bearingTypes();
    types += LevelTypeStore(module).defectTypes();
    // Bearing types are searched before defect types, first for the point's type id and then for
    // id 1. The first match wins, and the settings serve only when neither id exists.
    for (int want : {typeId, 1})
        for (const LevelType &type : types)
            if (type.id == want)
                return ofType(type);
    // The settings keep no third lubrication threshold; the bearing's third one serves.
    return ofSettings(settings, settings.dBm3);
}

// A value equal to t[0] or t[1] falls into the upper class, while one equal to t[2] stays in 3.
// With thresholds 10, 20 and 30, the values 9, 10, 20, 30 and 31 give 1, 2, 3, 3 and 4.
int BearingDiagnosis::classOf(double value, const double t[3])
{
    if (value < t[0])
        return 1;
    if (value < t[1])
        return 2;
    return value <= t[2] ? 3 : 4;
}

// Only t[0] and t[1] count here, so classes 3 and 4 are both red.
BearingDiagnosis::Colour BearingDiagnosis::colourOf(double value, const double t[3])
{
    if (value >= t[1])
        return Red;
    if (value >= t[0])
        return Yellow;
    return value >= 0 ? Green : AsDesigned;
}

// The share is taken within the band of the class reached. With thresholds 10, 20 and 30, a value
// of 15 gives (15 − 10) / 10 = 0.5. Class 1 measures from 0, and class 4 measures from 0 against a
// fixed 70, so 40 gives about 0.57. An empty band, such as two equal thresholds or t[0] = 0 in
// class 1, gives a full bar.
double BearingDiagnosis::barShare(double value, const double t[3])
{
    double range = 0, part = 0;
    switch (classOf(value, t)) {
    case 1:
        range = t[0], part = value;
        break;
    case 2:
        range = t[1] - t[0], part = value - t[0];
        break;
    case 3:
        range = t[2] - t[1], part = value - t[1];
        break;
    default:
        range = 70, part = value;
        break;
    }
    if (range == 0)
        return 1;
    return qBound(0.0, part / range, 1.0);
}

QString BearingDiagnosis::result(double dBm, double dBc) const
{
    // classOf returns 1 to 4, so both indexes stay within 0 to 3.
    return bearingText[classOf(dBm, bearing) - 1] + lubricationText[classOf(dBc, lubrication) - 1];
}

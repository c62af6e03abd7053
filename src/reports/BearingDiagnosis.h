#pragma once

#include <QString>

struct BearingDefaults;
struct LevelType;
class TdmData;

// Thresholds and texts that diagnose a bearing measurement (dBm: the bearing, dBc: its
// lubrication) and the rules that turn a reading into a class, a bar colour and a bar.
struct BearingDiagnosis {
    double bearing[3] = {0, 0, 0};     // B1..B3
    double lubrication[3] = {0, 0, 0}; // C1..C3
    QString bearingText[4];            // per class 1..4
    QString lubricationText[4];

    enum Colour { AsDesigned, Green, Yellow, Red };

    // From a bearing type (a row of InfoLevelTypes).
    static BearingDiagnosis ofType(const LevelType &type);
    // The settings' thresholds with the report's own texts. The settings have no third
    // lubrication threshold: lubrication3 stands for it.
    static BearingDiagnosis ofSettings(const BearingDefaults &settings, double lubrication3);
    // The point's bearing type (InfoLevel, TYPE 3), else bearing type 1, else the settings.
    static BearingDiagnosis forPoint(TdmData &module, int pointId, const BearingDefaults &settings);

    // 1 below t1, 2 from t1 below t2, 3 from t2 up to and with t3, 4 above t3.
    static int classOf(double value, const double t[3]);
    // Red from t2, yellow from t1, green from 0; a negative value keeps the designed colour.
    static Colour colourOf(double value, const double t[3]);
    // The bar's height as a share (0..1) of its frame within the class reached.
    static double barShare(double value, const double t[3]);

    // The result text: the bearing text of the bearing class followed by the lubrication
    // text of the lubrication class.
    QString result(double dBm, double dBc) const;
};

#pragma once

#include <QString>
#include <QVector>

// The reference rows shipped in the template databases: bearing types (LTYPE 0..11) and
// defect types (LTYPE -1..-11) of InfoLevelTypes, in English and Russian.
namespace ReferenceData {

enum class Language { English, Russian };

struct FormulaLine {
    QString name;
    QString formula; // placeholders [Fvr] [Fout] [Fin] [Fball] [Fsep] [z]
    int harmonics;   // 0: every harmonic up to the end frequency
};

struct LevelType {
    int id;
    int ltype;
    QString name;
    double dbm[3];
    double dbc[3]; // bearing types only
    bool hasDbc;
    QString dbmText[4];         // below DBM1, DBM1..DBM2, DBM2..DBM3, above DBM3
    QString dbcText[4];         // bearing types only
    QVector<FormulaLine> lines; // defect types only
};

QVector<LevelType> bearingTypes(Language language);
QVector<LevelType> defectTypes(Language language);

} // namespace ReferenceData

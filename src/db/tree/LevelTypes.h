#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class TdmData;

// One frequency formula of a defect type: a `DData` line of 514 bytes (name and formula
// as a length byte and up to 255 Windows Cyrillic characters each, then the harmonic
// limit as a little-endian 16-bit number).
struct DefectFormulaLine {
    QString name;
    QString formula;   // placeholders [Fvr] [Fout] [Fin] [Fball] [Fsep] [z]
    int harmonics = 0; // 0: every harmonic up to the end frequency

    static constexpr int Size = 514, NameOffset = 0, FormulaOffset = 256, HarmonicsOffset = 512, TextMax = 255;
    // size / 514 lines (a trailing part line is ignored).
    static QVector<DefectFormulaLine> decode(const QByteArray &data);
    // Names and formulas are cut to 255 characters; characters outside the code page
    // become "?".
    static QByteArray encode(const QVector<DefectFormulaLine> &lines);
};

// A row of `InfoLevelTypes`: a defect type (`LTYPE` < 0) or a bearing type (`LTYPE` >= 0).
struct LevelType {
    int id = 0;
    int ltype = 0;
    QString name;
    double dbm[3] = {0, 0, 0};
    double dbc[3] = {0, 0, 0};        // bearing types
    QString dbmText[4];               // below DBM1, DBM1..DBM2, DBM2..DBM3, above DBM3
    QString dbcText[4];               // bearing types
    QVector<DefectFormulaLine> lines; // defect types

    bool isDefect() const { return ltype < 0; }
    // The bearing types 0..11 come with every database and stay.
    bool isProtected() const { return ltype >= 0 && ltype <= 11; }
    // Which of the four ranges a level lies in (0: below DBM1 ... 3: DBM3 and above); a
    // threshold counts as reached at its value.
    int range(double level) const;
};

// Reading and writing `InfoLevelTypes`. The module's own filter on the table is restored
// after every read. Table errors throw OrvantaError.
class LevelTypeStore
{
public:
    explicit LevelTypeStore(TdmData &module) : m_module(module) {}

    // Rows in table order.
    QVector<LevelType> defectTypes();
    QVector<LevelType> bearingTypes();
    // The `LTYPE` of a new defect type: one below the smallest negative one (-1 without).
    int nextDefectType();
    // Writes the row (id 0: appends one with the next free id); returns the id.
    // withLines false leaves `DData` as stored.
    int store(LevelType &type, bool withLines = true);
    // Deletes the row; refuses (throws) the protected bearing types.
    void remove(int id);

private:
    QVector<LevelType> read(bool defects);

    TdmData &m_module;
};

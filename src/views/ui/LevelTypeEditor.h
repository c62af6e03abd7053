#pragma once

#include "db/tree/LevelTypes.h"

#include <QDialog>

class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class TdmData;

// "Defect" and "Bearing type": a row of InfoLevelTypes. A defect type has its name, three
// thresholds with the four recommendations of their ranges and its formula lines ("Line",
// "Frequency", "Harmonic"); a bearing type has the dBm thresholds and texts and the same
// for lubrication (dBc) on two tabs. "Save" checks every formula and writes the row;
// "Close" writes nothing.
class LevelTypeEditor : public QDialog
{
    Q_OBJECT
public:
    LevelTypeEditor(TdmData &db, const LevelType &type, QWidget *parent = nullptr);

    // Writes the row; false (with a message naming the line) when a formula does not
    // evaluate or the table refuses.
    bool save();
    const LevelType &type() const { return m_type; }
    QTableWidget *lines() const { return m_lines; }
    void addLine();
    void removeLine();
    void showHelp();

private:
    struct Thresholds {
        QDoubleSpinBox *limit[3];
        QPlainTextEdit *text[4];
    };
    QWidget *thresholdsPage(Thresholds &t, const double limits[3], const QString texts[4], const QString &unit);
    void collect();

    TdmData &m_db;
    LevelType m_type;
    QLineEdit *m_name;
    Thresholds m_dbm, m_dbc;
    QTableWidget *m_lines = nullptr;
};

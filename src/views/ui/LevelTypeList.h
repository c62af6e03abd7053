#pragma once

#include "db/tree/LevelTypes.h"

#include <QDialog>

class QTableWidget;
class TdmData;

// "Defects" and "Bearing": the defect types (`LTYPE` < 0, with their three thresholds) or
// the bearing types (`LTYPE` >= 0, dBm and dBc thresholds) of InfoLevelTypes, read-only,
// with Insert and Edit through the editor and Delete after asking. The bearing types 0 to
// 11 come with the database and cannot be deleted.
class LevelTypeList : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { Defects, Bearings };
    LevelTypeList(TdmData &db, Kind kind, QWidget *parent = nullptr);

    static void browse(QWidget *parent, TdmData &db, Kind kind);

    QTableWidget *table() const { return m_table; }
    const QVector<LevelType> &rows() const { return m_rows; }
    // The commands (the buttons call these).
    void insertType();
    void editType();
    bool deleteType();

private:
    void reload(int keepId);
    int currentRow() const;

    TdmData &m_db;
    Kind m_kind;
    QVector<LevelType> m_rows;
    QTableWidget *m_table;
};

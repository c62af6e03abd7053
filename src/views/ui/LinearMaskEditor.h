#pragma once

#include "db/tree/LinearMask.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TdmData;

// The linear-mask editor: a bearing's name and geometry and its coefficient lines. "Add"
// appends the ten lines of the geometry; Add and Save need a complete geometry (every
// field above 0, outer above inner). Save needs at least one line.
class LinearMaskEditor : public QDialog
{
    Q_OBJECT
public:
    // maskId 0: a new mask.
    LinearMaskEditor(TdmData &db, int maskId, QWidget *parent = nullptr);

    int maskId() const { return m_id; }
    // The mask as edited.
    LinearMask mask() const;
    QString name() const;
    QTableWidget *lineGrid() const { return m_grid; }
    QLineEdit *field(const QString &objectName) const;

    void addGeometryLines();
    void addLine(const LinearMaskLine &line);
    void deleteLine();
    // Writes the mask; false (and the editor stays open) without lines or on an error.
    bool save();

private:
    BearingGeometry geometry() const;
    void showGeometry(const BearingGeometry &g);
    void geometryEdited(QLineEdit *edit);
    void updateEnabling();

    TdmData &m_db;
    int m_id;
    QLineEdit *m_name, *m_z, *m_d, *m_alpha, *m_pitch, *m_inner, *m_outer;
    QTableWidget *m_grid;
    QPushButton *m_add, *m_save;
};

#pragma once

#include "db/tree/LinearMask.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TdmData;

// The linear-mask editor: a bearing's name and geometry and its coefficient lines. "Add"
// appends the ten lines of the geometry; Add and Save need a geometry that can be a bearing
// (BearingGeometry::fault), whose faults show below the fields. The contact angle is in
// degrees; an empty pitch field suggests, and then takes, (inner + outer) / 2. A bearing
// from a maker's defect multiples has no geometry (at most Z): Save takes it with its
// lines.
// Save needs at least one line.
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
    void geometryEdited();
    // (inner + outer) / 2 once both are given, else 0; shown in the empty pitch field.
    double suggestedPitch() const;
    void showSuggestion();
    // No diameter given (Z may be): a bearing known by its defect multiples.
    bool geometryEmpty() const;
    bool geometryUsable() const;
    // What refuses the geometry typed so far; empty while fields are still missing.
    QString problem() const;
    void updateEnabling();

    TdmData &m_db;
    int m_id;
    QLineEdit *m_name, *m_z, *m_d, *m_alpha, *m_pitch, *m_inner, *m_outer;
    QLabel *m_problem;
    QTableWidget *m_grid;
    QPushButton *m_add, *m_save;
};

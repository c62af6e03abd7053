#pragma once

#include "db/DbTable.h"
#include "db/tree/LevelTypes.h"
#include "db/tree/LinearMask.h"
#include "views/DefectCalculator.h"
#include "views/GraphSession.h"

#include <QObject>
#include <QSet>
#include <QVector>

#include <memory>
#include <optional>

class GraphWindow;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QToolBar;

// The graph window's defect-type list and middle-line tools: the defect frequencies of the
// chosen type instead of the linear-mask lines; for an envelope spectrum the yellow middle
// line, the readouts Ya, D and m at the cursor, the "Middle line" dialog and the refined
// rotation speed (searched once on opening, on request and when the tachometer value
// changes), at which the defect levels and lines are then computed. The middle line itself
// is the session's (GraphSession).
class GraphDefectTools : public QObject
{
    Q_OBJECT
public:
    GraphDefectTools(GraphWindow *window, GraphSession *session);

    QToolBar *defectBar() const { return m_defectBar; }
    QToolBar *middleLineBar() const { return m_middleBar; }

    // A new opening, after the first rebuild: loads the defect types and the point's data,
    // lists the types, searches the refined speed.
    void opened();
    // After the chart is drawn: the middle line a little wider, so that it shows on white.
    void styleMiddleLine();
    // The readouts at the cursor.
    void refreshReadouts();
    void closing();

    // The defect frequencies to draw in place of the linear-mask lines: none (nullopt) for
    // "Linear mask" or without a linear mask of at least five lines.
    std::optional<QVector<DefectCalculator::Harmonic>> defectLines(const LinearMask *mask);

    // The commands (the buttons call these).
    void chooseDefectType(int item); // 0: "Linear mask", k: the k-th defect type
    void recalculateRefinedFrequency();
    void createMiddleLine();

    int defectItem() const;
    // The speed found by the last search (0: none, or no tachometer value), and the speed
    // the defect levels and lines are computed at: the refined one once searched, else
    // the point's tachometer value.
    double refinedRpm() const { return m_refinedRpm; }
    double levelRpm() const;
    const QVector<double> &middleLine() const { return m_session->middleLine(); }
    const QVector<LevelType> &defectTypes() const { return m_types; }
    DefectCalculator *calculator() const { return m_calculator.get(); }

private:
    void sessionChanged(GraphSession::Changes what);
    // The calculator follows the parameter (and its spectrum mask).
    void followParameter();
    void rpmChanged();
    bool envelope() const;
    void redrawMiddleLine();

    GraphWindow *m_window;
    GraphSession *m_session;
    QToolBar *m_defectBar, *m_middleBar;
    QComboBox *m_defects;
    QLabel *m_ya, *m_d, *m_m, *m_refined;
    QDoubleSpinBox *m_percent;
    QVector<LevelType> m_types;
    DbTable::ChangeMark m_typesMark; // the defect-type table when m_types was read
    std::shared_ptr<const DefectCalculator::Compiled> m_compiled;
    std::unique_ptr<DefectCalculator> m_calculator;
    double m_refinedRpm = 0;
    QSet<int> m_faultsShown;
};

#pragma once

#include "db/tree/LinearMask.h"
#include "views/GraphSession.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVector>

#include <optional>

class GraphWindow;
class QAction;
class QCPGraph;
class QCPItemStraightLine;
class QCPItemText;
class QSpinBox;
class QToolBar;
class QToolButton;
class TdmData;

// The graph window's spectrum-mask and linear-mask tools: drawing the point's mask and
// bearing lines, creating, editing (Ctrl+arrows), saving, choosing and unlinking masks.
// The mask and its rules are the session's (GraphSession); these are its commands, the
// questions they ask and the lines they draw.
class GraphMaskTools : public QObject
{
    Q_OBJECT
public:
    GraphMaskTools(GraphWindow *window, GraphSession *session);

    QToolBar *maskBar() const { return m_maskBar; }
    QToolBar *linearMaskBar() const { return m_linearBar; }

    // A new opening: mask saved, not edited, steps 1 and 5.
    void reset();
    // After the chart was rebuilt: the linked mask (reloaded unless it has unsaved edits,
    // or when reload) and the linear-mask lines.
    void draw(bool reload);
    void drawLinearMask();
    // Asks before unsaved edits are dropped; false when the user keeps them. On true the
    // mask counts as saved (the next draw reloads it).
    bool mayDiscard();
    // The user closes the window: offers to save unsaved edits.
    void offerSave();
    // The window gives the chart back: forgets the drawn items.
    void closing();
    // Ctrl+arrows while editing; true when the key was used.
    bool key(int key, Qt::KeyboardModifiers modifiers);
    void updateEnabling();

    // The commands (the buttons call these).
    void createMask();
    void setEditing(bool on);
    bool saveMask();
    void selectMask();
    void unlinkMask();
    void selectLinearMask();
    void unlinkLinearMask();
    void editLines();

    bool saved() const { return m_session->maskSaved(); }
    bool editing() const { return m_session->editingMask(); }
    int maskId() const { return m_session->maskId(); }
    int linearMaskId() const { return m_session->linearMaskId(); }
    const QVector<QPointF> &mask() const { return m_session->mask(); }
    // Frequencies of the linear-mask lines (or the chosen defect type's lines) drawn.
    QVector<double> linearLines() const;
    // The labels of those lines shown at the last redraw (those with room), by frequency.
    QVector<QPair<double, QString>> shownLineLabels() const;
    void setSteps(int dx, int dy);

private:
    void sessionChanged(GraphSession::Changes what);
    TdmData *database() const;
    bool spectrum() const;
    void plotMask();
    void plotPreview(const QVector<QPointF> &points);
    void drawLines(QVector<QPointer<QCPItemStraightLine>> &items, const LinearMask *mask, bool preview);
    // A vertical line to draw and the short name written at its top (none when empty).
    struct Line {
        double hz;
        QColor colour;
        QString label;
    };
    // Replaces items by vertical lines across the left axis, and labels by their names
    // when labels is given.
    void placeLines(QVector<QPointer<QCPItemStraightLine>> &items, QVector<QPointer<QCPItemText>> *labels,
                    const QVector<Line> &lines, Qt::PenStyle style);
    // Shows the labels that have room: none over the one before it, none off the axis.
    void fitLabels();
    void previewLinearMask(int id);

    GraphWindow *m_window;
    GraphSession *m_session;
    QToolBar *m_maskBar, *m_linearBar;
    QAction *m_create, *m_edit, *m_save, *m_select, *m_unlink;
    QAction *m_selectLinear, *m_unlinkLinear, *m_lines;
    QToolButton *m_linesButton = nullptr;
    QSpinBox *m_dx, *m_dy;

    QPointer<QCPGraph> m_maskGraph, m_previewGraph;
    QVector<QPointer<QCPItemStraightLine>> m_lineItems, m_previewItems;
    QVector<QPointer<QCPItemText>> m_lineLabels;
};

/*
 * Builds the graph window's mask and linear-mask toolbars and draws what the GraphSession holds
 * onto the QCustomPlot chart. It draws the spectrum mask as a navy step graph and a dashed magenta
 * mask while a chooser is open. It also draws the linear-mask lines, or the defect frequencies
 * when GraphDefectTools has a type chosen, with labels thinned so they never overlap. Commands are
 * handed to the session, which holds the mask state. The session's changed signal then drives
 * sessionChanged, which replots and re-enables the actions from maskCommands. closing() forgets
 * the chart objects so that later drawing creates new ones.
 */
#include "views/ui/GraphMaskTools.h"

#include "base/Log.h"
#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"
#include "db/tree/MaskLookup.h"
#include "db/tree/MaskStore.h"
#include "meas/DecodedMeasurement.h"
#include "views/LineLabels.h"
#include "views/ui/ActiveLinesEditor.h"
#include "views/ui/Chart.h"
#include "views/ui/GraphDefectTools.h"
#include "views/ui/GraphWindow.h"
#include "views/ui/LinearMaskList.h"
#include "views/ui/MaskChooser.h"

#include <QAction>
#include <QFontMetricsF>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Navy is shared by the spectrum-mask graph and the defect-frequency lines.
const QColor MaskColour(0, 0, 128);

} // namespace

GraphMaskTools::GraphMaskTools(GraphWindow *window, GraphSession *session)
    : QObject(window), m_window(window), m_session(session)
{
    m_maskBar = new QToolBar(tr("Mask"), window);
    m_maskBar->setObjectName(QStringLiteral("tbMask"));
    m_create = m_maskBar->addAction(tr("Create mask"), this, &GraphMaskTools::createMask);
    m_create->setObjectName(QStringLiteral("actCreateMask"));
    m_edit = m_maskBar->addAction(tr("Edit mask"));
    m_edit->setObjectName(QStringLiteral("actEditMask"));
    m_edit->setCheckable(true);
    m_edit->setToolTip(tr("Edit mask: Ctrl+Left/Right spread the value at the cursor, Ctrl+Up/Down raise or lower it"));
    connect(m_edit, &QAction::toggled, this, &GraphMaskTools::setEditing);
    m_save = m_maskBar->addAction(tr("Save mask"), this, &GraphMaskTools::saveMask);
    m_save->setObjectName(QStringLiteral("actSaveMask"));
    m_select = m_maskBar->addAction(tr("Select mask"), this, &GraphMaskTools::selectMask);
    m_select->setObjectName(QStringLiteral("actSelectMask"));
    m_unlink = m_maskBar->addAction(tr("Unlink mask from the point"), this, &GraphMaskTools::unlinkMask);
    m_unlink->setObjectName(QStringLiteral("actUnlinkMask"));
    // Each step is a caption label plus a spin box limited to 1..1000, with both added to the mask
    // bar.
    const auto step = [this](const QString &label, const QString &name, const QString &tip) {
        m_maskBar->addWidget(new QLabel(label, m_maskBar));
        auto *box = new QSpinBox(m_maskBar);
        box->setObjectName(name);
        box->setRange(1, 1000);
        box->setToolTip(tip);
        m_maskBar->addWidget(box);
        return box;
    };
    m_dx = step(QStringLiteral(" dX "), QStringLiteral("seMaskDX"), tr("Mask shift step, lines"));
    m_dy = step(QStringLiteral(" dY "), QStringLiteral("seMaskDY"), tr("Mask raise step, percent of the maximum"));
    // A change in either box sends both current values to the session.
    const auto steps = [this] { m_session->setMaskSteps(m_dx->value(), m_dy->value()); };
    connect(m_dx, &QSpinBox::valueChanged, this, steps);
    connect(m_dy, &QSpinBox::valueChanged, this, steps);

    m_linearBar = new QToolBar(tr("Linear mask"), window);
    m_linearBar->setObjectName(QStringLiteral("tbLinearMask"));
    m_selectLinear = m_linearBar->addAction(tr("Select linear maks"), this, &GraphMaskTools::selectLinearMask);
    m_selectLinear->setObjectName(QStringLiteral("actSelectLinearMask"));
    m_unlinkLinear =
        m_linearBar->addAction(tr("Unlink linear mask from the point"), this, &GraphMaskTools::unlinkLinearMask);
    m_unlinkLinear->setObjectName(QStringLiteral("actUnlinkLinearMask"));
    m_lines = m_linearBar->addAction(tr("Lines"), this, &GraphMaskTools::editLines);
    m_lines->setObjectName(QStringLiteral("actLinearMaskLines"));
    // The tool button behind the Lines action, later handed to ActiveLinesEditor::edit.
    m_linesButton = qobject_cast<QToolButton *>(m_linearBar->widgetForAction(m_lines));
    connect(m_session, &GraphSession::changed, this, &GraphMaskTools::sessionChanged);
    reset();
}

void GraphMaskTools::reset()
{
    // Defaults are dX 1 line and dY 5 percent. valueChanged fires only on a real change, so
    // setSteps pushes both values once more, and the session gets them even when the boxes already
    // held them.
    setSteps(1, 5);
    // Blocked so that syncing the check state does not call setEditing and write back into the
    // session.
    const QSignalBlocker block(m_edit);
    m_edit->setChecked(m_session->editingMask());
}

void GraphMaskTools::setSteps(int dx, int dy)
{
    m_dx->setValue(dx);
    m_dy->setValue(dy);
    m_session->setMaskSteps(m_dx->value(), m_dy->value());
}

TdmData *GraphMaskTools::database() const { return m_session->maskDatabase(); }

bool GraphMaskTools::spectrum() const { return m_session->isSpectrum(); }

void GraphMaskTools::sessionChanged(GraphSession::Changes what)
{
    // Changes are ignored for non-spectrum data or before a chart exists.
    if (!spectrum() || !m_window->chart())
        return;
    if (what & GraphSession::Mask) {
        {
            const QSignalBlocker block(m_edit);
            m_edit->setChecked(m_session->editingMask());
        }
        plotMask();
    }
    // The linear-mask lines follow the tachometer value.
    if (what & (GraphSession::LinearLines | GraphSession::Rpm))
        drawLinearMask(); // enables the commands too
    else if (what & GraphSession::Mask)
        updateEnabling();
}

void GraphMaskTools::draw(bool reload)
{
    if (!spectrum() || !m_window->chart())
        return;
    // The session reads the masks; sessionChanged draws them.
    m_session->refreshMask(reload);
}

void GraphMaskTools::plotMask()
{
    QCustomPlot *c = m_window->chart();
    // The graph is made on first use and reused. closing() nulls the pointer so the next plot
    // makes a new one.
    if (!m_maskGraph) {
        m_maskGraph = c->addGraph();
        m_maskGraph->setName(tr("spectrum mask"));
        m_maskGraph->setPen(QPen(MaskColour, 2));
        m_maskGraph->setLineStyle(QCPGraph::lsStepLeft);
        m_maskGraph->setSelectable(QCP::stNone);
    }
    const DecodedMeasurement &m = *m_session->measurement();
    const QVector<QPointF> &mask = m_session->mask();
    QVector<double> x, y;
    // Only points inside the measurement's frequency range are plotted. Visibility follows the
    // unfiltered mask, so a mask lying wholly outside the range leaves a visible but empty graph.
    for (const QPointF &p : mask)
        if (p.x() >= m.minFrequency && p.x() <= m.maxFrequency) {
            x << p.x();
            y << p.y();
        }
    m_maskGraph->setData(x, y, true);
    m_maskGraph->setVisible(!mask.isEmpty());
    m_window->requestReplot();
}

void GraphMaskTools::plotPreview(const QVector<QPointF> &points)
{
    QCustomPlot *c = m_window->chart();
    // Without a chart, nothing is drawn. The replot is queued, so repeated chooser selections
    // coalesce.
    if (!c)
        return;
    if (!m_previewGraph) {
        m_previewGraph = c->addGraph();
        m_previewGraph->setName(tr("spectrum mask preview"));
        m_previewGraph->setPen(QPen(Qt::magenta, 1, Qt::DashLine));
        m_previewGraph->setLineStyle(QCPGraph::lsStepLeft);
        m_previewGraph->setSelectable(QCP::stNone);
    }
    QVector<double> x, y;
    for (const QPointF &p : points) {
        x << p.x();
        y << p.y(); // stored levels, as the chooser lists them
    }
    m_previewGraph->setData(x, y, true);
    c->replot(QCustomPlot::rpQueuedReplot);
}

void GraphMaskTools::drawLines(QVector<QPointer<QCPItemStraightLine>> &items, const LinearMask *mask, bool preview)
{
    // A null mask leaves the list empty, which simply clears the previously placed items.
    QVector<Line> lines;
    if (mask) {
        // Lines and their names are computed for the session's tachometer rpm and the visible x
        // range.
        const double rpm = m_session->rpm();
        const QVector<LinearMask::Drawn> drawn = mask->drawnLines(rpm, m_window->minX(), m_window->maxX());
        const QVector<QString> names = LineLabels::drawn(*mask, drawn, rpm);
        for (qsizetype i = 0; i < drawn.size(); ++i)
            lines.append({drawn[i].hz, QColor::fromRgba(LinearMask::lineColour(drawn[i].line)), names[i]});
    }
    // Dashed drawings get no labels, so they never touch m_lineLabels or the label fitting.
    placeLines(items, preview ? nullptr : &m_lineLabels, lines, preview ? Qt::DashLine : Qt::SolidLine);
}

void GraphMaskTools::placeLines(QVector<QPointer<QCPItemStraightLine>> &items, QVector<QPointer<QCPItemText>> *labels,
                                const QVector<Line> &lines, Qt::PenStyle style)
{
    // Old items are removed first. A QPointer is null when the chart already deleted its item, and
    // that item is skipped.
    QCustomPlot *c = m_window->chart();
    for (const auto &item : std::as_const(items))
        if (item)
            c->removeItem(item);
    items.clear();
    if (labels) {
        for (const auto &label : std::as_const(*labels))
            if (label)
                c->removeItem(label);
        labels->clear();
    }
    for (const Line &l : lines) {
        auto *line = new QCPItemStraightLine(c);
        line->setPen(QPen(l.colour, 1, style));
        // Two points at the same x, with y 0 and 1, make a vertical line spanning the whole plot.
        line->point1->setCoords(l.hz, 0);
        line->point2->setCoords(l.hz, 1);
        line->setSelectable(false);
        items << line;
        if (!labels || l.label.isEmpty())
            continue;
        auto *text = new QCPItemText(c);
        text->setSelectable(false);
        text->setClipToAxisRect(true);
        // x follows the frequency in plot coordinates, while y is an axis-rect ratio where 0 is
        // the top edge. Aligned top-centre, the label hangs just below the top.
        text->position->setTypeX(QCPItemPosition::ptPlotCoords);
        text->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        text->position->setCoords(l.hz, 0);
        text->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
        text->setPadding(QMargins(2, 2, 2, 0));
        // The line's colour, darker where a light one (green, yellow, aqua) would not read on white.
        text->setColor(l.colour.lightness() >= 120 ? l.colour.darker(160) : l.colour);
        text->setText(l.label);
        *labels << text;
    }
    if (labels) {
        // The room a label has depends on the zoom: it is judged at every redraw.
        connect(c, &QCustomPlot::afterLayout, this, &GraphMaskTools::fitLabels, Qt::UniqueConnection);
        fitLabels();
    }
}

void GraphMaskTools::fitLabels()
{
    QCustomPlot *c = m_window->chart();
    if (!c)
        return;
    // Labels are taken left to right by frequency. Each label is shown only if it lies fully
    // inside the axis rect and its left edge is more than 2 px right of the last shown label's
    // right edge.
    QVector<QCPItemText *> byX;
    for (const auto &label : std::as_const(m_lineLabels))
        if (label)
            byX << label;
    // stable_sort keeps the placement order among labels with equal x, so the first placed one
    // wins.
    std::stable_sort(byX.begin(), byX.end(), [](QCPItemText *a, QCPItemText *b) {
        return a->position->coords().x() < b->position->coords().x();
    });
    const QRect area = c->axisRect()->rect();
    double lastRight = -std::numeric_limits<double>::infinity();
    for (QCPItemText *label : std::as_const(byX)) {
        const double x = c->xAxis->coordToPixel(label->position->coords().x());
        // Half the text width plus a 4 px margin. For example, a 40 px text gives half = 22: at
        // x=100 it spans 78..122. A label at x=140 (left 118) is hidden, but one at x=150 (left
        // 128 > 124) shows.
        const double half = (QFontMetricsF(label->font()).horizontalAdvance(label->text()) + 4) / 2;
        // A pixel position that is not finite hides the label.
        const bool room =
            std::isfinite(x) && x - half >= area.left() && x + half <= area.right() + 1 && x - half > lastRight + 2;
        label->setVisible(room);
        if (room)
            lastRight = x + half;
    }
}

// Only labels that survived fitLabels are listed, in placement order, each with its frequency and
// text.
QVector<QPair<double, QString>> GraphMaskTools::shownLineLabels() const
{
    QVector<QPair<double, QString>> out;
    for (const auto &label : m_lineLabels)
        if (label && label->visible())
            out.append({label->position->coords().x(), label->text()});
    return out;
}

void GraphMaskTools::drawLinearMask()
{
    if (!spectrum() || !m_window->chart())
        return;
    const std::optional<LinearMask> &linear = m_session->linearMask();
    const LinearMask *mask = linear ? &*linear : nullptr;
    // A chosen defect type draws its frequencies (navy) in place of the mask's lines.
    if (const auto defects = m_window->defectTools()->defectLines(mask)) {
        // mask is not null here, because defectLines returns nullopt without one. The inputs use
        // levelRpm, the refined speed when there is one.
        const DefectFormula::Inputs bearing = DefectCalculator::inputs(m_window->defectTools()->levelRpm() / 60, *mask);
        QVector<Line> lines;
        for (const DefectCalculator::Harmonic &h : *defects)
            if (h.hz >= 0 && h.hz <= m_window->maxX())
                lines.append({h.hz, MaskColour, LineLabels::defectLine(h.hz, h.h, bearing)});
        placeLines(m_lineItems, &m_lineLabels, lines, Qt::SolidLine);
    } else {
        drawLines(m_lineItems, mask, false);
    }
    m_window->requestReplot();
    updateEnabling();
}

// Reads back the x of each placed solid line, whether it came from mask lines or defect
// frequencies, in placement order.
QVector<double> GraphMaskTools::linearLines() const
{
    QVector<double> hz;
    for (const auto &item : m_lineItems)
        if (item)
            hz << item->point1->coords().x();
    return hz;
}

void GraphMaskTools::previewLinearMask(int id)
{
    std::optional<LinearMask> mask;
    // Id 0 or a missing database gives no mask, which clears the dashed lines.
    if (TdmData *db = database(); db && id)
        mask = MaskStore(*db).linearMask(id);
    drawLines(m_previewItems, mask ? &*mask : nullptr, true);
    m_window->chart()->replot(QCustomPlot::rpQueuedReplot);
}

void GraphMaskTools::updateEnabling()
{
    // Which actions are enabled is decided wholly by the session.
    const GraphSession::MaskCommands c = m_session->maskCommands();
    m_create->setEnabled(c.create);
    m_edit->setEnabled(c.edit);
    m_save->setEnabled(c.save);
    m_select->setEnabled(c.select);
    m_unlink->setEnabled(c.unlink);
    m_selectLinear->setEnabled(c.selectLinear);
    m_unlinkLinear->setEnabled(c.unlinkLinear);
    m_lines->setEnabled(c.linearLines);
}

// Returns true when nothing unsaved would be lost. Otherwise it asks, and on confirmation drops
// the session's edits. false tells the caller to stop.
bool GraphMaskTools::mayDiscard()
{
    if (m_session->maskSaved())
        return true;
    if (!MessageBox::confirm(m_window, tr("Current mask is not saved and will be lost, continue?")))
        return false;
    m_session->discardMaskEdits();
    return true;
}

void GraphMaskTools::offerSave()
{
    // Asks only for an unsaved spectrum mask with a database. The result of saveMask is not used.
    if (!m_session->maskSaved() && spectrum() && database()
        && MessageBox::confirm(m_window, tr("Current mask not saved, save?")))
        saveMask();
}

void GraphMaskTools::closing()
{
    // The dashed lines are removed from the chart, while the other graphs and items are only
    // forgotten, not removed.
    drawLines(m_previewItems, nullptr, true);
    m_maskGraph = m_previewGraph = nullptr;
    m_lineItems.clear();
    m_lineLabels.clear();
}

void GraphMaskTools::createMask() { m_session->createMask(); }

void GraphMaskTools::setEditing(bool on) { m_session->setMaskEditing(on); }

bool GraphMaskTools::key(int key, Qt::KeyboardModifiers modifiers)
{
    // Only Ctrl with an arrow key is handled. Any other key returns false so the caller can
    // process it.
    if (!(modifiers & Qt::ControlModifier))
        return false;
    GraphSession::MaskEdit edit;
    switch (key) {
    case Qt::Key_Left:
        edit = GraphSession::MaskEdit::SpreadLeft;
        break;
    case Qt::Key_Right:
        edit = GraphSession::MaskEdit::SpreadRight;
        break;
    case Qt::Key_Up:
        edit = GraphSession::MaskEdit::Raise;
        break;
    case Qt::Key_Down:
        edit = GraphSession::MaskEdit::Lower;
        break;
    default:
        return false;
    }
    const std::optional<int> next = m_session->editMask(edit);
    // The session may refuse the edit, and then the key counts as unhandled. Otherwise the cursor
    // moves to the index the edit returns.
    if (!next)
        return false;
    if (*next != m_window->cursor().index())
        m_window->setCursorIndex(*next);
    return true;
}

bool GraphMaskTools::saveMask()
{
    // A save needs a database and a non-empty mask. Overwriting an existing mask needs
    // confirmation. Errors are shown and give false.
    if (!database() || m_session->mask().isEmpty())
        return false;
    if (m_session->savingRewrites() && !MessageBox::confirm(m_window, tr("Mask already exists, rewrite?")))
        return false;
    try {
        return m_session->saveMask();
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
    return false;
}

void GraphMaskTools::selectMask()
{
    TdmData *db = database();
    // The user is asked before unsaved edits are dropped. Declining cancels the selection.
    if (!db || !mayDiscard())
        return;
    const DecodedMeasurement &m = *m_session->measurement();
    MaskChooser::Filter f;
    // The chooser lists masks matching this measurement's type, parameter, frequency range, line
    // bound and envelope flag.
    f.dataType = m.type;
    f.parameter = m_session->mainParameter();
    f.minFrequency = m.minFrequency;
    f.maxFrequency = m.maxFrequency;
    f.upperLines = MaskLookup::upperLineBound(m.type, m.lineCount);
    f.envelope = m.integrator.isEnvelope();
    MaskStore store(*db);
    // Each selection in the chooser draws that mask dashed. Id 0 clears it. store is captured by
    // reference and outlives choose.
    const int chosen = MaskChooser::choose(
        m_window, *db, f, [this, &store](int id) { plotPreview(id ? store.spectrumMask(id) : QVector<QPointF>()); });
    // The dashed mask is cleared once the chooser closes, whatever was chosen.
    plotPreview({});
    // The mask is read again, chosen or not.
    try {
        m_session->relinkMask(chosen ? chosen : m_session->maskId());
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
}

void GraphMaskTools::unlinkMask()
{
    // Unlinking needs a database, a linked mask and confirmation. Relinking to id 0 removes the
    // link.
    if (!database() || !m_session->maskId() || !MessageBox::confirm(m_window, tr("Unlink mask from the current point")))
        return;
    try {
        m_session->relinkMask(0);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
}

void GraphMaskTools::selectLinearMask()
{
    TdmData *db = database();
    if (!db)
        return;
    const int chosen =
        LinearMaskList::choose(m_window, *db, m_session->linearMaskId(), [this](int id) { previewLinearMask(id); });
    // Id 0 clears the dashed lines left by the chooser.
    previewLinearMask(0);
    // The linear mask is read again, chosen or not.
    try {
        m_session->relinkLinearMask(chosen ? chosen : m_session->linearMaskId());
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
}

void GraphMaskTools::unlinkLinearMask()
{
    // Same rule as unlinkMask, for the linear mask.
    if (!database() || !m_session->linearMaskId()
        || !MessageBox::confirm(m_window, tr("Unlink mask from the current point")))
        return;
    try {
        m_session->relinkLinearMask(0);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
}

void GraphMaskTools::editLines()
{
    TdmData *db = database();
    // Editing needs a linked linear mask. While the editor is open, each change is drawn dashed.
    if (!db || !m_session->linearMaskId())
        return;
    ActiveLinesEditor::edit(m_window, *db, m_session->linearMaskId(), m_linesButton, [this](const LinearMask &mask) {
        drawLines(m_previewItems, &mask, true);
        m_window->chart()->replot(QCustomPlot::rpQueuedReplot);
    });
    // Afterwards the dashed lines are cleared and the session reads the linear mask again for the
    // solid drawing.
    drawLines(m_previewItems, nullptr, true);
    m_session->reloadLinearMask();
}

#include "views/ui/GraphMaskTools.h"

#include "base/Log.h"
#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"
#include "db/tree/MaskLookup.h"
#include "db/tree/MaskStore.h"
#include "meas/CoefficientTables.h"
#include "meas/DecodedMeasurement.h"
#include "views/GraphSource.h"
#include "views/MaskShaping.h"
#include "views/ui/ActiveLinesEditor.h"
#include "views/ui/Chart.h"
#include "views/ui/GraphDefectTools.h"
#include "views/ui/GraphWindow.h"
#include "views/ui/LinearMaskList.h"
#include "views/ui/MaskChooser.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

namespace {

// Colours of linear-mask lines by slot (LinearMask::colourSlot).
const QColor LineColours[6] = {Qt::black, Qt::green, QColor(0, 0, 128), Qt::red, Qt::yellow, Qt::cyan};
const QColor MaskColour(0, 0, 128);

} // namespace

GraphMaskTools::GraphMaskTools(GraphWindow *window) : QObject(window), m_window(window)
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

    m_linearBar = new QToolBar(tr("Linear mask"), window);
    m_linearBar->setObjectName(QStringLiteral("tbLinearMask"));
    m_selectLinear = m_linearBar->addAction(tr("Select linear maks"), this, &GraphMaskTools::selectLinearMask);
    m_selectLinear->setObjectName(QStringLiteral("actSelectLinearMask"));
    m_unlinkLinear =
        m_linearBar->addAction(tr("Unlink linear mask from the point"), this, &GraphMaskTools::unlinkLinearMask);
    m_unlinkLinear->setObjectName(QStringLiteral("actUnlinkLinearMask"));
    m_lines = m_linearBar->addAction(tr("Lines"), this, &GraphMaskTools::editLines);
    m_lines->setObjectName(QStringLiteral("actLinearMaskLines"));
    m_linesButton = qobject_cast<QToolButton *>(m_linearBar->widgetForAction(m_lines));
    reset();
}

void GraphMaskTools::reset()
{
    m_mask.clear();
    m_maskId = 0;
    m_saved = true;
    m_linearId = 0;
    m_linear.reset();
    setSteps(1, 5);
    const QSignalBlocker block(m_edit);
    m_edit->setChecked(false);
    m_editing = false;
}

void GraphMaskTools::setSteps(int dx, int dy)
{
    m_dx->setValue(dx);
    m_dy->setValue(dy);
}

TdmData *GraphMaskTools::database() const
{
    GraphSource *s = m_window->m_input.source;
    return s ? s->maskDatabase() : nullptr;
}

bool GraphMaskTools::spectrum() const
{
    const DecodedMeasurement *m = m_window->m_measurement;
    return m && (m->type == MeasurementType::Fft || m->type == MeasurementType::ThirdOctave);
}

void GraphMaskTools::loadMask()
{
    m_mask.clear();
    m_maskId = 0;
    const DecodedMeasurement &m = *m_window->m_measurement;
    const int p = m_window->mainParameter();
    QVector<QPointF> stored;
    try {
        if (TdmData *db = database()) {
            GraphSource *s = m_window->m_input.source;
            m_maskId = MaskLookup::FindMask(*db, s->pointId(), m, MaskLookup::SpectrumMask, p);
            stored = MaskStore(*db).spectrumMask(m_maskId);
        } else if (m_window->m_input.source) {
            stored = m_window->m_input.source->spectrumMask(p);
        }
    } catch (const OrvantaError &e) {
        Log::append(e.message()); // a mask that cannot be read draws nothing
    }
    // All points stay, index-aligned with the lines for editing; drawing skips those
    // outside the frequency range.
    for (const QPointF &pt : std::as_const(stored))
        m_mask << QPointF(pt.x(), m_window->converted(p, pt.y()));
    m_saved = true;
    const QSignalBlocker block(m_edit);
    m_edit->setChecked(false);
    m_editing = false;
}

void GraphMaskTools::draw(bool reload)
{
    if (!spectrum() || !m_window->chart())
        return;
    if (reload || m_saved)
        loadMask();
    findLinearMask();
    plotMask();
    drawLinearMask();
    updateEnabling();
}

void GraphMaskTools::plotMask()
{
    QCustomPlot *c = m_window->chart();
    if (!m_maskGraph) {
        m_maskGraph = c->addGraph();
        m_maskGraph->setName(tr("spectrum mask"));
        m_maskGraph->setPen(QPen(MaskColour, 2));
        m_maskGraph->setLineStyle(QCPGraph::lsStepLeft);
        m_maskGraph->setSelectable(QCP::stNone);
    }
    const DecodedMeasurement &m = *m_window->m_measurement;
    QVector<double> x, y;
    for (const QPointF &p : std::as_const(m_mask))
        if (p.x() >= m.minFrequency && p.x() <= m.maxFrequency) {
            x << p.x();
            y << p.y();
        }
    m_maskGraph->setData(x, y, true);
    m_maskGraph->setVisible(!m_mask.isEmpty());
    m_window->requestReplot();
}

void GraphMaskTools::plotPreview(const QVector<QPointF> &points)
{
    QCustomPlot *c = m_window->chart();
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

void GraphMaskTools::findLinearMask()
{
    m_linearId = 0;
    m_linear.reset();
    TdmData *db = database();
    if (!db)
        return;
    try {
        m_linearId = MaskLookup::FindMask(*db, m_window->m_input.source->pointId(), *m_window->m_measurement,
                                          MaskLookup::LinearMask, 0);
        m_linear = MaskStore(*db).linearMask(m_linearId);
    } catch (const OrvantaError &e) {
        Log::append(e.message());
    }
}

void GraphMaskTools::drawLines(QVector<QPointer<QCPItemStraightLine>> &items, const LinearMask *mask, bool preview)
{
    QVector<QPair<double, QColor>> lines;
    if (mask)
        for (const LinearMask::Drawn &d : mask->drawnLines(m_window->m_rpm, m_window->minX(), m_window->maxX()))
            lines.append({d.hz, LineColours[LinearMask::colourSlot(d.line)]});
    placeLines(items, lines, preview ? Qt::DashLine : Qt::SolidLine);
}

void GraphMaskTools::placeLines(QVector<QPointer<QCPItemStraightLine>> &items,
                                const QVector<QPair<double, QColor>> &lines, Qt::PenStyle style)
{
    QCustomPlot *c = m_window->chart();
    for (const auto &item : std::as_const(items))
        if (item)
            c->removeItem(item);
    items.clear();
    for (const auto &[hz, colour] : lines) {
        auto *line = new QCPItemStraightLine(c);
        line->setPen(QPen(colour, 1, style));
        line->point1->setCoords(hz, 0);
        line->point2->setCoords(hz, 1);
        line->setSelectable(false);
        items << line;
    }
}

void GraphMaskTools::drawLinearMask()
{
    if (!spectrum() || !m_window->chart())
        return;
    const LinearMask *mask = m_linear ? &*m_linear : nullptr;
    // A chosen defect type draws its frequencies (navy) in place of the mask's lines.
    if (const std::optional<QVector<double>> defects = m_window->m_defectTools->defectLines(mask)) {
        QVector<QPair<double, QColor>> lines;
        for (double hz : *defects)
            if (hz >= 0 && hz <= m_window->maxX())
                lines.append({hz, MaskColour});
        placeLines(m_lineItems, lines, Qt::SolidLine);
    } else {
        drawLines(m_lineItems, mask, false);
    }
    m_window->requestReplot();
    updateEnabling();
}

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
    if (TdmData *db = database(); db && id)
        mask = MaskStore(*db).linearMask(id);
    drawLines(m_previewItems, mask ? &*mask : nullptr, true);
    m_window->chart()->replot(QCustomPlot::rpQueuedReplot);
}

void GraphMaskTools::updateEnabling()
{
    const bool on = spectrum();
    const bool db = database() != nullptr;
    m_create->setEnabled(on && !m_window->m_plotted.isEmpty());
    m_edit->setEnabled(on && !m_mask.isEmpty());
    m_save->setEnabled(on && db && !m_saved && !m_mask.isEmpty());
    m_select->setEnabled(on && db);
    m_unlink->setEnabled(on && db && m_maskId != 0);
    m_selectLinear->setEnabled(on && db);
    m_unlinkLinear->setEnabled(on && db && m_linearId != 0);
    m_lines->setEnabled(on && db && m_linearId != 0);
}

bool GraphMaskTools::mayDiscard()
{
    if (m_saved)
        return true;
    if (!MessageBox::confirm(m_window, tr("Current mask is not saved and will be lost, continue?")))
        return false;
    m_saved = true;
    return true;
}

void GraphMaskTools::offerSave()
{
    if (!m_saved && spectrum() && database() && MessageBox::confirm(m_window, tr("Current mask not saved, save?")))
        saveMask();
}

void GraphMaskTools::closing()
{
    m_saved = true;
    m_editing = false;
    drawLines(m_previewItems, nullptr, true);
    m_maskGraph = m_previewGraph = nullptr;
    m_lineItems.clear();
}

std::optional<double> GraphMaskTools::editedValue(int index) const
{
    if (!m_editing || index < 0 || index >= m_mask.size())
        return std::nullopt;
    return m_mask[index].y();
}

void GraphMaskTools::createMask()
{
    if (!spectrum())
        return;
    const DecodedMeasurement &m = *m_window->m_measurement;
    const QVector<double> &plotted = m_window->m_plotted;
    double top = 0;
    for (double v : plotted)
        top = qMax(top, v);
    const QVector<double> y = MaskShaping::fromLevels(plotted, m_dx->value(), top * m_dy->value() / 100);
    m_mask.clear();
    for (qsizetype i = 0; i < y.size() && i < m.x.size(); ++i)
        m_mask << QPointF(m.x[i], y[i]);
    m_saved = false;
    plotMask();
    updateEnabling();
    m_window->refreshCursor();
}

void GraphMaskTools::setEditing(bool on)
{
    on = on && !m_mask.isEmpty();
    m_editing = on;
    const QSignalBlocker block(m_edit);
    m_edit->setChecked(on);
    m_window->refreshCursor();
}

bool GraphMaskTools::key(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_editing || !(modifiers & Qt::ControlModifier) || m_mask.isEmpty())
        return false;
    const int index = m_window->cursor().index();
    if (index < 0 || index >= m_mask.size())
        return false;
    QVector<double> y;
    for (const QPointF &p : std::as_const(m_mask))
        y << p.y();
    double top = 0;
    for (double v : std::as_const(m_window->m_plotted))
        top = qMax(top, v);
    const double raise = top * m_dy->value() / 100;
    int next = index;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        next = MaskShaping::spread(y, index, m_dx->value(), key == Qt::Key_Left ? -1 : 1);
        break;
    case Qt::Key_Up:
        y[index] += raise;
        break;
    case Qt::Key_Down:
        y[index] -= raise;
        break;
    default:
        return false;
    }
    for (qsizetype i = 0; i < y.size(); ++i)
        m_mask[i].setY(y[i]);
    m_saved = false;
    plotMask();
    updateEnabling();
    if (next != index)
        m_window->setCursorIndex(next);
    else
        m_window->refreshCursor();
    return true;
}

bool GraphMaskTools::saveMask()
{
    TdmData *db = database();
    if (!db || m_mask.isEmpty())
        return false;
    if (m_maskId && !MessageBox::confirm(m_window, tr("Mask already exists, rewrite?")))
        return false;
    const int p = m_window->mainParameter();
    QVector<QPointF> stored;
    stored.reserve(m_mask.size());
    for (const QPointF &pt : std::as_const(m_mask))
        stored << QPointF(pt.x(), m_window->m_decibel ? currentCoefficients().fromDecibel(p, pt.y()) : pt.y());
    try {
        m_maskId =
            MaskStore(*db).storeSpectrumMask(stored, *m_window->m_measurement, m_window->m_input.source->pointId(), p,
                                             m_maskId, m_window->m_input.descriptorText);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
        return false;
    }
    m_saved = true;
    updateEnabling();
    return true;
}

void GraphMaskTools::selectMask()
{
    TdmData *db = database();
    if (!db || !mayDiscard())
        return;
    const DecodedMeasurement &m = *m_window->m_measurement;
    MaskChooser::Filter f;
    f.dataType = m.type;
    f.parameter = m_window->mainParameter();
    f.minFrequency = m.minFrequency;
    f.maxFrequency = m.maxFrequency;
    f.upperLines = MaskLookup::upperLineBound(m.type, m.lineCount);
    MaskStore store(*db);
    const int chosen = MaskChooser::choose(
        m_window, *db, f, [this, &store](int id) { plotPreview(id ? store.spectrumMask(id) : QVector<QPointF>()); });
    plotPreview({});
    if (chosen && chosen != m_maskId) {
        try {
            store.relink(m_window->m_input.source->pointId(), m_maskId, chosen);
        } catch (const OrvantaError &e) {
            ErrorReport::show(e.message());
        }
    }
    draw(true);
}

void GraphMaskTools::unlinkMask()
{
    TdmData *db = database();
    if (!db || !m_maskId || !MessageBox::confirm(m_window, tr("Unlink mask from the current point")))
        return;
    try {
        MaskStore(*db).relink(m_window->m_input.source->pointId(), m_maskId, 0);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
    draw(true);
}

void GraphMaskTools::selectLinearMask()
{
    TdmData *db = database();
    if (!db)
        return;
    const int chosen = LinearMaskList::choose(m_window, *db, m_linearId, [this](int id) { previewLinearMask(id); });
    previewLinearMask(0);
    if (chosen && chosen != m_linearId) {
        try {
            MaskStore(*db).relink(m_window->m_input.source->pointId(), m_linearId, chosen);
        } catch (const OrvantaError &e) {
            ErrorReport::show(e.message());
        }
    }
    findLinearMask();
    drawLinearMask();
}

void GraphMaskTools::unlinkLinearMask()
{
    TdmData *db = database();
    if (!db || !m_linearId || !MessageBox::confirm(m_window, tr("Unlink mask from the current point")))
        return;
    try {
        MaskStore(*db).relink(m_window->m_input.source->pointId(), m_linearId, 0);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
    findLinearMask();
    drawLinearMask();
}

void GraphMaskTools::editLines()
{
    TdmData *db = database();
    if (!db || !m_linearId)
        return;
    ActiveLinesEditor::edit(m_window, *db, m_linearId, m_linesButton, [this](const LinearMask &mask) {
        drawLines(m_previewItems, &mask, true);
        m_window->chart()->replot(QCustomPlot::rpQueuedReplot);
    });
    drawLines(m_previewItems, nullptr, true);
    findLinearMask();
    drawLinearMask();
}

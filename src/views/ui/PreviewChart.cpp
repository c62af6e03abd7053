/*
 * Draws one PreviewSeries::Chart at a time: draw resets everything, adds bars or graphs for each
 * active non-empty series, coloured by its index, adds vertical phase markers and then fits the
 * axes with zoom100. Zooming from the pop-up or the wheel passes through clampAxes, which keeps
 * the axes out of negative values unless the measurement type is signed. While following a
 * GraphSession the chart redraws on its Levels changes. Queued replots and paint-buffer swapping
 * serve the graph window's borrowing: resizes then redraw once, queued, and the buffers of the
 * previous size are kept to be swapped back.
 */
#include "views/ui/PreviewChart.h"

#include "meas/DisplayFormat.h"
#include "views/GraphSession.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace {

// Colours by series index; the APFC amplitude shares the time function's blue, and any other index
// is black.
QColor seriesColour(int index)
{
    switch (index) {
    case PreviewSeries::ThirdOctave:
        return Qt::green;
    case PreviewSeries::Fft:
        return Qt::red;
    case PreviewSeries::TimeFunction:
        return QColor(0, 0, 192);
    case PreviewSeries::ApfcAmplitude:
        return QColor(0, 0, 192);
    case PreviewSeries::ApfcPhase:
        return QColor(255, 0, 255);
    case PreviewSeries::PhaseMarkers:
        return QColor(0, 255, 0);
    case PreviewSeries::Mask:
        return QColor(0, 0, 128);
    case PreviewSeries::MiddleLine:
        return Qt::yellow;
    default:
        return Qt::black;
    }
}

} // namespace

PreviewChart::PreviewChart(QWidget *parent) : QCustomPlot(parent)
{
    setObjectName(QStringLiteral("chartPreview"));
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    setNoAntialiasingOnDrag(true);
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("pmChart"));
    m_zoomIn = m_popup->addAction(QString(), this, &PreviewChart::zoomIn);
    m_zoomOut = m_popup->addAction(QString(), this, &PreviewChart::zoomOut);
    m_zoom100 = m_popup->addAction(QString(), this, &PreviewChart::zoom100);
    m_popup->addSeparator();
    m_openGraph = m_popup->addAction(QString());
    m_openGraph->setObjectName(QStringLiteral("miOpenGraph"));
    // Wheel zoom follows the same axis rules as the pop-up.
    connect(this, &QCustomPlot::mouseWheel, this, [this] { clampAxes(); });
    // Before every redraw the paint buffers are matched to the viewport size.
    connect(this, &QCustomPlot::beforeReplot, this, &PreviewChart::swapPaintBuffers);
    retranslateUi();
}

void PreviewChart::retranslateUi()
{
    m_zoomIn->setText(tr("Zoom in"));
    m_zoomOut->setText(tr("Zoom out"));
    m_zoom100->setText(tr("Zoom 100%"));
    m_openGraph->setText(tr("Open graph"));
}

QString PreviewChart::markText(double x) { return DisplayFormat::formatFloat(x, QStringLiteral("0.#####")); }
QString PreviewChart::axisLabelText(double x) { return DisplayFormat::formatFloat(x, QStringLiteral("0.#")); }

// The first call inserts a row 0 for the title and appends the footer in a new last row; later
// calls only change the texts, so each element is added once.
void PreviewChart::setTitles(const QString &title, const QString &footer)
{
    if (!m_title) {
        plotLayout()->insertRow(0);
        m_title = new QCPTextElement(this, QString(), QFont(font().family(), font().pointSize(), QFont::Bold));
        plotLayout()->addElement(0, 0, m_title);
        plotLayout()->addElement(plotLayout()->rowCount(), 0, m_footer = new QCPTextElement(this, QString()));
    }
    m_title->setText(title);
    m_footer->setText(footer);
}

void PreviewChart::clearChart(bool redraw)
{
    reset();
    if (redraw)
        refresh();
}

// The y axis keeps its scale type; only its ticker is reset, and only when linear.
void PreviewChart::reset()
{
    clearPlottables();
    clearItems();
    // clearPlottables deletes the plottables, so the index map is emptied at once rather than left
    // pointing at them.
    m_plottables.clear();
    m_phaseMarkers.clear();
    m_type = MeasurementType::Nothing;
    m_tag = 0;
    xAxis->setScaleType(QCPAxis::stLinear);
    xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    // The graph window's dB ticks (every 10 dB) would leave a linear axis with a "0" alone.
    if (yAxis->scaleType() == QCPAxis::stLinear)
        yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    xAxis->setLabel(QString());
    yAxis->setLabel(QString());
    // Texts are emptied only if the elements exist, because setTitles would otherwise create them.
    if (m_title)
        setTitles(QString(), QString());
}

void PreviewChart::draw(const PreviewSeries::Chart &chart, MeasurementType type)
{
    reset();
    m_type = type;
    setTitles(chart.title, chart.footer);
    xAxis->setLabel(chart.bottomAxisTitle);
    yAxis->setLabel(chart.leftAxisTitle);
    if (chart.logX) {
        xAxis->setScaleType(QCPAxis::stLogarithmic);
        xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTickerLog));
    }
    // The loop index is both the colour key and the m_plottables key; skipped series get no entry,
    // so seriesPlottable returns null for them.
    for (int i = 0; i < PreviewSeries::Count; ++i) {
        const PreviewSeries::Series &s = chart.series[i];
        if (!s.active || s.x.isEmpty())
            continue;
        const QColor colour = seriesColour(i);
        if (s.kind == PreviewSeries::Kind::Bar) {
            auto *bars = new QCPBars(xAxis, yAxis);
            bars->setName(s.title);
            bars->setWidthType(QCPBars::wtAxisRectRatio);
            // Each bar's width is a share of the axis rectangle, so all bars together cover 60 %
            // of it: 30 bars are each 0.02 wide.
            bars->setWidth(0.6 / qMax<qsizetype>(s.x.size(), 1));
            bars->setPen(QPen(colour.darker(150)));
            bars->setBrush(colour);
            // The data is passed as already sorted, so x is expected in ascending order.
            bars->setData(s.x, s.y, true);
            m_plottables.insert(i, bars);
            // The bars' own frequencies label the axis.
            if (i == chart.mainSeries) {
                QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
                // Every second bar gets a label: 31 bars give 16 labels.
                for (int j = 0; j < s.x.size(); j += 2)
                    ticker->addTick(s.x[j], axisLabelText(s.x[j]));
                xAxis->setTicker(ticker);
            }
            continue;
        }
        QCPGraph *g = addGraph();
        g->setName(s.title);
        g->setPen(QPen(colour));
        if (s.kind == PreviewSeries::Kind::Stairs)
            g->setLineStyle(QCPGraph::lsStepLeft);
        g->setAdaptiveSampling(true);
        g->setData(s.x, s.y, true);
        m_plottables.insert(i, g);
    }
    for (double x : chart.phaseMarkerX) {
        auto *line = new QCPItemStraightLine(this);
        line->setPen(QPen(seriesColour(PreviewSeries::PhaseMarkers)));
        // A straight line through (x, 0) and (x, 1) is an unbounded vertical line at x.
        line->point1->setCoords(x, 0);
        line->point2->setCoords(x, 1);
        m_phaseMarkers << line;
    }
    zoom100();
}

void PreviewChart::follow(const GraphSession *session)
{
    // The old connection is dropped first, so at most one session drives the chart; null only
    // stops following.
    disconnect(m_sessionConnection);
    m_session = session;
    if (!session)
        return;
    m_sessionConnection = connect(session, &GraphSession::changed, this, [this](GraphSession::Changes what) {
        // m_session is a QPointer and turns null if the session is destroyed; only Levels changes
        // of an open session redraw.
        if (what & GraphSession::Levels && m_session && m_session->isOpen())
            draw(m_session->chart(), m_session->measurement()->type);
    });
}

void PreviewChart::refresh() { replot(m_queuedReplots ? rpQueuedReplot : rpQueuedRefresh); }

void PreviewChart::resizeEvent(QResizeEvent *event)
{
    if (!m_queuedReplots) {
        QCustomPlot::resizeEvent(event);
        return;
    }
    // Borrowed by the graph window: the redraw at the new size is the queued one, not a
    // second one before it.
    setViewport(rect());
    // The viewport takes the new size at once, but the redraw waits for the event loop with the
    // other queued ones.
    replot(rpQueuedReplot);
}

void PreviewChart::setPhaseMarkersVisible(bool visible)
{
    for (QCPAbstractItem *line : std::as_const(m_phaseMarkers))
        line->setVisible(visible);
    refresh();
}

void PreviewChart::zoom100()
{
    rescaleAxes();
    if (m_type != MeasurementType::Nothing) {
        // Levels start at the axis.
        QCPRange y = yAxis->range();
        // Levels of types other than time functions start at 0: a range of 5 to 80 becomes 0 to
        // 80; negative lower bounds stay.
        if (m_type != MeasurementType::Signal && y.lower > 0)
            y.lower = 0;
        yAxis->setRange(y);
        clampAxes();
    }
    refresh();
}

bool PreviewChart::signedValues() const
{
    // A time function swings about zero; an APFC's phase goes below it.
    return m_type == MeasurementType::Signal || m_type == MeasurementType::Apfc;
}

void PreviewChart::zoomIn() { zoomBy(120); }
void PreviewChart::zoomOut() { zoomBy(80); }

void PreviewChart::zoomBy(double percent)
{
    const double factor = 100.0 / percent;
    if (xAxis->scaleType() == QCPAxis::stLogarithmic) {
        const QCPRange r = xAxis->range();
        // A log axis is scaled about the geometric mean, so 10 to 1000 is scaled about 100.
        xAxis->scaleRange(factor, std::sqrt(r.lower * r.upper));
    } else {
        xAxis->scaleRange(factor, xAxis->range().center());
    }
    yAxis->scaleRange(factor, yAxis->range().center());
    clampAxes();
    refresh();
}

void PreviewChart::clampAxes()
{
    // A negative lower bound moves to 0 (1e-3 on a log axis) and the span is kept: -20 to 80
    // becomes 0 to 100; a span below 0.001 is widened to it.
    const auto clamp = [](QCPAxis *axis) {
        QCPRange r = axis->range();
        const double span = r.size();
        if (r.lower < 0)
            r.lower = axis->scaleType() == QCPAxis::stLogarithmic ? 1e-3 : 0;
        r.upper = r.lower + qMax(span, 0.001);
        axis->setRange(r);
    };
    clamp(xAxis);
    if (!signedValues())
        clamp(yAxis);
}

void PreviewChart::contextMenuEvent(QContextMenuEvent *event) { m_popup->popup(event->globalPos()); }

// Nothing is done before the first paint or when the size is unchanged; otherwise the current
// buffers become the spares, either by swapping with spares of the new size or by being kept while
// new ones are made.
void PreviewChart::swapPaintBuffers()
{
    const QSize size = viewport().size();
    if (mPaintBuffers.isEmpty() || mPaintBuffers.first()->size() == size)
        return;
    if (!m_sparePaintBuffers.isEmpty() && m_sparePaintBuffers.first()->size() == size) {
        mPaintBuffers.swap(m_sparePaintBuffers);
        // The redraw clears and fills them; a moved window may have another pixel ratio.
        for (const QSharedPointer<QCPAbstractPaintBuffer> &b : std::as_const(mPaintBuffers))
            b->setDevicePixelRatio(bufferDevicePixelRatio());
    } else {
        m_sparePaintBuffers = mPaintBuffers;
        // New buffers at the new size rather than the kept ones made again.
        mPaintBuffers.clear();
    }
}

/*
 * Builds the toolbars of a graph view and drives a chart it borrows from elsewhere: borrowChart
 * routes the chart's mouse and keys into cursor and band operations, and releaseChart undoes all
 * of that and hands the chart back unparented. The cursor cross and selection band live on one
 * buffered overlay layer. That layer is replotted on its own unless a queued full replot is
 * already due, which m_replotPending tracks until afterReplot fires. refreshCursor asks the
 * subclass for lineX/lineY and places the cross, while the zoom, log-axis, grid, picture and print
 * commands act on the chart only while one is held. ToolBarStyle caches Fusion toolbar bevels as
 * images so repeated paints copy pixels instead of redrawing them.
 */
#include "views/ui/GraphViewBase.h"

#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"
#include "meas/DisplayFormat.h"
#include "views/GraphMath.h"
#include "views/ui/Chart.h"
#include "views/ui/ChartPicture.h"

#include <QApplication>
#include <QFileDialog>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <tuple>

namespace {

// Name of the layer the window adds itself when the chart's top layer is not a buffered "overlay"
// layer; removeOverlay deletes only a layer of this name.
const QString kOverlayLayer = QStringLiteral("graphOverlay");
const QString kChartOverlayLayer = QStringLiteral("overlay"); // QCustomPlot's own

// Appends a framed, mouse-selectable label of at least minimumWidth pixels to bar; the caller
// keeps the pointer to set its text later.
QLabel *readout(QToolBar *bar, const QString &name, int minimumWidth)
{
    auto *label = new QLabel(bar);
    label->setObjectName(name);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(minimumWidth);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(label);
    return label;
}

// The application's style for the window's toolbars, with their bevel (Fusion's gradient and
// lines, drawn a pixel span at a time and handed to Qt's paint threads) drawn once per look
// and size and copied after that: every opening paints every toolbar again.
class ToolBarStyle : public QProxyStyle
{
public:
    // The proxy wraps a new instance of the application's style, created by name, rather than the
    // application's style object itself.
    explicit ToolBarStyle(QObject *parent) : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
    {
        // Parenting to the window makes the style go away with it.
        setParent(parent);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionToolBar *>(option);
        // Fusion draws the bevel from the option alone, for toolbars of a main window, with
        // plain colours over an opaque fill: a copy is the same pixels.
        const QTransform &t = painter->transform();
        // Only a translation by whole pixels, or no transform at all, lets a cached image land on
        // exactly the pixels a direct draw would cover.
        const bool whole =
            t.type() <= QTransform::TxTranslate && t.dx() == std::trunc(t.dx()) && t.dy() == std::trunc(t.dy());
        // Every other case draws normally: other elements, a non-Fusion base, toolbars outside a
        // QMainWindow, fractional or scaling transforms, partial opacity, other composition modes
        // or an empty rect.
        if (element != CE_ToolBar || !bar || baseStyle()->name() != QLatin1String("fusion") || !widget
            || !qobject_cast<const QMainWindow *>(widget->parentWidget()) || !whole || painter->opacity() != 1.0
            || painter->compositionMode() != QPainter::CompositionMode_SourceOver || option->rect.isEmpty()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The device pixel ratio is part of the key, so a screen with another ratio gets its own
        // image.
        const qreal ratio = painter->device()->devicePixelRatioF();
        // The key collects every option field the bevel's pixels depend on, including the
        // palette's cache key, so a palette change yields a new entry.
        const Key key {option->rect.size(),
                       int(option->state),
                       int(option->direction),
                       option->palette.cacheKey(),
                       int(bar->toolBarArea),
                       int(bar->positionOfLine),
                       int(bar->positionWithinLine),
                       int(bar->features),
                       bar->lineWidth,
                       bar->midLineWidth,
                       ratio};
        auto found = m_bevels.constFind(key);
        if (found == m_bevels.constEnd()) {
            // At 64 entries the whole cache is dropped rather than one entry evicted, which keeps
            // memory bounded with no bookkeeping.
            if (m_bevels.size() >= 64)
                m_bevels.clear();
            // The image is sized in device pixels: a 300×30 rect at ratio 1.5 gives a 450×45
            // image, drawn back at logical size through setDevicePixelRatio.
            QImage image((QSizeF(option->rect.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            // A transparent start means the cached image holds only what the style painted.
            image.fill(Qt::transparent);
            QStyleOptionToolBar at(*bar);
            at.rect.moveTopLeft(QPoint(0, 0));
            QPainter p(&image);
            QProxyStyle::drawControl(element, &at, &p, widget);
            p.end();
            found = m_bevels.insert(key, image);
        }
        painter->drawImage(option->rect.topLeft(), *found);
    }

private:
    // Hash key for the bevel cache; equality compares every field.
    struct Key {
        QSize size;
        int state, direction;
        qint64 palette;
        int area, line, withinLine, features, lineWidth, midLineWidth;
        qreal ratio;
        bool operator==(const Key &o) const
        {
            return std::tie(size, state, direction, palette, area, line, withinLine, features, lineWidth, midLineWidth,
                            ratio)
                   == std::tie(o.size, o.state, o.direction, o.palette, o.area, o.line, o.withinLine, o.features,
                               o.lineWidth, o.midLineWidth, o.ratio);
        }
        // The hash uses only some of the fields; equality still decides, so the missing fields
        // only make collisions likelier.
        friend size_t qHash(const Key &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.size.width(), k.size.height(), k.state, k.palette, k.area, k.line, k.withinLine);
        }
    };
    // Mutable because drawControl is const.
    mutable QHash<Key, QImage> m_bevels;
};

} // namespace

GraphViewBase::GraphViewBase(const QString &className, QWidget *parent) : ToolWindow(className, parent)
{
    QToolBar *main = mainToolBar();
    main->addSeparator();
    m_zoomIn = main->addAction(tr("Zoom in"), this, &GraphViewBase::zoomIn);
    m_zoomIn->setObjectName(QStringLiteral("acZoomIn"));
    m_zoomIn->setIconText(tr("Zoom +"));
    m_zoomOut = main->addAction(tr("Zoom out"), this, &GraphViewBase::zoomOut);
    m_zoomOut->setObjectName(QStringLiteral("acZoomOut"));
    m_zoomOut->setIconText(tr("Zoom -"));
    m_zoom100 = main->addAction(tr("View 100%"), this, &GraphViewBase::zoom100);
    m_zoom100->setObjectName(QStringLiteral("acZoom100"));
    m_zoom100->setIconText(tr("100%"));

    m_logButton = new QToolButton(main);
    m_logButton->setObjectName(QStringLiteral("btnLogAxes"));
    m_logButton->setText(tr("Log"));
    m_logButton->setToolTip(tr("Show axises logarithmicallya"));
    m_logButton->setPopupMode(QToolButton::InstantPopup);
    auto *logMenu = new QMenu(m_logButton);
    m_logXAction = logMenu->addAction(tr("X-Axis"));
    m_logXAction->setObjectName(QStringLiteral("acLogX"));
    m_logXAction->setCheckable(true);
    m_logYAction = logMenu->addAction(tr("Y-Axis"));
    m_logYAction->setObjectName(QStringLiteral("acLogY"));
    m_logYAction->setCheckable(true);
    m_logButton->setMenu(logMenu);
    main->addWidget(m_logButton);
    // The guard skips toggles that match the current flag; setLogXFlag checks the action with
    // signals blocked, so this lambda never calls itself again.
    connect(m_logXAction, &QAction::toggled, this, [this](bool on) {
        if (on != m_logX) {
            setLogXFlag(on);
            logXChanged();
        }
    });
    // Unlike X, every toggle here reruns logYChanged, even one that repeats the current state.
    connect(m_logYAction, &QAction::toggled, this, [this](bool on) {
        m_logY = on;
        logYChanged();
    });

    m_grid = main->addAction(tr("Show/hide grid"), this, &GraphViewBase::showGrid);
    m_grid->setObjectName(QStringLiteral("acGrid"));
    m_grid->setIconText(tr("Grid"));
    m_grid->setCheckable(true);
    m_legend = main->addAction(tr("Show legend"));
    m_legend->setObjectName(QStringLiteral("acLegend"));
    m_legend->setIconText(tr("Legend"));
    m_legend->setCheckable(true);
    // Without a chart the action's check state still changes, but nothing is drawn.
    connect(m_legend, &QAction::toggled, this, [this](bool on) {
        if (m_chart) {
            m_chart->legend->setVisible(on);
            requestReplot();
        }
    });
    main->addSeparator();
    m_savePicture = main->addAction(tr("Save picture"), this, &GraphViewBase::savePicture);
    m_savePicture->setObjectName(QStringLiteral("acSavePicture"));
    m_savePicture->setIconText(tr("Picture"));
    m_print = main->addAction(tr("Print"), this, &GraphViewBase::print);
    m_print->setObjectName(QStringLiteral("acPrint"));

    // The pointer and the subclass's tools go on a row of their own under the main toolbar.
    addToolBarBreak();
    m_pointer = addTool(QStringLiteral("tbPointer"), tr("Pointer"));
    m_back = new QToolButton(m_pointer);
    m_back->setObjectName(QStringLiteral("btnCursorBack"));
    m_back->setText(QStringLiteral("<"));
    m_back->setToolTip(tr("Cursor backword"));
    m_forward = new QToolButton(m_pointer);
    m_forward->setObjectName(QStringLiteral("btnCursorForward"));
    m_forward->setText(QStringLiteral(">"));
    m_forward->setToolTip(tr("Cursor forward"));
    // Holding a cursor button repeats its click after 500 ms.
    for (QToolButton *b : {m_back, m_forward}) {
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(500);
        m_pointer->addWidget(b);
    }
    // The step comes from the cursor model at click time, negated for the back button.
    connect(m_back, &QToolButton::clicked, this, [this] { moveCursor(-m_cursor->step()); });
    connect(m_forward, &QToolButton::clicked, this, [this] { moveCursor(m_cursor->step()); });
    m_pointer->addWidget(new QLabel(QStringLiteral(" X "), m_pointer));
    m_xReadout = readout(m_pointer, QStringLiteral("lblX"), 80);
    m_pointer->addWidget(new QLabel(QStringLiteral(" Y "), m_pointer));
    m_yReadout = readout(m_pointer, QStringLiteral("lblY"), 80);
    m_pointer->addWidget(new QLabel(QStringLiteral(" \u03a3 "), m_pointer));
    m_bandReadout = readout(m_pointer, QStringLiteral("lblBandLevel"), 80);
    m_bandReadout->setToolTip(tr("General level for the selected region"));
    // With no points yet, the commands that need data start disabled.
    updateEnabling();
}

GraphViewBase::~GraphViewBase() = default;

// One shared style is set on the direct child toolbars that exist now; toolbars added later or
// nested deeper keep their own style.
void GraphViewBase::keepToolBarBevels()
{
    // Other styles draw the toolbars as they are.
    if (QApplication::style()->name() != QLatin1String("fusion"))
        return;
    auto *style = new ToolBarStyle(this);
    for (QToolBar *bar : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
        bar->setStyle(style);
}

void GraphViewBase::borrowChart(QCustomPlot *chart)
{
    m_chart = chart;
    // Interactions and focus policy are stored so releaseChart can restore the chart exactly as it
    // came.
    m_savedInteractions = int(chart->interactions());
    m_savedFocus = chart->focusPolicy();
    // The left button selects the band here, so dragging does not move the chart.
    chart->setInteractions(QCP::iRangeZoom);
    chart->setFocusPolicy(Qt::StrongFocus);
    chart->installEventFilter(this);
    // With the left button held, moving stretches the band's end. Without it, every move resets
    // the band start to the pointer and hides the band, so a band stays visible only until the
    // pointer moves again.
    connect(chart, &QCustomPlot::mouseMove, this, [this](QMouseEvent *e) {
        const double x = m_chart->xAxis->pixelToCoord(e->position().x());
        if (e->buttons() & Qt::LeftButton)
            setBandEnd(x);
        else
            setBandStart(x);
    });
    connect(chart, &QCustomPlot::mousePress, this, [this](QMouseEvent *e) {
        if (e->button() == Qt::LeftButton)
            setBandStart(m_chart->xAxis->pixelToCoord(e->position().x()));
    });
    // Double-clicking picks a line only when the subclass maps the X to one; the default mapping
    // returns -1, so nothing happens.
    connect(chart, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent *e) {
        const int line = lineAtChartX(m_chart->xAxis->pixelToCoord(e->position().x()));
        if (line >= 0)
            setCursorIndex(line);
    });
    // Once a full replot has run, replotOverlay may redraw the overlay layer alone again.
    connect(chart, &QCustomPlot::afterReplot, this, [this] { m_replotPending = false; });
    setCentralWidget(chart);
    // Lay the window out now, so that the chart is drawn once at its final size rather
    // than again when the window is shown.
    chart->show();
    chart->setFocus();
    // The overlay's paint buffer is made at the size the chart will have here (the
    // window's last one) rather than at the data panel's and made again on showing.
    if (m_chartGeometry.isValid()) {
        chart->setGeometry(m_chartGeometry);
        // Setting the viewport too makes QCustomPlot lay out for the new rect before any resize
        // event arrives.
        chart->setViewport(chart->rect());
    }
    // The overlay is created last, after the chart has its final size.
    createOverlay();
}

QCustomPlot *GraphViewBase::releaseChart()
{
    QCustomPlot *chart = m_chart;
    if (!chart)
        return nullptr;
    // The overlay items go first, so the next holder of the chart gets none of this window's
    // cross, band or markers.
    removeOverlay();
    m_chartGeometry = chart->geometry();
    // This drops every connection from the chart to this window, including the lambdas made in
    // borrowChart.
    disconnect(chart, nullptr, this, nullptr);
    chart->removeEventFilter(this);
    chart->setInteractions(QCP::Interactions(m_savedInteractions));
    chart->setFocusPolicy(m_savedFocus);
    takeCentralWidget();
    // Once unparented, the chart is no longer deleted with the window, and the caller takes it
    // over.
    chart->setParent(nullptr);
    m_chart = nullptr;
    // A replot still queued on the old chart must not block overlay replots once the window holds
    // another chart.
    m_replotPending = false;
    return chart;
}

void GraphViewBase::createOverlay()
{
    if (!m_chart)
        return;
    // The chart's own top layer has a paint buffer of its own (and only an unused selection
    // frame): the cross and markers go there, so that no layer and buffer are added and
    // removed at every opening. A chart without one gets a layer of the window's.
    QCPLayer *top = m_chart->layer(m_chart->layerCount() - 1);
    // The chart's built-in overlay layer is reused when it is buffered; otherwise the window's own
    // layer, if an earlier opening added one.
    m_overlay =
        top->name() == kChartOverlayLayer && top->mode() == QCPLayer::lmBuffered ? top : m_chart->layer(kOverlayLayer);
    if (!m_overlay) {
        // On top: one paint buffer of its own and none for the layers above it.
        m_chart->addLayer(kOverlayLayer, top, QCustomPlot::limAbove);
        m_overlay = m_chart->layer(kOverlayLayer);
        m_overlay->setMode(QCPLayer::lmBuffered);
    }
    // Makes a 2 px, non-selectable line with a spike arrow at its end, placed on the overlay
    // layer.
    const auto line = [this](const QColor &colour) {
        auto *l = new QCPItemLine(m_chart);
        l->setLayer(m_overlay);
        l->setPen(QPen(colour, 2));
        l->setHead(QCPLineEnding::esSpikeArrow);
        l->setSelectable(false);
        return l;
    };
    m_crossV = line(QColor(230, 200, 0)); // yellow, dark enough to show on white
    // The vertical line's Y is given as an axis-rect fraction, so it spans the full plot height at
    // any zoom or Y scale.
    m_crossV->start->setTypeY(QCPItemPosition::ptAxisRectRatio);
    m_crossV->end->setTypeY(QCPItemPosition::ptAxisRectRatio);
    m_crossH = line(QColor(0, 0, 128)); // navy
    m_band = new QCPItemRect(m_chart);
    m_band->setLayer(m_overlay);
    m_band->setSelectable(false);
    m_band->setPen(Qt::NoPen);
    m_band->setBrush(QColor(0, 0, 255, 30));
    // The band's corners also use axis-rect fractions in Y, so it always covers the full height
    // between its two X values.
    m_band->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
    m_band->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
    m_band->setVisible(false);
}

void GraphViewBase::removeOverlay()
{
    if (!m_chart || !m_overlay)
        return;
    // Whatever lives on the layer (cross, band, markers of the subclass) goes with it.
    const QList<QCPLayerable *> children = m_overlay->children();
    // The list is copied first because removing an item changes the layer's children; removal goes
    // through the chart, which deletes the items and plottables.
    for (QCPLayerable *l : children) {
        if (auto *item = qobject_cast<QCPAbstractItem *>(l))
            m_chart->removeItem(item);
        else if (auto *plottable = qobject_cast<QCPAbstractPlottable *>(l))
            m_chart->removePlottable(plottable);
    }
    // Only the layer this window added is removed; the chart's built-in overlay layer stays.
    if (m_overlay->name() == kOverlayLayer)
        m_chart->removeLayer(m_overlay);
    m_overlay = nullptr;
    m_crossV = m_crossH = nullptr;
    m_band = nullptr;
}

void GraphViewBase::replotOverlay()
{
    // A queued full replot redraws the overlay too, so replotting the layer now would be wasted
    // work.
    if (m_overlay && !m_replotPending)
        m_overlay->replot();
}

void GraphViewBase::requestReplot()
{
    if (!m_chart)
        return;
    m_replotPending = true;
    // Queued replots made before the event loop runs collapse into one.
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void GraphViewBase::setDataRange(double minX, double maxX, double minValue, double maxValue)
{
    m_minX = minX;
    m_maxX = maxX;
    m_valueMin = minValue;
    m_valueMax = maxValue;
    // A new data range also resets the band to the whole range.
    m_bandStart = minX;
    m_bandEnd = maxX;
}

void GraphViewBase::setPointCount(int count)
{
    m_cursor->reset(count);
    updateEnabling();
}

void GraphViewBase::resetCursor(int count) { setPointCount(count); }

void GraphViewBase::setLogXFlag(bool on)
{
    m_logX = on;
    const QSignalBlocker block(m_logXAction);
    m_logXAction->setChecked(on);
}

void GraphViewBase::setCursorPosition(double position)
{
    // Comparing the index before and after separates three cases: a new index goes through
    // cursorIndexChanged, a move within the same line only refreshes, and no move does nothing.
    const int before = m_cursor->index();
    const bool moved = m_cursor->setPosition(position);
    if (moved && m_cursor->index() != before)
        cursorIndexChanged();
    else if (moved)
        refreshCursor(); // markers follow the position even within a line
}

// The index is taken as a position on the line scale.
void GraphViewBase::setCursorIndex(int index) { setCursorPosition(index); }

void GraphViewBase::moveCursor(double delta)
{
    const int before = m_cursor->index();
    // When moveBy reports no move, for example at an end of the range, nothing is refreshed.
    if (!m_cursor->moveBy(delta))
        return;
    if (m_cursor->index() != before)
        cursorIndexChanged();
    else
        refreshCursor();
}

void GraphViewBase::cursorIndexChanged() { refreshCursor(); }

QString GraphViewBase::xText(double x) const { return DisplayFormat::formatFloat(x, QStringLiteral("0.#####")); }

void GraphViewBase::refreshCursor()
{
    // With zero lines or no chart, the readouts are blanked and the cross is hidden.
    const int n = m_cursor->count();
    if (n == 0 || !m_chart) {
        m_xReadout->clear();
        m_yReadout->clear();
        if (m_crossV)
            m_crossV->setVisible(false), m_crossH->setVisible(false);
        replotOverlay();
        return;
    }
    const int i = m_cursor->index();
    // The cross's chart X comes from GraphMath::cursorX (range, count, log flag), while the X
    // readout shows the raw lineX value.
    const double x = GraphMath::cursorX(lineX(i), m_minX, m_maxX, n, m_logX);
    const double y = lineY(i);
    m_xReadout->setText(xText(lineX(i)));
    m_yReadout->setText(DisplayFormat::formatFloat(y, QStringLiteral("0.#####")));
    if (m_crossV) {
        m_crossV->setVisible(true);
        m_crossH->setVisible(true);
        // Y 1 to 0 runs from the bottom of the axis rect to its top, so the arrowhead points up;
        // the horizontal line spans the data's X range.
        m_crossV->start->setCoords(x, 1);
        m_crossV->end->setCoords(x, 0);
        m_crossH->start->setCoords(m_minX, y);
        m_crossH->end->setCoords(m_maxX, y);
    }
    replotOverlay();
}

void GraphViewBase::setBandStart(double x)
{
    // A new start hides the old band; the level readout keeps its old value until setBandEnd.
    m_bandStart = x;
    if (m_band)
        m_band->setVisible(false);
}

void GraphViewBase::setBandEnd(double x)
{
    m_bandEnd = x;
    // The level is recomputed even when there is no band item to draw.
    recomputeBandLevel();
    if (m_band) {
        m_band->setVisible(true);
        m_band->topLeft->setCoords(m_bandStart, 0);
        m_band->bottomRight->setCoords(m_bandEnd, 1);
        replotOverlay();
    }
}

void GraphViewBase::recomputeBandLevel()
{
    m_bandLevel = computeBandLevel();
    m_bandReadout->setText(DisplayFormat::formatFloat(m_bandLevel, QStringLiteral("0.#####")));
}

bool GraphViewBase::extraKey(int, Qt::KeyboardModifiers) { return false; }

int GraphViewBase::lineAtChartX(double) const { return -1; }

bool GraphViewBase::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the chart are handled here; every other event goes to ToolWindow.
    if (watched == m_chart && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Subclass keys are checked first, so a subclass can claim arrow keys, for example with
        // modifiers, before they move the cursor.
        if (extraKey(key->key(), key->modifiers()))
            return true;
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
            if (m_cursor->count() > 0)
                moveCursor(key->key() == Qt::Key_Left ? -m_cursor->step() : m_cursor->step());
            // Arrows are consumed even with no data.
            return true; // arrows never move the chart itself
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

void GraphViewBase::zoomIn()
{
    if (m_chart) {
        // Scaling each range by 100/120 keeps about 83% of it around its centre; zooming out
        // widens it by a factor of 1.25.
        m_chart->xAxis->scaleRange(100.0 / 120);
        m_chart->yAxis->scaleRange(100.0 / 120);
        requestReplot();
    }
}

void GraphViewBase::zoomOut()
{
    if (m_chart) {
        m_chart->xAxis->scaleRange(100.0 / 80);
        m_chart->yAxis->scaleRange(100.0 / 80);
        requestReplot();
    }
}

void GraphViewBase::resetBand()
{
    m_bandStart = m_minX;
    m_bandEnd = m_maxX;
    if (m_band)
        m_band->setVisible(false);
}

void GraphViewBase::setLogYFlag(bool on)
{
    m_logY = on;
    const QSignalBlocker block(m_logYAction);
    m_logYAction->setChecked(on);
}

void GraphViewBase::zoom100()
{
    // The band is reset first, then the axes are rescaled to fit the plotted data.
    resetBand();
    if (m_chart) {
        m_chart->rescaleAxes();
        requestReplot();
    }
}

void GraphViewBase::logXChanged()
{
    if (!m_chart)
        return;
    m_chart->xAxis->setScaleType(m_logX ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    // The ticker is swapped together with the scale type, so the tick labels suit the scale.
    m_chart->xAxis->setTicker(m_logX ? QSharedPointer<QCPAxisTicker>(new QCPAxisTickerLog)
                                     : QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    // Switching the X scale also resets the zoom and redraws the cross in the new coordinates.
    zoom100();
    refreshCursor();
}

void GraphViewBase::logYChanged()
{
    if (!m_chart)
        return;
    // A logarithmic level axis starts three decades below the largest value.
    const bool log = m_logY && m_valueMax > 0;
    m_chart->yAxis->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    m_chart->yAxis->setTicker(log ? QSharedPointer<QCPAxisTicker>(new QCPAxisTickerLog)
                                  : QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    if (log)
        m_chart->yAxis->setRange(m_valueMax / 1000, m_valueMax * 1.05);
    else
        m_chart->yAxis->rescale();
    requestReplot();
}

void GraphViewBase::showGrid(bool on)
{
    if (!m_chart)
        return;
    // A width-0 pen draws a one-pixel line at any zoom.
    const QPen pen = on ? QPen(QColor(128, 128, 128), 0, Qt::DotLine) : QPen(Qt::NoPen);
    m_chart->xAxis->grid()->setPen(pen);
    m_chart->yAxis->grid()->setPen(pen);
    requestReplot();
}

QString GraphViewBase::savePictureTo(const QString &fileName)
{
    if (!m_chart)
        return QString();
    // Only OrvantaError is caught and shown to the user; any other exception passes on to the
    // caller.
    try {
        return ChartPicture::save(m_chart, fileName);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
    return QString();
}

void GraphViewBase::savePicture()
{
    const QString name = QFileDialog::getSaveFileName(this, tr("Save as"), QString(), ChartPicture::dialogFilter());
    // A cancelled dialog returns an empty name, and nothing is saved.
    if (!name.isEmpty())
        savePictureTo(name);
}

void GraphViewBase::print()
{
    if (!m_chart)
        return;
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QCPPainter painter(&printer);
    if (!painter.isActive()) {
        ErrorReport::show(tr("The printer could not be started."));
        return;
    }
    // The chart is scaled to fill the page width: an 800 px chart on a 4800 px page is scaled by
    // 6. qMax keeps a zero-width chart from dividing by zero.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double scale = double(page.width()) / qMax(1, m_chart->width());
    painter.scale(scale, scale);
    m_chart->toPainter(&painter, m_chart->width(), m_chart->height());
}

void GraphViewBase::updateEnabling()
{
    // Grid and legend are left out, so they stay enabled without data.
    const bool data = m_cursor->count() > 0;
    for (QAction *a : {m_zoomIn, m_zoomOut, m_zoom100, m_savePicture, m_print})
        a->setEnabled(data);
    m_logButton->setEnabled(data);
    m_back->setEnabled(data);
    m_forward->setEnabled(data);
}

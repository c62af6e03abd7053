/*
 * Shows a TrendStack in a tool window around a StackCanvas, with controls for the parameter, the
 * frequency window, log axes, the view angles and which members are shown. Data goes from m_stack
 * through build() into m_built, which the canvas draws through a pointer. Every change of
 * parameter or window therefore passes through rebuild(), which also carries the cursor over to
 * the new build. The cursor is an index into the longest member; refreshCursor() hands it to the
 * canvas and fills the readouts and each member's amplitude and phase. load() gathers and loads
 * the spectra, and showModal() runs the window in a local event loop until closed is emitted.
 */
#include "views/ui/StackView.h"

#include "base/ProgressReporter.h"
#include "base/Texts.h"
#include "base/ui/MessageBox.h"
#include "meas/DecodedMeasurement.h"
#include "views/GraphMath.h"
#include "views/TrendSource.h"
#include "views/ui/ForecastWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDockWidget>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// The series colours in list order. The table's two white entries would vanish on the
// white background; they are drawn silver and grey.
const QColor kColours[15] = {QColor(128, 0, 0),
                             QColor(0, 128, 0),
                             QColor(128, 128, 0),
                             Qt::black,
                             QColor(0, 0, 128),
                             QColor(128, 0, 128),
                             QColor(0, 128, 128),
                             Qt::red,
                             QColor(0, 255, 0),
                             QColor(255, 255, 0),
                             Qt::blue,
                             QColor(255, 0, 255),
                             QColor(0, 255, 255),
                             QColor(192, 192, 192),
                             QColor(128, 128, 128)};

// One row of the view panel: name builds the object names of its scroll bar and edit, text is the
// translated label, and min and max bound the value. The five rows follow the order of the View
// fields, which buildViewPanel and applyView index by position.
struct ViewRange {
    const char *name;
    const char *text;
    int min, max;
};
const ViewRange kViewRanges[5] = {{"Zoom", QT_TRANSLATE_NOOP("StackView", "Zoom"), 1, 500},
                                  {"Rotation", QT_TRANSLATE_NOOP("StackView", "Rotation"), 270, 360},
                                  {"Elevation", QT_TRANSLATE_NOOP("StackView", "Elevation"), 270, 360},
                                  {"VertOffset", QT_TRANSLATE_NOOP("StackView", "Vertical offset"), -1500, 1500},
                                  {"HorizOffset", QT_TRANSLATE_NOOP("StackView", "Horizontal offset"), -1500, 1500}};

// Adds a framed label of at least 90 px to the toolbar, used for read-only values.
QLabel *readout(QToolBar *bar, const QString &name)
{
    auto *label = new QLabel(bar);
    label->setObjectName(name);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(90);
    bar->addWidget(label);
    return label;
}

// Fixed three decimals, so 50 gives 50.000.
QString hzText(double hz) { return QString::number(hz, 'f', 3); }

// "0.###": up to three decimals, no trailing zeros.
QString valueText(double v)
{
    QString t = QString::number(v, 'f', 3);
    // Zeros are chopped only while a decimal point is left. So 1.500 becomes 1.5, and 100.000
    // becomes 100 rather than 1. The value -0.0004 gives -0.000, then -0, which is returned as 0.
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

} // namespace

StackView::StackView(const TrendStack &stack, const QStringList &descriptors, QWidget *parent)
    : ToolWindow(QStringLiteral("TfrmViewTrend"), parent), m_stack(stack), m_descriptors(descriptors)
{
    setObjectName(QStringLiteral("StackView"));
    setWindowTitle(tr("FFT stack view"));
    // Deleting on close is off because showModal creates the view as a local object.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_canvas = new StackCanvas(this);
    setCentralWidget(m_canvas);
    // Colours repeat every 15 members, and every member starts shown.
    for (int k = 0; k < m_stack.count(); ++k)
        m_colors << kColours[k % 15];
    m_active = QVector<bool>(m_stack.count(), true);

    QToolBar *main = mainToolBar();
    main->addSeparator();
    m_parameterButton = new QToolButton(main);
    m_parameterButton->setObjectName(QStringLiteral("btnParameter"));
    m_parameterButton->setPopupMode(QToolButton::InstantPopup);
    m_parameterButton->setToolTip(tr("Parameter"));
    auto *menu = new QMenu(m_parameterButton);
    // Three parameter codes, 0 to 2, each a checkable entry; setParameter keeps exactly one of
    // them checked.
    for (int p = 0; p < 3; ++p) {
        m_parameterActions[p] =
            menu->addAction(Quantities::letterText(Quantities::fromCode(p)), this, [this, p] { setParameter(p); });
        m_parameterActions[p]->setCheckable(true);
    }
    m_parameterButton->setMenu(menu);
    main->addWidget(m_parameterButton);
    QAction *a = main->addAction(tr("Zoom in"), this, &StackView::zoomIn);
    a->setObjectName(QStringLiteral("acZoomIn"));
    a = main->addAction(tr("Zoom out"), this, &StackView::zoomOut);
    a->setObjectName(QStringLiteral("acZoomOut"));
    // Resets the frequency window to the widest bounds TrendStack::Unbounded gives;
    // setFrequencyWindow orders them and rebuilds.
    a = main->addAction(tr("View 100%"), this,
                        [this] { setFrequencyWindow(-TrendStack::Unbounded - 1, TrendStack::Unbounded); });
    a->setObjectName(QStringLiteral("acZoom100"));
    auto *logButton = new QToolButton(main);
    logButton->setText(tr("Log"));
    logButton->setToolTip(tr("Show axises logarithmicallya"));
    logButton->setPopupMode(QToolButton::InstantPopup);
    auto *logMenu = new QMenu(logButton);
    QAction *logX = logMenu->addAction(tr("X-Axis"));
    logX->setObjectName(QStringLiteral("acLogX"));
    logX->setCheckable(true);
    // The log switches go straight to the canvas: they change only the drawing, not the build.
    connect(logX, &QAction::toggled, m_canvas, &StackCanvas::setLogX);
    QAction *logY = logMenu->addAction(tr("Y-Axis"));
    logY->setObjectName(QStringLiteral("acLogY"));
    logY->setCheckable(true);
    connect(logY, &QAction::toggled, m_canvas, &StackCanvas::setLogY);
    logButton->setMenu(logMenu);
    main->addWidget(logButton);
    a = main->addAction(tr("Save picture"), this, &StackView::savePicture);
    a->setObjectName(QStringLiteral("acSavePicture"));
    a = main->addAction(tr("Print"), this, &StackView::print);
    a->setObjectName(QStringLiteral("acPrint"));

    addToolBarBreak();
    QToolBar *pointer = addTool(QStringLiteral("tbPointer"), tr("Pointer"));
    // The buttons step the cursor by one index; setCursorIndex clamps at both ends, and
    // auto-repeat keeps stepping while a button is held.
    QAction *back = pointer->addAction(QStringLiteral("<"), this, [this] { setCursorIndex(m_cursor - 1); });
    back->setToolTip(tr("Cursor backword"));
    back->setAutoRepeat(true);
    QAction *forward = pointer->addAction(QStringLiteral(">"), this, [this] { setCursorIndex(m_cursor + 1); });
    forward->setToolTip(tr("Cursor forward"));
    forward->setAutoRepeat(true);
    m_cursorReadout = readout(pointer, QStringLiteral("lbCursor"));
    m_startReadout = readout(pointer, QStringLiteral("lbStart"));
    m_endReadout = readout(pointer, QStringLiteral("lbEnd"));
    QToolBar *forecast = addTool(QStringLiteral("tbForecast"), tr("Forecast"));
    // openForecast is a function object member. The actions call it only when it is set, and the
    // constructor sets it below.
    a = forecast->addAction(tr("Trend on sample"), this, [this] {
        if (openForecast)
            openForecast(trendOnSample());
    });
    a->setObjectName(QStringLiteral("acTrendOnSample"));
    a = forecast->addAction(tr("Trend on cursor"), this, [this] {
        if (openForecast)
            openForecast(trendOnCursor());
    });
    a->setObjectName(QStringLiteral("acTrendOnCursor"));
    // Opens the modal ForecastWindow for the current parameter with the trend's names, days,
    // values and label.
    openForecast = [this](const Trend &t) {
        ForecastWindow::showModal(this, m_built.parameter, t.names, t.days, t.values, t.what);
    };

    // Hover reports go to the band start and left-drag reports to the band end, each with its own
    // readout.
    connect(m_canvas, &StackCanvas::mouseFrequency, this, [this](double hz, bool left) {
        (left ? m_bandEnd : m_bandStart) = hz;
        (left ? m_endReadout : m_startReadout)->setText(hzText(hz));
    });
    connect(m_canvas, &StackCanvas::doubleClickedAt, this, [this](double hz) {
        // Needs a longest member, and lower_bound needs its frequencies in ascending order. A
        // frequency past the last point gives x.size(), which setCursorIndex clamps to the last
        // index.
        if (m_built.longest < 0)
            return;
        const QVector<double> &x = m_built.series[m_built.longest].x;
        // From the second point on: the first at or above the frequency under the mouse.
        const auto it = std::lower_bound(x.begin() + std::min<qsizetype>(1, x.size()), x.end(), hz);
        setCursorIndex(int(it - x.begin()));
    });

    // The panels are built before setParameter, because its rebuild() and refreshCursor() write to
    // the parameter button, the readouts and the per-member labels.
    buildViewPanel();
    buildMeasurementsPanel();
    restoreToolBars();
    if (!m_stack.skipped().isEmpty())
        statusBar()->showMessage(
            tr("Left out (no lines or no maximum frequency): %1").arg(m_stack.skipped().join(QStringLiteral(", "))));
    // The first member's quantity picks the starting parameter; an empty stack starts at code 0.
    const int first = m_stack.isEmpty() ? 0 : Quantities::index(m_stack.members().first()->quantity);
    setParameter(first);
    setCursorIndex(0);
    resize(1000, 700);
}

// Returns nothing in three cases: no candidates are marked (the user is told), a group or order
// prompt is declined, or loading is stopped. Otherwise it returns the loaded members and their
// descriptors.
std::optional<TrendSource::Loaded> StackView::load(QWidget *parent, TreeContext &ctx, const QVector<NodeRef> &nodes,
                                                   ProgressReporter &progress, UserPrompt &prompt, bool noiseReduction)
{
    QVector<TrendSource::Candidate> list = TrendSource::candidates(ctx, nodes);
    if (list.isEmpty()) {
        MessageBox::information(parent, tr("Mark the FFT spectra to show as a trend."));
        return std::nullopt;
    }
    if (!TrendSource::chooseGroup(list, prompt) || !TrendSource::askOrder(list, prompt))
        return std::nullopt;
    TrendSource::Loaded loaded = TrendSource::load(ctx, list, progress, noiseReduction);
    if (loaded.stopped)
        return std::nullopt;
    return loaded;
}

void StackView::showModal(QWidget *parent, const TrendSource::Loaded &loaded)
{
    const TrendStack stack(loaded.members);
    // An empty stack shows a message instead of the window.
    if (stack.isEmpty()) {
        MessageBox::information(parent, tr("None of the spectra has lines and a maximum frequency: no stack to show."));
        return;
    }
    // The view lives in this function. The local event loop blocks here until closeEvent emits
    // closed, and the window is destroyed on return.
    StackView view(stack, loaded.descriptors, parent);
    view.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(&view, &StackView::closed, &loop, &QEventLoop::quit);
    view.show();
    loop.exec();
}

void StackView::rebuild()
{
    // The old b0 is read before m_built is replaced, since movedCursor maps the cursor from the
    // old build onto next. The parameter travels in m_built, where setParameter stores it before
    // calling here.
    const int oldB0 = m_built.b0;
    const int parameter = m_built.parameter;
    TrendStack::Built next = m_stack.build(parameter, m_fmin, m_fmax);
    m_cursor = TrendStack::movedCursor(m_cursor, oldB0, next);
    m_built = std::move(next);
    // The pointer keeps the same address, but setData drops the canvas cache so the new build is
    // drawn.
    m_canvas->setData(&m_built, m_colors);
    m_canvas->setActive(m_active);
    const MeasurementType type = m_stack.isEmpty() ? MeasurementType::Nothing : m_stack.members().first()->type;
    // Signal stacks get t on the x axis and spectra get f; the value axis shows the parameter's
    // unit.
    m_canvas->setAxisTitles(type == MeasurementType::Signal ? QStringLiteral("t") : QStringLiteral("f"),
                            Texts::modeUnit(m_built.parameter));
    refreshCursor();
}

void StackView::setParameter(int parameter)
{
    // Codes outside 0 to 2 are clamped to the nearer end.
    m_built.parameter = std::clamp(parameter, 0, 2);
    m_parameterButton->setText(Quantities::letterText(Quantities::fromCode(m_built.parameter)));
    for (int p = 0; p < 3; ++p)
        m_parameterActions[p]->setChecked(p == m_built.parameter);
    rebuild();
}

void StackView::setFrequencyWindow(qint64 fmin, qint64 fmax)
{
    // The bounds may come in either order.
    m_fmin = std::min(fmin, fmax);
    m_fmax = std::max(fmin, fmax);
    rebuild();
}

void StackView::zoomIn()
{
    // 120 % of the axis about its middle, as the graph window zooms.
    if (m_built.longest < 0 || m_built.series[m_built.longest].x.isEmpty())
        return;
    const QVector<double> &x = m_built.series[m_built.longest].x;
    // For example, x from 0 to 1200 Hz gives middle 600 and half 500, so the window becomes 100 to
    // 1100 Hz.
    const double middle = (x.first() + x.last()) / 2, half = (x.last() - x.first()) / 1.2 / 2;
    const qint64 lo = GraphMath::nearest(middle - half), hi = GraphMath::nearest(middle + half);
    // A window of whole hertz narrower than one hertz shows nothing more.
    if (hi - lo < 1)
        return;
    setFrequencyWindow(lo, hi);
}

void StackView::zoomOut()
{
    if (m_built.longest < 0 || m_built.series[m_built.longest].x.isEmpty())
        return;
    const QVector<double> &x = m_built.series[m_built.longest].x;
    const double span = x.last() - x.first();
    // Doubles the span about its middle: 100 to 1100 Hz becomes -400 to 1600 Hz.
    setFrequencyWindow(GraphMath::nearest(x.first() - span / 2), GraphMath::nearest(x.last() + span / 2));
}

void StackView::setCursorIndex(int index)
{
    // With no longest member the count is 0 and the cursor stays at 0. INT_MAX from the End key
    // lands on the last index.
    const int count = m_built.longest >= 0 ? int(m_built.series[m_built.longest].x.size()) : 0;
    m_cursor = std::clamp(index, 0, std::max(count - 1, 0));
    refreshCursor();
}

void StackView::refreshCursor()
{
    m_canvas->setCursorIndex(m_cursor);
    m_cursorReadout->setText(hzText(TrendStack::frequencyAt(m_built, m_cursor)) + QStringLiteral(" Hz"));
    // Hidden members show empty amplitude and phase, and m_active.value() gives false past the end
    // of the list.
    for (int k = 0; k < m_amplitudes.size(); ++k) {
        const bool on = m_active.value(k);
        m_amplitudes[k]->setText(on ? valueText(TrendStack::valueAt(m_built, k, m_cursor)) : QString());
        m_phases[k]->setText(on ? valueText(m_stack.phaseAt(m_built, k, m_cursor)) : QString());
    }
}

void StackView::setMemberActive(int member, bool active)
{
    // Out-of-range members are ignored. The change reaches the canvas and the readouts, but the
    // build stays as it is.
    if (member < 0 || member >= m_active.size())
        return;
    m_active[member] = active;
    m_canvas->setActive(m_active);
    refreshCursor();
}

void StackView::buildMeasurementsPanel()
{
    auto *dock = new QDockWidget(tr("Measurements"), this);
    dock->setObjectName(QStringLiteral("dockMeasurements"));
    auto *area = new QScrollArea(dock);
    auto *panel = new QWidget(area);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    // One grid row per member: colour swatch, show checkbox, amplitude label and phase label. The
    // object names count from 1 while the rows count from 0.
    for (int k = 0; k < m_stack.count(); ++k) {
        const QString name = m_stack.members()[k]->name;
        auto *swatch = new QLabel(panel);
        swatch->setFixedSize(20, 11);
        swatch->setAutoFillBackground(true);
        swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray").arg(m_colors[k].name()));
        swatch->setToolTip(name);
        auto *check = new QCheckBox(name, panel);
        check->setObjectName(QStringLiteral("chkMember%1").arg(k + 1));
        check->setChecked(true);
        // The tooltip uses the descriptor of the member's source entry through sourceIndex,
        // falling back to the member name.
        check->setToolTip(m_descriptors.value(m_stack.sourceIndex()[k], name));
        connect(check, &QCheckBox::toggled, this, [this, k](bool on) { setMemberActive(k, on); });
        auto *amplitude = new QLabel(panel);
        amplitude->setObjectName(QStringLiteral("lbData%1").arg(k + 1));
        amplitude->setToolTip(tr("Amlitude"));
        auto *phase = new QLabel(panel);
        phase->setObjectName(QStringLiteral("lbFaze%1").arg(k + 1));
        phase->setToolTip(tr("Phase"));
        for (QLabel *l : {amplitude, phase}) {
            l->setMinimumWidth(42);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        grid->addWidget(swatch, k, 0);
        grid->addWidget(check, k, 1);
        grid->addWidget(amplitude, k, 2);
        grid->addWidget(phase, k, 3);
        grid->setRowMinimumHeight(k, 19);
        m_amplitudes << amplitude;
        m_phases << phase;
    }
    // A stretching row after the last member keeps the rows at the top.
    grid->setRowStretch(m_stack.count(), 1);
    area->setWidget(panel);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setMinimumWidth(panel->sizeHint().width() + area->verticalScrollBar()->sizeHint().width() + 4);
    // At most six rows in sight; the rest scroll.
    area->setMinimumHeight(std::min(m_stack.count(), 6) * 21 + 12);
    dock->setWidget(area);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    panelMenu()->addAction(dock->toggleViewAction());
}

void StackView::buildViewPanel()
{
    auto *dock = new QDockWidget(tr("View"), this);
    dock->setObjectName(QStringLiteral("dockView"));
    auto *panel = new QWidget(dock);
    auto *grid = new QGridLayout(panel);
    const StackCanvas::View &v = m_canvas->view();
    // values follow the kViewRanges order, so index i fits both arrays. Each bar gets its value
    // before its signal is connected, so building the panel triggers no applyView.
    const int values[5] = {v.zoom, v.rotation, v.elevation, v.vertical, v.horizontal};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(tr(kViewRanges[i].text), panel), i, 0);
        auto *bar = new QScrollBar(Qt::Horizontal, panel);
        bar->setObjectName(QStringLiteral("sb%1").arg(QLatin1String(kViewRanges[i].name)));
        bar->setRange(kViewRanges[i].min, kViewRanges[i].max);
        bar->setValue(values[i]);
        bar->setMinimumWidth(140);
        auto *edit = new QLineEdit(QString::number(values[i]), panel);
        edit->setObjectName(QStringLiteral("ed%1").arg(QLatin1String(kViewRanges[i].name)));
        edit->setMaximumWidth(56);
        // Any bar move, whether by dragging or through setViewValue, copies its value into the
        // edit and sends all five bars' values to the canvas.
        connect(bar, &QScrollBar::valueChanged, this, [this, edit](int value) {
            edit->setText(QString::number(value));
            applyView();
        });
        // Enter or leaving the field: empty is 0, out of range takes the nearer bound.
        connect(edit, &QLineEdit::editingFinished, this, [this, i, edit] { setViewValue(i, edit->text().toInt()); });
        grid->addWidget(bar, i, 1);
        grid->addWidget(edit, i, 2);
        m_bars[i] = bar;
        m_edits[i] = edit;
    }
    dock->setWidget(panel);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    panelMenu()->addAction(dock->toggleViewAction());
}

void StackView::setViewValue(int which, int value)
{
    if (which < 0 || which >= 5)
        return;
    // toInt() gives 0 for empty or non-numeric text, so an empty zoom becomes 1. The edit is
    // rewritten here because QScrollBar::setValue emits nothing when the value is unchanged.
    value = std::clamp(value, kViewRanges[which].min, kViewRanges[which].max);
    m_edits[which]->setText(QString::number(value));
    m_bars[which]->setValue(value);
}

void StackView::applyView()
{
    // The bar indexes follow kViewRanges: zoom, rotation, elevation, vertical, horizontal.
    StackCanvas::View v;
    v.zoom = m_bars[0]->value();
    v.rotation = m_bars[1]->value();
    v.elevation = m_bars[2]->value();
    v.vertical = m_bars[3]->value();
    v.horizontal = m_bars[4]->value();
    m_canvas->setView(v);
}

StackView::Trend StackView::trendOf(const std::function<double(int)> &value) const
{
    // Collects, for each shown member in list order, its creation day and the value the callback
    // gives. The names text covers the same members, with descriptors found through sourceIndex
    // and empty when out of range.
    Trend t;
    QVector<int> active;
    for (int k = 0; k < m_stack.count(); ++k) {
        if (!m_active.value(k))
            continue;
        active << k;
        t.days << trendDayNumber(m_stack.members()[k]->creationDate);
        t.values << value(k);
    }
    t.names = m_stack.namesText(active, [this](int k) { return m_descriptors.value(m_stack.sourceIndex()[k]); });
    return t;
}

StackView::Trend StackView::trendOnSample() const
{
    // Without a sample band the trend's label is left as it was created.
    Trend t = trendOf([this](int k) { return m_stack.sampleLevel(m_built, k); });
    // The band summed is the one shown (after a zoom only part of the spectra): named.
    if (const auto band = m_stack.sampleBand(m_built))
        t.what = tr("Overall level %1 ... %2 Hz").arg(hzText(band->first), hzText(band->second));
    return t;
}

StackView::Trend StackView::trendOnCursor() const
{
    // Each shown member's value at the cursor index, labelled with the cursor frequency.
    Trend t = trendOf([this](int k) { return TrendStack::valueAt(m_built, k, m_cursor); });
    t.what = tr("Level at %1 Hz").arg(hzText(TrendStack::frequencyAt(m_built, m_cursor)));
    return t;
}

void StackView::closeEvent(QCloseEvent *event)
{
    ToolWindow::closeEvent(event);
    // closed is emitted only when the close is accepted, so a refused close leaves showModal's
    // loop running.
    if (event->isAccepted())
        Q_EMIT closed();
}

void StackView::keyPressEvent(QKeyEvent *event)
{
    // Home and End jump to the first and last index; other keys go to the base class.
    switch (event->key()) {
    case Qt::Key_Left:
        setCursorIndex(m_cursor - 1);
        return;
    case Qt::Key_Right:
        setCursorIndex(m_cursor + 1);
        return;
    case Qt::Key_Home:
        setCursorIndex(0);
        return;
    case Qt::Key_End:
        setCursorIndex(INT_MAX);
        return;
    default:
        ToolWindow::keyPressEvent(event);
    }
}

void StackView::savePicture()
{
    const QString file = QFileDialog::getSaveFileName(this, tr("Save as"), QString(),
                                                      tr("Pictures (*.bmp)") + QStringLiteral(";;PNG (*.png)"));
    if (file.isEmpty())
        return;
    // The image takes the canvas size, and paintStack fills it white before drawing both the stack
    // and the cursor. QImage::save picks the format from the file suffix.
    QImage image(m_canvas->size(), QImage::Format_RGB32);
    QPainter p(&image);
    m_canvas->paintStack(p, image.size());
    p.end();
    if (!image.save(file))
        MessageBox::error(this, tr("Cannot write the picture %1: check the folder and the free space.").arg(file));
}

void StackView::print()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter p(&printer);
    if (!p.isActive()) {
        MessageBox::error(this, tr("The printer could not be started."));
        return;
    }
    // The caption as the title, the stack, and the legend of the spectra shown.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double scale = double(page.width()) / std::max(1, m_canvas->width());
    p.scale(scale, scale);
    const int width = m_canvas->width();
    const QFontMetrics fm(p.font());
    p.drawText(QRect(0, 0, width, fm.height()), Qt::AlignHCenter, windowTitle());
    p.translate(0, fm.height() * 1.5);
    m_canvas->paintStack(p, m_canvas->size());
    int y = m_canvas->height() + fm.height();
    for (int k = 0; k < m_stack.count(); ++k) {
        if (!m_active.value(k))
            continue;
        p.fillRect(QRect(0, y + 2, 20, 11), m_colors[k]);
        p.drawText(QPoint(26, y + fm.ascent()), m_stack.members()[k]->name);
        // Each legend row is one text line plus 2 px; the page is finished when the painter is
        // destroyed.
        y += fm.height() + 2;
    }
}

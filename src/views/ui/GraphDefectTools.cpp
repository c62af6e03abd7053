/*
 * Builds the graph window's defect-type combo box and middle-line toolbar, and keeps a
 * DefectCalculator in step with the GraphSession. The constructor wires the widgets and listens to
 * the session's changed signal. sessionChanged sends parameter, rpm and middle-curve changes to
 * followParameter, rpmChanged and redrawMiddleLine. opened() must run before any defect work: it
 * rereads and recompiles the defect types when their table changed, rebuilds the list and creates
 * the calculator. closing() drops the calculator, and each later use checks it for null. The
 * defect lines themselves are drawn by GraphMaskTools::drawLinearMask, which asks defectLines for
 * the frequencies.
 */
#include "views/ui/GraphDefectTools.h"

#include "base/Log.h"
#include "base/OrvantaError.h"
#include "base/ui/MessageBox.h"
#include "db/TdmData.h"
#include "meas/DecodedMeasurement.h"
#include "meas/DisplayFormat.h"
#include "views/DefectLevels.h"
#include "views/GraphSource.h"
#include "views/MiddleLine.h"
#include "views/ui/Chart.h"
#include "views/ui/GraphMaskTools.h"
#include "views/ui/GraphWindow.h"
#include "views/ui/MiddleLineDialog.h"
#include "views/ui/PreviewChart.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QToolBar>

GraphDefectTools::GraphDefectTools(GraphWindow *window, GraphSession *session)
    : QObject(window), m_window(window), m_session(session)
{
    m_defectBar = new QToolBar(tr("Defect type"), window);
    m_defectBar->setObjectName(QStringLiteral("tbDefectType"));
    m_defects = new QComboBox(m_defectBar);
    m_defects->setObjectName(QStringLiteral("cbDefectType"));
    m_defects->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Item 0 is always "Linear mask", and item k stands for m_types[k-1]. defectLines and
    // chooseDefectType depend on that offset of one.
    m_defects->addItem(tr("Linear mask"));
    m_defects->setToolTip(m_defects->currentText());
    m_defectBar->addWidget(m_defects);
    // activated fires only on a user's choice, so setCurrentIndex calls made in code do not come
    // back through chooseDefectType.
    connect(m_defects, &QComboBox::activated, this, &GraphDefectTools::chooseDefectType);

    m_middleBar = new QToolBar(tr("Middle line"), window);
    m_middleBar->setObjectName(QStringLiteral("tbMiddleLine"));
    QAction *create = m_middleBar->addAction(tr("Create middle line"), this, &GraphDefectTools::createMiddleLine);
    create->setObjectName(QStringLiteral("actCreateMiddleLine"));
    // The label is parented to the bar but not added to it. The caller adds it, through the loop
    // below or directly, as for m_refined.
    const auto readout = [this](const QString &name, const QString &hint) {
        auto *l = new QLabel(m_middleBar);
        l->setObjectName(name);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(90);
        l->setToolTip(hint);
        return l;
    };
    m_ya = readout(QStringLiteral("lblMiddleYa"), tr("Approximated value of the middle line at the cursor"));
    m_d = readout(QStringLiteral("lblMiddleD"), tr("Spectrum value minus the middle line at the cursor"));
    m_m = readout(QStringLiteral("lblMiddleM"), tr("Modulation depth at the cursor"));
    // Each caption and readout goes in as its own toolbar action, named after the readout's
    // objectName plus "Caption" or "Action". refreshReadouts finds these actions by those exact
    // names to show or hide them, so the names must stay in step.
    for (const auto &[caption, label] :
         {std::pair {QStringLiteral(" Ya "), m_ya}, std::pair {QStringLiteral(" D "), m_d},
          std::pair {QStringLiteral(" m "), m_m}}) {
        QAction *title = m_middleBar->addWidget(new QLabel(caption, m_middleBar));
        title->setObjectName(label->objectName() + QStringLiteral("Caption"));
        m_middleBar->addWidget(label)->setObjectName(label->objectName() + QStringLiteral("Action"));
    }
    m_middleBar->addSeparator();
    m_middleBar->addWidget(new QLabel(QStringLiteral(" \u00B1 "), m_middleBar));
    m_percent = new QDoubleSpinBox(m_middleBar);
    m_percent->setObjectName(QStringLiteral("sePercent"));
    // The value, a percentage from 0 to 50, is handed to DefectLevels::refinedRpm as its search
    // range around the tachometer value.
    m_percent->setRange(0, 50);
    m_percent->setDecimals(1);
    m_percent->setValue(3);
    m_percent->setToolTip(tr("Search range around the tachometer value"));
    m_middleBar->addWidget(m_percent);
    m_middleBar->addWidget(new QLabel(QStringLiteral(" % "), m_middleBar));
    QAction *refine = m_middleBar->addAction(tr("Recalculate refined frequency"), this,
                                             &GraphDefectTools::recalculateRefinedFrequency);
    refine->setObjectName(QStringLiteral("actRefinedFrequency"));
    m_refined = readout(QStringLiteral("lblRefined"), tr("Refined rotation speed"));
    m_refined->setMinimumWidth(110);
    m_middleBar->addWidget(m_refined);
    connect(m_session, &GraphSession::changed, this, &GraphDefectTools::sessionChanged);
}

bool GraphDefectTools::envelope() const { return m_session->isEnvelope(); }

// The flags are independent, and one call may carry several. They are handled in the order
// parameter, rpm, then middle curve.
void GraphDefectTools::sessionChanged(GraphSession::Changes what)
{
    if (what & GraphSession::Parameter)
        followParameter();
    if (what & GraphSession::Rpm)
        rpmChanged();
    if (what & GraphSession::MiddleCurve)
        redrawMiddleLine();
}

int GraphDefectTools::defectItem() const { return m_defects->currentIndex(); }

void GraphDefectTools::opened()
{
    // Per-opening state is reset here: fault warnings may show again, and the refined speed from
    // the previous measurement is forgotten.
    m_faultsShown.clear();
    m_refinedRpm = 0;
    m_refined->clear();
    GraphSource *source = m_session->source();
    // The types are read and their formulas compiled again only after the table changed.
    DbTable::ChangeMark mark;
    // Starts true so that every path into the catch block recompiles. The types are cleared there
    // and the mark is reset, so an empty list gets compiled.
    bool reread = true;
    try {
        TdmData *db = source ? source->maskDatabase() : nullptr;
        if (db)
            mark = db->tbInfoLevelTypes.changeMark();
        // On the first opening m_compiled is null, so the types are always read. Without a mask
        // database the mark stays default-constructed and m_types becomes empty.
        reread = !m_compiled || !(mark == m_typesMark);
        if (reread)
            m_types = db ? LevelTypeStore(*db).defectTypes() : QVector<LevelType>();
    } catch (const OrvantaError &e) {
        Log::append(e.message());
        m_types.clear();
        mark = {};
    }
    m_typesMark = mark;
    if (reread)
        m_compiled = DefectCalculator::compile(m_types, m_compiled.get());
    // The database's own defect types by name: the list means what the table holds.
    {
        QStringList names {tr("Linear mask")};
        for (const LevelType &t : std::as_const(m_types))
            names << t.name;
        // The combo box is rebuilt only when its texts differ from the type names item by item.
        // The blocker keeps the clear, the refill and the index change from emitting signals.
        bool same = m_defects->count() == names.size();
        for (int i = 0; same && i < names.size(); ++i)
            same = m_defects->itemText(i) == names[i];
        const QSignalBlocker block(m_defects);
        // The same list stays (its width is not measured again).
        if (!same) {
            m_defects->clear();
            m_defects->addItems(names);
        }
        // Every opening starts at "Linear mask", so no defect lines are drawn until a type is
        // chosen.
        m_defects->setCurrentIndex(0);
        m_defects->setToolTip(m_defects->currentText());
    }
    // A fresh calculator is made for each opening from the shared compiled formulas. Its formula
    // faults go to the log here, and as a warning only later, in chooseDefectType.
    m_calculator = std::make_unique<DefectCalculator>(m_compiled, currentCoefficients());
    for (const DefectCalculator::FormulaFault &f : m_calculator->faults())
        Log::append(f.text);
    // The measurement and parameter are set before the point is loaded, and the rotation frequency
    // is set last, in Hz: 1500 rpm / 60 = 25 Hz.
    m_calculator->setMeasurement(m_session->measurement(), m_session->mainParameter());
    if (source) {
        try {
            // A failed point load is only logged. The calculator stays and is still used.
            m_calculator->loadPoint(*source);
        } catch (const OrvantaError &e) {
            Log::append(e.message());
        }
    }
    m_calculator->setRotationFrequency(m_session->rpm() / 60);
    // A refined speed is searched only for envelope spectra. For other spectra m_refinedRpm stays
    // 0.
    if (envelope())
        recalculateRefinedFrequency();
}

// For example, a refined 1487 rpm wins over a tachometer 1500 rpm. Once rpmChanged clears it to 0,
// 1500 is used again.
double GraphDefectTools::levelRpm() const { return m_refinedRpm > 0 ? m_refinedRpm : m_session->rpm(); }

void GraphDefectTools::followParameter()
{
    const int p = m_session->mainParameter();
    // Before opened, after closing, or when the parameter did not change, there is nothing to do.
    if (!m_calculator || m_calculator->parameter() == p)
        return;
    // The spectrum mask is the new parameter's.
    m_calculator->setParameter(p);
    if (GraphSource *source = m_session->source()) {
        try {
            // If the read throws, the error is logged and setSpectrumMask is not called for the
            // new parameter.
            m_calculator->setSpectrumMask(source->spectrumMask(p));
        } catch (const OrvantaError &e) {
            Log::append(e.message());
        }
    }
}

void GraphDefectTools::styleMiddleLine()
{
    // The pen keeps its colour and only the width changes. Nothing happens if the series is not a
    // QCPGraph.
    if (auto *g = qobject_cast<QCPGraph *>(m_window->previewChart()->seriesPlottable(PreviewSeries::MiddleLine)))
        g->setPen(QPen(g->pen().color(), 2));
}

void GraphDefectTools::redrawMiddleLine()
{
    PreviewChart *chart = m_window->previewChart();
    if (!chart || !m_session->isOpen())
        return;
    const QVector<double> &middle = m_session->middleLine();
    if (auto *g = qobject_cast<QCPGraph *>(chart->seriesPlottable(PreviewSeries::MiddleLine)))
        g->setData(m_session->measurement()->x.mid(0, middle.size()), m_session->shownMiddleLine(), true);
    m_window->requestReplot();
    // Ya and D depend on the middle line, so the readouts are refreshed after every redraw.
    refreshReadouts();
}

void GraphDefectTools::refreshReadouts()
{
    const QVector<double> &middle = m_session->middleLine();
    // Ya and D need an envelope spectrum, a middle line and a cursor. The modulation depth m is
    // shown only when the display is also in decibels.
    const bool shown = envelope() && !middle.isEmpty() && m_window->cursor().count() > 0;
    const bool depth = shown && m_session->decibel();
    // Widgets on a toolbar are shown and hidden through their actions.
    const auto setShown = [this](QLabel *l, bool on) {
        for (const QString &suffix : {QStringLiteral("Caption"), QStringLiteral("Action")})
            if (QAction *a = m_middleBar->findChild<QAction *>(l->objectName() + suffix))
                a->setVisible(on);
    };
    setShown(m_ya, shown);
    setShown(m_d, shown);
    setShown(m_m, depth);
    if (!shown) {
        m_ya->clear();
        m_d->clear();
        m_m->clear();
        return;
    }
    // The middle line at the cursor's own line, so that D compares one frequency.
    const int i = qBound(0, m_window->cursor().index(), int(middle.size()) - 1);
    const double ya = m_session->shownValue(m_session->mainParameter(), middle[i]);
    m_ya->setText(DisplayFormat::formatFloat(ya, QStringLiteral("0.####")));
    // QVector::value returns 0 for an index past the end, so a shorter plotted series yields D =
    // -Ya instead of failing.
    m_d->setText(QString::asprintf("%8.4f", m_session->plotted().value(i) - ya).trimmed());
    // The frequency is kept at least at the chart's minimum x before the depth is read at it.
    const double x = qMax(m_session->measurement()->x.value(i), m_window->minX());
    const double level = depth && m_calculator ? m_calculator->lineLevel(x) : 0;
    // The depth shows only when it is positive, for example 12.5 is shown as "12.50%". Otherwise
    // the field is cleared.
    m_m->setText(level > 0 ? QString::asprintf("%6.2f%%", level).trimmed() : QString());
}

void GraphDefectTools::rpmChanged()
{
    // A refined speed belongs to the tachometer value it was searched around.
    m_refinedRpm = 0;
    m_refined->clear();
    // The calculator first gets the tachometer frequency. For envelope spectra,
    // recalculateRefinedFrequency then replaces it with the refined one.
    if (m_calculator)
        m_calculator->setRotationFrequency(m_session->rpm() / 60);
    if (envelope())
        recalculateRefinedFrequency();
}

// After this, defectLines returns nullopt and the m readout stays empty until the next opened().
void GraphDefectTools::closing() { m_calculator.reset(); }

std::optional<QVector<DefectCalculator::Harmonic>> GraphDefectTools::defectLines(const LinearMask *mask)
{
    const int item = m_defects->currentIndex();
    // Gives nullopt for item 0, for an index past the loaded types, without a mask, with fewer
    // than 5 mask lines, or without a calculator. Otherwise item - 1 selects the type.
    if (item < 1 || item > m_types.size() || !mask || mask->lines.size() < 5 || !m_calculator)
        return std::nullopt;
    m_calculator->setLinearMask(*mask);
    // The mask and the speed are pushed on every call, because either may have changed since the
    // last drawing.
    m_calculator->setRotationFrequency(levelRpm() / 60);
    const DecodedMeasurement &m = *m_session->measurement();
    // Harmonics run up to the measurement's maximum frequency. When that is not positive, the
    // chart's right edge is used.
    const double end = m.maxFrequency > 0 ? m.maxFrequency : m_window->maxX();
    return m_calculator->numberedHarmonics(item - 1, end);
}

void GraphDefectTools::chooseDefectType(int item)
{
    if (item < 0 || item >= m_defects->count())
        return;
    {
        // The index is set silently, since this is also called from code and tests, not only
        // through the activated signal.
        const QSignalBlocker block(m_defects);
        m_defects->setCurrentIndex(item);
    }
    m_defects->setToolTip(m_defects->currentText());
    // The tooltip follows the choice even while closed, but warnings and drawing happen only in an
    // open window.
    if (!m_window->isOpen())
        return;
    // A formula the evaluator rejects is named once; the lines before it still draw.
    if (m_calculator && item >= 1 && !m_faultsShown.contains(item)) {
        QStringList texts;
        for (const DefectCalculator::FormulaFault &f : m_calculator->faults())
            if (f.type == item - 1)
                texts << f.text;
        if (!texts.isEmpty()) {
            // An item is remembered only when it had fault texts. opened() clears the set, so each
            // faulty type warns once per opening.
            m_faultsShown.insert(item);
            MessageBox::warning(m_window, texts.join(QLatin1Char('\n')));
        }
    }
    // drawLinearMask calls back into defectLines, which decides between defect frequencies and the
    // mask's own lines.
    m_window->maskTools()->drawLinearMask();
}

void GraphDefectTools::recalculateRefinedFrequency()
{
    if (!envelope())
        return;
    // A calculator of its own, so that the window's keeps its rotation frequency.
    DefectCalculator calc(m_compiled, currentCoefficients());
    calc.setMeasurement(m_session->measurement(), m_session->mainParameter());
    if (GraphSource *source = m_session->source()) {
        try {
            calc.loadPoint(*source);
        } catch (const OrvantaError &e) {
            Log::append(e.message());
        }
    }
    // Without a tachometer value there is nothing to refine.
    m_refinedRpm = m_session->rpm() > 0 ? DefectLevels::refinedRpm(calc, m_session->rpm(), m_percent->value()) : 0;
    // An empty text means no refined speed: either there was no tachometer value or the search
    // returned 0.
    m_refined->setText(m_refinedRpm > 0
                           ? tr("%1 rpm").arg(DisplayFormat::formatFloat(m_refinedRpm, QStringLiteral("0.##")))
                           : QString());
    // The defect levels and lines are the refined speed's, as the diagnosis reads them; the
    // tachometer value stays what is stored.
    if (m_calculator)
        m_calculator->setRotationFrequency(levelRpm() / 60);
    // A redraw is needed only with a defect type chosen. The plain linear-mask lines are placed at
    // the session's tachometer rpm, not at levelRpm.
    if (m_window->isOpen() && m_defects->currentIndex() > 0)
        m_window->maskTools()->drawLinearMask();
}

void GraphDefectTools::createMiddleLine()
{
    if (!envelope())
        return;
    // The dialog makes its line here; the session takes it and the chart follows.
    QVector<double> line = m_session->middleLine();
    // The dialog edits a local copy, so the session changes only when the callback runs. The
    // callback captures line by reference, which is valid only while exec() runs.
    MiddleLineDialog dialog(
        *m_session->measurement(), m_session->mainParameter(), &line, [this, &line] { m_session->setMiddleLine(line); },
        m_window);
    dialog.exec();
}

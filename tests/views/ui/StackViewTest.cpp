/*
 * Exercises loading a stack of spectra from a generated demo database, the stack view's cursor
 * panel, rotation field, zoom and sample or cursor trends, the forecast window's limit handling,
 * and the node resource tab. One temporary home, one opened data module and one tree context are
 * built once in initTestCase and shared by every slot. StackView::load is driven through a
 * scripted prompt and progress object, so the sorting question and Stop can be steered without
 * dialogs. Trends that would open a forecast window are captured through the view's openForecast
 * hook and checked instead.
 */
#include "base/ProgressReporter.h"
#include "base/UserPrompt.h"
#include "base/ui/MessageBox.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "meas/CoefficientTables.h"
#include "meas/DecodedMeasurement.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "views/ui/Chart.h"
#include "views/ui/ForecastWindow.h"
#include "views/ui/NodeResourceTab.h"
#include "views/ui/StackView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Answers the sorting question with a fixed button and counts the questions.
class ScriptedPrompt : public UserPrompt
{
public:
    // The answer is fixed at construction, so every question in one load gets the same button.
    explicit ScriptedPrompt(Button answer) : m_answer(answer) {}
    Button ask(Kind, const QString &, int) override
    {
        // Counted for any Kind, so a test sees how many questions a load asked, not which one.
        ++asked;
        return m_answer;
    }
    int asked = 0;

private:
    Button m_answer;
};

// Presses Stop once `after` spectra were read.
class StoppingProgress : public NullProgress
{
public:
    explicit StoppingProgress(int after) : m_after(after) {}
    // Cancellation depends only on position(), so the load sees Stop from the moment `after`
    // spectra have been reported.
    bool isCancelled() const override { return position() >= m_after; }

private:
    int m_after;
};

// The motor point of the demo holds velocity spectra on four dates, ids 1 to 4.
QVector<NodeRef> spectra(std::initializer_list<int> ids)
{
    // Ids keep the caller's order, which lets a case hand load spectra out of date order.
    QVector<NodeRef> out;
    for (int id : ids)
        out << NodeRef(NodeLevel::Measurement, id);
    return out;
}

} // namespace

// The slots share home, module and ctx, so none of them may change the demo data another slot
// relies on.
class StackViewTest : public QObject
{
    Q_OBJECT
    TempHome home;
    TdmData module;
    // The context holds the module, so module must stay declared before ctx to be constructed
    // first.
    TreeContext ctx {module};

private Q_SLOTS:
    void initTestCase()
    {
        // Switches message boxes to non-interactive mode, so no modal dialog can block a test run.
        MessageBox::setInteractive(false);
        const QString folder = home.path() + QStringLiteral("Data/");
        QVERIFY(UiTest::makeDemo(folder));
        module.setDataFolder(folder);
        module.openTablesChecked();
        // Coefficient tables are set before any slot decodes a measurement.
        SetCoefficients(CoefficientTables::defaults());
    }

    void sortingQuestionOnlyWhenOutOfOrder()
    {
        // asked is the expected number of questions, loaded whether load returns a result, ids the
        // member order expected in it.
        struct Case {
            QVector<NodeRef> nodes;
            UserPrompt::Button answer;
            int asked;
            bool loaded;
            QVector<qint64> ids;
        };
        // For 4, 1, 3 the answers trace as Yes giving date order 1, 3, 4, No keeping 4, 1, 3, and
        // Cancel giving no result; ordered or single selections ask nothing.
        const QVector<Case> cases = {
            {spectra({1, 2, 3, 4}), UserPrompt::Cancel, 0, true, {1, 2, 3, 4}},
            {spectra({3}), UserPrompt::Cancel, 0, true, {3}},
            {spectra({4, 1, 3}), UserPrompt::Yes, 1, true, {1, 3, 4}},
            {spectra({4, 1, 3}), UserPrompt::No, 1, true, {4, 1, 3}},
            {spectra({4, 1, 3}), UserPrompt::Cancel, 1, false, {}},
            // The envelope-less template and the 1/3 octave spectrum are left out.
            {spectra({16, 6, 2}), UserPrompt::Cancel, 0, true, {2}},
        };
        for (const Case &c : cases) {
            // A fresh prompt per case keeps each count starting at 0.
            ScriptedPrompt prompt(c.answer);
            NullProgress progress;
            const auto loaded = StackView::load(nullptr, ctx, c.nodes, progress, prompt, false);
            QCOMPARE(prompt.asked, c.asked);
            QCOMPARE(loaded.has_value(), c.loaded);
            QVector<qint64> ids;
            // With no result the list stays empty, which is what the Cancel case expects.
            if (loaded)
                for (const auto &m : loaded->members)
                    ids << m->id;
            QCOMPARE(ids, c.ids);
        }
    }

    void stopWhileLoadingAbandonsSilently()
    {
        // The prompt answers Yes, so the empty result can only come from the Stop after two
        // spectra.
        ScriptedPrompt prompt(UserPrompt::Yes);
        StoppingProgress progress(2);
        QVERIFY(!StackView::load(nullptr, ctx, spectra({1, 2, 3, 4}), progress, prompt, false).has_value());
    }

    void cursorPanelAndViewSettings()
    {
        ScriptedPrompt prompt(UserPrompt::Yes);
        NullProgress progress;
        const auto loaded = StackView::load(nullptr, ctx, spectra({1, 2, 3, 4}), progress, prompt, false);
        QVERIFY(loaded);
        StackView view(TrendStack(loaded->members), loaded->descriptors);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.built().parameter, 1); // the spectra's own parameter: velocity
        auto *amplitude = view.findChild<QLabel *>(QStringLiteral("lbData2"));
        QVERIFY(amplitude);
        // End puts the cursor on the last index; more than 100 confirms the spectra are long
        // enough for the steps below.
        QTest::keyClick(&view, Qt::Key_End);
        const int last = view.cursorIndex();
        QVERIFY(last > 100);
        QTest::keyClick(&view, Qt::Key_Left);
        QCOMPARE(view.cursorIndex(), last - 1);
        // The label shows three decimals: a value of 0.12345 gives 123.45 after scaling, 123 after
        // rounding, 0.123 compared.
        QCOMPARE(amplitude->text().toDouble(),
                 std::round(TrendStack::valueAt(view.built(), 1, last - 1) * 1000) / 1000);

        // Unchecking member 2 must clear its amplitude label and drop its value from the cursor
        // trend, leaving 3 of 4.
        view.findChild<QCheckBox *>(QStringLiteral("chkMember2"))->setChecked(false);
        QVERIFY(amplitude->text().isEmpty());
        QCOMPARE(view.trendOnCursor().values.size(), 3);

        // Typed view values are clamped to the bar's range; an empty field is 0.
        auto *rotation = view.findChild<QLineEdit *>(QStringLiteral("edRotation"));
        auto *bar = view.findChild<QScrollBar *>(QStringLiteral("sbRotation"));
        // The cases run in order on the same field, and each typed value must reach both the
        // scroll bar and the canvas view.
        for (const auto &[typed, expected] :
             {std::pair {QStringLiteral("500"), 360}, {QString(), 270}, {QStringLiteral("300"), 300}}) {
            rotation->setText(typed);
            Q_EMIT rotation->editingFinished();
            QCOMPARE(bar->value(), expected);
            QCOMPARE(view.canvas()->view().rotation, expected);
        }
    }

    void sampleTrendFollowsTheZoom()
    {
        ScriptedPrompt prompt(UserPrompt::Yes);
        NullProgress progress;
        const auto loaded = StackView::load(nullptr, ctx, spectra({1, 2, 3, 4}), progress, prompt, false);
        StackView view(TrendStack(loaded->members), loaded->descriptors);
        StackView::Trend shown;
        // Replaces opening a forecast window with capturing the trend, so the slot can inspect
        // what would be shown.
        view.openForecast = [&](const StackView::Trend &t) { shown = t; };
        view.findChild<QAction *>(QStringLiteral("acTrendOnSample"))->trigger();
        // One value per loaded spectrum: four spectra give four values.
        QCOMPARE(shown.values.size(), 4);
        const double whole = shown.values[0];
        view.setCursorIndex(150);
        // Narrowing to 20 to 60 Hz must lower the summed first value yet keep it positive.
        view.setFrequencyWindow(20, 60);
        view.findChild<QAction *>(QStringLiteral("acTrendOnSample"))->trigger();
        QVERIFY(shown.values[0] < whole);
        QVERIFY(shown.values[0] > 0);
        // Each descriptor once: the four spectra share the point.
        QCOMPARE(shown.names.count(QLatin1Char('\n')), 3);
        // After the window change the cursor must still index inside the longest series.
        QVERIFY(view.cursorIndex() < view.built().series[view.built().longest].x.size());
    }

    // "Zoom in" narrows the axis to 1 / 1.2 about its middle wherever the mouse is, and the
    // sample trend then names the band it sums, up to its forecast window.
    void zoomInNarrowsTheAxisAndTheSampleTrendNamesItsBand()
    {
        ScriptedPrompt prompt(UserPrompt::Yes);
        NullProgress progress;
        const auto loaded = StackView::load(nullptr, ctx, spectra({1, 2, 3, 4}), progress, prompt, false);
        StackView view(TrendStack(loaded->members), loaded->descriptors);
        view.show();
        StackView::Trend shown;
        view.openForecast = [&](const StackView::Trend &t) { shown = t; };
        // The shown axis is taken as the first and last x of the longest series.
        const auto axis = [&] {
            const QVector<double> &x = view.built().series[view.built().longest].x;
            return std::pair {x.first(), x.last()};
        };
        // The line width is the tolerance for band edges, since the named band may differ from the
        // axis by one line.
        const double width = view.stack().lineWidth();
        // The band named is the axis shown, to a line.
        const auto namesBand = [&](double lo, double hi) {
            // Captures the two band edges as plain decimal numbers.
            static const QRegularExpression form(QStringLiteral("^Overall level ([0-9.]+) \\.\\.\\. ([0-9.]+) Hz$"));
            const QRegularExpressionMatch m = form.match(shown.what);
            return m.hasMatch() && std::abs(m.captured(1).toDouble() - lo) <= width
                   && std::abs(m.captured(2).toDouble() - hi) <= width;
        };
        const auto [lo0, hi0] = axis();
        view.findChild<QAction *>(QStringLiteral("acTrendOnSample"))->trigger();
        QVERIFY2(namesBand(lo0, hi0), qPrintable(shown.what));
        const double whole = shown.values[0];
        // The mouse over a narrow band near the start.
        Q_EMIT view.canvas()->mouseFrequency(hi0 / 20, false);
        Q_EMIT view.canvas()->mouseFrequency(hi0 / 10, true);
        QAction *zoomIn = view.findChild<QAction *>(QStringLiteral("acZoomIn"));
        QToolButton *button = nullptr;
        // The click goes through the toolbar button bound to the zoom action, not through the
        // action itself.
        for (QToolButton *b : view.findChildren<QToolButton *>())
            if (b->defaultAction() == zoomIn)
                button = b;
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        const auto [lo1, hi1] = axis();
        // Width must shrink by 1.2: an axis of 0 to 1000 Hz becomes about 833.3 Hz wide, within 2
        // Hz plus two lines.
        QVERIFY2(std::abs((hi1 - lo1) - (hi0 - lo0) / 1.2) <= 2 + 2 * width,
                 qPrintable(QStringLiteral("%1 %2").arg(lo1).arg(hi1)));
        QVERIFY(std::abs((lo1 + hi1) / 2 - (lo0 + hi0) / 2) <= 1 + width);
        view.findChild<QAction *>(QStringLiteral("acTrendOnSample"))->trigger();
        QVERIFY(shown.values[0] < whole);
        QVERIFY2(namesBand(lo1, hi1), qPrintable(shown.what));
        // The cursor trend names the frequency of index 3 with three decimals, for example 7.5 as
        // 7.500.
        view.setCursorIndex(3);
        view.findChild<QAction *>(QStringLiteral("acTrendOnCursor"))->trigger();
        QCOMPARE(shown.what, QStringLiteral("Level at %1 Hz")
                                 .arg(QString::number(view.built().series[view.built().longest].x[3], 'f', 3)));
        // The forecast window shows it as its chart's title.
        ForecastWindow window(1, QStringLiteral("Pump"), {45000, 45010}, {2, 4}, nullptr,
                              QStringLiteral("Overall level 1 ... 2 Hz"));
        auto *title = window.chart()->findChild<QCPTextElement *>(QStringLiteral("forecastTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Overall level 1 ... 2 Hz"));
    }

    void forecastKeepsTheChartOnABadLimit()
    {
        // The two points (45000, 2) and (45010, 4) rise by 0.2 a day, so the line reaches 10 at
        // 45040.
        ForecastWindow window(1, QStringLiteral("Pump"), {45000, 45010}, {2, 4});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.forecast().flat);
        QCOMPARE(qRound(window.forecast().crossing), 45040);
        window.upperField()->setText(QStringLiteral("ten"));
        // An unparsable limit makes redraw fail while the previous forecast and its single graph
        // stay.
        QVERIFY(!window.redraw());
        QCOMPARE(qRound(window.forecast().crossing), 45040);
        QCOMPARE(window.chart()->graphCount(), 1);
        window.upperField()->setText(QStringLiteral("6"));
        QVERIFY(window.redraw());
        // With a limit of 6 the same line gives 2 + 0.2 × 20, so the crossing moves to 45020.
        QCOMPARE(qRound(window.forecast().crossing), 45020);
        QVERIFY(window.findChild<QLabel *>(QStringLiteral("lbResult"))
                    ->text()
                    .startsWith(QStringLiteral("The limit is reached on ")));
        // Both values lie above 1.5: beyond the limit since the first of them, no date ahead.
        window.upperField()->setText(QStringLiteral("1.5"));
        QVERIFY(window.redraw());
        QVERIFY(window.forecast().alreadyBeyond);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lbResult"))->text(),
                 QStringLiteral("Already beyond the limit since ")
                     + trendDate(45000).toString(QStringLiteral("dd.MM.yyyy")));
    }

    void nodeResourceOfTheDemoPoints()
    {
        NodeResourceTab tab;
        tab.showPoint(&ctx, 5); // the traction motor bearing: four readings with the mileage
        // Four readings with mileage give a remaining-resource result with one chart point per
        // reading.
        QCOMPARE(tab.result().state, NodeResourceResult::Remaining);
        QVERIFY(tab.resultLabel()->text().endsWith(QStringLiteral("thous. km")));
        QCOMPARE(tab.chart()->graph(0)->dataCount(), 4);
        tab.showPoint(&ctx, 2); // the pump bearing: no mileage on its reading's day
        QCOMPARE(tab.resultLabel()->text(), QStringLiteral("Data about run is absent"));
        tab.showPoint(&ctx, 1); // the motor: no bearing readings
        QCOMPARE(tab.result().state, NodeResourceResult::NoReadings);
        QVERIFY(tab.resultLabel()->text().isEmpty());
        // Two hand-made readings, the second one flagged false, must give the absent-run text and
        // draw no fit arrow.
        tab.showReadings({{100, 20, {}}, {0, 25, {}, false}}, 140);
        QCOMPARE(tab.resultLabel()->text(), QStringLiteral("Data about run is absent"));
        QVERIFY(!tab.chart()->findChild<QCPItemLine *>(QStringLiteral("fitArrow")));
    }
};

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(StackViewTest)
#include "StackViewTest.moc"

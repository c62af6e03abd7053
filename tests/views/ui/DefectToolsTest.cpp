/*
 * Qt Test suite for the graph window's defect tools, the middle-line dialog, and the defect and
 * bearing type list and editor, all run against a freshly built demo database. Each test gets a
 * new WindowTestHome from init and drops it in cleanup. DemoEnvelope builds the demo data folder
 * inside that home, opens its tables and reads one measurement; its input() feeds
 * GraphWindow::begin, and the tests call finish before each new begin. Modal editors are driven by
 * onNext, which polls for the dialog once it is showing. Message boxes are answered through
 * UiTest::answerNextMessageBox, always armed before the call that raises the box.
 */
#include "base/Language.h"
#include "base/Settings.h"
#include "base/ui/ErrorReport.h"
#include "db/TdmData.h"
#include "db/tree/LevelTypes.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/TNodeData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "meas/CoefficientTables.h"
#include "meas/DecodedMeasurement.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"
#include "views/GraphSource.h"
#include "views/MeasurementPresentation.h"
#include "views/MiddleLine.h"
#include "views/ui/Chart.h"
#include "views/ui/GraphDefectTools.h"
#include "views/ui/GraphMaskTools.h"
#include "views/ui/GraphWindow.h"
#include "views/ui/LevelTypeEditor.h"
#include "views/ui/LevelTypeList.h"
#include "views/ui/MiddleLineDialog.h"
#include "views/ui/PreviewChart.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

namespace {

// The demo database (the template archive's eleven defect and twelve bearing types) and its
// envelope spectrum (ID 5) on the motor point, whose bearing is linked and whose
// tachometer value is 1485 rpm.
struct DemoEnvelope {
    // QVERIFY returns from the enclosing function on failure, so a failed demo build leaves the
    // constructor early with the tables unopened; the test is already marked failed by then.
    explicit DemoEnvelope(const TempHome &home) : folder(home.path() + QStringLiteral("Data/"))
    {
        QVERIFY(UiTest::makeDemo(folder));
        module.setDataFolder(folder);
        module.openTablesChecked();
    }
    // Fails when the node cannot be read or carries no decoded measurement. On success it replaces
    // data and source, so pointers handed out earlier by input() no longer refer to live objects;
    // the tests finish the window before reading again.
    bool read(int id = 5)
    {
        if (!NodeDataReader(ctx).read(NodeRef(NodeLevel::Measurement, id), &data, true) || !data.measurement)
            return false;
        MeasurementPresentation::calculate(*data.measurement, {});
        // The graph source is bound to the measurement's parent point; the tests take the
        // tachometer value from that source (rpm, setRpm) and load point data from it into a
        // DefectCalculator.
        point = TreeReader(module).parentOf(NodeRef(NodeLevel::Measurement, id)).id;
        source = std::make_unique<DatabaseGraphSource>(ctx, point, *data.measurement);
        return true;
    }
    // The pointers are non-owning views into this struct and stay valid only until the next read
    // or the struct's destruction.
    GraphInput input() const
    {
        GraphInput in;
        in.measurement = data.measurement.get();
        in.source = source.get();
        in.descriptorText = QStringLiteral("Motor DE (envelope)");
        return in;
    }
    QString folder;
    TdmData module;
    // Declared after module so that module is constructed before the context that is built on it.
    TreeContext ctx {module};
    TNodeData data;
    int point = 0;
    // Null until read succeeds.
    std::unique_ptr<DatabaseGraphSource> source;
};

// Runs fn on the next visible dialog of type T (then stops looking).
template<typename T, typename Fn>
void onNext(QObject *context, Fn fn)
{
    // With a zero delay the lambda runs on the next event loop turn, which is inside the modal
    // dialog's own loop once it starts. The context ties the timer to that object's lifetime.
    QTimer::singleShot(0, context, [context, fn] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<T *>(w); d && d->isVisible()) {
                fn(d);
                return;
            }
        // No matching dialog is visible yet, so the check is queued again. The search keeps
        // retrying each turn until one appears or the context is destroyed.
        onNext<T>(context, fn);
    });
}

// Returns null when no QLabel has that object name; callers dereference the result directly.
QLabel *label(QWidget *w, const char *name) { return w->findChild<QLabel *>(QString::fromLatin1(name)); }

} // namespace

class DefectToolsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function, so each one starts from a fresh home with its own paths and
    // coefficients.
    void init()
    {
        m_home = std::make_unique<WindowTestHome>(WindowTestHome::DefaultCoefficients | WindowTestHome::NoErrorBoxes
                                                  | WindowTestHome::TestPaths);
    }
    // Runs after each test; the tests' DemoEnvelope and windows are locals and are already gone by
    // then.
    void cleanup() { m_home.reset(); }

    void envelopeShowsMiddleLineReadoutsAndRefinedSpeed()
    {
        DemoEnvelope demo(*m_home);
        QVERIFY(demo.read());
        const DecodedMeasurement &m = *demo.data.measurement;
        QVERIFY(MiddleLine::applies(m));
        PreviewChart chart;
        GraphWindow w;
        w.begin(&chart, demo.input());
        GraphDefectTools *tools = w.defectTools();
        QVERIFY(tools->middleLineBar()->isVisible());
        // The yellow middle line over every line, what the fixed parameters give.
        QCOMPARE(tools->middleLine(), MiddleLine::compute(m, Quantities::index(m.quantity), MiddleLine::fixed()));
        auto *series = qobject_cast<QCPGraph *>(chart.seriesPlottable(PreviewSeries::MiddleLine));
        QVERIFY(series);
        QCOMPARE(series->dataCount(), int(m.x.size()));
        QCOMPARE(series->pen().color(), QColor(Qt::yellow));
        // Ya and D at the cursor; m only in dB.
        w.setCursorIndex(100);
        QVERIFY(!label(&w, "lblMiddleYa")->text().isEmpty());
        // Ya is read back with the current locale and D with the C locale.
        const double ya = QLocale().toDouble(label(&w, "lblMiddleYa")->text());
        QVERIFY(std::abs(ya - tools->middleLine()[100]) < 1e-4);
        // D is the plotted value minus the middle line at the cursor; for example, a plotted 12
        // over a middle line of 9 must show 3.
        QVERIFY(std::abs(QLocale::c().toDouble(label(&w, "lblMiddleD")->text()) - (w.plotted()[100] - ya)) < 1e-3);
        QVERIFY(label(&w, "lblMiddleM")->text().isEmpty());
        w.setDecibel(true);
        // On the bearing tone the modulation depth shows in percent.
        const double tone = 3.58 * 24.75;
        int at = 0;
        // Stops at the first bin at or above the tone, or at the last bin if none reaches it.
        while (at + 1 < m.x.size() && m.x[at] < tone)
            ++at;
        w.setCursorIndex(at);
        QVERIFY2(label(&w, "lblMiddleM")->text().endsWith(QLatin1Char('%')),
                 qPrintable(label(&w, "lblMiddleM")->text()));
        // The refined speed was searched on opening within -+3 % of 1485 rpm.
        QVERIFY(tools->refinedRpm() >= 1485 * 0.97 - 1e-6 && tools->refinedRpm() <= 1485 * 1.03 + 1e-6);
        QVERIFY(label(&w, "lblRefined")->text().contains(QStringLiteral("rpm")));
        // Another parameter: the middle line of its levels.
        w.setParameter(1);
        QCOMPARE(tools->middleLine(), MiddleLine::compute(m, 1, MiddleLine::fixed()));
        // Changing the parameter also moves the calculator to it, not only the drawn middle line.
        QCOMPARE(tools->calculator()->parameter(), 1);
        w.finish();
        // An ordinary spectrum has none of it.
        QVERIFY(demo.read(4));
        w.begin(&chart, demo.input());
        // Checked relative to the window, so the result does not depend on whether the window
        // itself is on screen.
        QVERIFY(!tools->middleLineBar()->isVisibleTo(&w));
        QVERIFY(tools->middleLine().isEmpty());
        w.finish();
    }

    void everyBuiltInDefectTypeDrawsItsLines()
    {
        DemoEnvelope demo(*m_home);
        QVERIFY(demo.read());
        PreviewChart chart;
        GraphWindow w;
        w.begin(&chart, demo.input());
        GraphDefectTools *tools = w.defectTools();
        const QVector<double> maskLines = w.maskTools()->linearLines();
        QVERIFY(!maskLines.isEmpty());
        // The combo holds one more entry than there are types, because entry 0 is the linear mask
        // and entry k is defectTypes()[k - 1].
        QCOMPARE(tools->defectTypes().size(), 11);
        auto *list = w.findChild<QComboBox *>(QStringLiteral("cbDefectType"));
        QCOMPARE(list->count(), 12);
        for (int k = 1; k <= 11; ++k) {
            tools->chooseDefectType(k);
            const QVector<double> lines = w.maskTools()->linearLines();
            QVERIFY2(!lines.isEmpty(), qPrintable(tools->defectTypes()[k - 1].name));
            for (double hz : lines)
                QVERIFY(hz > 0 && hz <= demo.data.measurement->x.last());
            QCOMPARE(list->toolTip(), tools->defectTypes()[k - 1].name);
        }
        // Outer ring wear: the outer-race frequency 3.58 x the rotation frequency alone (at the
        // speed refined near the tachometer's 1485 rpm); outer ring spalls: it and its
        // harmonics up to the type's limit of four.
        const double rotation = tools->levelRpm() / 60;
        // The tolerance is 0.2 % of 24.75 Hz, about 0.05 Hz, which is much tighter than the ±3 %
        // search band.
        QVERIFY(std::abs(rotation - 24.75) < 24.75 * 0.002);
        tools->chooseDefectType(4);
        const QVector<double> outer = w.maskTools()->linearLines();
        QCOMPARE(outer.size(), 1);
        QVERIFY(std::abs(outer[0] - 3.58 * rotation) < 0.05);
        tools->chooseDefectType(5);
        const QVector<double> spalls = w.maskTools()->linearLines();
        QCOMPARE(spalls.size(), 4);
        // The fourth harmonic is 4 × 88.605 = 354.42 Hz; the tolerance widens with the harmonic
        // number.
        QVERIFY(std::abs(spalls[3] - 4 * 3.58 * rotation) < 0.2);
        // Back to the linear mask.
        tools->chooseDefectType(0);
        QCOMPARE(w.maskTools()->linearLines(), maskLines);
        w.finish();
    }

    // A tachometer value 2 % low: the speed search finds the running speed, and the defect
    // levels and lines are those of the refined speed (the stored value stays).
    void defectLevelsAndLinesFollowTheRefinedSpeed()
    {
        DemoEnvelope demo(*m_home);
        QVERIFY(demo.read());
        // 1485 × 0.98 = 1455.3 rpm. The ±3 % band around it, about 1411.6 to 1498.96 rpm, still
        // contains the true 1485.
        const double tacho = 1485 * 0.98;
        demo.source->setRpm(tacho);
        PreviewChart chart;
        GraphWindow w;
        w.begin(&chart, demo.input());
        GraphDefectTools *tools = w.defectTools();
        const double refined = tools->refinedRpm();
        QVERIFY2(std::abs(refined - 1485) < 1485 * 0.002, qPrintable(QString::number(refined)));
        QCOMPARE(tools->levelRpm(), refined);
        // The refined speed is used for the tools only; both the window and the source keep the
        // tachometer value that was set.
        QCOMPARE(w.rpm(), tacho);
        QCOMPARE(demo.source->rpm(), tacho);
        // Outer ring wear: its line where the outer race rings at the refined speed.
        tools->chooseDefectType(4);
        const QVector<double> outer = w.maskTools()->linearLines();
        QCOMPARE(outer.size(), 1);
        QVERIFY2(std::abs(outer[0] - 3.58 * refined / 60) < 0.05, qPrintable(QString::number(outer[0])));
        // Named as the bearing frequency of that speed; the spalls' harmonics too.
        chart.replot(QCustomPlot::rpImmediateRefresh);
        QCOMPARE(w.maskTools()->shownLineLabels().value(0).second, QStringLiteral("BPFO"));
        tools->chooseDefectType(5);
        chart.replot(QCustomPlot::rpImmediateRefresh);
        QStringList names;
        for (const auto &[hz, name] : w.maskTools()->shownLineLabels())
            names << name;
        QCOMPARE(names, (QStringList {"BPFO", "2xBPFO", "3xBPFO", "4xBPFO"}));
        tools->chooseDefectType(4);
        // For example, 1485 rpm refined gives 24.75 Hz.
        QCOMPARE(tools->calculator()->rotationFrequency(), refined / 60);
        // The levels of every type are the refined speed's.
        DefectCalculator atRefined(tools->defectTypes());
        atRefined.setMeasurement(demo.data.measurement.get(), tools->calculator()->parameter());
        atRefined.loadPoint(*demo.source);
        atRefined.setRotationFrequency(refined / 60);
        for (int i = 0; i < tools->defectTypes().size(); ++i)
            QCOMPARE(tools->calculator()->defectLevel(i), atRefined.defectLevel(i));
        // A new tachometer value is searched around again.
        auto *field = w.findChild<QLineEdit *>(QStringLiteral("edTacho"));
        field->setText(QStringLiteral("1500"));
        // QLineEdit::setText does not emit editingFinished, so the signal is raised by hand to
        // trigger the new search.
        Q_EMIT field->editingFinished();
        // The band around 1500 rpm, 1455 to 1545 rpm, contains 1485, so the search lands on the
        // running speed again.
        QVERIFY(std::abs(tools->refinedRpm() - 1485) < 1485 * 0.002);
        QVERIFY(std::abs(w.maskTools()->linearLines().value(0) - 3.58 * tools->refinedRpm() / 60) < 0.05);
        w.finish();
    }

    void faultyFormulaIsNamedOnceAndTheWindowGoesOn()
    {
        DemoEnvelope demo(*m_home);
        {
            // Scoped so the store is gone before the window reads the table.
            LevelTypeStore store(demo.module);
            LevelType bad;
            bad.ltype = store.nextDefectType();
            bad.name = QStringLiteral("Half broken");
            bad.lines = {{QStringLiteral("shaft"), QStringLiteral("[Fvr]"), 2},
                         {QStringLiteral("typo"), QStringLiteral("[Fvr]**2"), 0},
                         {QStringLiteral("after"), QStringLiteral("3*[Fvr]"), 1},
                         {QStringLiteral("zero"), QStringLiteral("[Fvr]/0"), 0}};
            store.store(bad);
        }
        QVERIFY(demo.read());
        PreviewChart chart;
        GraphWindow w;
        w.begin(&chart, demo.input());
        GraphDefectTools *tools = w.defectTools();
        QCOMPARE(tools->defectTypes().size(), 12);
        QString seen;
        // Armed before the choice, because the message appears during chooseDefectType.
        UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
        // Combo index 12 is the twelfth type, the one just stored, since index 0 is the mask.
        tools->chooseDefectType(12);
        QVERIFY2(seen.contains(QStringLiteral("\"Half broken\", line 2 \"typo\"")), qPrintable(seen));
        // The line before the fault draws (two harmonics of 24.75 Hz); nothing after it.
        QCOMPARE(w.maskTools()->linearLines().size(), 2);
        QVERIFY(w.isOpen());
        // Chosen again: no second message (none is answered, so one would block).
        tools->chooseDefectType(0);
        tools->chooseDefectType(12);
        QCOMPARE(w.maskTools()->linearLines().size(), 2);
        w.finish();
    }

    // The window lives on between openings: the list and the formulas are those the table
    // holds at each opening, whatever changed it in between.
    void defectTypesFollowTheTableBetweenOpenings()
    {
        DemoEnvelope demo(*m_home);
        QVERIFY(demo.read());
        PreviewChart chart;
        GraphWindow w;
        // The tools exist with the window before any begin, so one pointer serves across every
        // reopening.
        GraphDefectTools *tools = w.defectTools();
        auto *list = w.findChild<QComboBox *>(QStringLiteral("cbDefectType"));
        const auto reopen = [&] {
            w.finish();
            w.begin(&chart, demo.input());
        };
        w.begin(&chart, demo.input());
        QCOMPARE(list->count(), 12);
        LevelType added;
        {
            LevelTypeStore store(demo.module);
            added.ltype = store.nextDefectType();
            added.name = QStringLiteral("Shaft twice");
            // One harmonic, so a single line at 2 × 24.75 = 49.5 Hz.
            added.lines = {{QStringLiteral("shaft"), QStringLiteral("2*[Fvr]"), 1}};
            store.store(added);
        }
        reopen();
        QCOMPARE(list->count(), 13);
        QCOMPARE(list->itemText(12), added.name);
        tools->chooseDefectType(12);
        QCOMPARE(w.maskTools()->linearLines().size(), 1);
        QVERIFY(std::abs(w.maskTools()->linearLines()[0] - 2 * tools->levelRpm() / 60) < 0.01);
        // Another formula under the same name, written through another opening of the files.
        added.lines = {{QStringLiteral("shaft"), QStringLiteral("3*[Fvr]"), 1}};
        {
            // The change goes through a second TdmData on the same folder rather than through
            // demo.module, and the reopened window must still show the new formula.
            TdmData other;
            other.setDataFolder(demo.folder);
            QVERIFY(other.openTablesChecked());
            // added carries the id from the first store, and the later count of 12 after one
            // removal shows this rewrote that type rather than adding another.
            LevelTypeStore(other).store(added);
        }
        reopen();
        tools->chooseDefectType(12);
        QCOMPARE(w.maskTools()->linearLines().size(), 1);
        QVERIFY(std::abs(w.maskTools()->linearLines()[0] - 3 * tools->levelRpm() / 60) < 0.01);
        // Removed: the list is the table's again.
        LevelTypeStore(demo.module).remove(added.id);
        reopen();
        QCOMPARE(list->count(), 12);
        QCOMPARE(tools->defectTypes().size(), 11);
        w.finish();
    }

    void middleLineDialogQuantitySkewSqueezeAndRefusal()
    {
        DemoEnvelope demo(*m_home);
        QVERIFY(demo.read());
        const DecodedMeasurement &m = *demo.data.measurement;
        // Window state lives in the test's own storage; start from the defaults.
        QSettings(QStringLiteral("Talvir"), QStringLiteral("Orvanta"))
            .remove(QStringLiteral("Settings/MiddleLineDialog"));
        // A sentinel: any write by the dialog would change these three values.
        QVector<double> result = {1, 2, 3};
        int redrawn = 0;
        {
            MiddleLineDialog d(m, Quantities::index(m.quantity), &result, [&] { ++redrawn; });
            auto *quantity = d.findChild<QSpinBox *>(QStringLiteral("seQuantity"));
            auto *skew = d.findChild<QSpinBox *>(QStringLiteral("seSkew"));
            // The default skew is three times the quantity (7 → 21); setting the quantity to 5
            // moves it to 15.
            QCOMPARE(quantity->value(), 7);
            QCOMPARE(skew->value(), 21);
            QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("edK1"))->text(), QLocale().toString(0.7285));
            quantity->setValue(5);
            QCOMPARE(skew->value(), 15);
            // A negative skew is refused with a message; the array stays.
            skew->setValue(-2);
            QString seen;
            UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
            // create fails on the negative skew and must leave both the result and the redraw
            // callback untouched.
            QVERIFY(!d.create());
            QVERIFY(seen.contains(QStringLiteral("negative")));
            QCOMPARE(result, (QVector<double> {1, 2, 3}));
            QCOMPARE(redrawn, 0);
            skew->setValue(15);
            d.findChild<QLineEdit *>(QStringLiteral("edSqueeze"))->setText(QLocale().toString(0.5));
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btnCreate")), Qt::LeftButton);
            QCOMPARE(redrawn, 1);
            // Expected result: the dialog defaults with passes set to the quantity 5 and skew 15,
            // every value then scaled by the squeeze, so a full value of 8 becomes 4.
            MiddleLine::Params p = MiddleLine::dialogDefaults();
            p.passes = 5;
            p.skew = 15;
            const QVector<double> full = MiddleLine::compute(m, Quantities::index(m.quantity), p);
            QCOMPARE(result.size(), full.size());
            for (qsizetype i = 0; i < full.size(); ++i)
                QVERIFY(std::abs(result[i] - 0.5 * full[i]) < 1e-12);
        }
        // The fields are kept for the next opening.
        MiddleLineDialog again(m, Quantities::index(m.quantity), &result, {});
        QCOMPARE(again.findChild<QSpinBox *>(QStringLiteral("seQuantity"))->value(), 5);
        QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("edSqueeze"))->text(), QLocale().toString(0.5));
    }

    void insertEditAndDeleteADefectTypeAfterAsking()
    {
        DemoEnvelope db(*m_home);
        // The defect kind shows the eleven demo types in four columns.
        LevelTypeList list(db.module, LevelTypeList::Kind::Defects);
        QCOMPARE(list.table()->rowCount(), 11);
        QCOMPARE(list.table()->columnCount(), 4);
        // Insert: the editor on a new type numbered one below the smallest (-12).
        onNext<LevelTypeEditor>(this, [](LevelTypeEditor *e) {
            QCOMPARE(e->type().ltype, -12);
            e->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("Gear mesh"));
            e->addLine();
            e->lines()->item(0, 0)->setText(QStringLiteral("mesh"));
            // An incomplete formula, so saving must be refused.
            e->lines()->item(0, 1)->setText(QStringLiteral("[Fvr]*"));
            e->lines()->item(0, 2)->setText(QStringLiteral("3"));
            // A formula the evaluator rejects is not saved; the message names the line.
            QString seen;
            UiTest::answerNextMessageBox(e, QStringLiteral("OK"), &seen);
            QVERIFY(!e->save());
            QVERIFY2(seen.contains(QStringLiteral("Line 1 \"mesh\"")), qPrintable(seen));
            e->lines()->item(0, 1)->setText(QStringLiteral("23*[Fvr]"));
            // With a valid formula, the Save button stores the type and closes the editor.
            QTest::mouseClick(e->findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
        });
        list.insertType();
        QCOMPARE(list.table()->rowCount(), 12);
        QCOMPARE(list.table()->item(list.table()->currentRow(), 0)->text(), QStringLiteral("Gear mesh"));
        // The new type is the last defect type in the store, consistent with its number -12 lying
        // below every demo type.
        LevelType stored = LevelTypeStore(db.module).defectTypes().last();
        QCOMPARE(stored.ltype, -12);
        QCOMPARE(stored.lines.size(), 1);
        QCOMPARE(stored.lines[0].formula, QStringLiteral("23*[Fvr]"));
        QCOMPARE(stored.lines[0].harmonics, 3);

        // Close in the editor writes nothing.
        onNext<LevelTypeEditor>(this, [](LevelTypeEditor *e) {
            e->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("Renamed"));
            // Renaming and removing the only line are both discarded, because Close writes
            // nothing.
            e->removeLine();
            QTest::mouseClick(e->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        });
        list.editType();
        stored = LevelTypeStore(db.module).defectTypes().last();
        QCOMPARE(stored.name, QStringLiteral("Gear mesh"));
        QCOMPARE(stored.lines.size(), 1);

        // Delete asks; No keeps the row, Yes deletes it.
        QString seen;
        // Button text includes the mnemonic ampersand. deleteType acts on the current row, which
        // is still the inserted type.
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        QVERIFY(!list.deleteType());
        // The question names the type exactly.
        QCOMPARE(seen, QStringLiteral("Delete \"Gear mesh\"?"));
        QCOMPARE(LevelTypeStore(db.module).defectTypes().size(), 12);
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        QVERIFY(list.deleteType());
        QCOMPARE(LevelTypeStore(db.module).defectTypes().size(), 11);
        QCOMPARE(list.table()->rowCount(), 11);
    }

    void bearingTypesZeroToElevenStay()
    {
        DemoEnvelope db(*m_home);
        // The bearing kind shows twelve types in seven columns.
        LevelTypeList list(db.module, LevelTypeList::Kind::Bearings);
        QCOMPARE(list.table()->rowCount(), 12);
        QCOMPARE(list.table()->columnCount(), 7);
        list.table()->setCurrentCell(3, 0);
        QString seen;
        UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
        // Types 0 to 11 are refused with a message and nothing is deleted.
        QVERIFY(!list.deleteType());
        QVERIFY(seen.contains(QStringLiteral("cannot be deleted")));
        QCOMPARE(LevelTypeStore(db.module).bearingTypes().size(), 12);
        // A new bearing type (12) with its lubrication thresholds, deleted after Yes.
        onNext<LevelTypeEditor>(this, [](LevelTypeEditor *e) {
            // New bearing types count up from 12, while new defect types count down below the
            // smallest.
            QCOMPARE(e->type().ltype, 12);
            e->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("Fan bearing"));
            // The numbered field names map to zero-based arrays: seThresholddBc2 to dbc[1] and
            // mmRecommenddBc4 to dbcText[3].
            e->findChild<QDoubleSpinBox *>(QStringLiteral("seThresholddBc2"))->setValue(27);
            e->findChild<QPlainTextEdit *>(QStringLiteral("mmRecommenddBc4"))->setPlainText(QStringLiteral("Dry."));
            QTest::mouseClick(e->findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
        });
        list.insertType();
        const LevelType added = LevelTypeStore(db.module).bearingTypes().last();
        QCOMPARE(added.name, QStringLiteral("Fan bearing"));
        QCOMPARE(added.dbc[1], 27.0);
        QCOMPARE(added.dbcText[3], QStringLiteral("Dry."));
        // The current row after insertion is the new bearing, so No keeps 13 types and Yes returns
        // to 12.
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        QVERIFY(!list.deleteType());
        QCOMPARE(LevelTypeStore(db.module).bearingTypes().size(), 13);
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        QVERIFY(list.deleteType());
        QCOMPARE(LevelTypeStore(db.module).bearingTypes().size(), 12);
    }

private:
    std::unique_ptr<WindowTestHome> m_home;
};

// Creates the application and runs every private slot as a test. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DefectToolsTest)
#include "DefectToolsTest.moc"

/*
 * Checks the mask tools. These are spectrum masks created, edited and saved in the graph window;
 * levels drawn in dB but stored linear; the prompt on closing with an unsaved mask; linear bearing
 * masks whose lines follow the tachometer; the linear-mask editor's checks; the catalogue import;
 * the mask chooser; and the masks tab. MaskDb gives each test a database with one point and a
 * decoded 400-line FFT carrying a peak. linkedIds reads back which masks the store links to that
 * point. Every question box is answered by a UiTest helper or a dialog poller queued before the
 * call that raises it, and the stored result is then read back through MaskStore.
 */
#include "base/Language.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/ui/ErrorReport.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/tree/MaskLookup.h"
#include "db/tree/MaskStore.h"
#include "db/tree/NodeRef.h"
#include "db/tree/TreeContext.h"
#include "meas/CoefficientTables.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/MeasurementGenerator.h"
#include "support/PointChain.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"
#include "views/GraphSource.h"
#include "views/ui/GraphMaskTools.h"
#include "views/ui/GraphWindow.h"
#include "views/ui/IncrementalSearch.h"
#include "views/ui/LevelTypeList.h"
#include "views/ui/LinearMaskEditor.h"
#include "views/ui/LinearMaskList.h"
#include "views/ui/MaskChooser.h"
#include "views/ui/MasksTab.h"
#include "views/ui/PreviewChart.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <cmath>

namespace {

// A database with one point and an FFT spectrum under it, the graph window open on it.
struct MaskDb {
    explicit MaskDb(const TempHome &home) : folder(home.path() + QStringLiteral("Data/"))
    {
        // PointChain::create fills module with a point chain in the data folder and returns the
        // point's id, which later mask links use.
        point = PointChain::create(module, folder);
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Fft;
        p.lines = 400;
        p.peaks = {{20, 2.0}};
        // The spectrum is generated and then decoded, so the test works on the same decoded form
        // the window receives.
        m = MeasurementDecoder::decode(MeasurementGenerator::generate(p));
        computeMeasurementValues(m, false, false);
    }
    QString folder;
    TdmData module;
    // ctx is declared after module, so it is built from an already constructed module.
    TreeContext ctx {module};
    int point = 0;
    DecodedMeasurement m;
};

// Collects the ids in the order MaskStore reports the links for the point, so comparisons against
// a one-element vector check both the count and the id.
QVector<int> linkedIds(TdmData &db, int point)
{
    QVector<int> ids;
    for (const MaskInfo &i : MaskStore(db).linkedMasks(point))
        ids << i.id;
    return ids;
}

} // namespace

class MaskToolsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // These flags give default coefficients, no error boxes and test standard paths, the same
        // setup the other test file does by hand.
        m_home = std::make_unique<WindowTestHome>(WindowTestHome::DefaultCoefficients | WindowTestHome::NoErrorBoxes
                                                  | WindowTestHome::TestPaths);
    }
    void cleanup() { m_home.reset(); }

    void createEditSaveAndLoseOnlyAfterAsking()
    {
        MaskDb db(*m_home);
        DatabaseGraphSource source(db.ctx, db.point, db.m);
        PreviewChart chart;
        GraphWindow w;
        GraphInput in;
        in.measurement = &db.m;
        in.source = &source;
        in.descriptorText = QStringLiteral("FFT 400");
        w.begin(&chart, in);
        GraphMaskTools *tools = w.maskTools();
        QVERIFY(tools->mask().isEmpty());
        // The second value is a percentage of the plotted maximum, as the check on the peak shows:
        // the mask rises by top / 10 there.
        tools->setSteps(2, 10);
        tools->createMask();
        QVERIFY(!tools->saved());
        // createMask makes one mask point per spectrum line, but leaves it unsaved.
        QCOMPARE(tools->mask().size(), db.m.x.size());
        // Line 20 carries the peak: the mask there is the peak raised by 10 % of the maximum.
        double top = 0;
        for (double v : w.plotted())
            top = qMax(top, v);
        QVERIFY(std::abs(tools->mask()[21].y() - (w.plotted()[20] + top / 10)) < 1e-9);

        // Editing: Ctrl+Up raises the value at the cursor, Ctrl+Right spreads it on.
        tools->setEditing(true);
        w.setCursorIndex(5);
        const double before = tools->mask()[5].y();
        // Ctrl+Up raises the level at the cursor by the same 10 % of the maximum used when the
        // mask was made.
        QTest::keyClick(w.chart(), Qt::Key_Up, Qt::ControlModifier);
        QVERIFY(std::abs(tools->mask()[5].y() - (before + top / 10)) < 1e-9);
        // Ctrl+Right moves the cursor two lines, from 5 to 7, and copies the level at 5 onto the
        // lines passed.
        QTest::keyClick(w.chart(), Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(w.cursor().index(), 7);
        QCOMPARE(tools->mask()[7].y(), tools->mask()[5].y());

        // Unsaved: switching to dB asks first; No keeps the mask and the linear scale.
        QString seen;
        // The answer is queued before setDecibel, which asks modally while the mask is unsaved.
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        w.setDecibel(true);
        QCOMPARE(seen, QStringLiteral("Current mask is not saved and will be lost, continue?"));
        QVERIFY(!w.decibel());
        QVERIFY(!tools->saved());

        // The print shows the mask as edited, as a step line beside the spectrum.
        const ReportChart printed = w.printedChart();
        // The mask curve is picked out of the printed curves as the one holding the edited point
        // 5.
        const auto maskCurve = std::find_if(printed.curves.begin(), printed.curves.end(), [&](const auto &c) {
            return c.points.contains(QPointF(tools->mask()[5].x(), tools->mask()[5].y()));
        });
        QVERIFY(maskCurve != printed.curves.end());
        // Printed points come in pairs with equal Y, which draws each level flat up to the next X.
        for (qsizetype k = 0; k + 1 < maskCurve->points.size(); k += 2) // steps: level, then the next X
            QCOMPARE(maskCurve->points[k + 1].y(), maskCurve->points[k].y());

        // Saving stores the mask and links it to the point. The new id is positive.
        QVERIFY(tools->saveMask());
        const int id = tools->maskId();
        QVERIFY(id > 0);
        QCOMPARE(linkedIds(db.module, db.point), QVector<int> {id});
        // The stored name is taken from the input's descriptor text, and the line count equals the
        // spectrum's.
        const MaskInfo info = *MaskStore(db.module).info(id);
        QCOMPARE(info.name, QStringLiteral("FFT 400"));
        QCOMPARE(info.lineCount, int(db.m.x.size()));
        // A lookup for this point, measurement and parameter now returns the saved mask.
        QCOMPARE(MaskLookup::findMask(db.module, db.point, db.m, MaskLookup::SpectrumMask, w.parameter()), id);

        // Unlink asks; Cancel (No) keeps the link, Yes removes it.
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        // unlinkMask returns nothing, so the outcome is read from the store.
        tools->unlinkMask();
        QCOMPARE(seen, QStringLiteral("Unlink mask from the current point"));
        QCOMPARE(linkedIds(db.module, db.point), QVector<int> {id});
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        tools->unlinkMask();
        QVERIFY(linkedIds(db.module, db.point).isEmpty());
        // Removing the link also clears the mask held by the tools.
        QVERIFY(tools->mask().isEmpty());
        w.finish();
    }

    void savingInDecibelsStoresLinearLevelsAndAsksBeforeRewriting()
    {
        MaskDb db(*m_home);
        DatabaseGraphSource source(db.ctx, db.point, db.m);
        PreviewChart chart;
        GraphWindow w;
        GraphInput in;
        in.measurement = &db.m;
        in.source = &source;
        w.begin(&chart, in);
        // The window is switched to dB before the mask is created, so the mask is drawn and saved
        // in dB.
        w.setDecibel(true);
        GraphMaskTools *tools = w.maskTools();
        tools->createMask();
        QVERIFY(tools->saveMask());
        const int id = tools->maskId();
        // Rewriting an existing mask asks; No keeps it unsaved.
        tools->setEditing(true);
        w.setCursorIndex(3);
        // Any edit after saving makes the mask unsaved again, so the next save asks about
        // rewriting.
        QTest::keyClick(w.chart(), Qt::Key_Up, Qt::ControlModifier);
        QString seen;
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        QVERIFY(!tools->saveMask());
        QCOMPARE(seen, QStringLiteral("Mask already exists, rewrite?"));
        QVERIFY(!tools->saved());
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        QVERIFY(tools->saveMask());
        // A rewrite keeps the mask's id instead of storing a new one.
        QCOMPARE(tools->maskId(), id);
        // Levels drawn in dB are stored linear: K dB above the reference is 10 R.
        const CoefficientTables &k = currentCoefficients();
        const int p = w.parameter();
        const QVector<QPointF> shown = tools->mask();
        const QVector<QPointF> stored = MaskStore(db.module).spectrumMask(id);
        QCOMPARE(stored.size(), shown.size());
        for (int i : {0, 3, 20}) {
            const double expected = k.zeroLevel(p) * std::pow(10.0, shown[i].y() / k.decibelFactor(p));
            QVERIFY2(std::abs(stored[i].y() - expected) <= 1e-5 * expected, qPrintable(QString::number(i)));
        }
        w.finish();
        // Reopened in dB, the stored levels show as drawn.
        w.begin(&chart, in);
        w.setDecibel(true);
        // A looser tolerance covers the round trip from dB to linear and back.
        QVERIFY2(std::abs(tools->mask()[3].y() - shown[3].y()) < 1e-3,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(tools->mask()[3].y()).arg(shown[3].y()).arg(w.decibel())));
        w.finish();
    }

    void closingWithAnUnsavedMaskOffersToSave()
    {
        MaskDb db(*m_home);
        DatabaseGraphSource source(db.ctx, db.point, db.m);
        PreviewChart chart;
        GraphWindow w;
        GraphInput in;
        in.measurement = &db.m;
        in.source = &source;
        // Each pass reopens the window, because close ends it. The first pass answers No, the
        // second Yes.
        for (const char *button : {"&No", "&Yes"}) {
            w.begin(&chart, in);
            w.maskTools()->createMask();
            QString seen;
            UiTest::answerNextMessageBox(this, QString::fromLatin1(button), &seen);
            w.close();
            QCOMPARE(seen, QStringLiteral("Current mask not saved, save?"));
            QVERIFY(!w.isOpen());
            // button[1] is 'Y' only for "&Yes", since index 0 is the mnemonic ampersand. Yes saves
            // and links one mask, No saves nothing, and the window closes either way.
            QCOMPARE(linkedIds(db.module, db.point).size(), button[1] == 'Y' ? 1 : 0);
        }
    }

    void linearMaskLinesFollowTheTachometerValue()
    {
        MaskDb db(*m_home);
        LinearMask bearing;
        bearing.geometry = {9, 7.5, 0, 38.5, 25, 52};
        bearing.lines = {{QStringLiteral("h"), 1003.5f, true}, {QStringLiteral("s"), 2.5f, true}};
        MaskStore store(db.module);
        // The linear mask is stored and then linked to the point, so the window finds it on begin.
        const int id = store.storeLinearMask(0, QStringLiteral("6205"), bearing);
        store.relink(db.point, 0, id);
        DatabaseGraphSource source(db.ctx, db.point, db.m);
        // The speed is set before begin, so the first line positions use 600 rpm.
        source.setRpm(600);
        PreviewChart chart;
        GraphWindow w;
        GraphInput in;
        in.measurement = &db.m;
        in.source = &source;
        w.begin(&chart, in);
        QCOMPARE(w.maskTools()->linearMaskId(), id);
        QVector<double> lines = w.maskTools()->linearLines();
        // Line s lands at 2.5 × 600 / 60 = 25 Hz. Line h appears at 70 and 105, shown below as 2xh
        // and 3xh, but not at 35.
        QVERIFY(lines.contains(25.0));
        QVERIFY(lines.contains(70.0) && lines.contains(105.0) && !lines.contains(35.0));
        auto *tacho = w.findChild<QLineEdit *>(QStringLiteral("edTacho"));
        QVERIFY(tacho);
        tacho->setText(QStringLiteral("1200"));
        // setText does not emit editingFinished, so it is emitted by hand to make the window take
        // the new speed.
        Q_EMIT tacho->editingFinished();
        lines = w.maskTools()->linearLines();
        // Doubling the speed to 1200 rpm doubles every line: 25 becomes 50 and 70 becomes 140.
        QVERIFY(lines.contains(50.0) && lines.contains(140.0) && !lines.contains(25.0));
        QVERIFY(w.printedChart().markersX.contains(50.0)); // the print draws them too

        // Each line is named at its top where there is room: none over another.
        w.resize(1000, 700);
        chart.xAxis->setRange(0, 400);
        chart.replot(QCustomPlot::rpImmediateRefresh);
        const QVector<QPair<double, QString>> named = w.maskTools()->shownLineLabels();
        QVERIFY(named.contains(qMakePair(50.0, QStringLiteral("s"))));
        QVERIFY(named.contains(qMakePair(140.0, QStringLiteral("2xh"))));
        QVERIFY(named.contains(qMakePair(210.0, QStringLiteral("3xh"))));
        // Over a range of a million hertz the lines crowd together, so labels that would overlap
        // are left out.
        chart.xAxis->setRange(0, 1e6);
        chart.replot(QCustomPlot::rpImmediateRefresh);
        QVERIFY(w.maskTools()->shownLineLabels().size() < 3);

        QString seen;
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        // Unlinking the linear mask asks first. No keeps the link.
        w.maskTools()->unlinkLinearMask();
        QCOMPARE(linkedIds(db.module, db.point), QVector<int> {id});
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        w.maskTools()->unlinkLinearMask();
        // After Yes, no linear lines remain.
        QVERIFY(w.maskTools()->linearLines().isEmpty());
        w.finish();
    }

    void editorNeedsCompleteGeometryAndLines()
    {
        MaskDb db(*m_home);
        // Id 0 opens the editor on a new, empty mask.
        LinearMaskEditor editor(db.module, 0);
        auto *add = editor.findChild<QPushButton *>(QStringLiteral("btnAdd"));
        auto *save = editor.findChild<QPushButton *>(QStringLiteral("btnSave"));
        // Add and Save stay disabled until the geometry is complete and valid.
        QVERIFY(!add->isEnabled() && !save->isEnabled());
        // The editor reacts to editingFinished, not to typing, so the helper emits it after each
        // setText.
        const auto type = [&](const char *name, const QString &text) {
            QLineEdit *e = editor.field(QString::fromLatin1(name));
            e->setText(text);
            Q_EMIT e->editingFinished();
        };
        type("edZ", QStringLiteral("9"));
        type("edD", QStringLiteral("7.5"));
        type("edInner", QStringLiteral("52"));
        type("edOuter", QStringLiteral("25"));
        // With outer 25 below inner 52 the geometry is refused and Add stays disabled.
        QVERIFY(!add->isEnabled()); // outer not above inner
        type("edInner", QStringLiteral("25"));
        type("edOuter", QStringLiteral("52"));
        // The pitch is only suggested, in its empty field, and taken as long as it stays empty.
        QCOMPARE(editor.field(QStringLiteral("edPitch"))->placeholderText(), QLocale().toString(38.5));
        QVERIFY(editor.field(QStringLiteral("edPitch"))->text().isEmpty());
        QVERIFY(add->isEnabled() && save->isEnabled());

        // Saving without lines explains and keeps the editor open.
        QString seen;
        // save() explains modally, so the OK is queued first. The message points to "Add".
        UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
        QVERIFY(!editor.save());
        QVERIFY(seen.contains(QStringLiteral("\"Add\"")));
        QVERIFY(MaskStore(db.module).linearMasks().isEmpty());

        // Add fills the grid with ten computed lines.
        add->click();
        QCOMPARE(editor.lineGrid()->rowCount(), 10);
        QVERIFY(editor.save());
        const auto stored = MaskStore(db.module).linearMask(editor.maskId());
        QVERIFY(stored);
        QCOMPARE(stored->lines.size(), 10);
        // The first line is Z/2 × (1 − d / pitch) with the suggested pitch: 4.5 × (1 − 7.5 / 38.5)
        // ≈ 3.623.
        QVERIFY(std::abs(stored->lines[0].coefficient() - 4.5 * (1 - 7.5 / 38.5)) < 1e-5);
        QVERIFY(stored->lines[6].harmonics());
        // The seventh line is a harmonics line and is stored inactive.
        QVERIFY(!stored->lines[6].active);
    }

    // A typed pitch is what the lines are computed from, never replaced by (bore + OD) / 2;
    // one outside the rings is refused with a message and left as typed; the contact angle
    // is typed and shown in degrees and stored in radians.
    void editorKeepsTypedValuesAndTakesDegrees()
    {
        MaskDb db(*m_home);
        LinearMaskEditor editor(db.module, 0);
        // The editor is shown so that the problem label's visibility means something.
        editor.show();
        auto *add = editor.findChild<QPushButton *>(QStringLiteral("btnAdd"));
        auto *save = editor.findChild<QPushButton *>(QStringLiteral("btnSave"));
        auto *problem = editor.findChild<QLabel *>(QStringLiteral("lblProblem"));
        QLineEdit *pitch = editor.field(QStringLiteral("edPitch"));
        const auto type = [&](const char *name, double value) {
            QLineEdit *e = editor.field(QString::fromLatin1(name));
            // Values go through QLocale so that the decimal separator matches what the editor
            // parses.
            e->setText(QLocale().toString(value));
            Q_EMIT e->editingFinished();
        };
        type("edZ", 8);
        type("edD", 12);
        type("edInner", 50);
        type("edOuter", 110);
        // The suggested pitch is (50 + 110) / 2 = 80.
        QCOMPARE(pitch->placeholderText(), QLocale().toString(80));
        type("edPitch", 77.5);
        type("edAlpha", 40);
        // Finishing another field does not recompute a pitch that has been typed.
        type("edOuter", 110); // leaving another field keeps the typed pitch
        QCOMPARE(pitch->text(), QLocale().toString(77.5));
        QVERIFY(problem->isHidden());
        QVERIFY(add->isEnabled());
        add->click();
        const double r = 12 / 77.5 * std::cos(40 * M_PI / 180);
        QVERIFY(std::abs(editor.mask().lines[0].coefficient() - 4 * (1 - r)) < 1e-5);
        QVERIFY(std::abs(editor.mask().geometry.alpha - 40 * M_PI / 180) < 1e-9);

        // 120 is above the outer diameter, 50 equals the inner one and 20 is below it. All three
        // are refused, the boundary included, and each text is kept as typed and quoted in the
        // message.
        for (const double outside : {120.0, 50.0, 20.0}) {
            type("edPitch", outside);
            QCOMPARE(pitch->text(), QLocale().toString(outside));
            QVERIFY(problem->isVisible());
            QVERIFY2(problem->text().contains(QLocale().toString(outside)), qPrintable(problem->text()));
            QVERIFY(!add->isEnabled() && !save->isEnabled());
        }
        QString seen;
        UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
        // Save still refuses with the pitch outside the rings and writes nothing.
        QVERIFY(!editor.save());
        QVERIFY2(seen.contains(QStringLiteral("outside")), qPrintable(seen));
        QVERIFY(MaskStore(db.module).linearMasks().isEmpty());

        // Typing a valid pitch again clears the problem and enables saving.
        type("edPitch", 77.5);
        QVERIFY(problem->isHidden() && save->isEnabled());
        QVERIFY(editor.save());
        const auto stored = MaskStore(db.module).linearMask(editor.maskId());
        QVERIFY(stored);
        QCOMPARE(stored->geometry.pitch, 77.5);
        QCOMPARE(stored->geometry.inner, 50.0);
        QVERIFY(std::abs(stored->geometry.alpha - 40 * M_PI / 180) < 1e-6);
        // Reopening by id shows the stored radians back as 40 degrees, next to the typed pitch.
        LinearMaskEditor again(db.module, editor.maskId());
        QCOMPARE(again.field(QStringLiteral("edAlpha"))->text(), QLocale().toString(40));
        QCOMPARE(again.field(QStringLiteral("edPitch"))->text(), QLocale().toString(77.5));
    }

    // A bearing from a maker's multiples has lines and no geometry but Z: its editor shows
    // empty diameters and still saves it.
    void editorSavesABearingWithoutGeometry()
    {
        MaskDb db(*m_home);
        LinearMask multiples;
        // The mask is built from four multiples. The second one shows up as lines[1] after saving.
        multiples.lines = LinearMask::bearingLines(7.56, 10.44, 3.06, 0.42);
        // Only Z is set, so the diameters stay 0 and show as empty fields.
        multiples.geometry.z = 13;
        const int id = MaskStore(db.module).storeLinearMask(0, QStringLiteral("22210 E SKF"), multiples);
        LinearMaskEditor editor(db.module, id);
        QCOMPARE(editor.field(QStringLiteral("edZ"))->text(), QStringLiteral("13"));
        QVERIFY(editor.field(QStringLiteral("edPitch"))->text().isEmpty());
        // Add needs a geometry, so it is off. Save only needs lines, so it is on.
        QVERIFY(!editor.findChild<QPushButton *>(QStringLiteral("btnAdd"))->isEnabled());
        QVERIFY(editor.findChild<QPushButton *>(QStringLiteral("btnSave"))->isEnabled());
        editor.field(QStringLiteral("edName"))->setText(QStringLiteral("22210 E"));
        QVERIFY(editor.save());
        const auto stored = MaskStore(db.module).linearMask(id);
        QCOMPARE(stored->geometry.z, 13);
        QCOMPARE(stored->geometry.d, 0.0);
        QVERIFY(std::abs(stored->lines[1].coefficient() - 10.44) < 1e-5);
        // Renaming in the editor updates the stored mask info under the same id.
        QCOMPARE(MaskStore(db.module).info(id)->name, QStringLiteral("22210 E"));
    }

    // "Import..." of the bearing list: refused rows are listed before anything is written,
    // and the others go in only after Yes.
    void listImportsAMakersTable()
    {
        MaskDb db(*m_home);
        const QString file = m_home->path() + QStringLiteral("vendor.csv");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("designation,maker,z,ball_diameter,pitch_diameter,contact_angle,bpfo,bpfi,bsf,ftf\n"
                "6206,SKF,9,9.525,46.5,0,,,,\n"
                "6207,SKF,9,eleven,53.5,0,,,,\n"
                "22210 E,SKF,,,,,7.56,10.44,3.06,0.42\n");
        f.close();
        // Catalogue use shows the bearing list with an import button and starts with no rows.
        LinearMaskList list(db.module, LinearMaskList::Use::Catalogue, 0, nullptr);
        QVERIFY(list.findChild<QPushButton *>(QStringLiteral("btnImport")));
        QStringList seen;
        QString answer = QStringLiteral("&No");
        QTimer poll;
        // The poller answers every message box that appears: with the current answer if that
        // button exists, otherwise OK. It records each text in order.
        UiTest::onDialog<QMessageBox>(poll, this, [&](QMessageBox *box) {
            seen << box->text();
            for (QAbstractButton *b : box->buttons())
                if (b->text() == answer || b->text() == QStringLiteral("OK"))
                    return b->click();
        });
        // Declining the question returns -1. The single message listed the refused row, and
        // nothing was written.
        QCOMPARE(list.importFile(file), -1);
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].contains(QStringLiteral("Line 3, 6207 SKF: ball_diameter: \"eleven\" is not a number")),
                 qPrintable(seen[0]));
        QCOMPARE(list.table()->rowCount(), 0);

        answer = QStringLiteral("&Yes");
        // Yes imports the two good rows. seen gains the question again and then a summary that
        // starts with the count.
        QCOMPARE(list.importFile(file), 2);
        QCOMPARE(seen.size(), 3);
        QVERIFY2(seen[2].startsWith(QStringLiteral("2 bearings imported")), qPrintable(seen[2]));
        QCOMPARE(list.table()->rowCount(), 2);
        // The imported name joins the designation and the maker with a space.
        QCOMPARE(list.table()->item(0, 1)->text(), QStringLiteral("22210 E SKF"));
        // The timer is stopped so that the poller does not outlive the locals its lambda captures
        // by reference.
        poll.stop();
    }

    void chooserDeletesOnlyAfterAskingAndSearchesByName()
    {
        MaskDb db(*m_home);
        MaskStore store(db.module);
        QVector<QPointF> points {{0, 1}, {1, 1}};
        // Both masks are stored linked to the point, with identical points, so only the names tell
        // them apart.
        store.storeSpectrumMask(points, db.m, db.point, 1, 0, QStringLiteral("alpha"));
        store.storeSpectrumMask(points, db.m, db.point, 1, 0, QStringLiteral("beta"));
        QVector<int> previewed;
        // The filter matches the test measurement's type, frequency range and 400 lines, so both
        // masks are listed.
        MaskChooser::Filter f {db.m.type, 1, db.m.minFrequency, db.m.maxFrequency, 400};
        MaskChooser chooser(db.module, f, [&](int id) { previewed << id; });
        QCOMPARE(chooser.table()->rowCount(), 2);
        // The preview callback already runs during construction, with a nonzero id.
        QVERIFY(!previewed.isEmpty() && previewed.last() != 0);

        chooser.show();
        // Typed keys drive an incremental search over the names. The first label echoes the typed
        // text.
        QTest::keyClicks(chooser.table(), QStringLiteral("be"));
        QCOMPARE(chooser.table()->item(chooser.table()->currentRow(), 1)->text(), QStringLiteral("beta"));
        QCOMPARE(chooser.findChildren<QLabel *>().first()->text(), QStringLiteral("ПОИСК: be"));
        // Escape ends the search and puts the current row back to the first one.
        QTest::keyClick(chooser.table(), Qt::Key_Escape);
        QCOMPARE(chooser.table()->currentRow(), 0);

        QString seen;
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        QVERIFY(!chooser.deleteCurrent());
        // Deletion applies to the current row, "alpha", and asks first.
        QCOMPARE(seen, QStringLiteral("Delete mask \"alpha\" ?"));
        QCOMPARE(chooser.table()->rowCount(), 2);
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        QVERIFY(chooser.deleteCurrent());
        QCOMPARE(chooser.table()->rowCount(), 1);
        // Deleting "alpha" also removes its link, leaving one.
        QCOMPARE(linkedIds(db.module, db.point).size(), 1);
    }

    void masksTabListsRenamesDetachesAndDeletesAfterAsking()
    {
        MaskDb db(*m_home);
        MasksTab tab;
        tab.setPoint(&db.module, db.point);
        // With no masks, the list shows a placeholder item and is disabled.
        QCOMPARE(tab.list()->item(0)->text(), QStringLiteral("(masks not defined)"));
        QVERIFY(!tab.list()->isEnabled());
        MaskStore store(db.module);
        const int spectrum = store.storeSpectrumMask({{0, 1}}, db.m, db.point, 1, 0, QStringLiteral("limits"));
        LinearMask bearing;
        bearing.lines = {{QStringLiteral("l"), 1.0f, true}};
        const int linear = store.storeLinearMask(0, QStringLiteral("6205"), bearing);
        // The spectrum mask is linked when it is stored. The linear mask needs an explicit relink.
        store.relink(db.point, 0, linear);
        tab.setPoint(&db.module, db.point);
        QCOMPARE(tab.list()->count(), 2);
        // The spectrum mask is listed first, shows the unit and name after the type name, and
        // starts as the current item.
        QCOMPARE(tab.list()->item(0)->text(), Texts::dataTypeName(4) + QStringLiteral(" [V] - limits"));
        QCOMPARE(tab.list()->item(1)->text(), QStringLiteral("Linear - 6205"));
        QCOMPARE(tab.currentId(), spectrum);
        // A name made only of a space is refused.
        QVERIFY(!tab.renameMask(QStringLiteral(" ")));
        QVERIFY(tab.renameMask(QStringLiteral("new limits")));
        QCOMPARE(tab.list()->item(0)->text(), Texts::dataTypeName(4) + QStringLiteral(" [V] - new limits"));

        QString seen;
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        QVERIFY(!tab.detachMask());
        QCOMPARE(seen, QStringLiteral("Unlink mask \"new limits\" from the point?"));
        QCOMPARE(linkedIds(db.module, db.point).size(), 2);
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        QVERIFY(tab.detachMask());
        QCOMPARE(linkedIds(db.module, db.point), QVector<int> {linear});
        QVERIFY(store.info(spectrum)); // detached, not deleted

        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        QVERIFY(!tab.deleteMask());
        // After the detach, the linear mask is the current item, so it is the one offered for
        // deletion.
        QCOMPARE(seen, QStringLiteral("Delete mask \"6205\" ?"));
        QVERIFY(store.info(linear));
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        QVERIFY(tab.deleteMask());
        // Deleting removes both the stored mask and its link, unlike detaching.
        QVERIFY(!store.info(linear));
        QVERIFY(linkedIds(db.module, db.point).isEmpty());
        // With no masks left, the placeholder returns.
        QCOMPARE(tab.list()->item(0)->text(), QStringLiteral("(masks not defined)"));
    }

    // The tab's line count shows the highlighted FFT mask's and steps through 400, 800 and
    // 1600 with its up-down only; "Show mask" draws the mask with that count. "Defects"
    // opens the defect-type list.
    void masksTabLineCountAndDefects()
    {
        MaskDb db(*m_home);
        MasksTab tab;
        MaskStore store(db.module);
        QVector<QPointF> points;
        // One mask point for each of the first 400 spectrum lines, all at level 1.
        for (int i = 0; i < 400; ++i)
            points << QPointF(db.m.x[i], 1);
        store.storeSpectrumMask(points, db.m, db.point, 1, 0, QStringLiteral("limits"));
        tab.setPoint(&db.module, db.point);
        QSpinBox *lines = tab.lineCount();
        QCOMPARE(lines->value(), 400);
        QVERIFY(lines->isEnabled());
        // Typing into the spin box leaves the value unchanged. Only the arrows change it.
        QTest::keyClicks(lines, QStringLiteral("9"));
        QCOMPARE(lines->value(), 400);
        // Stepping up from 400 gives 800, then 1600, then stays at 1600, the top.
        const int steps[] = {800, 1600, 1600};
        for (int expected : steps) {
            lines->stepUp();
            QCOMPARE(lines->value(), expected);
        }
        lines->stepDown();
        QCOMPARE(lines->value(), 800);
        MaskInfo shown;
        // The handler is connected before the click and copies the emitted info for the checks.
        connect(&tab, &MasksTab::spectrumMaskShown, this, [&](const MaskInfo &m) { shown = m; });
        tab.findChild<QPushButton *>(QStringLiteral("btnShowMask"))->click();
        QCOMPARE(shown.lineCount, 800);
        QCOMPARE(shown.name, QStringLiteral("limits"));

        bool opened = false;
        // The zero-delay timer runs inside the modal loop that the Defects click starts. reject
        // closes the list so that click returns.
        QTimer::singleShot(0, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *list = qobject_cast<LevelTypeList *>(w); list && list->isVisible()) {
                    opened = true;
                    list->reject();
                }
        });
        tab.findChild<QPushButton *>(QStringLiteral("btnDefects"))->click();
        // opened is set only if a visible defect-type list was found while the click was in
        // progress.
        QVERIFY(opened);
    }

private:
    std::unique_ptr<WindowTestHome> m_home;
};

QTEST_MAIN(MaskToolsTest)
#include "MaskToolsTest.moc"

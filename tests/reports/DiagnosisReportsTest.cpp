#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/LevelTypes.h"
#include "db/tree/TreeNodes.h"
#include "meas/DecodedMeasurement.h"
#include "reports/BearingDiagnosis.h"
#include "reports/BearingStateReport.h"
#include "reports/DefectFrequencyReport.h"
#include "reports/FrequencySummaryReport.h"
#include "reports/Paginator.h"
#include "reports/ReportTestSupport.h"
#include "support/TempHome.h"
#include "views/DefectCalculator.h"
#include "views/DefectLevels.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Answers every question from the data module without a user: No when No is one of the offered
// buttons, otherwise Ok.
class NoPrompt : public UserPrompt
{
public:
    Button ask(Kind, const QString &, int buttons) override { return (buttons & No) ? No : Ok; }
};

// An FFT velocity spectrum of n lines 1 Hz apart (line j at j Hz).
DecodedMeasurement spectrum(int n, double level)
{
    // Index j-1 of `x` and `y[1]` is the line at j Hz, so `y[1][29]` is 30 Hz; `maxFrequency`
    // equals the line count n.
    DecodedMeasurement m;
    m.type = MeasurementType::Fft;
    m.integrator = Integrator::First;
    m.quantity = Quantity::Velocity;
    m.maxFrequency = n;
    for (int j = 1; j <= n; ++j) {
        m.x << j;
        m.y[1] << level;
    }
    return m;
}

LinearMask bearing()
{
    LinearMask mask;
    mask.geometry.z = 9;
    // With 600 rpm (10 Hz rotation), the coefficient 3 places a bearing frequency at 30 Hz, which
    // is the line the tests raise.
    for (double c : {3.0, 5.0, 2.0, 0.5, 1.0})
        mask.lines << LinearMaskLine::make(QStringLiteral("line"), c, false, true);
    return mask;
}

// The report rows of spectrum m (lines 1 Hz apart) at 600 rpm, with the bearing() linear
// mask and a spectrum mask of 1 on every line, through calc made of the kinds present.
DefectFrequencyReport::Spectrum evaluated(DefectCalculator &calc, const QVector<DefectFrequencyReport::Kind> &kinds,
                                          const DecodedMeasurement &m, bool shortForm)
{
    // One mask point per spectrum line, each at level 1, so a line counts as raised only when it
    // is above 1.0.
    QVector<QPointF> mask;
    for (int j = 1; j <= m.x.size(); ++j)
        mask << QPointF(j, 1.0);
    calc.setMeasurement(&m, 1);
    calc.setSpectrumMask(mask);
    calc.setLinearMask(bearing());
    DefectFrequencyReport::Spectrum s;
    // Five bearing lines, matching the five mask lines; with four, `evaluate` produces no defect
    // rows, as the first defect test shows.
    s.linesCount = 5;
    DefectFrequencyReport::evaluate(s, calc, kinds, 600, 0, shortForm);
    return s;
}

// Builds defect type n with `ltype` -n, thresholds t1..t3, the advice texts "R1 of n".."R4 of n"
// and one harmonic line "Fout" whose formula is [Fout].
LevelType defect(int n, const QString &name, double t1, double t2, double t3)
{
    LevelType t;
    t.ltype = -n;
    t.name = name;
    t.dbm[0] = t1, t.dbm[1] = t2, t.dbm[2] = t3;
    for (int i = 0; i < 4; ++i)
        t.dbmText[i] = QStringLiteral("R%1 of %2").arg(i + 1).arg(n);
    t.lines = {{QStringLiteral("Fout"), QStringLiteral("[Fout]"), 0}};
    return t;
}

} // namespace

// With thresholds 10/20/30, values below 10 are class 1, from 10 up to 20 class 2, and from 20 up
// to 30 inclusive class 3; above 30 is class 4. The bar share is the value's position within its
// class's range, e.g. 5 → 5/10 = 0.5, and 35 → 0.5.
TEST(BearingDiagnosis, ClassesColoursAndBarsAtTheThresholds)
{
    const double t[3] = {10, 20, 30};
    struct Case {
        double value;
        int cls;
        BearingDiagnosis::Colour colour;
        double share;
    };
    // Each case gives the expected class, colour and bar share; a negative value is still class 1
    // but takes the AsDesigned colour rather than Green.
    const Case cases[] = {
        {-5, 1, BearingDiagnosis::AsDesigned, 0}, {0, 1, BearingDiagnosis::Green, 0},
        {5, 1, BearingDiagnosis::Green, 0.5},     {10, 2, BearingDiagnosis::Yellow, 0},
        {20, 3, BearingDiagnosis::Red, 0},   // equal to B2: class 3, red
        {30, 3, BearingDiagnosis::Red, 1},   // equal to B3: still class 3
        {35, 4, BearingDiagnosis::Red, 0.5}, // class 4: value over 70
        {200, 4, BearingDiagnosis::Red, 1},  // never above the frame
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BearingDiagnosis::classOf(c.value, t), c.cls) << c.value;
        EXPECT_EQ(BearingDiagnosis::colourOf(c.value, t), c.colour) << c.value;
        EXPECT_DOUBLE_EQ(BearingDiagnosis::barShare(c.value, t), c.share) << c.value;
    }
    // A reading of 0 with B1 = 0 is not below B1; an empty class range gives the full bar.
    const double zero[3] = {0, 0, 10};
    EXPECT_EQ(BearingDiagnosis::classOf(0, zero), 3);
    const double low[3] = {0, 5, 10};
    EXPECT_EQ(BearingDiagnosis::classOf(0, low), 2);
    EXPECT_DOUBLE_EQ(BearingDiagnosis::barShare(-1, zero), 1);
}

// A point's thresholds come first from its own level type, then from bearing type 1, and finally
// from the BearingDefaults passed in.
TEST(BearingDiagnosis, PointTypeThenBearingTypeOneThenTheSettings)
{
    TempHome home;
    NoPrompt prompt;
    TdmData module;
    module.setPrompt(&prompt);
    const QString data = home.path() + QStringLiteral("Data/");
    ASSERT_TRUE(module.createFromTemplate(data, 2, true));
    module.setDataFolder(data);
    ASSERT_TRUE(module.openTablesChecked());
    BearingDefaults settings;
    // Settings thresholds 11/22/33 differ from both stored types, so the value of `bearing[1]`
    // shows which source was used.
    settings.dBm1 = 11, settings.dBm2 = 22, settings.dBm3 = 33;

    LevelTypeStore store(module);
    LevelType own;
    own.ltype = 20;
    own.name = QStringLiteral("own");
    own.dbm[0] = 1, own.dbm[1] = 2, own.dbm[2] = 3;
    own.dbmText[0] = QStringLiteral("own good");
    const int ownId = store.store(own);
    DbTable &levels = module.tbInfoLevel;
    TreeNodes::showAllRows(levels);
    // Links level type `ownId` to point 5 (PID 5, TYPE 3); point 6 gets no such row.
    levels.append();
    levels.setValue(DbColumns::InfoLevel::ID, ownId);
    levels.setValue(DbColumns::InfoLevel::PID, 5);
    levels.setValue(DbColumns::InfoLevel::TYPE, 3);
    levels.post();

    EXPECT_DOUBLE_EQ(BearingDiagnosis::forPoint(module, 5, settings).bearing[0], 1);
    // `result(0, 100)` gives the first bearing text of the point's own type, because 0 is below
    // its threshold of 1.
    EXPECT_EQ(BearingDiagnosis::forPoint(module, 5, settings).result(0, 100), QStringLiteral("own good"));
    LevelType typeOne;
    for (const LevelType &t : store.bearingTypes())
        if (t.id == 1)
            typeOne = t;
    ASSERT_EQ(typeOne.id, 1);
    // Point 6 has no row of its own, so it takes bearing type 1's thresholds.
    EXPECT_DOUBLE_EQ(BearingDiagnosis::forPoint(module, 6, settings).bearing[1], typeOne.dbm[1]);

    DbTable &types = module.tbInfoLevelTypes;
    TreeNodes::showAllRows(types);
    ASSERT_TRUE(types.locate(DbColumns::InfoLevelTypes::ID, 1));
    // Once type 1 is removed, point 6 falls back to the settings' 22 and the default texts.
    types.remove();
    const BearingDiagnosis fallback = BearingDiagnosis::forPoint(module, 6, settings);
    EXPECT_DOUBLE_EQ(fallback.bearing[1], 22);
    EXPECT_EQ(fallback.result(0, 0), QStringLiteral("Good state of bearing. Good state of lubrication."));
}

// A bearing measurement whose header holds no readings is not judged: its row says "no
// values" and draws no bars, where the zeros it reads would have said "good".
TEST(BearingStateReport, ARowWithoutReadingsSaysNoValues)
{
    // dBm 25 lies between 20 and 30 (class 3 → "B3."), and dBc 5 is below 10 (class 1 → " C1."),
    // so the judged row's text is "B3. C1.".
    BearingStateReport::Row judged;
    judged.pointName = QStringLiteral("P1");
    judged.dBm = 25, judged.dBc = 5;
    judged.diagnosis.bearing[0] = 10, judged.diagnosis.bearing[1] = 20, judged.diagnosis.bearing[2] = 30;
    judged.diagnosis.lubrication[0] = 10, judged.diagnosis.lubrication[1] = 20, judged.diagnosis.lubrication[2] = 30;
    for (int i = 0; i < 4; ++i) {
        judged.diagnosis.bearingText[i] = QStringLiteral("B%1.").arg(i + 1);
        judged.diagnosis.lubricationText[i] = QStringLiteral(" C%1.").arg(i + 1);
    }
    BearingStateReport::Row empty = judged;
    empty.pointName = QStringLiteral("P2");
    empty.dBm = empty.dBc = 0;
    // With `readings` false, the zeros in this row must not be judged; otherwise they would yield
    // "B1. C1.".
    empty.readings = false;
    FixedPitch measurer;
    ReportPageList pages;
    Paginator p(PageFormat::a4(false), measurer, pages);
    NullProgress progress;
    ASSERT_TRUE(BearingStateReport({judged, empty}).generate(p, progress));
    p.finish();
    QStringList texts;
    for (const ReportPage &page : pages.pages)
        texts += textsOf(page);
    EXPECT_TRUE(texts.contains(QStringLiteral("B3. C1."))) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("B1. C1."))) << "the zeros of the row without readings";
    EXPECT_EQ(texts.filter(QStringLiteral("No values")).size(), 1) << texts.join('|').toStdString();
    // The "Bearing" label belongs to the bars, which only the judged row draws.
    EXPECT_EQ(texts.count(QStringLiteral("Bearing")), 1) << "bars of the judged row only";
}

// The classes are drawn as coloured symbols: one under each bar in the colour of the bar's
// class, and the legend puts the four symbols, good to dangerous, before their words.
TEST(BearingStateReport, ClassesAreColouredSymbolsWithAColouredLegend)
{
    BearingStateReport::Row r;
    r.pointName = QStringLiteral("P1");
    // dBm 25 is class 3 and dBc 35 is class 4 against thresholds 10/20/30, so the bars' symbols
    // should take `colours[2]` and `colours[3]`.
    r.dBm = 25, r.dBc = 35; // bad bearing, dangerous lubrication
    for (int i = 0; i < 3; ++i)
        r.diagnosis.bearing[i] = r.diagnosis.lubrication[i] = 10 * (i + 1);
    FixedPitch measurer;
    ReportPageList pages;
    Paginator p(PageFormat::a4(false), measurer, pages);
    NullProgress progress;
    ASSERT_TRUE(BearingStateReport({r}).generate(p, progress));
    p.finish();
    const uint32_t colours[4] = {0xff00a000, 0xffe0c000, 0xffff8000, 0xffd00000};
    ASSERT_EQ(pages.pages.size(), 1u);
    const ReportPage &page = pages.pages[0];
    const auto indications = std::find_if(page.items.begin(), page.items.end(), [](const ReportItem &it) {
        return it.kind == ReportItem::Kind::Text && it.text.startsWith(QStringLiteral("Indications"));
    });
    ASSERT_NE(indications, page.items.end());
    QVector<uint32_t> legend, underBars;
    QStringList words;
    for (const ReportItem &it : page.items) {
        // An item belongs to the legend when its vertical centre falls inside the "Indications"
        // text's rectangle; any other filled rectangle is taken as a symbol under a bar.
        const bool onLegend =
            it.rect.center().y() > indications->rect.top() && it.rect.center().y() < indications->rect.bottom();
        if (it.kind == ReportItem::Kind::Rect && it.filled)
            (onLegend ? legend : underBars) << it.color;
        else if (it.kind == ReportItem::Kind::Text && onLegend && it.text.startsWith(QLatin1Char('-')))
            words << it.text;
    }
    EXPECT_EQ(legend, (QVector<uint32_t> {colours[0], colours[1], colours[2], colours[3]}));
    EXPECT_EQ(words, (QStringList {QStringLiteral("- good;"), QStringLiteral("- satisfactory;"),
                                   QStringLiteral("- bad;"), QStringLiteral("- dangerous.")}));
    EXPECT_TRUE(underBars.contains(colours[2])) << "the bearing's class symbol";
    EXPECT_TRUE(underBars.contains(colours[3])) << "the lubrication's class symbol";
    // No class words under the bars.
    EXPECT_EQ(textsOf(page).filter(QStringLiteral("- bad;")).size(), 1);
}

TEST(DefectFrequencyReport, KindsCarryThresholdsAndShortAndFullForms)
{
    QVector<LevelType> types {defect(1, QStringLiteral("Outer"), 10, 20, 30),
                              defect(3, QStringLiteral("Third"), 5, 6, 7)};
    types[1].lines = {{QStringLiteral("Fin"), QStringLiteral("[Fin]"), 0}};
    // `kindsOf` always yields 11 kinds; the assertions below show that kind 1 is not marked
    // present yet carries Outer's thresholds and texts, and that kind 10 carries Third's
    // thresholds.
    const QVector<DefectFrequencyReport::Kind> kinds = DefectFrequencyReport::kindsOf(types);
    ASSERT_EQ(kinds.size(), 11);
    EXPECT_FALSE(kinds[1].present);
    EXPECT_DOUBLE_EQ(kinds[1].type.dbm[1], 20); // carried from kind 1
    EXPECT_EQ(kinds[1].type.dbmText[3], QStringLiteral("R4 of 1"));
    EXPECT_DOUBLE_EQ(kinds[10].type.dbm[0], 5);

    // Lines 1 Hz apart, 100 Hz; only 30 Hz (f_rot 10 x outer 3) rises above a mask of 1.
    DecodedMeasurement m = spectrum(100, 0);
    // Index 29 is 30 Hz, the bearing line at 600 rpm; 1.2 lies above the mask of 1, while every
    // other line stays at 0.
    m.y[1][29] = 1.2;
    for (bool shortForm : {false, true}) {
        DefectCalculator calc(DefectFrequencyReport::presentTypes(kinds));
        const DefectFrequencyReport::Spectrum s = evaluated(calc, kinds, m, shortForm);
        QStringList names;
        for (const auto &l : s.lines)
            names << l.name.trimmed();
        if (shortForm) {
            EXPECT_EQ(names, (QStringList {QStringLiteral("Outer"), QStringLiteral("Third")}));
        } else {
            // Outer at 30 Hz: the first harmonic and the second is 0 (left out), the third
            // (90 Hz) too; the third kind's first harmonic stays though its level is 0.
            EXPECT_EQ(names, (QStringList {QStringLiteral("Outer"), QStringLiteral("Fout ="), QStringLiteral("Third"),
                                           QStringLiteral("Fin =")}));
            // 20 equals Outer's second threshold, so the third range applies ("R3 of 1"); the
            // percent is 20 of the next threshold, 30: 20/30 rounds to 67.
            EXPECT_DOUBLE_EQ(s.lines[1].level, 20);
            // Equal to T2: reached at its value (as diagnose reads it), R3, and 20 of the
            // next threshold's 30.
            EXPECT_EQ(s.lines[1].advice, QStringLiteral("R3 of 1"));
            EXPECT_EQ(s.lines[1].percent, 67);
            EXPECT_DOUBLE_EQ(s.lines[3].level, 0);
        }
        EXPECT_DOUBLE_EQ(s.lines[0].level, 20);
        EXPECT_TRUE(s.lines[0].kind);
        EXPECT_EQ(s.lines[0].advice, QStringLiteral("R3 of 1"));
    }
    // A bearing of 1..4 lines prints no defect rows.
    DefectCalculator calc(DefectFrequencyReport::presentTypes(kinds));
    calc.setMeasurement(&m, 1);
    // No masks are set and only four bearing lines are given, so no rows may come out.
    DefectFrequencyReport::Spectrum s;
    s.linesCount = 4;
    DefectFrequencyReport::evaluate(s, calc, kinds, 600, 0, false);
    EXPECT_TRUE(s.lines.isEmpty());
}

// Where a level means nothing the advice says why, for the kind's row and its harmonic rows
// alike, and never gives the text of the lowest range ("no sign of ..."); a spectrum with
// values and a sound formula is judged as before.
TEST(DefectFrequencyReport, NoValuesAndFormulasWithoutANumberAreNotJudged)
{
    // Advice used when a line's formula evaluates to NaN or an infinity.
    const QString noNumber = QStringLiteral("the formula gives no number (defect type \"Outer\")");
    struct Case {
        const char *what;
        const char *formula;
        bool values;
        QString advice;
        double level;
    } cases[] = {
        {"judged", "[Fout]", true, QStringLiteral("R3 of 1"), 20},
        {"judged, no sign", "[Fout]*7", true, QStringLiteral("R1 of 1"), 0},
        {"empty values", "[Fout]", false, QStringLiteral("no values"), 0},
        {"NaN", "SQRT(-[Fout])", true, noNumber, 0},
        {"infinite", "[Fout]/0", true, noNumber, 0},
        {"minus infinite", "LN([Fout]-[Fout])", true, noNumber, 0},
    };
    for (const Case &c : cases) {
        QVector<LevelType> types {defect(1, QStringLiteral("Outer"), 10, 20, 30)};
        types[0].lines[0].formula = QString::fromLatin1(c.formula);
        const QVector<DefectFrequencyReport::Kind> kinds = DefectFrequencyReport::kindsOf(types);
        DecodedMeasurement m = spectrum(100, 0);
        // The same 30 Hz peak as in the test above, so the "[Fout]" case gives level 20 and "R3 of
        // 1".
        m.y[1][29] = 1.2; // 30 Hz: f_rot 10 x outer 3
        // An emptied `y[1]` leaves the spectrum with no values at all.
        if (!c.values)
            m.y[1].clear();
        DefectCalculator calc(DefectFrequencyReport::presentTypes(kinds));
        const DefectFrequencyReport::Spectrum s = evaluated(calc, kinds, m, false);
        ASSERT_FALSE(s.lines.isEmpty()) << c.what;
        EXPECT_TRUE(s.lines[0].advice.contains(c.advice, Qt::CaseInsensitive))
            << c.what << ": " << s.lines[0].advice.toStdString();
        EXPECT_DOUBLE_EQ(s.lines[0].level, c.level) << c.what;
        // Judged cases are exactly those whose expected advice is a range text starting with 'R';
        // all other rows must have percent -1.
        const bool judged = c.advice.startsWith(QLatin1Char('R'));
        for (const DefectFrequencyReport::Line &l : s.lines) {
            // The lowest range's text may appear only for a judged level of 0, never as the
            // fallback for a level that means nothing.
            EXPECT_EQ(l.advice.contains(QStringLiteral("R1 of 1")), judged && c.level == 0) << c.what;
            if (!judged) {
                EXPECT_EQ(l.percent, -1) << c.what;
            }
        }
        // The same verdict as the command line reads it.
        const DefectLevels::Verdict v = DefectLevels::verdict(calc, 0, 0);
        // `DefectLevels::verdict` must agree with the report rows: the same judged flag, and the
        // advice text wherever the level is unjudged or 0.
        EXPECT_EQ(v.judged, judged) << c.what;
        EXPECT_EQ(v.text.contains(c.advice, Qt::CaseInsensitive), !judged || c.level == 0) << c.what;
    }
}

// At 600 rpm the running frequency is 10 Hz; the row looks at 10 Hz, its second harmonic at 20 Hz,
// and one sideband pair spaced 2.5 Hz.
TEST(FrequencySummaryReport, RowsPerListHeadingsAndMarks)
{
    DecodedMeasurement fft = spectrum(100, 0);
    // Index 9 is 10 Hz and index 19 is 20 Hz; 0.5 at the harmonic is 50% of the 10 Hz level.
    fft.y[1][9] = 1;    // 10 Hz
    fft.y[1][19] = 0.5; // 20 Hz
    DecodedMeasurement envelope = spectrum(100, 0);
    envelope.integrator = Integrator::Envelope;
    DecodedMeasurement bearingReading;
    bearingReading.type = MeasurementType::Bearing;
    // A 74-byte header that is zero except bytes 6 and 8, which come back as the bearing list's
    // value "25/18".
    bearingReading.header = QByteArray(74, '\0');
    bearingReading.header[6] = 25;
    bearingReading.header[8] = 18;
    FrequencySettings s;
    s.rpm = 600;
    FrequencyRow r;
    r.description = QStringLiteral("ten");
    r.frequency = 10;
    r.harmonics = 2;
    r.sidebands = 1;
    r.sidebandSpacing = 2.5;
    // An inactive copy in the same list must add no frequency; that is why `frequencies` has one
    // entry.
    FrequencyRow off = r;
    off.active = false;
    s.lists[1] << r << off;
    // The only spectra given are a velocity FFT and an envelope, so list 0 yields no parameter.
    s.lists[0] << r; // no acceleration spectrum: no entry
    s.printBearing = true;
    const FrequencySummaryReport::Point p =
        FrequencySummaryReport::evaluate(QStringLiteral("P"), s, {&fft, &envelope, &bearingReading});
    EXPECT_DOUBLE_EQ(p.hz, 10);
    ASSERT_EQ(p.parameters.size(), 2);
    EXPECT_EQ(p.parameters[0].list, 1);
    ASSERT_EQ(p.parameters[0].frequencies.size(), 1);
    const FrequencySummaryReport::Frequency &f = p.parameters[0].frequencies[0];
    EXPECT_EQ(f.headings, (QStringList {QStringLiteral("harmonics (2)"), QStringLiteral("modulation (2.5Hz; 1)")}));
    ASSERT_EQ(f.rows.size(), 1);
    EXPECT_EQ(f.rows[0].valueText, QStringLiteral("1")); // "0.####": no trailing zeros
    // The harmonic at 20 Hz is present at 50% of the 10 Hz level; the sideband lines are 0, so
    // that mark reads no(0%).
    EXPECT_EQ(f.rows[0].marks, (QStringList {QStringLiteral("yes(50%)"), QStringLiteral("no(0%)")}));
    EXPECT_EQ(p.parameters[1].list, FrequencySummaryReport::BearingList);
    EXPECT_EQ(p.parameters[1].frequencies[0].rows[0].valueText, QStringLiteral("25/18"));
}

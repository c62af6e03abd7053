#include "base/OrvantaError.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/tree/MaskLookup.h"
#include "db/tree/MaskStore.h"
#include "db/tree/TreeContext.h"
#include "meas/CoefficientTables.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/MeasurementGenerator.h"
#include "support/PointChain.h"
#include "support/TempHome.h"
#include "views/GraphSession.h"
#include "views/GraphSource.h"
#include "views/MiddleLine.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

DecodedMeasurement calculated(MeasurementGenerator::Params p)
{
    DecodedMeasurement m = MeasurementDecoder::decode(MeasurementGenerator::generate(p), CoefficientTables::defaults());
    computeMeasurementValues(m, false, false);
    return m;
}

DecodedMeasurement fft(Quantity quantity = Quantity::Velocity, Integrator integrator = Integrator::Linear)
{
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Fft;
    p.lines = 400;
    p.quantity = quantity;
    p.integrator = integrator;
    p.noiseFloor = 0.01;
    p.peaks = {{20, 2.0}, {40, 1.0}};
    return calculated(p);
}

// A point whose tachometer value the test sets; no database.
class FakeSource : public GraphSource
{
public:
    double rpmValue = 0;
    bool refuse = false;
    double rpm() override { return rpmValue; }
    void setRpm(double rpm) override
    {
        if (refuse)
            throw OrvantaError(QStringLiteral("read-only"));
        rpmValue = rpm;
    }
    double lastTachoReading() override { return 1500; }
    QVector<QPointF> spectrumMask(int) override { return {}; }
};

// Records what the session said changed.
struct Changes {
    explicit Changes(GraphSession &s)
    {
        QObject::connect(&s, &GraphSession::changed, &s, [this](GraphSession::Changes what) { seen |= what; });
    }
    bool take(GraphSession::Change what)
    {
        const bool was = seen.testFlag(what);
        seen = {};
        return was;
    }
    GraphSession::Changes seen;
};

class GraphSessionTest : public ::testing::Test
{
protected:
    void SetUp() override { SetCoefficients(CoefficientTables::defaults()); }
    TempHome home;
};

TEST_F(GraphSessionTest, ParameterAndDecibelsShowTheStoredLevelsConverted)
{
    const DecodedMeasurement m = fft(Quantity::Velocity);
    GraphSession s;
    Changes changes(s);
    s.open(&m, nullptr, QString());
    EXPECT_TRUE(changes.take(GraphSession::Parameter));
    // It starts on the measurement's own parameter; the levels are that array.
    EXPECT_EQ(s.parameter(), 1);
    EXPECT_EQ(s.levels(), m.y[1]);
    s.rebuild();
    EXPECT_TRUE(changes.take(GraphSession::Levels));
    EXPECT_EQ(s.shown(), m.y[1]);
    EXPECT_EQ(s.plotted().size(), m.x.size());

    // Another parameter takes its array; the same one or one out of range does nothing.
    EXPECT_FALSE(s.setParameter(1));
    EXPECT_FALSE(s.setParameter(3));
    EXPECT_FALSE(changes.take(GraphSession::Parameter));
    EXPECT_TRUE(s.setParameter(0));
    EXPECT_TRUE(changes.take(GraphSession::Parameter));
    EXPECT_EQ(s.levels(), m.y[0]);

    // dB: the levels stay stored, the shown ones are converted, and back again exactly.
    const CoefficientTables &k = currentCoefficients();
    s.setDecibel(true);
    s.rebuild();
    EXPECT_EQ(s.levels(), m.y[0]);
    for (int j : {1, 20, 399}) {
        EXPECT_DOUBLE_EQ(s.shown()[j], k.toDecibel(0, m.y[0][j])) << j;
        EXPECT_NEAR(s.storedValue(0, s.shown()[j]), m.y[0][j], 1e-9 * std::max(1.0, m.y[0][j])) << j;
    }
    EXPECT_DOUBLE_EQ(s.plotted()[20], s.shown()[20]);
    EXPECT_DOUBLE_EQ(s.lineY(20), s.plotted()[20]);

    // The band level in dB is the linear band level converted once, never the root of the
    // squared dB values of its lines.
    const double linear = GraphMath::bandLevel(m.x, m.y[0], 0, 100);
    EXPECT_DOUBLE_EQ(s.bandLevel(0, 100), k.toDecibel(0, linear));
    s.setDecibel(false);
    s.rebuild();
    EXPECT_DOUBLE_EQ(s.bandLevel(0, 100), linear);
    // A new opening starts linear again.
    s.open(&m, nullptr, QString());
    EXPECT_FALSE(s.decibel());
    EXPECT_EQ(s.parameter(), 1);
}

TEST_F(GraphSessionTest, TheCurveFollowsTheTypeAndOnlyAnEnvelopeSpectrumHasAMiddleLine)
{
    MeasurementGenerator::Params third;
    third.type = MeasurementType::ThirdOctave;
    third.quantity = Quantity::Displacement;
    third.integrator = Integrator::Envelope; // not an FFT: no middle line whatever its integrator
    MeasurementGenerator::Params signal;
    signal.type = MeasurementType::Signal;
    signal.quantity = Quantity::Acceleration;
    MeasurementGenerator::Params apfc;
    apfc.type = MeasurementType::Apfc;

    struct Case {
        const char *name;
        DecodedMeasurement m;
        bool envelope;
    };
    const Case cases[] = {
        {"plain FFT", fft(Quantity::Velocity, Integrator::First), false},
        {"envelope FFT", fft(Quantity::Acceleration, Integrator::Envelope), true},
        {"third octave", calculated(third), false},
        {"time function", calculated(signal), false},
        {"APFC", calculated(apfc), false},
    };
    for (const Case &c : cases) {
        const DecodedMeasurement &m = c.m;
        GraphSession s;
        s.open(&m, nullptr, QString());
        // Only an FFT's curve follows the parameter; the others keep their own quantity.
        const bool isFft = m.type == MeasurementType::Fft;
        const int q = Quantities::index(m.quantity);
        EXPECT_TRUE(s.setParameter((q + 1) % 3)) << c.name;
        EXPECT_EQ(s.mainParameter(), isFft ? (q + 1) % 3 : qBound(0, q, 2)) << c.name;
        switch (m.type) {
        case MeasurementType::ThirdOctave:
            EXPECT_EQ(s.levels(), m.bands) << c.name;
            break;
        case MeasurementType::Apfc:
            EXPECT_EQ(s.levels(), m.y[0]) << c.name; // the amplitude
            s.setApfcAmplitude(false);
            EXPECT_EQ(s.levels(), m.y[2]) << c.name; // the phase alone
            break;
        case MeasurementType::Signal:
            ASSERT_FALSE(m.y[q].isEmpty()) << c.name;
            EXPECT_EQ(s.levels(), m.y[q]) << c.name;
            break;
        default:
            EXPECT_EQ(s.levels(), m.y[s.mainParameter()]) << c.name;
        }
        s.setDecibel(true);
        s.rebuild();
        EXPECT_EQ(s.isEnvelope(), c.envelope) << c.name;
        EXPECT_EQ(s.isEnvelope(), MiddleLine::applies(m)) << c.name;
        const PreviewSeries::Series &middle = s.chart().series[PreviewSeries::MiddleLine];
        EXPECT_EQ(middle.active, c.envelope) << c.name;
        EXPECT_EQ(s.middleLine().isEmpty(), !c.envelope) << c.name;
        if (c.envelope) {
            EXPECT_EQ(s.middleLine(), MiddleLine::compute(m, s.mainParameter(), MiddleLine::fixed())) << c.name;
            // Drawn as shown (dB), kept linear.
            EXPECT_EQ(middle.y, s.shownMiddleLine()) << c.name;
            EXPECT_DOUBLE_EQ(middle.y[50], s.shownValue(s.mainParameter(), s.middleLine()[50])) << c.name;
        }
        // A time function is shown as it is, even in dB.
        if (m.type == MeasurementType::Signal) {
            EXPECT_EQ(s.shown(), s.levels()) << c.name;
        }
    }
}

TEST_F(GraphSessionTest, CursorStepMarkersAndUserMarks)
{
    const DecodedMeasurement m = fft(Quantity::Velocity);
    GraphSession s;
    s.open(&m, nullptr, QString());
    s.rebuild();
    EXPECT_EQ(s.cursor().count(), m.x.size());
    s.cursor().setPosition(10);
    // Ten harmonics: a step moves the tenth by one line; markers on a linear axis only.
    s.setHarmonics(true, 10);
    EXPECT_DOUBLE_EQ(s.cursor().step(), 0.1);
    const QVector<GraphMath::Marker> markers = s.markers(false);
    ASSERT_EQ(markers.size(), 10);
    EXPECT_EQ(markers[1].kind, GraphMath::MarkerKind::SecondHarmonic);
    EXPECT_DOUBLE_EQ(markers[1].y, s.shown()[20]);
    EXPECT_TRUE(s.markers(true).isEmpty());
    // A new count while shown goes back to whole lines; shown afresh it divides again.
    s.setHarmonics(true, 5);
    EXPECT_DOUBLE_EQ(s.cursor().step(), 1.0);
    s.setHarmonics(false, 5);
    EXPECT_DOUBLE_EQ(s.cursor().step(), 1.0);
    s.setHarmonics(true, 5);
    EXPECT_DOUBLE_EQ(s.cursor().step(), 0.2);
    // Two sidebands each side, 25 Hz (ten lines) apart.
    s.cursor().setPosition(50);
    s.setSidebands(true, 25, 2);
    EXPECT_EQ(s.markers(false).size(), 5 + 4);

    // Space marks the cursor's line at its value, and unmarks it.
    s.cursor().setPosition(20);
    s.toggleUserMark();
    ASSERT_EQ(s.userMarks().size(), 1);
    EXPECT_EQ(s.userMarks()[0], QPointF(m.x[20], s.plotted()[20]));
    s.toggleUserMark();
    EXPECT_TRUE(s.userMarks().isEmpty());

    // Markers need an FFT.
    MeasurementGenerator::Params third;
    third.type = MeasurementType::ThirdOctave;
    const DecodedMeasurement t = calculated(third);
    s.open(&t, nullptr, QString());
    s.rebuild();
    s.setHarmonics(true, 10);
    EXPECT_TRUE(s.markers(false).isEmpty());
}

TEST_F(GraphSessionTest, OrderAxisNeedsATachometerValue)
{
    const DecodedMeasurement m = fft(Quantity::Velocity);
    FakeSource source;
    GraphSession s;
    Changes changes(s);
    s.open(&m, &source, QString());
    s.rebuild();
    EXPECT_DOUBLE_EQ(s.lastTachoReading(), 1500);
    EXPECT_FALSE(s.setOrderAxis(true));
    EXPECT_FALSE(s.orderAxis());
    s.storeRpm(600);
    EXPECT_TRUE(changes.take(GraphSession::Rpm));
    EXPECT_DOUBLE_EQ(source.rpmValue, 600);
    EXPECT_TRUE(s.setOrderAxis(true));
    EXPECT_DOUBLE_EQ(s.inOrders(20), 2); // 20 Hz at 10 Hz rotation
    EXPECT_GT(s.bandLevel(0, 100), 0);
    // A value that cannot be written keeps the old one.
    source.refuse = true;
    EXPECT_THROW(s.storeRpm(900), OrvantaError);
    EXPECT_DOUBLE_EQ(s.rpm(), 600);
    EXPECT_FALSE(changes.take(GraphSession::Rpm));
}

// A database with one point and an FFT spectrum under it.
struct MaskDb {
    explicit MaskDb(const TempHome &home) : folder(home.path() + QStringLiteral("Data/"))
    {
        point = PointChain::create(module, folder);
        m = fft(Quantity::Velocity);
    }
    QVector<int> linked()
    {
        QVector<int> ids;
        for (const MaskInfo &i : MaskStore(module).linkedMasks(point))
            ids << i.id;
        return ids;
    }
    QString folder;
    TdmData module;
    TreeContext ctx {module};
    int point = 0;
    DecodedMeasurement m;
};

TEST_F(GraphSessionTest, MaskIsCreatedEditedAndSavedLinearAndKeptUntilDiscarded)
{
    MaskDb db(home);
    DatabaseGraphSource source(db.ctx, db.point, db.m);
    GraphSession s;
    Changes changes(s);
    s.open(&db.m, &source, QStringLiteral("FFT 400"));
    s.setDecibel(true);
    s.rebuild();
    s.refreshMask(false);
    EXPECT_TRUE(s.mask().isEmpty());
    GraphSession::MaskCommands c = s.maskCommands();
    EXPECT_TRUE(c.create && c.select && !c.edit && !c.save && !c.unlink);

    // Created over the plotted levels: the largest within dX lines raised by dY percent.
    s.setMaskSteps(2, 10);
    s.createMask();
    EXPECT_TRUE(changes.take(GraphSession::Mask));
    ASSERT_EQ(s.mask().size(), db.m.x.size());
    double top = 0;
    for (double v : s.plotted())
        top = qMax(top, v);
    EXPECT_NEAR(s.mask()[21].y(), s.plotted()[20] + top / 10, 1e-9);
    EXPECT_FALSE(s.maskSaved());
    EXPECT_TRUE(s.maskCommands().save);

    // Keys edit only while editing; the cursor's Y is then the mask's.
    s.cursor().setPosition(5);
    EXPECT_FALSE(s.editMask(GraphSession::MaskEdit::Raise));
    EXPECT_TRUE(s.setMaskEditing(true));
    const double before = s.mask()[5].y();
    EXPECT_EQ(s.editMask(GraphSession::MaskEdit::Raise), 5);
    EXPECT_NEAR(s.mask()[5].y(), before + top / 10, 1e-9);
    EXPECT_DOUBLE_EQ(s.lineY(5), s.mask()[5].y());
    EXPECT_EQ(s.editMask(GraphSession::MaskEdit::SpreadRight), 7);
    EXPECT_EQ(s.mask()[7].y(), s.mask()[5].y());
    EXPECT_EQ(s.editMask(GraphSession::MaskEdit::Lower), 5);
    EXPECT_NEAR(s.mask()[5].y(), before, 1e-9);

    // Unsaved edits survive a refresh until they are discarded.
    const QVector<QPointF> edited = s.mask();
    s.refreshMask(false);
    EXPECT_EQ(s.mask(), edited);

    // Saved in dB, stored linear: K dB above the reference is 10 R.
    EXPECT_FALSE(s.savingRewrites());
    ASSERT_TRUE(s.saveMask());
    const int id = s.maskId();
    EXPECT_GT(id, 0);
    EXPECT_TRUE(s.maskSaved());
    EXPECT_TRUE(s.savingRewrites()); // a second save asks first
    EXPECT_EQ(db.linked(), QVector<int> {id});
    EXPECT_EQ(MaskLookup::findMask(db.module, db.point, db.m, MaskLookup::SpectrumMask, s.mainParameter()), id);
    const CoefficientTables &k = currentCoefficients();
    const int p = s.mainParameter();
    const QVector<QPointF> stored = MaskStore(db.module).spectrumMask(id);
    ASSERT_EQ(stored.size(), edited.size());
    for (int i : {0, 5, 21}) {
        const double expected = k.zeroLevel(p) * std::pow(10.0, edited[i].y() / k.decibelFactor(p));
        EXPECT_NEAR(stored[i].y(), expected, 1e-5 * expected) << i;
    }

    // An unsaved change, discarded, gives way to the stored mask at the next refresh.
    s.editMask(GraphSession::MaskEdit::Raise);
    EXPECT_FALSE(s.maskSaved());
    s.discardMaskEdits();
    s.refreshMask(false);
    EXPECT_FALSE(s.editingMask());
    for (int i : {0, 5, 21})
        EXPECT_NEAR(s.mask()[i].y(), edited[i].y(), 1e-3) << i;

    // Linear again: the same mask shows in its linear values.
    s.setDecibel(false);
    s.rebuild();
    s.refreshMask(false);
    EXPECT_NEAR(s.mask()[5].y(), stored[5].y(), 1e-12);

    // Unlinked: no mask, and the commands that need one are off.
    s.relinkMask(0);
    EXPECT_TRUE(db.linked().isEmpty());
    EXPECT_TRUE(s.mask().isEmpty());
    EXPECT_EQ(s.maskId(), 0);
    c = s.maskCommands();
    EXPECT_TRUE(!c.unlink && !c.edit && c.create);
    // Linked again to the one chosen.
    s.relinkMask(id);
    EXPECT_EQ(s.maskId(), id);
    EXPECT_EQ(db.linked(), QVector<int> {id});
}

TEST_F(GraphSessionTest, WithoutADatabaseNothingIsSavedAndATimeFunctionHasNoMask)
{
    const DecodedMeasurement m = fft(Quantity::Velocity);
    FakeSource source;
    GraphSession s;
    s.open(&m, &source, QString());
    s.rebuild();
    s.createMask();
    EXPECT_FALSE(s.mask().isEmpty());
    EXPECT_FALSE(s.saveMask());
    const GraphSession::MaskCommands c = s.maskCommands();
    EXPECT_TRUE(c.create && c.edit && !c.save && !c.select && !c.selectLinear);

    MeasurementGenerator::Params signal;
    signal.type = MeasurementType::Signal;
    const DecodedMeasurement t = calculated(signal);
    s.open(&t, &source, QString());
    s.rebuild();
    s.createMask();
    EXPECT_TRUE(s.mask().isEmpty());
    EXPECT_FALSE(s.setMaskEditing(true));
    EXPECT_FALSE(s.maskCommands().create);
}

} // namespace

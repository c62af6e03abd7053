/*
 * Exercises MaskStore and MaskLookup against the fixture's module. Spectrum masks are stored for a
 * point from a measurement, a parameter and a name, and the tests then find, list, rename, relink
 * and remove them; linear bearing masks are stored, read back and renamed from the catalogue. The
 * helpers make a 0 to 1000 spectrum with a chosen line count, a flat run of points, a bearing mask
 * with alternating active lines, and the ids of the masks linked to a point. Every check goes
 * through the module's tables, so one store writes and another reads.
 */
#include "TreeFixture.h"

#include "db/tree/MaskLookup.h"
#include "db/tree/MaskStore.h"
#include "meas/DecodedMeasurement.h"
#include "meas/NodeProperties.h"

namespace {

class MaskStoreTest : public TreeFixture
{
protected:
    // Only the type, line count and frequency range are set. Every stored mask here carries the 0
    // to 1000 range, which is why a measurement reaching 2000 finds none of them.
    static DecodedMeasurement spectrum(MeasurementType type, int lines)
    {
        DecodedMeasurement m;
        m.type = type;
        m.lineCount = lines;
        m.minFrequency = 0;
        m.maxFrequency = 1000;
        return m;
    }
    // Returns n points at x = 0 .. n-1, all at one level. The level lets a test tell an edited
    // mask's data (3) from the first one's (2).
    static QVector<QPointF> points(int n, double level = 1)
    {
        QVector<QPointF> p;
        for (int i = 0; i < n; ++i)
            p << QPointF(i, level);
        return p;
    }
    // Builds a new MaskStore on each call, so the ids come from the link rows in module and not
    // from anything the test's own store object holds.
    QVector<int> links(int point)
    {
        QVector<int> ids;
        for (const MaskInfo &i : MaskStore(module).linkedMasks(point))
            ids << i.id;
        return ids;
    }
    // Line i is named "line i", coded i + 1 and active for even i. For example, bearing(3) gives
    // lines coded 1, 2 and 3, with the first and third active.
    static LinearMask bearing(int lines)
    {
        LinearMask mask;
        mask.geometry = {9, 7.5, 0, 38.5, 25, 52};
        for (int i = 0; i < lines; ++i)
            mask.lines << LinearMaskLine {QStringLiteral("line %1").arg(i), float(i + 1), i % 2 == 0};
        return mask;
    }
};

// findMask takes the parameter as its last argument, so each parameter selects the mask stored
// under it. Parameter 2 only has the 1601-point mask, which is over the bound, so the result 0
// means no mask.
TEST_F(MaskStoreTest, FindMaskHonoursTheLineCountBound)
{
    const NodeRef point = chain("F");
    MaskStore store(module);
    const DecodedMeasurement fft801 = spectrum(MeasurementType::Fft, 801);
    // Masks of 1, 1600 and 1601 points; only the first two fit 801 lines.
    const int m1 = store.storeSpectrumMask(points(1), fft801, point.id, 1, 0, "one");
    const int m1600 = store.storeSpectrumMask(points(1600), fft801, point.id, 0, 0, "1600");
    store.storeSpectrumMask(points(1601), fft801, point.id, 2, 0, "1601");
    EXPECT_EQ(MaskLookup::findMask(module, point.id, fft801, MaskLookup::SpectrumMask, 1), m1);
    EXPECT_EQ(MaskLookup::findMask(module, point.id, fft801, MaskLookup::SpectrumMask, 0), m1600);
    EXPECT_EQ(MaskLookup::findMask(module, point.id, fft801, MaskLookup::SpectrumMask, 2), 0);
    // Even the one-point mask, which was stored for 801 lines, is not found for a 6401-line
    // spectrum, so the stored line count takes part in the match.
    EXPECT_EQ(MaskLookup::findMask(module, point.id, spectrum(MeasurementType::Fft, 6401), MaskLookup::SpectrumMask, 1),
              0);
    // Time signals and APFC never match; nor does another frequency range.
    for (MeasurementType type : {MeasurementType::Signal, MeasurementType::Apfc})
        EXPECT_EQ(MaskLookup::findMask(module, point.id, spectrum(type, 801), MaskLookup::SpectrumMask, 1), 0);
    // A copy that differs only in maxFrequency shows that the frequency range must match as well.
    DecodedMeasurement other = fft801;
    other.maxFrequency = 2000;
    EXPECT_EQ(MaskLookup::findMask(module, point.id, other, MaskLookup::SpectrumMask, 1), 0);
    // The chooser lists the same masks.
    EXPECT_EQ(store.spectrumMasks(MeasurementType::Fft, 0, 0, 1000, 1600).size(), 1);
}

// The kind of a spectrum mask is the tag of its name: saving an envelope spectrum's mask
// tags it, a linear one's loses a tag, a rename keeps the kind, and a name stored without a
// tag (every mask of before) is a linear mask.
TEST_F(MaskStoreTest, TheKindOfAMaskLivesInItsName)
{
    const NodeRef point = chain("K");
    MaskStore store(module);
    DecodedMeasurement linear = spectrum(MeasurementType::Fft, 400);
    DecodedMeasurement envelope = linear;
    envelope.integrator = Integrator::Envelope;
    struct Case {
        const char *given;
        bool envelope;
        const char *stored;
    };
    // The first case gets " [Envelope]" appended because it is saved for an envelope spectrum. The
    // lower-case tag in the second is kept as given. A null stored name means the given name must
    // come back unchanged. The fourth, saved as linear, loses its tag.
    const Case cases[] = {
        {"Pump DE (FFT envelope)", true, "Pump DE (FFT envelope) [Envelope]"},
        {"Pump DE [envelope]", true, "Pump DE [envelope]"},
        {"Pump DE [\u041e\u0433\u0438\u0431\u0430\u044e\u0449\u0430\u044f]", true, nullptr},
        {"Pump DE [Envelope]", false, "Pump DE"},
        {"Pump DE (FFT V)", false, "Pump DE (FFT V)"},
    };
    for (const Case &c : cases) {
        const QString given = QString::fromUtf8(c.given);
        // Each case stores a new mask (existing id 0), so five masks exist at the end: three
        // envelope and two linear, as the counts below check.
        const int id = store.storeSpectrumMask(points(400), c.envelope ? envelope : linear, point.id, 0, 0, given);
        const MaskInfo info = *store.info(id);
        EXPECT_EQ(info.name, c.stored ? QString::fromUtf8(c.stored) : given) << c.given;
        EXPECT_EQ(info.envelope, c.envelope) << c.given;
        // A rename keeps the kind whatever the new name says.
        ASSERT_TRUE(store.rename(id, c.envelope ? QStringLiteral("renamed") : QStringLiteral("renamed [Envelope]")));
        EXPECT_EQ(store.info(id)->envelope, c.envelope) << c.given;
        // The tag follows the kept kind: an envelope mask renamed "renamed" is stored as "renamed
        // [Envelope]", and a linear one loses the tag it was given.
        EXPECT_EQ(store.info(id)->name, c.envelope ? QStringLiteral("renamed [Envelope]") : QStringLiteral("renamed"));
    }
    // The chooser lists each kind apart.
    EXPECT_EQ(store.spectrumMasks(MeasurementType::Fft, 0, 0, 1000, 400, true).size(), 3);
    // The last argument selects the kind, so the five masks split 3 and 2.
    EXPECT_EQ(store.spectrumMasks(MeasurementType::Fft, 0, 0, 1000, 400, false).size(), 2);
}

TEST_F(MaskStoreTest, StoringEditsInPlaceOrAppendsAndLinks)
{
    const NodeRef point = chain("S");
    MaskStore store(module);
    const DecodedMeasurement m = spectrum(MeasurementType::Fft, 400);
    const int id = store.storeSpectrumMask(points(400, 2), m, point.id, 1, 0, "first");
    EXPECT_EQ(links(point.id), QVector<int> {id});
    // Passing the existing id edits that row and returns the same id. The point keeps exactly one
    // link rather than gaining a second.
    EXPECT_EQ(store.storeSpectrumMask(points(400, 3), m, point.id, 1, id, "second"), id);
    EXPECT_EQ(links(point.id), QVector<int> {id});
    // Name, parameter, line count and range are taken from the latest store call and its
    // measurement.
    const MaskInfo info = *store.info(id);
    EXPECT_EQ(info.name, "second");
    EXPECT_EQ(info.lineCount, 400);
    EXPECT_EQ(info.parameter, 1);
    EXPECT_EQ(info.maxFrequency, 1000);
    EXPECT_EQ(store.spectrumMask(id), points(400, 3));

    // A Data blob shorter than LinesCount promises is no mask.
    module.tbMasks.edit();
    // This relies on the masks table's current row still being the mask just stored. Its Data is
    // replaced with 16 bytes, far fewer than 400 points need.
    module.tbMasks.setBlob("Data", QByteArray(16, '\0'));
    module.tbMasks.post();
    EXPECT_TRUE(store.spectrumMask(id).isEmpty());
    // An unknown id also gives an empty list rather than an error.
    EXPECT_TRUE(store.spectrumMask(9999).isEmpty());
}

TEST_F(MaskStoreTest, RelinkMovesAddsOrRemovesOneLink)
{
    const NodeRef point = chain("R");
    MaskStore store(module);
    const int a = store.storeLinearMask(0, "a", bearing(1));
    const int b = store.storeLinearMask(0, "b", bearing(1));
    struct Step {
        int oldId, newId;
        QVector<int> links;
    } const steps[] = {
        {0, a, {a}}, // nothing linked: appended
        {a, b, {b}}, // (point, old) moved to the new mask
        {a, b, {b}}, // old not linked, new linked: kept as it is
        {b, 0, {}},  // new id 0 deletes the link
        {0, 0, {}},  // nothing to do
    };
    // The steps run in order on one point, each starting from the links the previous step left.
    for (const Step &s : steps) {
        store.relink(point.id, s.oldId, s.newId);
        EXPECT_EQ(links(point.id), s.links) << s.oldId << " -> " << s.newId;
    }
}

TEST_F(MaskStoreTest, RenameAndDeleteWithLinks)
{
    const NodeRef p1 = chain("D1");
    const NodeRef p2 = chain("D2");
    MaskStore store(module);
    const int id = store.storeLinearMask(0, "bearing", bearing(2));
    store.relink(p1.id, 0, id);
    store.relink(p2.id, 0, id);
    // A name made only of blanks is refused, and the mask keeps its old name.
    EXPECT_FALSE(store.rename(id, "  "));
    EXPECT_TRUE(store.rename(id, "6205"));
    EXPECT_EQ(store.info(id)->name, "6205");
    // Removing a mask drops every link to it, here on both points, so no link rows remain.
    store.remove(id);
    EXPECT_FALSE(store.info(id));
    EXPECT_TRUE(links(p1.id).isEmpty());
    EXPECT_TRUE(links(p2.id).isEmpty());
    EXPECT_EQ(module.tbMaskLinks.recordCount(), 0);
}

TEST_F(MaskStoreTest, LinearMaskNeedsLinesAndRoundTrips)
{
    MaskStore store(module);
    // A mask without lines throws OrvantaError and leaves no row behind.
    EXPECT_THROW(store.storeLinearMask(0, "empty", LinearMask()), OrvantaError);
    EXPECT_TRUE(store.linearMasks().isEmpty());
    const int id = store.storeLinearMask(0, "6205", bearing(3));
    const auto back = store.linearMask(id);
    ASSERT_TRUE(back);
    // The encoded bytes are compared, so the geometry and every line's name, code and active flag
    // must survive the round trip.
    EXPECT_EQ(back->encode(), bearing(3).encode());
    EXPECT_EQ(store.info(id)->type, int(MaskStore::Linear));
    EXPECT_EQ(store.info(id)->lineCount, 3);
}

TEST_F(MaskStoreTest, CatalogueProcessingRenamesOnlyTenLineMasks)
{
    MaskStore store(module);
    const int ten = store.storeLinearMask(0, "ten", bearing(10));
    const int twelve = store.storeLinearMask(0, "twelve", bearing(12));
    const QByteArray before = bearing(12).encode();
    // The return value counts the masks changed: only the ten-line mask, while the twelve-line one
    // stays byte for byte the same.
    EXPECT_EQ(store.renameCatalogueLines(), 1);
    EXPECT_EQ(store.linearMask(twelve)->encode(), before);
    const LinearMask renamed = *store.linearMask(ten);
    // Only the names are replaced, by LinearMask::lineName(1 .. 10); codes and active flags are
    // kept.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(renamed.lines[i].name, LinearMask::lineName(i + 1));
        EXPECT_EQ(renamed.lines[i].coded, bearing(10).lines[i].coded);
        EXPECT_EQ(renamed.lines[i].active, bearing(10).lines[i].active);
    }
}

// The starter bearing catalogue of both template archives: every bearing makes a complete
// ten-line mask, the coefficients agree with the defect-frequency multiples its source
// publishes (for the 6205 of the Case Western Reserve data: BPFO 3.5848, BPFI 5.4152,
// BSF 4.7135 as twice the ball spin, FTF 0.39828), and the lines are named in the
// archive's language.
TEST_F(MaskStoreTest, TemplatesCarryTheStarterBearingCatalogue)
{
    for (const int language : {2, 1}) {
        // Each language gets its own fresh database, created from its template under the fixture's
        // home folder.
        const QString created = home.path() + QStringLiteral("Created%1/").arg(language);
        TdmData db;
        ASSERT_TRUE(db.createFromTemplate(created, language, true));
        db.setDataFolder(created);
        db.openTables();
        MaskStore store(db);
        const QVector<MaskInfo> bearings = store.linearMasks();
        ASSERT_GE(bearings.size(), 4);
        for (const MaskInfo &info : bearings) {
            const std::optional<LinearMask> mask = store.linearMask(info.id);
            ASSERT_TRUE(mask) << info.name.toStdString();
            EXPECT_TRUE(mask->geometry.isComplete()) << info.name.toStdString();
            EXPECT_EQ(mask->lines.size(), 10);
        }
        const auto it = std::find_if(bearings.begin(), bearings.end(),
                                     [](const MaskInfo &i) { return i.name.startsWith(QStringLiteral("6205")); });
        ASSERT_NE(it, bearings.end());
        const LinearMask m6205 = *store.linearMask(it->id);
        // These are the fifth line's coefficients, compared with a tolerance of 2e-4 since the
        // stored values are rounded.
        const double published[] = {3.5848, 5.4152, 4.7135 / 2, 0.39828, 1};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(m6205.lines[i].coefficient(), published[i], 2e-4) << i;
        EXPECT_EQ(m6205.geometry.inner, 25);
        // Language 2 expects the English line names and language 1 the names in the other
        // language.
        EXPECT_EQ(m6205.lines[0].name,
                  language == 2 ? QStringLiteral("Outer ring defect") : QStringLiteral("Дефект наружного кольца"));
        EXPECT_EQ(m6205.lines[9].name,
                  language == 2 ? QStringLiteral("Rotation frequency (N)") : QStringLiteral("Частота вращения (N)"));
        // The tables are closed before the next language opens another database.
        db.closeTables();
    }
}

} // namespace

// The property rows name the point's masks that fit a spectrum; a template or a record
// that is not a spectrum gets none.
TEST_F(MaskStoreTest, PropertyRowsNameTheMasksThatFit)
{
    const NodeRef point = chain("P");
    const NodeRef measurement = add(point, "fft");
    MaskStore store(module);
    DecodedMeasurement fft = spectrum(MeasurementType::Fft, 801);
    // Masks are stored under parameters 0 and 1, so slots 0 and 1 of envelopeMask get their names
    // and slot 2 stays empty.
    store.storeSpectrumMask(points(1600), fft, point.id, 0, 0, "A mask");
    store.storeSpectrumMask(points(1600), fft, point.id, 1, 0, "V mask");
    struct Case {
        MeasurementType type;
        bool isTemplate;
        QStringList names;
    };
    const Case cases[] = {
        {MeasurementType::Fft, false, {"A mask", "V mask", ""}},
        {MeasurementType::Fft, true, {"", "", ""}},
        {MeasurementType::Signal, false, {"", "", ""}},
    };
    // The same measurement object is changed for each case, so only the type and template flag
    // differ between cases.
    for (const Case &c : cases) {
        fft.type = c.type;
        fft.isTemplate = c.isTemplate;
        NodePropertiesInput in;
        in.measurement = &fft;
        MaskLookup::nameMasks(module, measurement, in);
        EXPECT_EQ(QStringList({in.envelopeMask[0], in.envelopeMask[1], in.envelopeMask[2]}), c.names)
            << MeasurementTypes::code(c.type) << ' ' << c.isTemplate;
        // None of the cases ever fills a linear mask name.
        EXPECT_TRUE(in.linearMask.isEmpty());
    }
}

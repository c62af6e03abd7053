/*
 * Turns the fixed list of published bearing geometries into rows of a masks table. bearings builds
 * the list once and converts the dimensions given in inches to millimetres. addTo copies each
 * geometry into a LinearMask and lets the geometry derive the lines. It names each line through
 * lineName in the chosen language and appends one Type 2 row per bearing, in list order.
 */
#include "BearingCatalogue.h"

#include "db/DbColumns.h"
#include "db/DbTable.h"
#include "db/tree/BearingGeometry.h"
#include "db/tree/LinearMask.h"

namespace BearingCatalogue {

namespace {

// Millimetres per inch: 0.3126 in becomes 7.94 mm, which matches the millimetre fields of Bearing.
constexpr double Inch = 25.4;

// The five line names of a mask made from geometry, as the program names them.
QString lineName(int n, ReferenceData::Language language)
{
    static const char *const english[] = {"Outer ring defect", "Inner ring defect", "Ball (shaft) defect",
                                          "Separator defect", "Rotation frequency"};
    static const char *const russian[] = {"Дефект наружного кольца", "Дефект внутреннего кольца", "Дефект тел качения",
                                          "Дефект сепаратора", "Частота вращения"};
    // Line n wraps onto the five names, so n must be 1 or more. For n = 7 the index is 1, the
    // inner ring name, and any n above 5 gets " (N)" appended.
    const int i = (n - 1) % 5;
    const QString base = QString::fromUtf8(language == ReferenceData::Language::Russian ? russian[i] : english[i]);
    return n > 5 ? base + QStringLiteral(" (N)") : base;
}

} // namespace

// Built on the first call and returned by reference. The last two entries are already in
// millimetres.
const QVector<Bearing> &bearings()
{
    // Internal geometry as published with the public bearing-fault data sets; bore and
    // outside diameter are the ISO 15 boundary dimensions of the designation.
    static const QVector<Bearing> list {
        {"6205-2RS JEM SKF", 9, 0.3126 * Inch, 1.537 * Inch, 25, 52,
         "Case Western Reserve University Bearing Data Center, drive-end bearing specifications: "
         "9 balls of 0.3126 in, pitch diameter 1.537 in"},
        {"6203-2RS JEM SKF", 8, 0.2656 * Inch, 1.122 * Inch, 17, 40,
         "Case Western Reserve University Bearing Data Center, fan-end bearing specifications: "
         "8 balls of 0.2656 in, pitch diameter 1.122 in"},
        {"UER204 LDK", 8, 7.92, 34.55, 20, 47,
         "XJTU-SY bearing data set (Wang et al., IEEE Trans. Reliability 69(1), 2020): 8 balls of 7.92 mm, "
         "pitch diameter 34.55 mm, contact angle 0"},
        {"6804DD NSK", 13, 3.5, 25.6, 20, 32,
         "FEMTO-ST PRONOSTIA platform (Nectoux et al., IEEE PHM 2012): 13 balls of 3.5 mm, races of 22.1 and "
         "29.1 mm (pitch 25.6 mm)"},
    };
    return list;
}

void addTo(DbTable &masks, ReferenceData::Language language)
{
    namespace Col = DbColumns::Masks;
    for (const Bearing &b : bearings()) {
        LinearMask mask;
        mask.geometry.z = b.z;
        mask.geometry.d = b.d;
        mask.geometry.pitch = b.pitch;
        mask.geometry.inner = b.bore;
        mask.geometry.outer = b.outside;
        // The lines are derived from the geometry set just above, so the geometry must be filled
        // first. Each line then gets its name by its 1-based position.
        mask.lines = mask.geometry.lines();
        for (int n = 1; n <= mask.lines.size(); ++n)
            mask.lines[n - 1].name = lineName(n, language);
        masks.append();
        masks.setValue(Col::Type, 2);
        // The names are plain ASCII, hence fromLatin1. LinesCount records how many lines the
        // geometry produced.
        masks.setValue(Col::Name, QString::fromLatin1(b.name));
        masks.setValue(Col::LinesCount, int(mask.lines.size()));
        masks.setBlob(Col::Data, mask.encode());
        masks.post();
    }
}

} // namespace BearingCatalogue

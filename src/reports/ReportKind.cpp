/*
 * Keeps one table row per report kind, holding the measurement type it accepts (if any), its
 * command-line name and its untranslated title. Every ReportKinds lookup scans this table
 * linearly. Titles are marked with QT_TRANSLATE_NOOP and are only translated when title() is
 * called.
 */
#include "reports/ReportKind.h"

#include "meas/DecodedMeasurement.h"
#include "reports/Report.h"

#include <QtGlobal>

namespace {

struct KindRow {
    ReportKind kind;
    std::optional<MeasurementType> type;
    const char *name;
    const char *title;
};

// Reports not tied to one measurement type carry nullopt, which ofType can never match.
const KindRow kRows[] = {
    {ReportKind::Fft, MeasurementType::Fft, "fft", QT_TRANSLATE_NOOP("Reports", "FFT Spectrum")},
    {ReportKind::ThirdOctave, MeasurementType::ThirdOctave, "third-octave",
     QT_TRANSLATE_NOOP("Reports", "1/3 Octave spectrum")},
    {ReportKind::Apfc, MeasurementType::Apfc, "apfc", QT_TRANSLATE_NOOP("Reports", "APFC measurements")},
    {ReportKind::Balancing, MeasurementType::Balance, "balancing", QT_TRANSLATE_NOOP("Reports", "Balancing")},
    {ReportKind::SlideBearing, MeasurementType::SlideBearing, "slide-bearing",
     QT_TRANSLATE_NOOP("Reports", "Slide bearing")},
    {ReportKind::Alignment, MeasurementType::Alignment, "alignment", QT_TRANSLATE_NOOP("Reports", "Alignment report")},
    {ReportKind::OverallLevel, std::nullopt, "overall", QT_TRANSLATE_NOOP("Reports", "Overall vibration level")},
    {ReportKind::Chart, std::nullopt, "chart", QT_TRANSLATE_NOOP("Reports", "Chart")},
    {ReportKind::DataTree, std::nullopt, "tree", QT_TRANSLATE_NOOP("Reports", "Data tree")},
    {ReportKind::SpectrumCatalogue, std::nullopt, "catalogue",
     QT_TRANSLATE_NOOP("Reports", "Graphics catalog forming")},
    {ReportKind::BearingState, MeasurementType::Bearing, "bearing", QT_TRANSLATE_NOOP("Reports", "Bearings defects")},
    {ReportKind::DefectFrequencies, std::nullopt, "defects",
     QT_TRANSLATE_NOOP("Reports", "Characteristic frequencies FFT spectrum")},
    {ReportKind::FrequencySummary, std::nullopt, "freq", QT_TRANSLATE_NOOP("Reports", "Summary report")},
    {ReportKind::Exceptions, std::nullopt, "exceptions", QT_TRANSLATE_NOOP("Reports", "Exception report")},
};

const KindRow &rowOf(ReportKind k)
{
    for (const KindRow &r : kRows)
        if (r.kind == k)
            return r;
    // A kind missing from the table falls back to the first row.
    return kRows[0];
}

} // namespace

QString ReportKinds::title(ReportKind kind) { return reportText(rowOf(kind).title); }

bool ReportKinds::ofType(MeasurementType type, ReportKind *kind)
{
    // An optional compared with a plain value is false when empty. The first row whose type
    // matches wins, and kind is written only on success.
    for (const KindRow &r : kRows)
        if (r.type == type) {
            *kind = r.kind;
            return true;
        }
    return false;
}

std::optional<MeasurementType> ReportKinds::typeOf(ReportKind kind) { return rowOf(kind).type; }

QString ReportKinds::name(ReportKind kind) { return QString::fromLatin1(rowOf(kind).name); }

bool ReportKinds::fromName(const QString &name, ReportKind *kind)
{
    // The match is exact and case-sensitive against the stored names.
    for (const KindRow &r : kRows)
        if (name == QLatin1String(r.name)) {
            *kind = r.kind;
            return true;
        }
    return false;
}

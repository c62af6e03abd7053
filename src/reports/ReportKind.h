#pragma once

#include "meas/MeasurementCodes.h"

#include <QString>

#include <optional>

// The reports of the catalogue that this program makes.
enum class ReportKind {
    Fft,
    ThirdOctave,
    Apfc,
    Balancing,
    SlideBearing,
    Alignment,
    OverallLevel,
    Chart,
    DataTree,
    SpectrumCatalogue,
    BearingState,
    DefectFrequencies,
    FrequencySummary,
    Exceptions
};

namespace ReportKinds {
// The report's title in the active language.
QString title(ReportKind kind);
// The measurement report of a measurement type; false for types without one.
bool ofType(MeasurementType type, ReportKind *kind);
// The measurement type a measurement report accepts (nothing for the others).
std::optional<MeasurementType> typeOf(ReportKind kind);
// The command-line name ("fft", "third-octave", ...) and back; false for an unknown name.
QString name(ReportKind kind);
bool fromName(const QString &name, ReportKind *kind);
} // namespace ReportKinds

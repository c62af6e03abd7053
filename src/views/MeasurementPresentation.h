#pragma once

#include "db/tree/NodeRef.h"
#include "meas/MeasurementCodes.h"
#include "meas/MeasurementTable.h"

#include <QString>
#include <QVector>

struct DecodedMeasurement;
struct TreeContext;

// What the data page shows for a measurement: the value table (for the types that list
// them, followed by the later measurements of the same type under the point), the summary
// table and whether it shows, and the summary's size. The data panel and `orvanta-cli show`
// both build it here, so the two cannot drift apart.
namespace MeasurementPresentation {

struct Options {
    bool thirdOctave = false;    // an FFT is shown as its 1/3-octave conversion
    bool noiseReduction = false; // raw rows (types 3, 4, 6) are converted with noise reduction
    bool decibel = false;        // dB-able values in decibels
    bool showDeleted = false;    // siblings marked deleted are listed as well
};

struct Content {
    MeasurementTable values;
    MeasurementTable summary; // always filled; shown only when summaryShown
    bool summaryShown = false;
    bool valuesEditable = false; // alignment values can be typed in
    MeasurementType type = MeasurementType::Nothing;
    int alignmentProgram = 0;     // alignment records: the program that took them, else 0
    bool dataRemarkShown = false; // balancing records show their data remark under the summary
    QString dataRemark;
    int siblingsListed = 0;
    QString siblingError; // why the later measurements could not all be listed
};

// Calculates the values of a decoded record (templates are left alone); with
// options.thirdOctave an FFT also gets its 1/3-octave conversion.
void calculate(DecodedMeasurement &m, const Options &options);
// The record listed and drawn: the 1/3-octave conversion when asked for and made, else m.
const DecodedMeasurement &shownRecord(const DecodedMeasurement &m, const Options &options);
// True when the conversion found no line for some bands inside the spectrum's range.
bool conversionTooCoarse(const DecodedMeasurement &m);

// Types whose value table lists the later measurements of the point as well.
bool listsSiblings(MeasurementType type);
// Whether the data page shows the summary for a type (alignment: for its program).
bool showsSummary(MeasurementType type, int alignmentProgram);

// The tables of a calculated, non-template measurement. With a context, the later
// measurements of node's point of a listing type are read, calculated and appended in tree
// order (templates and, unless options.showDeleted, deleted rows skipped); without one only
// the record is listed. A failure while reading siblings keeps what was listed so far and
// names the failure in siblingError.
Content present(const DecodedMeasurement &m, const Options &options, TreeContext *context = nullptr,
                const NodeRef &node = NodeRef());

// What the summary's size depends on, in pixels.
struct SummaryGeometry {
    int rowHeight = 0;    // one grid row
    int pageHeight = 0;   // the data page
    int gridTop = 0;      // top of the value grid within the page
    int splitHeight = 0;  // the splitter holding value grid and summary
    int summaryWidth = 0; // the summary grid
    int summaryColumns = 0;
    int valueRows = 0;
};
struct SummaryLayout {
    int height = 0;            // of the summary
    int total = 0;             // of the splitter (values get total - height)
    QVector<int> columnWidths; // set only for alignment program 8, else empty
};
// The summary's size for a type: a fixed height for most types, what the value rows leave
// of the page for alignment programs 4, 5, 7, 8, at least 44; a height the user gave the
// type before ([SummaryHeight]) wins when it is larger.
SummaryLayout layoutSummary(MeasurementType type, int alignmentProgram, const SummaryGeometry &geometry);

} // namespace MeasurementPresentation

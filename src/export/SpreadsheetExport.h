#pragma once

#include "base/Settings.h"
#include "db/tree/NodeRef.h"
#include "export/SheetLayout.h"
#include "reports/ReportSelection.h"

#include <QString>
#include <QStringList>

class ProgressReporter;
struct TreeContext;

// The spreadsheet export: the measurements of a selection written as .xlsx workbooks, one
// sheet per measurement, into a folder.
namespace SpreadsheetExport {

struct Options {
    bool perPoint = false;    // a workbook for each point
    ReportOptions format;     // the data-format frame: InDecibels, DecibelFilter, FilterUnit, FilterValue
    bool thirdOctave = false; // FFT spectra as their 1/3-octave conversion
    bool noiseReduction = false;
    bool csv = false; // also one .csv file per sheet
};

struct Result {
    QStringList files; // written, with their folder
    int sheets = 0;
    bool stopped = false;
    QStringList notes; // measurements that could not be read
};

// The measurements at and below the nodes (templates and deleted rows left out), each
// loaded with the options' conversions when its sheet is written.
ReportSelection collect(TreeContext &tree, const QVector<NodeRef> &nodes, const Options &options);

// Makes the folder when it is missing; throws FileError when nothing can be written there.
void checkFolder(const QString &folder);

// The sheet of one loaded measurement; tables holds the tables the input points to.
struct SheetTables {
    MeasurementTable values;
    MeasurementTable summary;
};
SheetInput sheetInput(const TNodeData &entry, const Options &options, SheetTables &tables, TreeContext *tree);

// Writes the workbooks (checkFolder first). Each workbook is written under a scratch name and
// renamed when complete, so a failure or Stop never leaves a damaged file under its name;
// after Stop the workbook being written is dropped and the finished ones stay. Throws
// FileError when a workbook cannot be written. tree (may be null) gives the mask names of
// the property rows.
Result run(ReportSelection &selection, const Options &options, const QString &folder, ProgressReporter &progress,
           TreeContext *tree = nullptr);

// One sheet as CSV: the cells in their rows and columns, numbers with a point, dates as
// "yyyy-MM-dd hh:mm:ss".
QString csvText(const SheetLayout &layout);

} // namespace SpreadsheetExport

/*
 * Runs the spreadsheet export: collect gives the selection a loader that reads each measurement
 * and applies the conversions, then run plans the workbooks and handles each planned sheet in
 * turn. For each sheet, run loads the measurement, turns it into a SheetInput, lays it out with
 * SheetLayout::build, and passes the layout to an XlsxWorkbook and, if CSV is chosen, to csvText.
 * Every workbook is written under a hidden scratch name in the target folder. It is moved over its
 * real name only after it closes without error.
 */
#include "export/SpreadsheetExport.h"

#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/SavedFile.h"
#include "db/TdmData.h"
#include "db/tree/MaskLookup.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/TreeContext.h"
#include "export/WorkbookPlan.h"
#include "export/XlsxWorkbook.h"
#include "meas/DisplayFormat.h"
#include "meas/TableText.h"
#include "views/FftLevelFilter.h"
#include "views/MeasurementPresentation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace SpreadsheetExport {

namespace {

// The decibel choice is passed apart from the options because loading always computes linear
// values, while a sheet follows the format's InDecibels.
MeasurementPresentation::Options presentation(const Options &o, bool decibel)
{
    MeasurementPresentation::Options po;
    po.thirdOctave = o.thirdOctave;
    po.noiseReduction = o.noiseReduction;
    po.decibel = decibel;
    return po;
}

// The property rows as the data panel lists them, with the masks the spectrum uses.
QVector<NodePropertyRow> properties(const TNodeData &d, TreeContext *tree)
{
    NodePropertiesInput in;
    in.hasNode = true;
    in.level = NodeLevel::Measurement;
    in.name = d.Name;
    in.creationDate = d.creationDate;
    in.measurement = d.measurement.get();
    // Without a tree, no mask names are looked up and the property rows come from the node data
    // alone.
    if (tree)
        MaskLookup::nameMasks(tree->module, d.node, in);
    return nodeProperties(in);
}

// Replaces the file at path by the one at scratch.
void moveInto(const QString &scratch, const QString &path)
{
    // The scratch file lies in the same folder as the target, so std::rename stays on one file
    // system.
    if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(path).constData()) != 0) {
        // The reason is taken from errno before QFile::remove can overwrite it, and the scratch
        // file is then deleted so no partial workbook remains.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(scratch);
        throw FileError(
            QCoreApplication::translate("SpreadsheetExport", "Cannot save the workbook %1: %2").arg(path, reason),
            path);
    }
}

QString scratchName(const QString &folder, const QString &fileName)
{
    // A leading dot and a .part suffix keep an unfinished workbook apart from the finished ones:
    // "Pump.xlsx" is built as ".Pump.xlsx.part".
    return QDir(folder).filePath(QLatin1Char('.') + fileName + QStringLiteral(".part"));
}

void writeCsv(const QString &path, const SheetLayout &layout)
{
    QString error;
    if (!saveFileIfChanged(path, csvText(layout).toUtf8(), &error))
        throw FileError(QCoreApplication::translate("SpreadsheetExport", "Cannot write %1: %2").arg(path, error), path);
}

} // namespace

ReportSelection collect(TreeContext &tree, const QVector<NodeRef> &nodes, const Options &options)
{
    ReportSelection s = ReportSelection::collect(tree, nodes);
    TreeContext *ctx = &tree;
    // The loader keeps a pointer to tree and a copy of options, so tree must outlive every call of
    // load. The loader fails if the node cannot be read or yields no measurement.
    s.load = [ctx, options](TNodeData &d) {
        if (!NodeDataReader(*ctx).read(d.node, &d, true) || !d.measurement)
            return false;
        MeasurementPresentation::calculate(*d.measurement, presentation(options, false));
        return true;
    };
    return s;
}

void checkFolder(const QString &folder)
{
    if (folder.isEmpty())
        throw FileError(QCoreApplication::translate("SpreadsheetExport", "No folder is chosen for the workbooks."));
    if (!QDir().mkpath(folder))
        throw FileError(
            QCoreApplication::translate("SpreadsheetExport", "Cannot create the folder %1 for the workbooks.")
                .arg(folder),
            folder);
    // A temporary file proves the folder is writable before any workbook starts; the probe is
    // deleted when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".orvanta-XXXXXX")));
    if (!probe.open())
        throw FileError(QCoreApplication::translate("SpreadsheetExport", "Cannot write into the folder %1: %2")
                            .arg(folder, probe.errorString()),
                        folder);
}

SheetInput sheetInput(const TNodeData &d, const Options &o, SheetTables &tables, TreeContext *tree)
{
    SheetInput in;
    in.name = d.Name;
    in.path = d.path;
    in.properties = properties(d, tree);
    // An unread measurement or a template still gets a sheet with its name, path and properties,
    // but no value table.
    if (!d.measurement || d.measurement->isTemplate)
        return in;
    const DecodedMeasurement &m = *d.measurement;
    const ReportOptions &f = o.format;
    MeasurementPresentation::Content c = MeasurementPresentation::present(m, presentation(o, f.InDecibels));
    // SheetInput only points at its tables, so they move into the caller's SheetTables, which must
    // live until the layout is built.
    tables.values = std::move(c.values);
    in.values = &tables.values;
    // The level filter is the FFT grid's: dropping waveform samples or bands by level
    // would leave a table that means nothing. It compares linear values in dB; a table
    // already in decibels is filtered through its linear twin, row for row.
    if (m.type == MeasurementType::Fft && f.DecibelFilter && f.FilterValue > 0) {
        // FilterUnit counts from 1, and 0 means the measurement's own quantity: FilterUnit 3
        // filters on quantity index 2.
        const int quantity = f.FilterUnit >= 1 ? f.FilterUnit - 1 : Quantities::index(m.quantity);
        if (f.InDecibels) {
            const MeasurementTable linear = MeasurementPresentation::present(m, presentation(o, false)).values;
            in.rows = FftLevelFilter::rows(linear, quantity, f.FilterValue);
        } else {
            in.rows = FftLevelFilter::rows(tables.values, quantity, f.FilterValue);
        }
    } else {
        in.rows.resize(tables.values.rowCount());
        for (int r = 0; r < in.rows.size(); ++r)
            in.rows[r] = r;
    }
    const int program = c.alignmentProgram;
    // Only alignment programs 4, 5, 7 and 8 with a summary that has fields get a summary block;
    // for all others in.summary stays null.
    if (m.type == MeasurementType::Alignment && (program == 4 || program == 5 || program == 7 || program == 8)
        && c.summary.fieldCount() > 0) {
        tables.summary = std::move(c.summary);
        in.summary = &tables.summary;
    }
    return in;
}

Result run(ReportSelection &selection, const Options &o, const QString &folder, ProgressReporter &progress,
           TreeContext *tree)
{
    checkFolder(folder);
    QVector<WorkbookPlan::Entry> entries;
    entries.reserve(selection.entries.size());
    for (const TNodeData &d : selection.entries)
        entries.append({d.Name, d.path, d.isTemplate});
    const QVector<WorkbookPlan::Workbook> books = WorkbookPlan::plan(entries, o.perPoint);

    Result result;
    progress.setText(QCoreApplication::translate("SpreadsheetExport", "Forming data. Wait..."));
    int sheets = 0;
    for (const WorkbookPlan::Workbook &book : books)
        sheets += int(book.sheets.size());
    // The progress maximum is the number of planned sheets, so templates, which get no sheet, are
    // not counted.
    progress.setMaximum(sheets);
    progress.setPosition(0);
    const QDir dir(folder);
    for (const WorkbookPlan::Workbook &book : books) {
        const QString path = dir.filePath(book.fileName);
        const QString scratch = scratchName(folder, book.fileName);
        // If a later step throws or the run is cancelled, the workbook's destructor closes and
        // deletes the scratch file.
        XlsxWorkbook workbook(scratch);
        for (const WorkbookPlan::Sheet &sheet : book.sheets) {
            if (progress.isCancelled()) {
                result.stopped = true;
                return result; // the unfinished workbook goes with its scratch file
            }
            TNodeData &d = selection.entries[sheet.entry];
            // A failed load is noted but its sheet is still written, so the sheets stay in step
            // with the plan.
            if (!selection.load(d))
                result.notes << QCoreApplication::translate(
                                    "SpreadsheetExport",
                                    "The measurement %1 could not be read; its sheet holds no values.")
                                    .arg(d.descriptorText());
            SheetTables tables;
            const SheetLayout layout = SheetLayout::build(sheetInput(d, o, tables, tree));
            // The layout holds its own cell values, so the measurement can be freed before the
            // sheet is written.
            d.measurement.reset(); // one measurement in memory at a time
            workbook.addSheet(sheet.name, layout);
            if (o.csv)
                writeCsv(dir.filePath(QFileInfo(book.fileName).completeBaseName() + QStringLiteral(" - ") + sheet.name
                                      + QStringLiteral(".csv")),
                         layout);
            ++result.sheets;
            progress.step();
        }
        workbook.close();
        // The rename happens only after close succeeds; if close throws, the scratch file is
        // already removed and the real name keeps its old file.
        moveInto(scratch, path);
        result.files << path;
    }
    return result;
}

QString csvText(const SheetLayout &layout)
{
    QString out;
    int row = 0;
    int column = 0;
    for (const SheetCell &c : layout.cells) {
        // Each newline moves to the next row and resets the column: a first cell at row 2, column
        // 1 is preceded by two newlines and one comma.
        for (; row < c.row; ++row, column = 0)
            out += QLatin1Char('\n');
        for (; column < c.column; ++column)
            out += QLatin1Char(',');
        switch (c.kind) {
        case SheetCell::Kind::Blank:
            break;
        case SheetCell::Kind::Text:
            out += TableText::csvField(c.text);
            break;
        case SheetCell::Kind::Number:
            if (c.style == SheetCell::Style::DateTime) {
                // The day number counts days from 30 Dec 1899, with the time as a fraction: 1.5
                // becomes 1899-12-31 12:00:00.
                const qint64 ms = qRound64(c.number * 86400000.0);
                const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
                out += epoch.addMSecs(ms).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            } else {
                out += DisplayFormat::floatToText(c.number);
            }
            break;
        }
    }
    // Only a sheet with cells ends in a newline; an empty layout gives an empty string.
    if (!layout.cells.isEmpty())
        out += QLatin1Char('\n');
    return out;
}

} // namespace SpreadsheetExport

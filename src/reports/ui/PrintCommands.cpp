/*
 * Turns marked tree nodes into report previews. Each command collects a ReportSelection from the
 * tree, asks the user for whatever that report needs (measurement types, stored report options,
 * catalogue settings), builds the report and hands it to ReportRunner::preview. Options of the
 * FFT, 1/3-octave, APFC and catalogue reports are read from the settings and written back under a
 * key per report window. Exceptions caught in the commands are shown with ErrorReport rather than
 * passed on.
 */
#include "reports/ui/PrintCommands.h"

#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MultiChoiceDialog.h"
#include "db/tree/TreeContext.h"
#include "reports/BearingStateReport.h"
#include "reports/DefectFrequencyReport.h"
#include "reports/MeasurementReport.h"
#include "reports/OverallLevelReport.h"
#include "reports/PrintDispatch.h"
#include "reports/SpectrumCatalogueReport.h"
#include "reports/ui/CatalogueDialog.h"
#include "reports/ui/ReportOptionsDialog.h"
#include "reports/ui/ReportRunner.h"

namespace {

// The types the user keeps printing; all of them when there is only one.
bool chooseTypes(QWidget *parent, const QVector<MeasurementType> &types, QVector<MeasurementType> *chosen)
{
    // A single type needs no dialog; the user is asked only when there are several.
    if (types.size() == 1) {
        *chosen = types;
        return true;
    }
    QStringList names;
    // Every name joined with ';' (for example "A;B;") is passed as the dialog's starting choice.
    QString all;
    for (MeasurementType t : types) {
        names.append(MeasurementTypes::name(t));
        all += names.last() + QLatin1Char(';');
    }
    QString result;
    if (!MultiChoiceDialog::choose(parent, names, all, result))
        return false;
    // The answer is a ';'-separated list of names. Mapping it back through names keeps the types
    // in the order of types, and a name not in names adds nothing.
    const QStringList picked = result.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (int i = 0; i < types.size(); ++i)
        if (picked.contains(names[i]))
            chosen->append(types[i]);
    return true;
}

// The report window whose options are remembered, and its frames.
bool optionsOf(ReportKind kind, QString *window, int *frames)
{
    // Only these three kinds have a remembered options window. Any other kind returns false and is
    // printed with default ReportOptions and no dialog.
    switch (kind) {
    case ReportKind::Fft:
        *window = QStringLiteral("rpt400");
        *frames = ReportOptionsDialog::DataFormat | ReportOptionsDialog::Average;
        return true;
    case ReportKind::ThirdOctave:
        *window = QStringLiteral("rpt1_3Beas");
        *frames = ReportOptionsDialog::PageLayout | ReportOptionsDialog::DataFormat | ReportOptionsDialog::Average;
        return true;
    case ReportKind::Apfc:
        *window = QStringLiteral("rptAFCH");
        *frames = ReportOptionsDialog::DataFormat;
        return true;
    default:
        return false;
    }
}

void printMeasurements(QWidget *parent, ReportKind kind, const ReportSelection &selection, ProgressReporter &progress,
                       const PrintCommands::FftFilterPreset &filter)
{
    ReportOptions options;
    QString window;
    int frames = 0;
    if (optionsOf(kind, &window, &frames)) {
        // The stored options are read first, so the dialog opens with the user's last settings.
        options = readReportOptions(window);
        // The grid's filter presets the frame, which then keeps its stored settings.
        const bool preset = kind == ReportKind::Fft && filter.active && filter.threshold > 0;
        // The preset applies only to FFT reports and only when the grid filter is on with a
        // positive threshold. quantity is shifted by one, so grid quantity 0 becomes FilterUnit 1.
        if (preset) {
            options.DecibelFilter = true;
            options.FilterUnit = filter.quantity + 1;
            options.FilterValue = filter.threshold;
        }
        ReportOptionsDialog dialog(ReportKinds::title(kind), frames, options, parent);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        options = dialog.options();
        // Preset options are not stored, so the grid filter's values never overwrite the saved
        // filter settings. Otherwise the options are saved even on Cancel, before the early
        // return.
        if (!preset)
            writeReportOptions(window, options);
        if (!accepted)
            return;
    }
    // The parameters-page flag and the paper orientation come from the application settings
    // alongside the options.
    MeasurementReport report(kind, selection, options, settings().PrintParametersPage, settings().PaperOrientation);
    ReportRunner::preview(parent, report, progress);
}

} // namespace

void PrintCommands::printData(QWidget *parent, TreeContext &tree, const QVector<NodeRef> &nodes,
                              ProgressReporter &progress, const FftFilterPreset &filter)
{
    ReportSelection selection;
    try {
        // A failure to collect the selection is shown and ends the command before any dialog
        // opens.
        selection = ReportSelection::collect(tree, nodes);
    } catch (...) {
        ErrorReport::showCurrentException();
        return;
    }
    const QVector<MeasurementType> types = PrintDispatch::candidateTypes(selection.entries);
    // An empty list means no printable measurement type is in the selection, so nothing happens.
    if (types.isEmpty())
        return;
    QVector<MeasurementType> chosen;
    if (!chooseTypes(parent, types, &chosen))
        return;
    // One preview per report kind, each run to its end before the next one starts. A failed
    // bearing-state report is shown, and the loop goes on with the remaining kinds.
    for (ReportKind kind : PrintDispatch::reportsFor(chosen)) {
        if (kind != ReportKind::BearingState) {
            printMeasurements(parent, kind, selection, progress, filter);
            continue;
        }
        try {
            // The bearing-state report builds its rows from the tree with the stored bearing
            // settings instead of ReportOptions.
            BearingStateReport report(BearingStateReport::rowsOf(tree, selection, readBearingSettings()));
            ReportRunner::preview(parent, report, progress);
        } catch (...) {
            ErrorReport::showCurrentException();
        }
    }
}

void PrintCommands::printGeneralLevel(QWidget *parent, TreeContext &tree, const QVector<NodeRef> &nodes,
                                      ProgressReporter &progress)
{
    try {
        // The selection is collected inside the try, so a collection error is shown like a report
        // error.
        OverallLevelReport report(ReportSelection::collect(tree, nodes));
        ReportRunner::preview(parent, report, progress);
    } catch (...) {
        ErrorReport::showCurrentException();
    }
}

void PrintCommands::printCatalogue(QWidget *parent, TreeContext &tree, const QVector<NodeRef> &nodes,
                                   ProgressReporter &progress)
{
    try {
        const ReportSelection selection = ReportSelection::collect(tree, nodes);
        const QVector<MeasurementType> types = SpectrumCatalogueReport::offeredTypes(selection);
        const QString window = QStringLiteral("rptChartCatalog");
        const ReportOptions stored = readReportOptions(window);
        SpectrumCatalogueReport::Options options;
        options.orientation = stored.Orientation;
        options.colCount = stored.ColCount;
        // The masks depend only on the tree, so they are read once, and every catalogue generated
        // in the loop reuses them.
        const auto masks = SpectrumCatalogueReport::databaseMasks(tree);
        const auto linearMasks = SpectrumCatalogueReport::databaseLinearMasks(tree);
        // The dialog reopens with the options just used after each preview. Cancelled stops
        // without a preview, Ok previews once more and stops, and any other result previews and
        // loops.
        for (;;) {
            CatalogueDialog dialog(types, options, parent);
            const int result = dialog.exec();
            options = dialog.options();
            // Only orientation and column count replace stored values; the rest of stored is
            // written back unchanged. This happens before the cancel check, so even a cancelled
            // dialog keeps its page settings.
            ReportOptions page = stored;
            page.Orientation = options.orientation;
            page.ColCount = options.colCount;
            writeReportOptions(window, page);
            if (result == CatalogueDialog::Cancelled)
                return;
            SpectrumCatalogueReport report(selection, options, masks, linearMasks);
            ReportRunner::preview(parent, report, progress);
            if (result == CatalogueDialog::Ok)
                return;
        }
    } catch (...) {
        ErrorReport::showCurrentException();
    }
}

void PrintCommands::printDefectFrequencies(QWidget *parent, TreeContext &tree, const QVector<NodeRef> &nodes,
                                           ProgressReporter &progress, bool shortForm)
{
    try {
        // The progress text is set before the long build so it shows while data is generated; the
        // same reporter then goes to the preview.
        progress.setText(reportText(QT_TRANSLATE_NOOP("Reports", "Generating data")));
        // shortForm goes into both the data build and the report itself.
        DefectFrequencyReport report(DefectFrequencyReport::build(tree, ReportSelection::collect(tree, nodes),
                                                                  shortForm, settings().EstimationCriterion, progress),
                                     shortForm);
        ReportRunner::preview(parent, report, progress);
    } catch (...) {
        ErrorReport::showCurrentException();
    }
}

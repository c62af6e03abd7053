/*
 * Runs the main window's export command: it reads the remembered options, folder and window
 * placement from settings, collects the selection, and shows the dialog only when a non-template
 * FFT spectrum is among the entries. It then runs SpreadsheetExport, stores the choices back and
 * opens each written workbook through a replaceable opener. The dialog builds one tab with the
 * per-point check box, the data-format frame and a folder row, and hands the edited values back
 * through options() and folder(). Because accept() checks the folder first, an accepted exec()
 * means the folder passed SpreadsheetExport::checkFolder.
 */
#include "export/ui/ExportWindow.h"

#include "base/Log.h"
#include "base/OrvantaError.h"
#include "base/Settings.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"
#include "base/ui/WaitWindow.h"
#include "db/tree/TreeContext.h"
#include "meas/DecodedMeasurement.h"
#include "reports/ui/DataFormatFrame.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

const char *const ExportWindow::kComponent = "frmExcelExport";

namespace {

// xdg-open starts in the background and cannot tell that nothing opened the file; the
// desktop's MIME database can tell beforehand that no program is set for workbooks.
bool desktopHasSpreadsheetProgram()
{
    // Asks xdg-mime for the default program of the workbook MIME type; a normal run that prints
    // nothing means no program is set.
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"),
                 QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")});
    // A five-second timeout, a failure to start or a crash all count as not knowing, so the answer
    // is true and the desktop is left to try.
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit)
        return true; // no way to ask: let the desktop try
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

// Returns a reference so that setFileOpener can overwrite the stored function in place; the
// default lambda is built on first use and shared by every export in the process.
ExportWindow::FileOpener &fileOpener()
{
    static ExportWindow::FileOpener opener = [](const QString &path) {
        // The MIME query runs once, at the first file opened, and its answer is reused for every
        // later file.
        static const bool available = desktopHasSpreadsheetProgram();
        // A file counts as opened only when a default program exists and openUrl reports success;
        // false makes exportMeasurements tell the user where the workbooks are.
        return available && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return opener;
}

// What the window remembers besides the data-format frame: the workbook choice, the folder
// and its placement, in the window-state storage.
QString placementKey(const char *name)
{
    // For example placementKey("Folder") gives "frmExcelExport/Folder".
    return QString::fromLatin1(ExportWindow::kComponent) + QLatin1Char('/') + QLatin1String(name);
}

QString defaultFolder()
{
    // Falls back to the home folder when the platform reports no documents location; the folder is
    // only a default and is not created here.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents.isEmpty() ? QDir::homePath() : documents).filePath(QStringLiteral("Orvanta"));
}

} // namespace

// m_options keeps the given options whole, so options() can hand back unchanged the fields this
// window does not edit.
ExportWindow::ExportWindow(const SpreadsheetExport::Options &options, const QString &folder, QWidget *parent)
    : QDialog(parent), m_options(options)
{
    setObjectName(QString::fromLatin1(kComponent));
    setWindowTitle(tr("Export data"));
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    auto *pageLayout = new QVBoxLayout(page);
    m_differentBooks = new QCheckBox(tr("different workbook for each point"), page);
    m_differentBooks->setObjectName(QStringLiteral("cbDifferentBooks"));
    m_differentBooks->setChecked(options.perPoint);
    pageLayout->addWidget(m_differentBooks);
    m_dataFormat = new DataFormatFrame(options.format, page);
    pageLayout->addWidget(m_dataFormat);
    auto *folderRow = new QHBoxLayout;
    auto *folderLabel = new QLabel(tr("Folder:"), page);
    m_folder = new QLineEdit(folder, page);
    m_folder->setObjectName(QStringLiteral("edFolder"));
    m_folder->setToolTip(tr("The workbooks are written into this folder; workbooks of the same name are replaced."));
    folderLabel->setBuddy(m_folder);
    auto *browse = new QPushButton(tr("Browse..."), page);
    browse->setObjectName(QStringLiteral("btnFolder"));
    connect(browse, &QPushButton::clicked, this, &ExportWindow::chooseFolder);
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    pageLayout->addLayout(folderRow);
    pageLayout->addStretch();
    tabs->addTab(page, tr("Microsoft Excel"));
    layout->addWidget(tabs);
    // Ok goes through the overridden accept(), which may keep the window open.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(460);
}

SpreadsheetExport::Options ExportWindow::options() const
{
    // Starts from the constructor's options and overlays the per-point choice and the frame's
    // format, so thirdOctave and noiseReduction pass through untouched.
    SpreadsheetExport::Options o = m_options;
    o.perPoint = m_differentBooks->isChecked();
    m_dataFormat->apply(o.format);
    return o;
}

// Trimmed, so spaces typed around the path reach neither the folder check nor the export.
QString ExportWindow::folder() const { return m_folder->text().trimmed(); }

void ExportWindow::chooseFolder()
{
    // Opens at the field's current text; a cancelled dialog returns an empty string and leaves the
    // field as it was.
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("Folder for the workbooks"), folder());
    if (!chosen.isEmpty())
        m_folder->setText(chosen);
}

void ExportWindow::accept()
{
    try {
        // Only OrvantaError is caught: it is shown and the window stays open; any other exception
        // leaves accept().
        SpreadsheetExport::checkFolder(folder());
    } catch (const OrvantaError &e) {
        MessageBox::error(this, e.message());
        return;
    }
    QDialog::accept();
}

// The stored opener is static, so the replacement holds for every later export.
void ExportWindow::setFileOpener(FileOpener opener) { fileOpener() = std::move(opener); }

void ExportWindow::exportMeasurements(QWidget *parent, TreeContext &tree, const QVector<NodeRef> &nodes,
                                      ProgressReporter &progress)
{
    const QString component = QString::fromLatin1(kComponent);
    SpreadsheetExport::Options options;
    // The data format comes from this component's report options; the third-octave and
    // noise-reduction flags come from the global settings, and the window does not change them.
    options.format = readReportOptions(component);
    options.thirdOctave = settings().ConvertTo_1_3;
    options.noiseReduction = settings().NoiseReduction;
    QString folder;
    QByteArray geometry;
    {
        // Scoped so the settings object is gone before the export starts; missing keys give
        // per-point off, the default folder and an empty geometry.
        const QSettings s(QStringLiteral("Talvir"), QStringLiteral("Orvanta"));
        options.perPoint = s.value(placementKey("DifferentBooks"), false).toBool();
        folder = s.value(placementKey("Folder"), defaultFolder()).toString();
        geometry = s.value(placementKey("Geometry")).toByteArray();
    }
    // Written back when the export is over, whether the window was shown or not.
    auto remember = [&] {
        // The lambda captures by reference, so it stores the values as the window left them; a
        // failure to write the report options only reaches the log.
        QString error;
        if (!writeReportOptions(component, options.format, &error))
            Log::append(error);
        QSettings s(QStringLiteral("Talvir"), QStringLiteral("Orvanta"));
        s.setValue(placementKey("DifferentBooks"), options.perPoint);
        s.setValue(placementKey("Folder"), folder);
        // Empty only when nothing was stored before and the window never opened; the key then
        // stays absent.
        if (!geometry.isEmpty())
            s.setValue(placementKey("Geometry"), geometry);
    };

    // The messages that follow must not sit behind the progress.
    auto hideProgress = [] {
        if (WaitWindow *wait = WaitWindow::instance())
            wait->hideWait();
    };

    try {
        // If collect throws, the catch-all below hides the progress, stores the choices and
        // reports the error.
        ReportSelection selection = SpreadsheetExport::collect(tree, nodes, options);
        // The window offers the dB options, which matter for FFT spectra only.
        const bool hasFft = std::any_of(selection.entries.cbegin(), selection.entries.cend(), [](const TNodeData &d) {
            // Template entries do not count as FFT spectra here.
            return d.measurementType == MeasurementType::Fft && !d.isTemplate;
        });
        if (hasFft) {
            // Without an FFT spectrum the window is skipped and the remembered options are used as
            // they are.
            ExportWindow window(options, folder, parent);
            if (!geometry.isEmpty())
                window.restoreGeometry(geometry);
            const bool accepted = window.exec() == QDialog::Accepted;
            // Read back even on Cancel, so choices made before cancelling are still remembered.
            options = window.options();
            folder = window.folder();
            geometry = window.saveGeometry();
            if (!accepted) {
                remember();
                return;
            }
        }
        const SpreadsheetExport::Result result = SpreadsheetExport::run(selection, options, folder, progress, &tree);
        // Hidden before any message box, and before storing the settings, so that messages appear
        // in front.
        hideProgress();
        remember();
        for (const QString &note : result.notes)
            Log::append(note);
        // A stopped export has already logged its notes; no message follows and nothing is opened.
        if (result.stopped)
            return;
        if (result.files.isEmpty()) {
            MessageBox::information(parent, tr("There is no measurement to export among the marked nodes."));
            return;
        }
        // All notes appear in one warning, one per line, before any workbook is opened.
        if (!result.notes.isEmpty())
            MessageBox::warning(parent, result.notes.join(QLatin1Char('\n')));
        bool opened = true;
        for (const QString &file : result.files)
            opened = fileOpener()(file) && opened;
        if (!opened)
            MessageBox::information(parent, tr("The workbooks are written to %1. No program is set to open .xlsx "
                                               "files; open them from that folder.")
                                                .arg(QDir::toNativeSeparators(folder)));
    } catch (...) {
        // The same cleanup as the normal path: progress hidden first, then choices stored, then
        // the error shown.
        hideProgress();
        remember();
        ErrorReport::showCurrentException();
    }
}

#pragma once

#include "db/tree/NodeRef.h"
#include "export/SpreadsheetExport.h"

#include <QDialog>

#include <functional>

class DataFormatFrame;
class ProgressReporter;
class QCheckBox;
class QLineEdit;
struct TreeContext;

// "Export data": where and how the marked measurements go into .xlsx workbooks. The
// window only collects the choices; SpreadsheetExport does the work.
class ExportWindow : public QDialog
{
    Q_OBJECT
public:
    // The window's component name, which prefixes its keys in [ReportSettings].
    static const char *const kComponent;

    ExportWindow(const SpreadsheetExport::Options &options, const QString &folder, QWidget *parent = nullptr);
    SpreadsheetExport::Options options() const;
    QString folder() const;

    // The main window's command: exports the measurements at and below the nodes. The
    // window is shown only when an FFT spectrum is among them; otherwise the remembered
    // options apply at once. The workbooks are opened with the desktop's default program.
    static void exportMeasurements(QWidget *parent, TreeContext &tree, const QVector<NodeRef> &nodes,
                                   ProgressReporter &progress);
    // How written workbooks are opened (tests replace the desktop's default program).
    using FileOpener = std::function<bool(const QString &path)>;
    static void setFileOpener(FileOpener opener);

    // Keeps the window open, with the reason, while the folder cannot be written.
    void accept() override;

private:
    void chooseFolder();

    SpreadsheetExport::Options m_options;
    QCheckBox *m_differentBooks;
    DataFormatFrame *m_dataFormat;
    QLineEdit *m_folder;
};

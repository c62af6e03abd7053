#pragma once

#include "reports/ReportPage.h"

#include <QString>

#include <memory>

class QPainter;
class QPdfWriter;
class QSaveFile;

// Writes report pages into a PDF file as they come (vector charts, selectable text), so a
// long report needs memory for one page. The file appears under its name only when
// finish() succeeds; until then, and after a failure or when the writer is dropped, nothing
// is left under that name. Throws FileError naming the file and the cause.
class PdfReportWriter : public ReportPageSink
{
public:
    PdfReportWriter(const QString &fileName, const QString &title);
    ~PdfReportWriter() override;

    void addPage(ReportPage &&page) override;
    // Closes the document and puts it under its name. A report without pages gets one
    // blank page.
    void finish();

    // Writes pages into fileName in one go.
    static void write(const QString &fileName, const QString &title, const QVector<ReportPage> &pages);

private:
    void begin(const ReportPage &page);

    QString m_fileName;
    QString m_title;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_pages = 0;
};

/*
 * Streams report pages into a PDF through a QSaveFile, so the file appears under its name only
 * when finish() commits it. The constructor opens the save file. The first addPage() calls
 * begin(), which makes the QPdfWriter and QPainter on that file with the first page's layout. Each
 * later page sets its own layout and starts a new PDF page before ReportPainter draws it. finish()
 * ends and releases painter and writer, then commits, and the destructor cancels any save that was
 * not committed.
 */
#include "reports/ui/PdfReportWriter.h"

#include "base/OrvantaError.h"
#include "reports/ui/ReportPainter.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

// Dots per inch of the PDF device; addPage() turns it into dots per millimetre (600 / 25.4 ≈ 23.6)
// to size the paint target.
constexpr int kResolution = 600;

QString tr_(const char *text) { return QCoreApplication::translate("Reports", text); }

QPageLayout layoutOf(const ReportPage &page)
{
    // QPageSize takes the portrait size plus an orientation, so a page wider than tall is stored
    // transposed: 297 × 210 mm becomes 210 × 297 mm with Landscape.
    const bool landscape = page.size.width() > page.size.height();
    const QSizeF portrait = landscape ? page.size.transposed() : page.size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

} // namespace

PdfReportWriter::PdfReportWriter(const QString &fileName, const QString &title)
    : m_fileName(fileName), m_title(title), m_file(std::make_unique<QSaveFile>(fileName))
{
    if (!m_file->open(QIODevice::WriteOnly))
        throw FileError(tr_(QT_TRANSLATE_NOOP("Reports", "The report cannot be written to %1: %2"))
                            .arg(fileName, m_file->errorString()));
}

PdfReportWriter::~PdfReportWriter()
{
    // The painter ends before the save is cancelled, and cancelWriting() discards what was
    // written. m_file is null only after a successful commit in finish(), so a committed file is
    // left alone.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    if (m_file)
        m_file->cancelWriting();
}

void PdfReportWriter::begin(const ReportPage &page)
{
    // The writer draws on the opened save file rather than on a path, so all its output waits for
    // the commit.
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setResolution(kResolution);
    m_writer->setTitle(m_title);
    m_writer->setCreator(QStringLiteral("Orvanta"));
    m_writer->setPageLayout(layoutOf(page));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_writer.get()))
        throw FileError(tr_(QT_TRANSLATE_NOOP("Reports", "The report cannot be written to %1: %2"))
                            .arg(m_fileName, m_file->errorString()));
}

void PdfReportWriter::addPage(ReportPage &&page)
{
    // The first page creates the writer with its own layout. Later pages set their layout before
    // newPage(), so each page keeps its own size and orientation.
    if (!m_painter)
        begin(page);
    else {
        m_writer->setPageLayout(layoutOf(page));
        if (!m_writer->newPage())
            throw FileError(tr_(QT_TRANSLATE_NOOP("Reports", "The report cannot be written to %1: %2"))
                                .arg(m_fileName, m_file->errorString()));
    }
    const double dotsPerMm = kResolution / 25.4;
    // The target is the page size in device dots: an A4 page at 600 dpi is about 4961 × 7016.
    ReportPainter::paint(*m_painter, page, QRectF(0, 0, page.size.width() * dotsPerMm, page.size.height() * dotsPerMm));
    ++m_pages;
}

void PdfReportWriter::finish()
{
    // With no pages there is no painter yet, so a blank A4 page is added; this runs begin() before
    // m_painter->end() is called.
    if (!m_painter) {
        ReportPage blank;
        blank.size = QSizeF(210, 297);
        addPage(std::move(blank));
    }
    // Painter and writer are finished and released before the commit, so the PDF's last data
    // reaches the save file first.
    m_painter->end();
    m_painter.reset();
    m_writer.reset();
    // A write error raised while painting is checked before committing. Either failure throws with
    // m_file still set, so the destructor cancels the save.
    if (m_file->error() != QFileDevice::NoError || !m_file->commit())
        throw FileError(tr_(QT_TRANSLATE_NOOP("Reports", "The report cannot be written to %1: %2"))
                            .arg(m_fileName, m_file->errorString()));
    m_file.reset();
}

void PdfReportWriter::write(const QString &fileName, const QString &title, const QVector<ReportPage> &pages)
{
    PdfReportWriter w(fileName, title);
    // Each page is copied out of the const vector because addPage() takes it by rvalue.
    for (ReportPage p : pages)
        w.addPage(std::move(p));
    // If any step throws, w's destructor cancels the save, so a failed write leaves nothing under
    // fileName.
    w.finish();
}

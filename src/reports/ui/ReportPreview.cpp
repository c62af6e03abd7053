/*
 * A dialog that owns the laid-out pages, shows one at a time in a scroll area, and prints or saves
 * them. showPage() is the one place that clamps the page index, gives the page and the scale to
 * ReportPageView and refreshes the toolbar through updateControls(); every zoom change and fit
 * ends there. The fit mode is remembered, so viewport resizes recompute the zoom. Printing paints
 * page by page with ReportPainter while setBusy() disables the controls and turns Exit into Stop.
 * Wheel and key events on the scroll area are filtered so that scrolling past a page's edge moves
 * to the next page.
 */
#include "reports/ui/ReportPreview.h"

#include "base/OrvantaError.h"
#include "base/SavedFile.h"
#include "base/ui/ErrorReport.h"
#include "reports/ui/PdfReportWriter.h"
#include "reports/ui/ReportPainter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

// One page, painted at the preview's zoom.
class ReportPageView : public QWidget
{
public:
    explicit ReportPageView(QWidget *parent) : QWidget(parent) {}
    // The page is held by pointer into the dialog's vector, so it stays valid only while that
    // vector is unchanged. The fixed size makes the scroll area show scroll bars when the zoomed
    // page is larger than the viewport.
    void setPage(const ReportPage *page, double pixelsPerMm)
    {
        m_page = page;
        m_scale = pixelsPerMm;
        // With a null page the size is kept and only the background is painted.
        if (page)
            setFixedSize(qRound(page->size.width() * m_scale) + 2 * kBorder,
                         qRound(page->size.height() * m_scale) + 2 * kBorder);
        update();
    }
    static constexpr int kBorder = 8;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The black rectangle offset by 3 pixels, drawn under the white page, gives the page a
        // shadow on the dark background.
        p.fillRect(rect(), palette().dark());
        if (!m_page)
            return;
        const QRectF target(kBorder, kBorder, m_page->size.width() * m_scale, m_page->size.height() * m_scale);
        p.fillRect(target.translated(3, 3), Qt::black);
        ReportPainter::paint(p, *m_page, target);
    }

private:
    const ReportPage *m_page = nullptr;
    double m_scale = 1;
};

namespace {

// Set through setCurrentPrinter(). It is not owned here and must outlive the previews that use it.
QPrinter *g_printer = nullptr;

QPrinter &currentPrinter()
{
    if (!g_printer) {
        // Without a set printer, one high-resolution printer is made on first use and kept for the
        // rest of the run, so its settings carry over from one preview to the next.
        static QPrinter fallback(QPrinter::HighResolution);
        return fallback;
    }
    return *g_printer;
}

// Screen pixels per millimetre at 100 %.
double screenPixelsPerMm(const QWidget *w) { return w->logicalDpiX() / 25.4; }

} // namespace

// The pointer is shared by every preview; passing null brings back the built-in printer.
void ReportPreview::setCurrentPrinter(QPrinter *printer) { g_printer = printer; }

ReportPreview::ReportPreview(const QString &documentName, QVector<ReportPage> pages, QWidget *parent)
    : QDialog(parent), m_name(documentName), m_pages(std::move(pages))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(tr("Preview report [") + documentName + QLatin1Char(']'));
    auto *bar = new QHBoxLayout;
    bar->setSpacing(2);
    // Makes a text-only tool button, connects its click to slot and appends it to the bar, so the
    // bar follows the order of these calls.
    auto button = [&](const QString &text, const char *name, auto slot) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    m_first = button(QStringLiteral("|<"), "btnFirst", [this] { showPage(0); });
    m_first->setToolTip(tr("First page"));
    m_prior = button(QStringLiteral("<"), "btnPrior", [this] { showPage(m_current - 1); });
    m_prior->setToolTip(tr("Previous page"));
    m_pageEdit = new QLineEdit(this);
    m_pageEdit->setObjectName(QStringLiteral("edPage"));
    m_pageEdit->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 10);
    m_pageEdit->setAlignment(Qt::AlignRight);
    // The page box counts from 1; text that is not a number shows the current page again.
    connect(m_pageEdit, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const int n = m_pageEdit->text().toInt(&ok);
        showPage(ok ? n - 1 : m_current);
    });
    bar->addWidget(m_pageEdit);
    m_pageTotal = new QLabel(this);
    m_pageTotal->setObjectName(QStringLiteral("lbTotal"));
    bar->addWidget(m_pageTotal);
    m_next = button(QStringLiteral(">"), "btnNext", [this] { showPage(m_current + 1); });
    m_next->setToolTip(tr("Next page"));
    m_last = button(QStringLiteral(">|"), "btnLast", [this] { showPage(pageCount() - 1); });
    m_last->setToolTip(tr("Last page"));
    bar->addSpacing(8);
    m_zoomEdit = new QLineEdit(this);
    m_zoomEdit->setObjectName(QStringLiteral("edZoom"));
    m_zoomEdit->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 10);
    m_zoomEdit->setAlignment(Qt::AlignRight);
    // "%" and spaces are accepted. A non-number or a non-positive value gives 100 %, and any typed
    // zoom ends the fit mode.
    connect(m_zoomEdit, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const int percent = m_zoomEdit->text().remove(QLatin1Char('%')).trimmed().toInt(&ok);
        m_fit = Fit::None;
        setZoom(ok && percent > 0 ? percent / 100.0 : 1.0);
    });
    bar->addWidget(m_zoomEdit);
    bar->addWidget(new QLabel(QStringLiteral("%"), this));
    m_whole = button(tr("Whole page"), "btnWholePage", [this] { fitWholePage(); });
    m_width = button(tr("Page width"), "btnPageWidth", [this] { fitPageWidth(); });
    m_hundred = button(QStringLiteral("100 %"), "btn100", [this] {
        m_fit = Fit::None;
        setZoom(1);
    });
    bar->addSpacing(8);
    m_print = button(tr("Print - F5"), "btnPrint", [this] { printOnCurrent(); });
    m_printAll = button(tr("Print whole report"), "btnPrintAll", [this] { printWithDialog(false); });
    m_printPages = button(tr("Print pages ..."), "btnPrintPages", [this] { printWithDialog(true); });
    m_pdf = button(tr("Save as PDF"), "btnPdf", [this] { askPdf(); });
    bar->addStretch(1);
    m_exit = button(tr("Exit"), "btnExit", [this] { exitOrStop(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollPage"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new ReportPageView(m_scroll);
    m_scroll->setWidget(m_view);
    m_scroll->viewport()->installEventFilter(this);
    // Filters sit on both the scroll area and its viewport. Viewport resizes drive the fit, and
    // the scroll area's wheel and key events go to eventFilter.
    m_scroll->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    resize(900, 1000);
    // The page is shown before fitting because the fit reads the current page's size; the fit is
    // recomputed later as the viewport is resized.
    showPage(0);
    fitWholePage();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::showPage(int index)
{
    // With no pages the index becomes 0 and the view gets a null page. Otherwise the index is
    // clamped, so buttons or typed numbers past either end land on the first or last page.
    if (m_pages.isEmpty())
        index = 0;
    else
        index = std::clamp(index, 0, pageCount() - 1);
    m_current = index;
    // The scale is screen pixels per mm times zoom: at 96 dpi and 100 % that is 96 / 25.4 ≈ 3.78
    // pixels per mm.
    m_view->setPage(m_pages.isEmpty() ? nullptr : &m_pages[index], screenPixelsPerMm(this) * m_zoom);
    updateControls();
}

void ReportPreview::setZoom(double zoom)
{
    // Zoom is kept between 10 % and 800 %, whatever a fit or the zoom box asks for.
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    showPage(m_current);
}

void ReportPreview::fitWholePage()
{
    // The fit mode is set even without pages, so later resizes keep fitting.
    m_fit = Fit::WholePage;
    if (m_pages.isEmpty())
        return;
    const QSizeF mm = m_pages[m_current].size;
    const QSize room = m_scroll->viewport()->size() - QSize(2 * ReportPageView::kBorder, 2 * ReportPageView::kBorder);
    const double ppm = screenPixelsPerMm(this);
    // The smaller of the two ratios makes the whole page fit: 210 × 297 mm at 3.78 px/mm in a 784
    // × 884 room gives min(0.99, 0.79) = 0.79.
    setZoom(std::min(room.width() / (mm.width() * ppm), room.height() / (mm.height() * ppm)));
}

void ReportPreview::fitPageWidth()
{
    m_fit = Fit::PageWidth;
    if (m_pages.isEmpty())
        return;
    // The vertical scroll bar's width is subtracted so the page still fits in width when that bar
    // is shown.
    const int room =
        m_scroll->viewport()->width() - 2 * ReportPageView::kBorder - m_scroll->verticalScrollBar()->sizeHint().width();
    setZoom(room / (m_pages[m_current].size.width() * screenPixelsPerMm(this)));
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only a fit mode follows a resize; a fixed zoom keeps its value.
    if (m_fit == Fit::WholePage)
        fitWholePage();
    else if (m_fit == Fit::PageWidth)
        fitPageWidth();
}

void ReportPreview::updateControls()
{
    // While busy, only Exit (shown as Stop) stays usable; navigation, zoom and output are
    // disabled.
    const bool idle = !m_busy;
    m_first->setEnabled(idle && m_current > 0);
    m_prior->setEnabled(idle && m_current > 0);
    m_next->setEnabled(idle && m_current + 1 < pageCount());
    m_last->setEnabled(idle && m_current + 1 < pageCount());
    for (QWidget *w : std::initializer_list<QWidget *> {m_whole, m_width, m_hundred, m_pageEdit, m_zoomEdit})
        w->setEnabled(idle);
    // Output needs at least one page.
    for (QWidget *w : std::initializer_list<QWidget *> {m_print, m_printAll, m_printPages, m_pdf})
        w->setEnabled(idle && pageCount() > 0);
    // The page box shows the 1-based number, or 0 when there are no pages.
    m_pageEdit->setText(QString::number(pageCount() > 0 ? m_current + 1 : 0));
    m_pageTotal->setText(tr("of %1").arg(pageCount()));
    m_zoomEdit->setText(QString::number(qRound(m_zoom * 100)));
    m_exit->setText(m_busy ? tr("Stop") : tr("Exit"));
}

void ReportPreview::setBusy(bool busy)
{
    m_busy = busy;
    // Each change of busy state clears a stop request, so a Stop pressed during one print does not
    // cancel the next one.
    m_stop = false;
    updateControls();
}

bool ReportPreview::printPages(QPrinter &printer, int from, int to)
{
    // Without pages there is nothing to print, and this counts as success.
    if (m_pages.isEmpty())
        return true;
    // Indexes are 0-based and clamped, with to never below from: pages 3 to 1 become indexes 2 to
    // 2, which prints page 3 only.
    from = std::clamp(from, 0, pageCount() - 1);
    to = std::clamp(to, from, pageCount() - 1);
    if (!printer.isValid()) {
        ErrorReport::show(tr("No printer is available. Set one up in the system's printer settings, or save the "
                             "report as PDF."));
        return false;
    }
    printer.setDocName(m_name);
    // Full-page mode puts the paper's corner, not the printable area's, at the drawing origin, so
    // the page is drawn edge to edge.
    printer.setFullPage(true);
    setBusy(true);
    QPainter painter;
    bool ok = painter.begin(&printer);
    // The loop stops at the first failure or once Stop is pressed. newPage() is called between
    // pages, never before the first.
    for (int i = from; ok && i <= to && !m_stop; ++i) {
        if (i > from && !printer.newPage()) {
            ok = false;
            break;
        }
        // Each page is scaled to the paper's width in device pixels; paint() takes its height from
        // the same scale.
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        ReportPainter::paint(painter, m_pages[i], QRectF(0, 0, paper.width(), paper.height()));
        // Events are processed between pages so Stop and repaints work during a long print, while
        // setBusy() keeps the other actions disabled.
        QApplication::processEvents();
    }
    if (painter.isActive())
        ok = painter.end() && ok;
    setBusy(false);
    // A failure printing to a PDF file names the file, and any other failure names the printer. A
    // print stopped by the user still counts as ok and shows no message.
    if (!ok && printer.outputFormat() == QPrinter::PdfFormat)
        ErrorReport::show(tr("The report could not be written to the file %1. Check that the name is a file's "
                             "name in a folder that exists and that you may write there.")
                              .arg(QDir::toNativeSeparators(printer.outputFileName())));
    else if (!ok)
        ErrorReport::show(tr("The printer %1 could not print the report. Check that it is switched on and "
                             "connected, or save the report as PDF.")
                              .arg(printer.printerName()));
    return ok;
}

// Prints every page on the current printer without a dialog.
void ReportPreview::printOnCurrent() { printPages(currentPrinter(), 0, pageCount() - 1); }

void ReportPreview::printWithDialog(bool range)
{
    QPrinter &printer = currentPrinter();
    // On X11 the dialog proposes "<document name>.pdf" for printing to a file; elsewhere only a
    // folder, which is completed with that name below.
    const QString fileName = fileNameFromTitle(m_name);
    // The dialog sees the file-name form of the title; printPages() later sets the document name
    // back to m_name.
    printer.setDocName(fileName);
    QPrintDialog dialog(&printer, this);
    // The maximum is at least 1, so the dialog gets a valid range even with no pages.
    dialog.setMinMax(1, std::max(1, pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, range);
    if (range)
        dialog.setPrintRange(QAbstractPrintDialog::PageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (printer.outputFormat() == QPrinter::PdfFormat && QFileInfo(printer.outputFileName()).isDir())
        printer.setOutputFileName(QDir(printer.outputFileName()).filePath(fileName + QStringLiteral(".pdf")));
    int from = 0, to = pageCount() - 1;
    // The dialog's page numbers are 1-based, and fromPage() 0 means no range was given, so the
    // whole report is printed. The current-page choice prints only m_current.
    if (dialog.printRange() == QAbstractPrintDialog::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage() - 1;
        to = printer.toPage() - 1;
    } else if (dialog.printRange() == QAbstractPrintDialog::CurrentPage)
        from = to = m_current;
    printPages(printer, from, to);
}

bool ReportPreview::saveAsPdf(const QString &fileName)
{
    try {
        // An OrvantaError is shown here and gives false; any other exception goes on to the
        // caller.
        PdfReportWriter::write(fileName, m_name, m_pages);
        return true;
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
    return false;
}

QString ReportPreview::pdfFileName(const QString &documentName)
{
    const QString name = fileNameFromTitle(documentName);
    // A title that yields an empty file name falls back to "report", so the proposal is never just
    // ".pdf".
    return (name.isEmpty() ? QStringLiteral("report") : name) + QStringLiteral(".pdf");
}

void ReportPreview::askPdf()
{
    QString name = QFileDialog::getSaveFileName(this, tr("Save as PDF"), pdfFileName(m_name), tr("PDF files (*.pdf)"));
    if (name.isEmpty())
        return;
    // The extension is added only when missing, checked without case, so "Report.PDF" is kept as
    // typed.
    if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    saveAsPdf(name);
}

void ReportPreview::exitOrStop()
{
    // While printing, this only asks the print loop to stop before its next page. Otherwise it
    // closes the dialog as rejected.
    if (m_busy)
        m_stop = true;
    else
        reject();
}

bool ReportPreview::scrollPast(int delta)
{
    QScrollBar *v = m_scroll->verticalScrollBar();
    // At the bottom of a page, scrolling further shows the next page from its top; at the top,
    // scrolling up shows the previous page from its bottom. Otherwise the bar moves by delta, and
    // the scroll bar keeps its value in range.
    if (delta > 0 && v->value() >= v->maximum() && m_current + 1 < pageCount()) {
        showPage(m_current + 1);
        v->setValue(0);
        return true;
    }
    if (delta < 0 && v->value() <= v->minimum() && m_current > 0) {
        showPage(m_current - 1);
        v->setValue(v->maximum());
        return true;
    }
    v->setValue(v->value() + delta);
    return true;
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // For the viewport only resizes are acted on; every viewport event is then passed on
    // unchanged.
    if (watched == m_scroll->viewport()) {
        // The fit follows the viewport: the dialog's own resize comes before the layout
        // has sized it.
        if (event->type() == QEvent::Resize && m_fit == Fit::WholePage)
            fitWholePage();
        else if (event->type() == QEvent::Resize && m_fit == Fit::PageWidth)
            fitPageWidth();
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Wheel) {
        const auto *w = static_cast<QWheelEvent *>(event);
        // A quarter of the wheel's turn.
        return scrollPast(-w->angleDelta().y() / 4);
    }
    if (event->type() == QEvent::KeyPress) {
        // Key presses on the scroll area go through the dialog's key handling and are consumed, so
        // the scroll area's own key scrolling does not also run.
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    // While the page or zoom box has focus, keys take the default handling, so typing and Enter
    // work there.
    if (m_pageEdit->hasFocus() || m_zoomEdit->hasFocus()) {
        QDialog::keyPressEvent(event);
        return;
    }
    QScrollBar *v = m_scroll->verticalScrollBar();
    QScrollBar *h = m_scroll->horizontalScrollBar();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_F5:
        // F5 is ignored during a print, matching the disabled Print button.
        if (!m_busy)
            printOnCurrent();
        return;
    case Qt::Key_PageUp:
        // With Ctrl, Page Up and Page Down change the page directly. Without it they scroll by one
        // viewport height and cross into the neighbouring page at an edge.
        ctrl ? showPage(m_current - 1) : void(scrollPast(-m_scroll->viewport()->height()));
        return;
    case Qt::Key_PageDown:
        ctrl ? showPage(m_current + 1) : void(scrollPast(m_scroll->viewport()->height()));
        return;
    case Qt::Key_Home:
        // With Ctrl, Home and End go to the first or last page; alone they scroll to the top or
        // bottom of the current page.
        ctrl ? showPage(0) : v->setValue(v->minimum());
        return;
    case Qt::Key_End:
        ctrl ? showPage(pageCount() - 1) : v->setValue(v->maximum());
        return;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        return;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        return;
    case Qt::Key_Left:
        h->setValue(h->value() - h->singleStep());
        return;
    case Qt::Key_Right:
        h->setValue(h->value() + h->singleStep());
        return;
    case Qt::Key_Escape:
        // While busy, Escape stops the print instead of closing the dialog.
        exitOrStop();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

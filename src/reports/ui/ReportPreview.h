#pragma once

#include "reports/ReportPage.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QToolButton;
class ReportPageView;

// The preview of a laid-out report: page navigation, zoom (whole page, page width, 100 %
// or a typed percentage), printing on the current printer (F5), through the printer dialog
// (whole report or a page range) and saving as PDF. Printers that fail are reported and
// the preview stays open.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    ReportPreview(const QString &documentName, QVector<ReportPage> pages, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const { return int(m_pages.size()); }
    int currentPage() const { return m_current; } // 0-based
    double zoom() const { return m_zoom; }        // 1 = 100 %
    void showPage(int index);
    void setZoom(double zoom);
    void fitWholePage();
    void fitPageWidth();

    // Prints pages from..to (0-based, inclusive) on printer; false after reporting a failure.
    bool printPages(QPrinter &printer, int from, int to);
    // Writes the report into fileName; false after reporting a failure.
    bool saveAsPdf(const QString &fileName);

    // The file name "Save as PDF" offers for a document: the whole name, with the characters
    // a file name cannot hold replaced by "-".
    static QString pdfFileName(const QString &documentName);

    // The printer the preview prints on; the application's current one unless set.
    static void setCurrentPrinter(QPrinter *printer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateControls();
    void printOnCurrent();
    void printWithDialog(bool range);
    void askPdf();
    void exitOrStop();
    bool scrollPast(int delta);
    void setBusy(bool busy);

    QString m_name;
    QVector<ReportPage> m_pages;
    int m_current = 0;
    double m_zoom = 1;
    enum class Fit { None, WholePage, PageWidth } m_fit = Fit::WholePage;
    bool m_busy = false;
    bool m_stop = false;

    ReportPageView *m_view;
    QScrollArea *m_scroll;
    QToolButton *m_first, *m_prior, *m_next, *m_last;
    QToolButton *m_whole, *m_width, *m_hundred, *m_print, *m_printAll, *m_printPages, *m_pdf, *m_exit;
    QLineEdit *m_pageEdit, *m_zoomEdit;
    QLabel *m_pageTotal;
};

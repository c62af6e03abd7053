#pragma once

#include "reports/ReportChart.h"
#include "reports/ReportPage.h"
#include "reports/ReportTable.h"

// Paper and margins, millimetres.
struct PageFormat {
    double width = 210;
    double height = 297;
    double margin = 12;
    bool landscape() const { return width > height; }
    static PageFormat a4(bool landscape);
};

// Lays a report out into pages, top to bottom, and hands every finished page to the sink:
// texts wrap at word boundaries, tables break across pages and runs with their headings
// repeated, charts and headings never split. Every page gets the page header (when set)
// and its number at the bottom.
class Paginator
{
public:
    Paginator(const PageFormat &format, const TextMeasurer &measurer, ReportPageSink &sink);

    // The small line at the top of every page from the next page on.
    void setPageHeader(const QString &text) { m_pageHeader = text; }

    void addTitle(const QString &text);
    void addHeading(const QString &text);
    // A paragraph; "\n" starts a new line.
    void addText(const QString &text, ReportFont font = ReportFont::Body);
    void addTable(const ReportTable &table);
    void addChart(const ReportChart &chart, double height);
    void addSpace(double mm);
    // A block of items drawn by the caller, positioned relative to the block's top-left
    // corner (the left margin, the current line); never split.
    void addBlock(double height, const QVector<ReportItem> &items);
    void addRule();
    // From here on the content flows down page columns, 1 to 5, side by side (column i
    // starts 1.05 column widths right of the one before); a column that is full continues
    // in the next one, the last one on a new page. Title, page header and page number stay
    // page-wide.
    void setColumns(int count);
    // The next item starts on a new page (nothing happens on an empty page).
    void newPage();
    // The next item starts at the top of the next column (with one column: a new page);
    // nothing happens on an empty column.
    void newColumn();
    // Starts a new page unless at least mm remain on this one.
    void keepTogether(double mm);

    // Hands the last page to the sink; returns the number of pages made.
    int finish();

    // The width of the column the content flows in (the page's width inside the margins
    // when there is one column).
    double contentWidth() const;
    double contentHeight() const { return bottom() - top(); }
    int pagesMade() const { return m_pagesMade; }
    const TextMeasurer &measurer() const { return m_measurer; }

private:
    double top() const;
    double bottom() const;
    double left() const;
    double pageWidth() const { return m_format.width - 2 * m_format.margin; }
    void openPage();
    void closePage();
    // On to the next column, or closes the page after the last one.
    void advance();
    // Makes sure there is a page and h millimetres on it (a new page when not; an item
    // taller than a page starts a page and overflows it).
    void ensure(double h);
    void text(const QRectF &r, const QString &s, ReportFont f, int align);
    void line(QPointF a, QPointF b, uint32_t color = 0xff000000, double width = 0.2, bool dashed = false);
    QString elide(const QString &s, ReportFont f, double width) const;
    QStringList wrap(const QString &s, ReportFont f, double width) const;
    double rowHeight(ReportFont f) const { return m_measurer.lineHeight(f) * 1.2; }

    PageFormat m_format;
    const TextMeasurer &m_measurer;
    ReportPageSink &m_sink;
    QString m_pageHeader;
    ReportPage m_page;
    bool m_open = false;
    bool m_empty = true; // nothing but header and footer in the open column
    double m_y = 0;
    int m_columns = 1;
    int m_column = 0;
    double m_columnTop = 0;
    int m_pagesMade = 0;
};

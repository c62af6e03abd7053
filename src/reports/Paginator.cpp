/*
 * Lays report content out onto pages. A cursor m_y moves down the open page; each add method asks
 * ensure for the height it needs, which opens a page lazily or advances to the next page column or
 * page, and items are appended to m_page in page coordinates. Pages reach the sink only in
 * closePage, so finish must be called to hand over the last one and get the page count. A page
 * holds one to five columns sharing a top. m_empty marks a column without content, so a block
 * taller than the room is placed there rather than pushed on again.
 */
#include "reports/Paginator.h"

#include "reports/ChartLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Grid rules under table runs and the page header use this colour; table heading backgrounds use
// kHeadingFill.
constexpr uint32_t kGridColor = 0xffc8c8c8;
constexpr uint32_t kHeadingFill = 0xffe6e6e6;
// kCellPad is the inner margin on each side of a cell; kRunGap is the gap between runs of one
// table placed side by side.
constexpr double kCellPad = 0.5;
constexpr double kRunGap = 6.0;
// Room a measured width gets on top, so that rounding never finds a text too wide for its cell.
constexpr double kSlack = 0.05;

} // namespace

// Landscape swaps the default width and height.
PageFormat PageFormat::a4(bool landscape)
{
    PageFormat f;
    if (landscape)
        std::swap(f.width, f.height);
    return f;
}

Paginator::Paginator(const PageFormat &format, const TextMeasurer &measurer, ReportPageSink &sink)
    : m_format(format), m_measurer(measurer), m_sink(sink)
{}

// The content area starts below the page-header row and ends above the page-number row, with gaps
// of 2 and 1.
double Paginator::top() const { return m_format.margin + rowHeight(ReportFont::Small) + 2; }

double Paginator::bottom() const { return m_format.height - m_format.margin - rowHeight(ReportFont::Small) - 1; }

// With n page columns each is w wide with gaps of 0.05 w, so n w plus (n - 1) times 0.05 w equals
// the page width; e.g. 3 columns on 186 give 60 each with gaps of 3.
double Paginator::contentWidth() const { return pageWidth() / (1 + 1.05 * (m_columns - 1)); }

// Column k starts k times 1.05 w right of the margin, so with w of 60 column 2 starts at margin
// plus 126.
double Paginator::left() const { return m_format.margin + m_column * 1.05 * contentWidth(); }

// Columns set on an open page that has content start below it at m_y, otherwise at the top; later
// pages start them at the top again because openPage resets m_columnTop.
void Paginator::setColumns(int count)
{
    m_columns = std::clamp(count, 1, 5);
    m_column = 0;
    m_columnTop = m_open && !m_empty ? m_y : top();
}

void Paginator::advance()
{
    // Moves to the next column of the open page, back at the shared column top; after the last
    // column the page is closed and the caller opens the next one.
    if (m_open && m_column + 1 < m_columns) {
        ++m_column;
        m_y = m_columnTop;
        m_empty = true;
        return;
    }
    closePage();
}

void Paginator::openPage()
{
    m_page = ReportPage();
    m_page.size = QSizeF(m_format.width, m_format.height);
    m_page.number = m_pagesMade + 1;
    m_open = true;
    m_empty = true;
    m_column = 0;
    const double w = pageWidth();
    const double hh = rowHeight(ReportFont::Small);
    // The running header appears from page 2 on, and every page gets its number centred at the
    // bottom.
    if (!m_pageHeader.isEmpty() && m_page.number > 1) {
        text(QRectF(left(), m_format.margin, w, hh), elide(m_pageHeader, ReportFont::Small, w), ReportFont::Small,
             ReportItem::Left);
        line({left(), m_format.margin + hh + 0.5}, {left() + w, m_format.margin + hh + 0.5}, kGridColor);
    }
    text(QRectF(left(), m_format.height - m_format.margin - hh, w, hh), QString::number(m_page.number),
         ReportFont::Small, ReportItem::Center);
    m_y = m_columnTop = top();
}

void Paginator::closePage()
{
    // Pages reach the sink only here, numbered through m_pagesMade, and a call on a closed page
    // does nothing.
    if (!m_open)
        return;
    m_open = false;
    ++m_pagesMade;
    m_sink.addPage(std::move(m_page));
    m_page = ReportPage();
}

void Paginator::ensure(double h)
{
    // A block that does not fit moves on only when the column already holds something. An empty
    // column takes it even if it overflows, so a too-tall block never loops through blank pages.
    // Every call marks the column as used.
    if (!m_open)
        openPage();
    else if (m_y + h > bottom() + 1e-6 && !m_empty) {
        advance();
        if (!m_open)
            openPage();
    }
    m_empty = false;
}

void Paginator::newPage()
{
    // A page with nothing on it is not closed, so repeated calls never make blank pages; the next
    // ensure opens the new page.
    if (m_open && (!m_empty || m_column > 0))
        closePage();
}

void Paginator::newColumn()
{
    if (m_open && !m_empty)
        advance();
}

void Paginator::keepTogether(double mm)
{
    // Moves on without marking the new column as used, so the following ensure places its block
    // there.
    if (m_open && !m_empty && m_y + mm > bottom())
        advance();
}

int Paginator::finish()
{
    // Closing the open page here hands the last page to the sink, and the count returned includes
    // it.
    closePage();
    return m_pagesMade;
}

void Paginator::text(const QRectF &r, const QString &s, ReportFont f, int align)
{
    m_page.items.append(textItem(r, s, f, align));
}

void Paginator::line(QPointF a, QPointF b, uint32_t color, double width, bool dashed)
{
    m_page.items.append(lineItem(a, b, color, width, dashed));
}

QString Paginator::elide(const QString &s, ReportFont f, double width) const
{
    return ::elide(m_measurer, s, f, width);
}

QStringList Paginator::wrap(const QString &s, ReportFont f, double width) const
{
    QStringList lines;
    // Each paragraph split at a line break gives at least one line, so an empty string gives one
    // empty line; blanks between words collapse to one.
    for (const QString &para : s.split(QLatin1Char('\n'))) {
        QString current;
        for (const QString &word : para.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            // The first word of a line is always taken, even when it alone is too wide; the loop
            // below then breaks it.
            if (current.isEmpty() || m_measurer.textWidth(candidate, f) <= width)
                current = candidate;
            else {
                lines.append(current);
                current = word;
            }
            // A word wider than the line is broken where the line ends, never cut short.
            while (current.size() > 1 && m_measurer.textWidth(current, f) > width) {
                // E.g. a width that fits four characters breaks "abcdefghij" into "abcd" and
                // "efgh", leaving "ij" to continue the line; each piece keeps at least one
                // character.
                qsizetype fit = 1;
                while (fit + 1 < current.size() && m_measurer.textWidth(current.left(fit + 1), f) <= width)
                    ++fit;
                lines.append(current.left(fit));
                current = current.mid(fit);
            }
        }
        lines.append(current);
    }
    return lines;
}

void Paginator::addTitle(const QString &s)
{
    const QStringList lines = wrap(s, ReportFont::Title, contentWidth());
    const double h = rowHeight(ReportFont::Title);
    // Room for all lines is ensured at once, so a title is never split across columns.
    ensure(h * lines.size() + 2);
    for (const QString &l : lines) {
        text(QRectF(left(), m_y, contentWidth(), h), l, ReportFont::Title, ReportItem::Center);
        m_y += h;
    }
    m_y += 2;
}

void Paginator::addHeading(const QString &s)
{
    const double h = rowHeight(ReportFont::Heading);
    // A heading stays with a few lines of what it heads.
    keepTogether(h + 4 * rowHeight(ReportFont::Body));
    // The first line and its gap must fit after keepTogether; later lines of a wrapped heading are
    // ensured one by one and may move on.
    ensure(h + 1);
    m_y += 1;
    // In page columns the heading and its rule keep a gap to the next column. A long
    // heading (a path that names a measurement) wraps.
    const double w = m_columns > 1 ? 0.95 * contentWidth() : contentWidth();
    const QStringList lines = wrap(s, ReportFont::Heading, w);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            ensure(h + 1);
        text(QRectF(left(), m_y, w, h), lines[i], ReportFont::Heading, ReportItem::Left);
        m_y += h;
    }
    line({left(), m_y}, {left() + w, m_y}, 0xff000000, 0.3);
    m_y += 1;
}

void Paginator::addText(const QString &s, ReportFont f)
{
    const double h = rowHeight(f);
    const QStringList lines = wrap(s, f, contentWidth());
    // A bold line heads what follows (a table's caption): it keeps a few lines of it.
    if (f == ReportFont::Bold)
        keepTogether(h * lines.size() + rowHeight(ReportFont::SmallBold) + 1 + 3 * rowHeight(ReportFont::Small));
    for (const QString &l : lines) {
        ensure(h);
        text(QRectF(left(), m_y, contentWidth(), h), l, f, ReportItem::Left);
        m_y += h;
    }
}

void Paginator::addSpace(double mm)
{
    // Space is dropped at the top of an empty column or when no page is open, and it never pushes
    // the cursor past the bottom.
    if (m_open && !m_empty)
        m_y = std::min(m_y + mm, bottom());
}

void Paginator::addBlock(double height, const QVector<ReportItem> &items)
{
    ensure(height);
    const QPointF origin(left(), m_y);
    // Items arrive in block coordinates and are shifted to the cursor position, both their
    // rectangle and their points.
    for (ReportItem it : items) {
        it.rect.translate(origin);
        for (QPointF &p : it.points)
            p += origin;
        m_page.items.append(std::move(it));
    }
    m_y += height;
}

void Paginator::addRule()
{
    ensure(2);
    m_y += 1;
    line({left(), m_y}, {left() + contentWidth(), m_y}, 0xff808080, 0.2);
    m_y += 1;
}

void Paginator::addTable(const ReportTable &t)
{
    // A table without columns adds nothing, not even space.
    if (t.columns.isEmpty())
        return;
    const ReportFont bodyFont = ReportFont::Small;
    const ReportFont headFont = ReportFont::SmallBold;
    const double rowH = rowHeight(bodyFont);
    // Headings may be two lines ("Group|Column").
    double totalWeight = 0;
    for (const auto &c : t.columns)
        totalWeight += c.weight;
    // Heading lines per column: "Group|Column" titles, or a title wrapped at its last blank
    // when that leaves room for more runs.
    QVector<QStringList> heads;
    QVector<bool> wrapped(t.columns.size(), false);
    for (const auto &c : t.columns)
        heads.append(c.heading.split(QLatin1Char('|')));
    // Runs from 1 to 5 are used as given; 0 asks for the automatic choice below.
    int runs = std::clamp(t.runs, 1, 5);
    if (t.runs == 0) {
        auto fits = [&](const QString &text, double w, double weight) {
            return m_measurer.textWidth(text, headFont) + 2 * kCellPad <= w * weight / totalWeight;
        };
        // Whether every heading fits r runs, wrapping where allowed.
        auto headingsFit = [&](int r, bool wrap) {
            const double w = (contentWidth() - kRunGap * (r - 1)) / r;
            for (int c = 0; c < t.columns.size(); ++c) {
                const QStringList &parts = heads[c];
                for (const QString &part : parts) {
                    if (fits(part, w, t.columns[c].weight))
                        continue;
                    const qsizetype blank = part.lastIndexOf(QLatin1Char(' '));
                    if (!wrap || parts.size() > 1 || blank < 0 || !fits(part.left(blank), w, t.columns[c].weight)
                        || !fits(part.mid(blank + 1), w, t.columns[c].weight))
                        return false;
                }
            }
            return true;
        };
        // The wanted number of runs is one per 40 rows rounded up, e.g. 95 rows give 3; it is then
        // lowered until the headings fit.
        const int wanted = std::clamp(int((t.rows.size() + 39) / 40), 1, 5);
        runs = wanted;
        while (runs > 1 && !headingsFit(runs, false))
            --runs;
        int wrappedRuns = wanted;
        while (wrappedRuns > 1 && !headingsFit(wrappedRuns, true))
            --wrappedRuns;
        // Wrapping is used only when it allows more runs; then each single-part heading too wide
        // for its column is split at its last blank and marked wrapped.
        if (wrappedRuns > runs) {
            runs = wrappedRuns;
            const double w = (contentWidth() - kRunGap * (runs - 1)) / runs;
            for (int c = 0; c < t.columns.size(); ++c) {
                const QString h = heads[c].first();
                if (heads[c].size() == 1 && !fits(h, w, t.columns[c].weight)) {
                    const qsizetype blank = h.lastIndexOf(QLatin1Char(' '));
                    heads[c] = QStringList {h.left(blank), h.mid(blank + 1)};
                    wrapped[c] = true;
                }
            }
        }
    }
    // Tables of numbers print a row as one line of fixed-pitch text, each cell right-aligned
    // in the characters of its column.
    bool figures = true;
    for (const auto &c : t.columns)
        figures = figures && c.rightAligned;
    const double charW = m_measurer.textWidth(QStringLiteral("0"), ReportFont::Figures);
    // What each column needs to show its heading and every cell whole: a number or a name
    // that tells the rows apart is never cut short.
    QVector<double> need(t.columns.size(), 0);
    for (int c = 0; c < t.columns.size(); ++c) {
        // A group heading counts only its column title here; the group title is elided across its
        // span when drawn.
        const QStringList own = heads[c].size() == 2 && !wrapped[c] ? QStringList {heads[c].last()} : heads[c];
        for (const QString &part : own)
            need[c] = std::max(need[c], m_measurer.textWidth(part, headFont) + 2 * kCellPad + kSlack);
    }
    for (const ReportTable::Row &row : t.rows)
        for (int c = 0; c < t.columns.size() && c < row.cells.size(); ++c) {
            const QString &cell = row.cells[c];
            if (cell.isEmpty())
                continue;
            // A figure row needs one character width per character plus two, e.g. "12.345" with
            // 2-wide digits needs 16 plus the padding.
            need[c] =
                std::max(need[c], figures && !row.bold ? charW * (cell.size() + 2) + kCellPad
                                                       : m_measurer.textWidth(cell, row.bold ? headFont : bodyFont)
                                                             + 2 * kCellPad + kSlack);
        }
    double totalNeed = 0;
    for (double w : need)
        totalNeed += w;
    // runWidth splits the content width, less the gaps, among r runs; automatic runs are then
    // reduced until the summed needs fit one run.
    const auto runWidth = [this](int r) { return (contentWidth() - kRunGap * (r - 1)) / r; };
    // Fewer runs side by side rather than cells too narrow for their contents.
    if (t.runs == 0)
        while (runs > 1 && totalNeed > runWidth(runs))
            --runs;
    int headLines = 1;
    for (const QStringList &h : heads)
        headLines = std::max(headLines, int(h.size()));
    // Heading height is one SmallBold row per heading line plus 0.6, or 0 when headings are
    // hidden.
    const double headH = t.showHeadings ? rowHeight(headFont) * headLines + 0.6 : 0;
    double runW = runWidth(runs);
    // E.g. weights 2, 1 and 1 with maxColumnWidth 32 cap the run at 128, unless the contents need
    // more.
    if (t.maxColumnWidth > 0)
        runW = std::min(runW, std::max(t.maxColumnWidth * totalWeight, totalNeed));
    QVector<double> colW;
    bool tooNarrow = false;
    for (int c = 0; c < t.columns.size(); ++c) {
        colW.append(runW * t.columns[c].weight / totalWeight);
        tooNarrow = tooNarrow || colW[c] < need[c] - 1e-9;
    }
    // colW starts as weighted shares; if any share falls short of its need, the branches below
    // redistribute the run width.
    if (tooNarrow && totalNeed <= runW) {
        // Every column gets what it needs, the room left is shared by weight.
        for (int c = 0; c < t.columns.size(); ++c)
            colW[c] = need[c] + (runW - totalNeed) * t.columns[c].weight / totalWeight;
    } else if (tooNarrow) {
        // Too wide for the run: the numbers keep their width, the texts share the rest and wrap.
        double numbers = 0, textWeight = 0;
        for (int c = 0; c < t.columns.size(); ++c) {
            if (t.columns[c].rightAligned)
                numbers += need[c];
            else
                textWeight += t.columns[c].weight;
        }
        // When the numbers alone fill the run, or there is no text column, the weighted widths
        // stay.
        if (numbers < runW && textWeight > 0)
            for (int c = 0; c < t.columns.size(); ++c)
                colW[c] = t.columns[c].rightAligned ? need[c] : (runW - numbers) * t.columns[c].weight / textWeight;
        // Numbers that cannot share a line wrap cell by cell.
        figures = false;
    }
    // colX holds each column's left edge relative to its run.
    QVector<double> colX;
    double x = 0;
    for (double w : std::as_const(colW)) {
        colX.append(x);
        x += w;
    }

    auto drawHeadings = [&](double x0, double y0) {
        if (!t.showHeadings)
            return;
        ReportItem fill;
        fill.kind = ReportItem::Kind::Rect;
        fill.rect = QRectF(x0, y0, runW, headH);
        fill.color = kHeadingFill;
        fill.filled = true;
        fill.penWidth = 0;
        m_page.items.append(fill);
        const double lh = rowHeight(headFont);
        for (int c = 0; c < t.columns.size(); ++c) {
            const QStringList &parts = heads[c];
            const int align = t.columns[c].rightAligned ? ReportItem::Right : ReportItem::Left;
            if (wrapped[c]) {
                for (int k = 0; k < parts.size(); ++k)
                    text(QRectF(x0 + colX[c] + kCellPad, y0 + 0.3 + lh * (headLines - parts.size() + k),
                                colW[c] - 2 * kCellPad, lh),
                         parts[k], headFont, align);
                continue;
            }
            // A group title ("Group|Column") spans the neighbouring columns of its group.
            if (parts.size() == 2) {
                const QString group = parts[0] + QLatin1Char('|');
                // Only the first column of a group draws the group title and its underline,
                // spanning to the last adjacent column with the same group prefix.
                const bool first = c == 0 || !t.columns[c - 1].heading.startsWith(group);
                if (first) {
                    int end = c;
                    while (end + 1 < t.columns.size() && t.columns[end + 1].heading.startsWith(group))
                        ++end;
                    const double w = colX[end] + colW[end] - colX[c];
                    text(QRectF(x0 + colX[c] + kCellPad, y0 + 0.3, w - 2 * kCellPad, lh),
                         elide(parts[0], headFont, w - 2 * kCellPad), headFont, ReportItem::Center);
                    line({x0 + colX[c] + kCellPad, y0 + 0.3 + lh}, {x0 + colX[c] + w - kCellPad, y0 + 0.3 + lh},
                         0xff808080, 0.1);
                }
            }
            text(QRectF(x0 + colX[c] + kCellPad, y0 + 0.3 + lh * (headLines - 1), colW[c] - 2 * kCellPad, lh),
                 elide(parts.last(), headFont, colW[c] - 2 * kCellPad), headFont, align);
        }
        line({x0, y0 + headH}, {x0 + runW, y0 + headH}, 0xff000000, 0.25);
    };

    QVector<int> cellEnd; // the character after each column's last
    // E.g. a right cell edge at 30.5 with 2-wide digits ends the cell before character 15.
    for (int c = 0; c < t.columns.size(); ++c)
        cellEnd.append(int((colX[c] + colW[c] - kCellPad) / charW));
    auto figureLine = [&](const QStringList &cells) {
        QString line(cellEnd.isEmpty() ? 0 : cellEnd.last(), QLatin1Char(' '));
        int start = 0;
        for (int c = 0; c < cellEnd.size(); ++c) {
            const QString cell = c < cells.size() ? cells[c] : QString();
            // A cell ends at its column's character, or further right when it would otherwise
            // touch the previous cell, leaving one blank; e.g. ends of 5 and 10 with cells "123"
            // and "4567890" move the second end to 13.
            const int end = std::max(cellEnd[c], start + int(cell.size()) + 1);
            if (end > line.size())
                line.resize(end, QLatin1Char(' '));
            line.replace(end - cell.size(), cell.size(), cell);
            start = end;
        }
        return line;
    };

    int next = 0;
    const int n = int(t.rows.size());
    // An empty table prints its headings alone.
    if (n == 0) {
        ensure(headH);
        drawHeadings(left(), m_y);
        m_y += headH + 1;
        return;
    }
    // Each pass fills up to runs columns side by side from the same top, each with its own
    // headings, then moves on to the next column or page.
    while (next < n) {
        ensure(headH + rowH);
        const double y0 = m_y;
        double lowest = y0;
        for (int r = 0; r < runs && next < n; ++r) {
            const double x0 = left() + r * (runW + kRunGap);
            drawHeadings(x0, y0);
            double y = y0 + headH;
            // Each run takes rows while they fit, at least one.
            for (bool placed = false; next < n; placed = true, ++next) {
                const ReportTable::Row &row = t.rows[next];
                if (figures && !row.bold) {
                    if (placed && y + rowH > bottom() + 1e-6)
                        break;
                    // Leading blanks become an offset: fewer glyphs to write.
                    const QString l = figureLine(row.cells);
                    qsizetype lead = 0;
                    while (lead < l.size() && l[lead] == QLatin1Char(' '))
                        ++lead;
                    text(QRectF(x0 + lead * charW, y, runW - lead * charW, rowH), l.mid(lead), ReportFont::Figures,
                         ReportItem::Left);
                    y += rowH;
                    continue;
                }
                // Bold rows use the heading font and are wrapped cell by cell even in figure
                // tables.
                const ReportFont f = row.bold ? headFont : bodyFont;
                QVector<QStringList> cells;
                qsizetype lines = 1;
                for (int c = 0; c < t.columns.size() && c < row.cells.size(); ++c) {
                    cells.append(row.cells[c].isEmpty() ? QStringList()
                                                        : wrap(row.cells[c], f, colW[c] - 2 * kCellPad));
                    lines = std::max(lines, cells.last().size());
                }
                // A row needs as many lines as its tallest wrapped cell; any row after a run's
                // first that would cross the bottom starts the next run.
                if (placed && y + lines * rowH > bottom() + 1e-6)
                    break;
                for (int c = 0; c < cells.size(); ++c)
                    for (qsizetype k = 0; k < cells[c].size(); ++k)
                        text(QRectF(x0 + colX[c] + kCellPad, y + k * rowH, colW[c] - 2 * kCellPad, rowH), cells[c][k],
                             f, t.columns[c].rightAligned ? ReportItem::Right : ReportItem::Left);
                y += lines * rowH;
            }
            // Each run ends with a grid rule below its last row, and the cursor then goes below
            // the lowest run.
            line({x0, y}, {x0 + runW, y}, kGridColor);
            lowest = std::max(lowest, y);
        }
        m_y = lowest + 1;
        // Rows left over continue in the next column or on a new page, with their headings
        // repeated.
        if (next < n) {
            advance();
            if (!m_open)
                openPage();
            m_empty = true;
        }
    }
}

void Paginator::addChart(const ReportChart &chart, double height)
{
    // The chart height is cut to contentHeight less the title and caption rows, so that ensure can
    // place the chart whole.
    const double titleH = chart.title.isEmpty() ? 0 : rowHeight(ReportFont::Bold);
    const double captionH = chart.caption.isEmpty() ? 0 : rowHeight(ReportFont::Small);
    height = std::min(height, contentHeight() - titleH - captionH);
    ensure(titleH + height + captionH);
    layoutChart(chart, QRectF(left(), m_y, contentWidth(), titleH + height + captionH), m_measurer, m_page.items);
    m_y += titleH + height + captionH + 1;
}

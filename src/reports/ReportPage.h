#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <cstdint>

// The fonts of a report. Sizes are fixed so that the paginator and every painter agree.
// Figures is the fixed-pitch face of number tables: a whole row is one line of text, which
// keeps long tables fast to write and their columns aligned to the digit.
enum class ReportFont { Title, Heading, Body, Bold, Small, SmallBold, Figures };

// Point size of a report font.
double reportFontPoints(ReportFont font);

// One thing drawn on a page, in millimetres from the paper's top-left corner.
struct ReportItem {
    enum class Kind { Text, Line, Rect, Path, Image };
    enum Align { Left = 0, Right = 1, Center = 2 };

    Kind kind = Kind::Text;
    QRectF rect; // text box; line from topLeft to bottomRight; rectangle
    QString text;
    ReportFont font = ReportFont::Body;
    int align = Left;
    QVector<QPointF> points;     // path: a polyline
    uint32_t color = 0xff000000; // ARGB; the pen of lines and paths, the fill of rectangles
    double penWidth = 0.2;       // millimetres; 0 for a rectangle without an outline
    bool dashed = false;
    bool filled = false; // rectangles
    QByteArray image;    // images: an encoded picture (PNG) drawn into rect
};

// A laid-out page: what the preview shows and the printer or PDF writer draws.
struct ReportPage {
    QSizeF size;    // paper, millimetres
    int number = 0; // from 1
    QVector<ReportItem> items;
};

// Receives the pages as the paginator finishes them, so that a long report needs memory
// for one page only when the receiver writes them away.
class ReportPageSink
{
public:
    virtual ~ReportPageSink() = default;
    virtual void addPage(ReportPage &&page) = 0;
};

// Keeps every page: the preview's receiver.
class ReportPageList : public ReportPageSink
{
public:
    void addPage(ReportPage &&page) override { pages.append(std::move(page)); }
    QVector<ReportPage> pages;
};

// How wide text is in a font: the painter's font metrics, or a fixed-pitch stand-in in
// tests. Millimetres.
class TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;
    virtual double textWidth(const QString &text, ReportFont font) const = 0;
    virtual double lineHeight(ReportFont font) const = 0;
};

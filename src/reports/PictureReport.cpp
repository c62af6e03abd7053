/*
 * Lays out the one-page picture report in fixed millimetre bands. The header band holds a frame
 * with the route and the print time. Below it, the picture sits at the field's corner, and a
 * framed footer shows the remark, word-wrapped. Every item is placed directly on one ReportPage;
 * no paginator is involved.
 */
#include "reports/PictureReport.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace {

ReportItem text(const QRectF &rect, const QString &s, int align = ReportItem::Left)
{
    ReportItem it;
    it.kind = ReportItem::Kind::Text;
    it.rect = rect;
    it.text = s;
    it.font = ReportFont::Body;
    it.align = align;
    return it;
}

ReportItem frame(const QRectF &rect)
{
    ReportItem it;
    it.kind = ReportItem::Kind::Rect;
    it.rect = rect;
    it.penWidth = 0.3;
    return it;
}

// Breaks lines into pieces that fit width, at spaces where there are any.
QStringList wrapLines(const QStringList &lines, double width, const TextMeasurer &m)
{
    QStringList out;
    for (const QString &line : lines) {
        QString rest = line;
        // Lines that already fit pass through whole, and empty lines are kept. A longer line
        // shrinks its cut one character at a time, to no fewer than one, so a single character
        // wider than the width is still emitted and the loop always ends.
        while (m.textWidth(rest, ReportFont::Body) > width && rest.size() > 1) {
            int cut = int(rest.size()) - 1;
            while (cut > 1 && m.textWidth(rest.left(cut), ReportFont::Body) > width)
                --cut;
            // The search covers the first cut+1 characters, so a space just after the fitting
            // prefix still counts. A space at index 0 is ignored, because cutting there would emit
            // nothing.
            const int space = int(rest.left(cut + 1).lastIndexOf(QLatin1Char(' ')));
            if (space > 0)
                cut = space;
            out << rest.left(cut);
            rest = rest.mid(cut).trimmed();
        }
        out << rest;
    }
    return out;
}

} // namespace

QString PictureReport::documentName(const QString &path, const QSize &pictureSize)
{
    return path + QStringLiteral(" (%1 x %2)").arg(pictureSize.width()).arg(pictureSize.height());
}

QRectF PictureReport::pictureRect(const QSize &pictureSize, bool stretch)
{
    const QRectF field(MarginLeft, Margin + HeaderHeight, FieldWidth, FieldHeight);
    // An empty size gives a zero-size rectangle at the field's corner.
    if (pictureSize.isEmpty())
        return QRectF(field.topLeft(), QSizeF());
    QSizeF size(pictureSize.width() * MmPerPixel, pictureSize.height() * MmPerPixel);
    // Example: 800 x 600 px becomes 211.67 x 158.75 mm. That is taller than 151.077 mm, so it
    // scales to about 201.44 x 151.077 mm.
    if (stretch || size.width() > field.width() || size.height() > field.height())
        size.scale(field.size(), Qt::KeepAspectRatio);
    return QRectF(field.topLeft(), size);
}

ReportPage PictureReport::layout(const Input &input, const TextMeasurer &measurer)
{
    ReportPage page;
    page.size = QSizeF(PaperWidth, PaperHeight);
    page.number = 1;
    const double width = PaperWidth - MarginLeft - Margin;

    // Header: a frame across the page, the route and the time of printing.
    const QRectF header(MarginLeft, Margin, width, HeaderHeight);
    page.items << frame(header);
    const QString label = QCoreApplication::translate("PictureReport", "Route:");
    page.items << text(header.adjusted(1.5, 0, -1.5, 0), label + QLatin1Char(' ') + input.path);
    // The date shares the header's inset box with the route, aligned right.
    page.items << text(header.adjusted(1.5, 0, -1.5, 0), QLocale().toString(input.printed, QLocale::ShortFormat),
                       ReportItem::Right);

    ReportItem picture;
    picture.kind = ReportItem::Kind::Image;
    picture.rect = pictureRect(input.pictureSize, input.stretch);
    picture.image = input.encoded;
    page.items << picture;

    // Footer: the remark, word-wrapped inside its frame; lines that do not fit are left out.
    const QRectF footer(MarginLeft, Margin + HeaderHeight + DetailHeight, width, FooterHeight);
    page.items << frame(footer);
    const double lineHeight = measurer.lineHeight(ReportFont::Body);
    const QStringList lines = wrapLines(input.remark, footer.width() - 3, measurer);
    double y = footer.top() + 1;
    for (const QString &line : lines) {
        // The 0.5 mm keeps text off the frame's bottom edge, and the 3 mm width matches the 1.5 mm
        // insets on each side.
        if (y + lineHeight > footer.bottom() - 0.5)
            break;
        page.items << text(QRectF(footer.left() + 1.5, y, footer.width() - 3, lineHeight), line);
        y += lineHeight;
    }
    return page;
}

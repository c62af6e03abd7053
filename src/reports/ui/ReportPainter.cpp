#include "reports/ui/ReportPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace {

constexpr double kUnitsPerMm = 100;

QRectF scaled(const QRectF &r)
{
    return QRectF(r.x() * kUnitsPerMm, r.y() * kUnitsPerMm, r.width() * kUnitsPerMm, r.height() * kUnitsPerMm);
}

const QFontMetricsF &metrics(ReportFont f)
{
    static const QFontMetricsF m[] = {
        QFontMetricsF(ReportPainter::font(ReportFont::Title)), QFontMetricsF(ReportPainter::font(ReportFont::Heading)),
        QFontMetricsF(ReportPainter::font(ReportFont::Body)),  QFontMetricsF(ReportPainter::font(ReportFont::Bold)),
        QFontMetricsF(ReportPainter::font(ReportFont::Small)), QFontMetricsF(ReportPainter::font(ReportFont::SmallBold))};
    return m[int(f)];
}

} // namespace

QFont ReportPainter::font(ReportFont f)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qRound(reportFontPoints(f) * 25.4 / 72 * kUnitsPerMm));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setBold(f == ReportFont::Title || f == ReportFont::Heading || f == ReportFont::Bold
                 || f == ReportFont::SmallBold);
    return font;
}

void ReportPainter::paint(QPainter &painter, const ReportPage &page, const QRectF &target)
{
    painter.save();
    painter.translate(target.topLeft());
    const double s = target.width() / (page.size.width() * kUnitsPerMm);
    painter.scale(s, s);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(0, 0, page.size.width() * kUnitsPerMm, page.size.height() * kUnitsPerMm), Qt::white);
    for (const ReportItem &it : page.items) {
        const QColor color = QColor::fromRgba(it.color);
        QPen pen(color, it.penWidth * kUnitsPerMm);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        if (it.dashed)
            pen.setStyle(Qt::DotLine);
        switch (it.kind) {
        case ReportItem::Kind::Text: {
            painter.setFont(font(it.font));
            painter.setPen(Qt::black);
            const int h = it.align == ReportItem::Right ? Qt::AlignRight
                : it.align == ReportItem::Center        ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
            painter.drawText(scaled(it.rect), h | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, it.text);
            break;
        }
        case ReportItem::Kind::Line:
            painter.setPen(pen);
            painter.drawLine(QLineF(it.rect.topLeft() * kUnitsPerMm, it.rect.bottomRight() * kUnitsPerMm));
            break;
        case ReportItem::Kind::Rect:
            painter.setPen(it.penWidth > 0 ? pen : QPen(Qt::NoPen));
            painter.setBrush(it.filled ? QBrush(color) : QBrush(Qt::NoBrush));
            if (it.filled && it.penWidth > 0)
                painter.setPen(QPen(Qt::black, it.penWidth * kUnitsPerMm));
            painter.drawRect(scaled(it.rect));
            painter.setBrush(Qt::NoBrush);
            break;
        case ReportItem::Kind::Path: {
            painter.setPen(pen);
            QPolygonF poly;
            poly.reserve(it.points.size());
            for (const QPointF &p : it.points)
                poly.append(p * kUnitsPerMm);
            painter.drawPolyline(poly);
            break;
        }
        }
    }
    painter.restore();
}

double FontTextMeasurer::textWidth(const QString &text, ReportFont font) const
{
    return metrics(font).horizontalAdvance(text) / kUnitsPerMm;
}

double FontTextMeasurer::lineHeight(ReportFont font) const { return metrics(font).height() / kUnitsPerMm; }

/*
 * Paints a ReportPage's text, line, rectangle, polyline and image items onto any QPainter. Item
 * coordinates in millimetres become hundredths of a millimetre, then are scaled once to the target
 * rectangle. Fonts and their metrics are built once per role in static arrays. FontTextMeasurer
 * uses the same metrics, so the widths a layout measures match the widths drawn. Left-aligned
 * figure text skips Qt's text layout through FigureGlyphs, which caches ASCII glyph indexes for
 * one paint() call, and decoded images are cached per thread by their encoded bytes.
 */
#include "reports/ui/ReportPainter.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>

namespace {

constexpr double kUnitsPerMm = 100;

// Reports repeat small pictures (a tree's icons): one decoded image per picture lets the
// PDF writer store each once.
QImage decoded(const QByteArray &data)
{
    // The cache is keyed by the encoded bytes, so equal pictures from different items share one
    // QImage. thread_local gives each painting thread its own cache. At 64 entries the whole cache
    // is dropped at once.
    thread_local QHash<QByteArray, QImage> images;
    if (auto found = images.constFind(data); found != images.constEnd())
        return *found;
    if (images.size() >= 64)
        images.clear();
    // Data that fails to decode is cached as a null QImage too, and paint() skips null images.
    return *images.insert(data, QImage::fromData(data));
}

QRectF scaled(const QRectF &r)
{
    // Millimetres to painter units: a 10 × 5 mm rect becomes 1000 × 500.
    return QRectF(r.x() * kUnitsPerMm, r.y() * kUnitsPerMm, r.width() * kUnitsPerMm, r.height() * kUnitsPerMm);
}

// The arrays below hold one entry per role up to Figures, indexed by the enum value, so their
// order must follow the enum's order.
constexpr int kFontCount = int(ReportFont::Figures) + 1;

// Made once: building fonts and metrics for every item of a long report costs more than
// drawing them.
const QFont &cachedFont(ReportFont f)
{
    // A function-local static is built on the first call and reused by every later call.
    static const QFont fonts[kFontCount] = {
        ReportPainter::font(ReportFont::Title),  ReportPainter::font(ReportFont::Heading),
        ReportPainter::font(ReportFont::Body),   ReportPainter::font(ReportFont::Bold),
        ReportPainter::font(ReportFont::Small),  ReportPainter::font(ReportFont::SmallBold),
        ReportPainter::font(ReportFont::Figures)};
    return fonts[int(f)];
}

const QFontMetricsF &metrics(ReportFont f)
{
    // Metrics are taken from the cached fonts, so measuring and drawing use the same font objects.
    static const QFontMetricsF m[kFontCount] = {
        QFontMetricsF(cachedFont(ReportFont::Title)),  QFontMetricsF(cachedFont(ReportFont::Heading)),
        QFontMetricsF(cachedFont(ReportFont::Body)),   QFontMetricsF(cachedFont(ReportFont::Bold)),
        QFontMetricsF(cachedFont(ReportFont::Small)),  QFontMetricsF(cachedFont(ReportFont::SmallBold)),
        QFontMetricsF(cachedFont(ReportFont::Figures))};
    return m[int(f)];
}

// Lines of figures are most of a long report's text. Their characters (digits, signs,
// points) need no shaping and the face has a fixed pitch, so a line goes out as one run of
// glyphs, each looked up once per page, without a text layout; blanks are left out.
class FigureGlyphs
{
public:
    void draw(QPainter &painter, QPointF at, const QString &text)
    {
        // The raw font and the pitch are set up on the first draw, because a FigureGlyphs lives
        // for only one paint() call.
        if (!m_font.isValid()) {
            m_font = QRawFont::fromFont(cachedFont(ReportFont::Figures));
            m_pitch = metrics(ReportFont::Figures).horizontalAdvance(QLatin1Char('0'));
        }
        m_indexes.clear();
        m_positions.clear();
        // Blanks are skipped but still take their place: each glyph sits at its character index
        // times the pitch, so in "1 2" the '2' lands at 2 × pitch.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const ushort c = text[i].unicode();
            if (c == ' ')
                continue;
            // A character outside ASCII, or an ASCII one with no glyph (index 0), sends the whole
            // line to drawText and drops the glyphs collected so far.
            const quint32 glyph = c < 128 ? glyphOf(c) : 0;
            if (glyph == 0) {
                // Anything but plain ASCII (an ellipsis) takes the text layout.
                painter.drawText(at, text);
                return;
            }
            m_indexes.append(glyph);
            m_positions.append(QPointF(i * m_pitch, 0));
        }
        // A line made only of blanks draws nothing.
        if (m_indexes.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(m_font);
        run.setGlyphIndexes(m_indexes);
        run.setPositions(m_positions);
        painter.drawGlyphRun(at, run);
    }

private:
    quint32 glyphOf(ushort c)
    {
        // m_looked keeps a lookup that found no glyph from being retried, since index 0 alone
        // cannot tell "not looked up" from "no glyph".
        if (!m_looked[c]) {
            const QChar ch(c);
            int n = 1;
            if (!m_font.glyphIndexesForChars(&ch, 1, &m_glyphs[c], &n))
                m_glyphs[c] = 0;
            m_looked[c] = true;
        }
        return m_glyphs[c];
    }

    QRawFont m_font;
    double m_pitch = 0;
    quint32 m_glyphs[128] = {};
    bool m_looked[128] = {};
    QVector<quint32> m_indexes;
    QVector<QPointF> m_positions;
};

} // namespace

QFont ReportPainter::font(ReportFont f)
{
    const bool fixed = f == ReportFont::Figures;
    QFont font(fixed ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    font.setStyleHint(fixed ? QFont::Monospace : QFont::SansSerif);
    // Points to painter units: points × 25.4 / 72 gives millimetres, and × 100 gives hundredths,
    // so 10 pt becomes qRound(352.8) = 353.
    font.setPixelSize(qRound(reportFontPoints(f) * 25.4 / 72 * kUnitsPerMm));
    // Hinting is off, so glyph outlines are not fitted to a device's pixel grid and keep the same
    // shape at every scale.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setBold(f == ReportFont::Title || f == ReportFont::Heading || f == ReportFont::Bold
                 || f == ReportFont::SmallBold);
    return font;
}

void ReportPainter::paint(QPainter &painter, const ReportPage &page, const QRectF &target)
{
    painter.save();
    painter.translate(target.topLeft());
    // One uniform scale comes from the page width: 210 mm (21000 units) painted into 4961 dots
    // gives s ≈ 0.236. The height follows from the same scale.
    const double s = target.width() / (page.size.width() * kUnitsPerMm);
    painter.scale(s, s);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The white background is painted first, so a page previewed on a dark palette still shows as
    // white.
    painter.fillRect(QRectF(0, 0, page.size.width() * kUnitsPerMm, page.size.height() * kUnitsPerMm), Qt::white);
    // Tracks the font last set, so text items in a row with the same font skip setFont and setPen.
    // Any other item resets it because it changes the pen.
    int currentFont = -1;
    FigureGlyphs figures;
    for (const ReportItem &it : page.items) {
        if (it.kind == ReportItem::Kind::Text) {
            if (currentFont != int(it.font)) {
                currentFont = int(it.font);
                painter.setFont(cachedFont(it.font));
                painter.setPen(Qt::black);
            }
            const QRectF r = scaled(it.rect);
            if (it.align == ReportItem::Left) {
                // Left-aligned text needs no layout: straight onto its baseline.
                const QFontMetricsF &m = metrics(it.font);
                // The baseline centres the ascent-to-descent box in the rect: with ascent 800 and
                // descent 200, it sits 300 below the centre.
                const QPointF at(r.left(), r.center().y() + (m.ascent() - m.descent()) / 2);
                if (it.font == ReportFont::Figures)
                    figures.draw(painter, at, it.text);
                else
                    painter.drawText(at, it.text);
            } else
                painter.drawText(r,
                                 (it.align == ReportItem::Right ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter
                                     | Qt::TextSingleLine | Qt::TextDontClip,
                                 it.text);
            continue;
        }
        currentFont = -1;
        const QColor color = QColor::fromRgba(it.color);
        // Pen width is in millimetres, like every coordinate, so it is scaled the same way.
        QPen pen(color, it.penWidth * kUnitsPerMm);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        if (it.dashed)
            pen.setStyle(Qt::DotLine);
        switch (it.kind) {
        // Text items were handled above; this case only makes the switch cover every kind.
        case ReportItem::Kind::Text:
            break;
        case ReportItem::Kind::Line:
            painter.setPen(pen);
            // A line item stores its end points as the rect's top-left and bottom-right corners.
            painter.drawLine(QLineF(it.rect.topLeft() * kUnitsPerMm, it.rect.bottomRight() * kUnitsPerMm));
            break;
        case ReportItem::Kind::Rect:
            // A rectangle with zero pen width has no outline. A filled one with a pen gets a black
            // outline instead, so the outline stands apart from the fill colour.
            painter.setPen(it.penWidth > 0 ? pen : QPen(Qt::NoPen));
            painter.setBrush(it.filled ? QBrush(color) : QBrush(Qt::NoBrush));
            if (it.filled && it.penWidth > 0)
                painter.setPen(QPen(Qt::black, it.penWidth * kUnitsPerMm));
            painter.drawRect(scaled(it.rect));
            // The brush is cleared again so that later paths and lines are not filled.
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
        case ReportItem::Kind::Image: {
            const QImage image = decoded(it.image);
            if (!image.isNull())
                painter.drawImage(scaled(it.rect), image);
            break;
        }
        }
    }
    // Undoes the translate and scale, leaving the caller's painter as it was.
    painter.restore();
}

double FontTextMeasurer::textWidth(const QString &text, ReportFont font) const
{
    // Divided back into millimetres, the unit the report layouts work in.
    return metrics(font).horizontalAdvance(text) / kUnitsPerMm;
}

double FontTextMeasurer::lineHeight(ReportFont font) const { return metrics(font).height() / kUnitsPerMm; }

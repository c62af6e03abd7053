/*
 * Prints the tree as one fixed-height block per line, drawing the connector lines, the "+"/"-"
 * boxes, the icon and the name in millimetres relative to the row's top-left corner. A per-depth
 * list of flags is carried from line to line so that each ancestor's vertical line runs through
 * its descendants' rows. This relies on the lines coming in the order the tree shows them, each
 * one after its parent.
 */
#include "reports/DataTreeReport.h"

#include "reports/ReportKind.h"

namespace {

constexpr double kIndent = 6; // millimetres per level
constexpr double kRow = 5;
constexpr double kIcon = 3.6; // height of a node's icon
constexpr uint32_t kLineColor = 0xff808080;

ReportItem line(QPointF a, QPointF b)
{
    ReportItem it;
    it.kind = ReportItem::Kind::Line;
    it.rect = QRectF(a, b);
    it.color = kLineColor;
    it.penWidth = 0.15;
    return it;
}

} // namespace

QString DataTreeReport::documentName() const { return ReportKinds::title(ReportKind::DataTree); }

bool DataTreeReport::generate(Paginator &p, ProgressReporter &)
{
    p.setPageHeader(documentName());
    p.addTitle(documentName());
    // Whether the ancestor at each depth has siblings below: its vertical line goes on.
    QVector<bool> continues;
    for (const Line &l : m_lines) {
        // Resizing drops the flags of deeper levels left by earlier lines. For example, after a
        // level-3 line, a level-1 line shrinks the list to two entries and sets entry 1.
        continues.resize(l.level + 1);
        continues[l.level] = !l.isLast;
        QVector<ReportItem> items;
        const double mid = kRow / 2;
        // Each earlier depth whose flag is set gets a full-height vertical line at its column
        // centre. For a level-2 line these columns are at 3 mm and 9 mm.
        for (int d = 0; d < l.level; ++d)
            if (continues[d])
                items.append(line({d * kIndent + kIndent / 2, 0}, {d * kIndent + kIndent / 2, kRow}));
        // This is the centre of this node's column: level 2 gives 2 * 6 + 3 = 15 mm.
        const double x = l.level * kIndent + kIndent / 2;
        if (l.level > 0) {
            // The elbow from the parent's line to this node.
            const double px = (l.level - 1) * kIndent + kIndent / 2;
            // The vertical line of a last child stops at mid-row, so nothing hangs below it. The
            // horizontal stroke ends 1.5 mm left of x, at the box's left edge.
            items.append(line({px, 0}, {px, l.isLast ? mid : kRow}));
            items.append(line({px, mid}, {x - 1.5, mid}));
        }
        if (l.hasChildren) {
            ReportItem box;
            box.kind = ReportItem::Kind::Rect;
            // The box is 3 mm square and centred on (x, mid). It always gets the minus bar and
            // gets the vertical bar only when the node is collapsed, which makes the "+".
            box.rect = QRectF(x - 1.5, mid - 1.5, 3, 3);
            box.color = kLineColor;
            box.penWidth = 0.15;
            items.append(box);
            items.append(line({x - 0.9, mid}, {x + 0.9, mid}));
            if (!l.open)
                items.append(line({x, mid - 0.9}, {x, mid + 0.9}));
            if (l.open)
                items.append(line({x, mid + 1.5}, {x, kRow}));
        }
        double textX = x + 2.5;
        if (!l.image.isEmpty()) {
            // The icon keeps its proportions at the height of a line of text.
            const double w = l.imageSize.height() > 0 ? kIcon * l.imageSize.width() / l.imageSize.height() : kIcon;
            ReportItem icon;
            icon.kind = ReportItem::Kind::Image;
            icon.rect = QRectF(textX, mid - kIcon / 2, w, kIcon);
            icon.image = l.image;
            items.append(icon);
            textX += w + 1;
        }
        ReportItem text;
        text.kind = ReportItem::Kind::Text;
        text.rect = QRectF(textX, 0, 180, kRow);
        text.text = l.name;
        // Depths 0 to 2 print in bold.
        text.font = l.level < 3 ? ReportFont::Bold : ReportFont::Body;
        items.append(text);
        p.addBlock(kRow, items);
    }
    return true;
}

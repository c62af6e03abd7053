/*
 * Paints a two-line horizontal header from the model's header data. A grouped section draws the
 * whole group heading in its upper half, clipped to its own width, and its title below it, so
 * adjacent sections of one group together show a single heading. groupSpan finds how far a group
 * reaches by walking visual neighbours while they are visible and share the group text. A section
 * without a group paints its title over the full height.
 */
#include "base/ui/GroupedHeaderView.h"

#include <QPainter>

GroupedHeaderView::GroupedHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::AlignCenter);
    setSectionsClickable(false);
}

QString GroupedHeaderView::group(int logicalIndex) const
{
    // Without a model the group is empty, so the section paints as ungrouped.
    return model() ? model()->headerData(logicalIndex, orientation(), GroupRole).toString() : QString();
}

QString GroupedHeaderView::title(int logicalIndex) const
{
    if (!model())
        return {};
    const QVariant t = model()->headerData(logicalIndex, orientation(), TitleRole);
    // When the model gives no TitleRole value, the ordinary display text is used as the title.
    return t.isValid() ? t.toString() : model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
}

QPair<int, int> GroupedHeaderView::groupSpan(int section) const
{
    const int visual = visualIndex(section);
    const QString g = group(section);
    if (g.isEmpty())
        return {visual, visual};
    // A hidden section, or a position without a logical index, ends a group, so a hidden column
    // splits one group into two headings.
    const auto sameGroup = [&](int v) {
        const int l = this->logicalIndex(v);
        return l >= 0 && !isSectionHidden(l) && group(l) == g;
    };
    int first = visual, last = visual;
    while (first > 0 && sameGroup(first - 1))
        --first;
    while (last + 1 < count() && sameGroup(last + 1))
        ++last;
    return {first, last};
}

void GroupedHeaderView::paintPart(QPainter *painter, const QRect &rect, int logicalIndex, const QString &text) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text = text;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

void GroupedHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const QString g = group(logicalIndex);
    if (g.isEmpty()) {
        paintPart(painter, rect, logicalIndex, title(logicalIndex));
        return;
    }
    // For example, a height of 40 puts the heading in the top 20 rows and the title in the
    // remaining 20.
    const int half = rect.height() / 2;
    const QPair<int, int> span = groupSpan(logicalIndex);
    const int left = sectionViewportPosition(this->logicalIndex(span.first));
    const int right =
        sectionViewportPosition(this->logicalIndex(span.second)) + sectionSize(this->logicalIndex(span.second));
    // The group heading spans its columns; each column paints the part above it.
    painter->save();
    // The heading rectangle is wider than the section. The clip stops each section from drawing
    // over its neighbours, and the clipped pieces of the shared rectangle line up into one
    // heading.
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
    paintPart(painter, QRect(left, rect.top(), right - left, half), logicalIndex, g);
    painter->restore();
    paintPart(painter, QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half), logicalIndex,
              title(logicalIndex));
}

QSize GroupedHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    const QFontMetrics fm(font());
    // The height is at least two font lines with 6 pixels of padding each, so both lines fit.
    s.setHeight(qMax(s.height(), 2 * (fm.height() + 6)));
    // The width comes from the title alone plus 12 pixels; a group heading never widens its
    // columns.
    const int w = fm.horizontalAdvance(title(logicalIndex)) + 12;
    s.setWidth(w);
    return s;
}

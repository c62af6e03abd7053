/*
 * Turns the rows a tree view shows into report lines by walking the model depth-first from the
 * view's root. The walk skips hidden rows and goes into a node only when it is expanded. Icons are
 * stored as PNG bytes in a static hash keyed by the icon's cache key, so every call shares it.
 */
#include "reports/ui/ShownTreeLines.h"

#include <QBuffer>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QTreeView>

namespace {

void collect(const QTreeView *view, const QModelIndex &parent, int level, QVector<DataTreeReport::Line> &out)
{
    const QAbstractItemModel *model = view->model();
    const int rows = model->rowCount(parent);
    // The last row that is not hidden gets isLast, so hidden rows at the end do not leave the last
    // visible row unmarked; with rows 0 to 4 and rows 3 and 4 hidden, lastShown is 2.
    int lastShown = rows - 1;
    while (lastShown >= 0 && view->isRowHidden(lastShown, parent))
        --lastShown;
    for (int r = 0; r <= lastShown; ++r) {
        if (view->isRowHidden(r, parent))
            continue;
        const QModelIndex index = model->index(r, 0, parent);
        DataTreeReport::Line line;
        line.level = level;
        line.name = index.data(Qt::DisplayRole).toString();
        line.hasChildren = model->hasChildren(index);
        line.open = line.hasChildren && view->isExpanded(index);
        line.isLast = r == lastShown;
        const QVariant decoration = index.data(Qt::DecorationRole);
        if (decoration.canConvert<QIcon>())
            setLineIcon(line, decoration.value<QIcon>());
        out.append(line);
        if (line.open)
            collect(view, index, level + 1, out);
    }
}

} // namespace

void setLineIcon(DataTreeReport::Line &line, const QIcon &icon)
{
    if (icon.isNull())
        return;
    // Trees repeat a handful of icons: each is encoded once.
    struct Encoded {
        QByteArray png;
        QSize size;
    };
    // Static, so an icon encoded during one report is reused by any later report for the rest of
    // the run.
    static QHash<qint64, Encoded> encoded;
    auto found = encoded.constFind(icon.cacheKey());
    if (found == encoded.constEnd()) {
        const QList<QSize> sizes = icon.availableSizes();
        // An icon with no listed sizes is drawn at 16 by 16; the stored size is taken from the
        // pixmap, which may be smaller than the size asked for.
        const QPixmap pixmap = icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first());
        Encoded e;
        QBuffer buffer(&e.png);
        buffer.open(QIODevice::WriteOnly);
        pixmap.toImage().save(&buffer, "PNG");
        e.size = pixmap.size();
        found = encoded.insert(icon.cacheKey(), e);
    }
    line.image = found->png;
    line.imageSize = found->size;
}

QVector<DataTreeReport::Line> shownTreeLines(const QTreeView *view)
{
    QVector<DataTreeReport::Line> lines;
    if (view && view->model())
        collect(view, view->rootIndex(), 0, lines);
    return lines;
}

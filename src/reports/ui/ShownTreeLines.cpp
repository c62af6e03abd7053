#include "reports/ui/ShownTreeLines.h"

#include <QTreeView>

namespace {

void collect(const QTreeView *view, const QModelIndex &parent, int level, QVector<DataTreeReport::Line> &out)
{
    const QAbstractItemModel *model = view->model();
    const int rows = model->rowCount(parent);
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
        out.append(line);
        if (line.open)
            collect(view, index, level + 1, out);
    }
}

} // namespace

QVector<DataTreeReport::Line> shownTreeLines(const QTreeView *view)
{
    QVector<DataTreeReport::Line> lines;
    if (view && view->model())
        collect(view, view->rootIndex(), 0, lines);
    return lines;
}

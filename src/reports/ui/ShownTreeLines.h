#pragma once

#include "reports/DataTreeReport.h"

class QIcon;
class QTreeView;

// The lines of the data-tree report as a tree view shows them: rows under collapsed nodes
// and hidden rows are left out.
QVector<DataTreeReport::Line> shownTreeLines(const QTreeView *view);

// Gives a line the icon: its pixels as PNG at the icon's first size (16 high when it has
// none), encoded once per icon.
void setLineIcon(DataTreeReport::Line &line, const QIcon &icon);

#pragma once

#include "reports/DataTreeReport.h"

class QTreeView;

// The lines of the data-tree report as a tree view shows them: rows under collapsed nodes
// and hidden rows are left out.
QVector<DataTreeReport::Line> shownTreeLines(const QTreeView *view);

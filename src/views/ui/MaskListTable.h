#pragma once

#include "db/tree/MaskStore.h"

#include <QStringList>

#include <functional>

class QDialog;
class TdmData;
class QTableWidget;
class QWidget;

// The read-only mask grids of the choosers: one row per mask, its id kept in the row.
namespace MaskListTable {

QTableWidget *create(QWidget *parent, const QStringList &headers);
// Refills the rows, keeping the highlighted id when it is still there (else the first row).
void fill(QTableWidget *table, const QVector<MaskInfo> &masks,
          const std::function<QStringList(const MaskInfo &)> &cells, int keepId = -1);
int currentId(const QTableWidget *table);
void selectId(QTableWidget *table, int id);
// Asks "Delete mask "name" ?" and on Yes deletes the mask with its links; errors are
// shown. Returns whether it was deleted.
bool deleteAfterAsking(QWidget *parent, TdmData &db, int maskId, const QString &name);
// The choosers open at the top right of the screen.
void placeTopRight(QDialog *dialog);

} // namespace MaskListTable

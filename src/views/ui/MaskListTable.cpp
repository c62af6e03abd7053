/*
 * Helpers the mask views share for their grids. create makes a read-only grid that selects one
 * whole row; fill writes one row per mask, storing the mask id under Qt::UserRole in each cell.
 * currentId and selectId map between rows and ids through column 0. deleteAfterAsking serves the
 * Delete commands, and placeTopRight sets the choosers' opening position.
 */
#include "views/ui/MaskListTable.h"

#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"

#include <QCoreApplication>

#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>

namespace MaskListTable {

QTableWidget *create(QWidget *parent, const QStringList &headers)
{
    auto *t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QStringLiteral("gridMasks"));
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

void fill(QTableWidget *table, const QVector<MaskInfo> &masks,
          const std::function<QStringList(const MaskInfo &)> &cells, int keepId)
{
    // Read before the rows are replaced, while the current row still holds the old mask.
    const int keep = keepId >= 0 ? keepId : currentId(table);
    // Blocked so that rebuilding fires no currentCellChanged; callers send their preview
    // themselves afterwards.
    const QSignalBlocker block(table);
    table->setRowCount(int(masks.size()));
    for (int r = 0; r < masks.size(); ++r) {
        const QStringList texts = cells(masks[r]);
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setData(Qt::UserRole, masks[r].id);
            table->setItem(r, c, item);
        }
    }
    table->resizeColumnsToContents();
    // Cleared first, so when keep is no longer listed selectId leaves no current row and the first
    // row is taken; e.g. keep 7 after mask 7 was deleted gives row 0.
    table->setCurrentCell(-1, -1);
    selectId(table, keep);
    if (table->currentRow() < 0 && table->rowCount() > 0)
        table->setCurrentCell(0, 0);
}

int currentId(const QTableWidget *table)
{
    const int r = table->currentRow();
    const QTableWidgetItem *item = r >= 0 ? table->item(r, 0) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void selectId(QTableWidget *table, int id)
{
    // Needs a column-0 item in every row, which fill writes whenever cells returns at least one
    // text.
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->data(Qt::UserRole).toInt() == id) {
            table->setCurrentCell(r, 0);
            return;
        }
}

bool deleteAfterAsking(QWidget *parent, TdmData &db, int maskId, const QString &name)
{
    if (!maskId
        || !MessageBox::confirm(parent, QCoreApplication::translate("MaskListTable", "Delete mask \"%1\" ?").arg(name)))
        return false;
    try {
        MaskStore(db).remove(maskId);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
        return false;
    }
    return true;
}

void placeTopRight(QDialog *dialog)
{
    // Grows the dialog to its size hint but never shrinks it.
    dialog->resize(dialog->size().expandedTo(dialog->sizeHint()));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Puts the frame's right edge at the right edge of the screen's available area and its top
        // at the area's top.
        dialog->move(area.right() - dialog->frameGeometry().width(), area.top());
    }
}

} // namespace MaskListTable

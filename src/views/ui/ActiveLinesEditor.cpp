/*
 * A modal dialog for one linear mask: it loads the mask by id, shows each of its lines as a
 * checkable list item, and keeps the edited copy in m_mask. Each tick or untick changes that copy
 * and hands it to the preview callback. The mask in the store changes only when save() succeeds,
 * which the Save button needs before it accepts. edit() builds the dialog, places it under an
 * anchor widget within the primary screen's free area and runs it.
 */
#include "views/ui/ActiveLinesEditor.h"

#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"
#include "db/tree/MaskStore.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

ActiveLinesEditor::ActiveLinesEditor(TdmData &db, int maskId, std::function<void(const LinearMask &)> preview,
                                     QWidget *parent)
    : QDialog(parent), m_db(db), m_id(maskId), m_preview(std::move(preview))
{
    setObjectName(QStringLiteral("ActiveLinesEditor"));
    setWindowTitle(tr("Active lines"));
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lbLines"));
    layout->addWidget(m_list, 1);
    auto *row = new QHBoxLayout;
    auto *save = new QPushButton(tr("Save"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    row->addStretch();
    row->addWidget(save);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(save, &QPushButton::clicked, this, [this] {
        if (this->save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // When the store finds no mask, m_mask stays as it was default-constructed, and the list below
    // is built from whatever that holds.
    if (auto mask = MaskStore(db).linearMask(maskId))
        m_mask = *mask;
    // Items are added in mask-line order, so list row i is m_mask.lines[i]; the itemChanged
    // handler relies on that.
    for (const LinearMaskLine &l : std::as_const(m_mask.lines)) {
        auto *item = new QListWidgetItem(l.name, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(l.active ? Qt::Checked : Qt::Unchecked);
    }
    // Connected only after the list is filled, so the initial setCheckState calls neither change
    // m_mask nor trigger a preview.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        // A row outside the mask's lines is ignored, so the copy can never be indexed out of
        // range.
        if (row < 0 || row >= m_mask.lines.size())
            return;
        m_mask.lines[row].active = item->checkState() == Qt::Checked;
        if (m_preview)
            m_preview(m_mask);
    });
    resize(300, 320);
}

// Re-reads the mask's info for its name and writes the edited copy under the same id. It returns
// false without writing when the mask row is gone or the copy has no lines. Store errors are shown
// to the user and also give false, so the Save handler does not accept and the dialog stays open.
bool ActiveLinesEditor::save()
{
    try {
        const auto info = MaskStore(m_db).info(m_id);
        if (!info || m_mask.lines.isEmpty())
            return false;
        MaskStore(m_db).storeLinearMask(m_id, info->name, m_mask);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
        return false;
    }
    return true;
}

bool ActiveLinesEditor::edit(QWidget *parent, TdmData &db, int maskId, QWidget *anchor,
                             std::function<void(const LinearMask &)> preview)
{
    ActiveLinesEditor editor(db, maskId, std::move(preview), parent);
    if (anchor) {
        // The dialog's top-left corner starts at the anchor's bottom-left corner, in global
        // coordinates.
        QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            // For example, with the anchor's bottom at y 900, a dialog 320 high and a free-area
            // bottom at 1000, 1220 overflows, so the dialog goes above the anchor. With a
            // free-area right edge at 1919 and a width of 300, x is capped at 1619.
            const QRect area = screen->availableGeometry();
            // Moved up (or to the screen edge) when it would leave the screen.
            if (at.y() + editor.height() > area.bottom())
                at.setY(qMax(area.top(), anchor->mapToGlobal(QPoint(0, 0)).y() - editor.height()));
            at.setX(qBound(area.left(), at.x(), area.right() - editor.width()));
        }
        editor.move(at);
    }
    // True only on Accepted, which the Save handler gives only after save() returned true; Cancel
    // and closing give false.
    return editor.exec() == QDialog::Accepted;
}

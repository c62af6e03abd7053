#pragma once

#include "db/tree/LinearMask.h"

#include <QDialog>

#include <functional>

class QListWidget;
class TdmData;

// "Active lines": the line names of a linear mask with their active flags. Every change
// is previewed; Save writes the mask back, Cancel leaves it as it was.
class ActiveLinesEditor : public QDialog
{
    Q_OBJECT
public:
    ActiveLinesEditor(TdmData &db, int maskId, std::function<void(const LinearMask &)> preview,
                      QWidget *parent = nullptr);
    // Opens under anchor (kept on the screen); true when saved.
    static bool edit(QWidget *parent, TdmData &db, int maskId, QWidget *anchor,
                     std::function<void(const LinearMask &)> preview);

    QListWidget *list() const { return m_list; }
    const LinearMask &mask() const { return m_mask; }
    bool save();

private:
    TdmData &m_db;
    int m_id;
    LinearMask m_mask;
    std::function<void(const LinearMask &)> m_preview;
    QListWidget *m_list;
};

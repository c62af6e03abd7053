#pragma once

#include "db/tree/NodeRemarks.h"

#include <QTableView>

class QAction;
class QMenu;
class RemarksModel;

// The remarks list of the shown node on the picture page: a date and a text per row.
// The current row is as high as its text has lines; a double click on the text (or
// "Change a memo" in the pop-up) edits it in the memo editor.
class RemarksGrid : public QTableView
{
    Q_OBJECT
public:
    explicit RemarksGrid(QWidget *parent = nullptr);

    void setEntries(const QVector<RemarkEntry> &entries);
    QVector<RemarkEntry> entries() const;
    // A node whose row cannot be changed shows its remarks read-only.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // The pop-up commands (also for tests).
    void insertRemark();
    void changeMemo();
    void deleteRemark();
    QMenu *popup() const { return m_popup; }

    void retranslateUi();

Q_SIGNALS:
    // The user inserted, changed or deleted a remark.
    void remarksChanged();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void updateRowHeights();
    void updateActions();

    RemarksModel *m_model;
    QMenu *m_popup;
    QAction *m_insert;
    QAction *m_change;
    QAction *m_delete;
    bool m_readOnly = false;
};

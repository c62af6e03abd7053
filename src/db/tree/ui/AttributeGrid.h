#pragma once

#include "db/tree/AttributeList.h"

#include <QTableView>

class AttributeModel;
class QAction;
class QMenu;

// The attributes of the shown node: kind and value per row. Rows come only from the
// pop-up ("Add", "Insert" with the kinds the node does not have yet, "Delete"); values
// are edited in place. Every change is announced with the whole list, which the owner
// saves and gives back with setList.
class AttributeGrid : public QTableView
{
    Q_OBJECT
public:
    explicit AttributeGrid(QWidget *parent = nullptr);

    // editable: the node owns the list (levels 0 to 3).
    void setList(const AttributeList &list, bool editable);
    const AttributeList &list() const;

    // The pop-up commands (also for tests). Rows are 1-based as in AttributeList.
    void addKind(int kind);
    void insertKind(int kind);
    void deleteCurrent();
    QMenu *popup() const { return m_popup; }
    QMenu *addMenu() const { return m_addMenu; }
    QMenu *insertMenu() const { return m_insertMenu; }

    void retranslateUi();

Q_SIGNALS:
    void listChanged(const AttributeList &list);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void changed(const AttributeList &list, int currentRow);
    void updateMenus();
    int currentRow1() const;

    AttributeModel *m_model;
    QMenu *m_popup;
    QMenu *m_addMenu;
    QMenu *m_insertMenu;
    QAction *m_delete;
};

#pragma once

#include "base/DatabaseRole.h"
#include "filters/TreeFilter.h"

#include <QDialog>
#include <QVector>

#include <array>
#include <optional>

class QCheckBox;
class QListWidget;
class QPushButton;
class QTabWidget;
class LevelFilterPage;

// "Filter conditions": the tree filters of one tree, edited on copies. Left the filters
// (checked = enabled) with their commands, right one page per enabled level of the
// selected filter. OK keeps every filter that was touched.
class FilterDialog : public QDialog
{
    Q_OBJECT
public:
    // A node of the tree: its level, ID and the (ID, name) of it and its ancestors.
    struct Node {
        int level = -1;
        int id = 0;
        std::array<std::pair<int, QString>, TreeFilter::Levels> path;
    };

    // fromNode: opened from a node (its filter is selected, or a new one made for it);
    // selected: the tree's selected node that "Create filter" anchors at.
    FilterDialog(const QVector<TreeFilter> &filters, DatabaseRole role, const std::optional<Node> &fromNode,
                 const std::optional<Node> &selected, const QStringList &carrierChoices = {},
                 const QStringList &pointChoices = {}, QWidget *parent = nullptr);

    // The filters to keep once the dialog is confirmed (untouched ones dropped).
    QVector<TreeFilter> result() const;

    QListWidget *list() const { return m_list; }
    QTabWidget *pages() const { return m_pages; }
    int currentFilter() const { return m_current; }
    // The commands of the buttons.
    bool createFilter();
    void renameFilter(const QString &title);
    void deleteFilter();
    void setFilterEnabled(bool on);

    void accept() override;

private:
    void addFilter(const Node &node);
    void reloadList(int select);
    void selectFilter(int index);
    void storePages();
    void showPages();
    void updateButtons();

    QVector<TreeFilter> m_filters;
    DatabaseRole m_role;
    std::optional<Node> m_selected;
    QStringList m_carrierChoices, m_pointChoices;
    int m_current = -1;
    bool m_showing = false;
    QListWidget *m_list;
    QTabWidget *m_pages;
    std::array<LevelFilterPage *, TreeFilter::Levels> m_levelPages {};
    QPushButton *m_create, *m_edit, *m_delete, *m_enable, *m_disable;
};

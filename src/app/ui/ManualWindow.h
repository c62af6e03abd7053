#pragma once

#include "app/ui/ManualContents.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The user manual: its contents as a tree (chapters and their topics), a search over the
// pages and the page itself. Pages follow the program's language where translated.
class ManualWindow : public QWidget
{
    Q_OBJECT
public:
    // Shows the manual at page ("masks.md"; empty for the contents page) in a window that
    // belongs to from's window, so that it works beside a modal dialog too.
    static ManualWindow *showPage(QWidget *from, const QString &page);

    explicit ManualWindow(QWidget *parent = nullptr);

    void openPage(const QString &page, const QString &topic = QString());
    // The page shown ("index.md" for the contents page).
    QString page() const { return m_page; }
    QTextBrowser *browser() const { return m_browser; }
    // Lists the pages that hold every word of query.
    void search(const QString &query);
    QListWidget *results() const { return m_results; }
    QTreeWidget *contentsTree() const { return m_tree; }
    QLineEdit *queryEdit() const { return m_query; }
    // Pages the program completes when they are shown (the shortcut page from the main
    // window's action table): returns the text to show for a page's Markdown text.
    using TextFilter = std::function<QString(const QString &page, const QString &text)>;
    static void setTextFilter(TextFilter filter);

protected:
    void changeEvent(QEvent *event) override;

private:
    static TextFilter &textFilter();
    void fillContents();
    void scrollToTopic(const QString &topic);

    ManualContents m_contents;
    QString m_page;
    QTreeWidget *m_tree;
    QLineEdit *m_query;
    QListWidget *m_results;
    QTextBrowser *m_browser;
    QTimer *m_searchDelay;
};

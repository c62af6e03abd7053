/*
 * Shows the manual in three parts: a contents tree, a search box with a result list, and a text
 * browser. Every way in, including tree clicks, search results, links and language changes, ends
 * in openPage. openPage picks the language's file, applies the optional program-wide text filter
 * and records the page in m_page. The browser's sourceChanged keeps m_page and the tree selection
 * in step when links are followed.
 */
#include "app/ui/ManualWindow.h"

#include "base/Language.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The roles store each item's page file name and, for topic items, the heading to scroll to.
constexpr int kPageRole = Qt::UserRole;
constexpr int kTopicRole = Qt::UserRole + 1;
} // namespace

ManualWindow *ManualWindow::showPage(QWidget *from, const QString &page)
{
    // The manual is looked up among the direct children of the caller's top-level window, so each
    // window, a modal dialog included, reuses its own manual. A null caller gives a new top-level
    // manual every time.
    QWidget *owner = from ? from->window() : nullptr;
    ManualWindow *w = nullptr;
    if (owner) {
        const auto own = owner->findChildren<ManualWindow *>(QString(), Qt::FindDirectChildrenOnly);
        w = own.isEmpty() ? nullptr : own.first();
    }
    // F1 pressed inside a manual resolves to that same manual window rather than to a child of it.
    if (auto *self = qobject_cast<ManualWindow *>(owner))
        w = self;
    if (!w) {
        // A manual created here is parented to the caller's window and is deleted when closed.
        w = new ManualWindow(owner);
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->openPage(page.isEmpty() ? QStringLiteral("index.md") : page);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

ManualWindow::ManualWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ManualWindow"));
    setWindowTitle(tr("Manual"));
    resize(1000, 700);

    auto *splitter = new QSplitter(this);
    auto *side = new QWidget(splitter);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    m_query = new QLineEdit(side);
    m_query->setObjectName(QStringLiteral("edSearch"));
    m_query->setPlaceholderText(tr("Search"));
    m_query->setClearButtonEnabled(true);
    m_results = new QListWidget(side);
    m_results->setObjectName(QStringLiteral("lstResults"));
    m_results->hide();
    m_tree = new QTreeWidget(side);
    m_tree->setObjectName(QStringLiteral("treeContents"));
    m_tree->setHeaderHidden(true);
    sideLayout->addWidget(m_query);
    sideLayout->addWidget(m_results, 1);
    sideLayout->addWidget(m_tree, 3);
    m_browser = new QTextBrowser(splitter);
    m_browser->setObjectName(QStringLiteral("browser"));
    m_browser->setOpenExternalLinks(true);
    splitter->addWidget(side);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({250, 750});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    fillContents();
    // Both activation and a single click open the item, so one click is enough.
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        openPage(item->data(0, kPageRole).toString(), item->data(0, kTopicRole).toString());
    });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        openPage(item->data(0, kPageRole).toString(), item->data(0, kTopicRole).toString());
    });
    // The search runs as the user types, once typing pauses, and at once on Return.
    m_searchDelay = new QTimer(this);
    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(300);
    connect(m_searchDelay, &QTimer::timeout, this, [this] { search(m_query->text()); });
    connect(m_query, &QLineEdit::returnPressed, this, [this] {
        m_searchDelay->stop();
        search(m_query->text());
    });
    connect(m_query, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.trimmed().isEmpty()) {
            m_searchDelay->stop();
            search(QString());
        } else {
            m_searchDelay->start();
        }
    });
    connect(m_results, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        openPage(item->data(kPageRole).toString());
        m_browser->find(m_query->text().split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0));
    });
    // Forwarding the click signal to itemActivated makes a click act like activation.
    connect(m_results, &QListWidget::itemClicked, m_results, &QListWidget::itemActivated);
    // Links between pages keep the window's page and the contents in step.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) {
        // Only the file name is kept, so m_page matches the page names stored in the tree.
        m_page = QFileInfo(url.path()).fileName();
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
            if (m_tree->topLevelItem(i)->data(0, kPageRole).toString() == m_page)
                m_tree->setCurrentItem(m_tree->topLevelItem(i));
    });
}

void ManualWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // The contents and the page follow the program's language.
    m_tree->clear();
    fillContents();
    // Clearing the source makes openPage load the page again even when its URL is unchanged.
    const QString page = m_page;
    m_page.clear();
    m_browser->setSource(QUrl());
    openPage(page);
    if (!m_query->text().trimmed().isEmpty())
        search(m_query->text());
}

void ManualWindow::fillContents()
{
    // Chapter titles and topics come in the active language where a translation exists.
    for (const ManualContents::Chapter &c : m_contents.chapters(Language::instance().active())) {
        auto *chapter = new QTreeWidgetItem(m_tree, {c.title});
        chapter->setData(0, kPageRole, c.page);
        for (const QString &t : c.topics) {
            auto *topic = new QTreeWidgetItem(chapter, {t});
            topic->setData(0, kPageRole, c.page);
            topic->setData(0, kTopicRole, t);
        }
    }
}

void ManualWindow::openPage(const QString &page, const QString &topic)
{
    // An unknown page name falls back to the contents page.
    const QString name = m_contents.contains(page) ? page : QStringLiteral("index.md");
    // For example, the resource path ":/manual/masks.md" becomes the URL "qrc:/manual/masks.md".
    const QUrl url(QStringLiteral("qrc") + m_contents.path(name, Language::instance().active()));
    const QString text = m_contents.text(name, Language::instance().active());
    const QString shown = textFilter() ? textFilter()(name, text) : text;
    // Filtered text cannot be loaded from the file. It is set directly, with the page's URL as
    // base URL so that relative images and links still resolve.
    if (shown != text) {
        m_browser->setSource(QUrl());
        m_browser->document()->setBaseUrl(url);
        m_browser->setMarkdown(shown);
    } else if (m_browser->source() != url) {
        m_browser->setSource(url, QTextDocument::MarkdownResource);
    }
    m_page = name;
    if (!topic.isEmpty())
        scrollToTopic(topic);
}

void ManualWindow::setTextFilter(TextFilter filter) { textFilter() = std::move(filter); }

ManualWindow::TextFilter &ManualWindow::textFilter()
{
    // The filter is a function-local static, so it is shared by every manual window.
    static TextFilter filter;
    return filter;
}

void ManualWindow::scrollToTopic(const QString &topic)
{
    for (QTextBlock b = m_browser->document()->begin(); b.isValid(); b = b.next()) {
        // The first heading block whose text equals the topic is used. An unknown topic leaves the
        // view where it is.
        if (b.blockFormat().headingLevel() > 0 && b.text().trimmed() == topic) {
            QTextCursor cursor(b);
            m_browser->setTextCursor(cursor);
            const qreal top = m_browser->document()->documentLayout()->blockBoundingRect(b).top();
            m_browser->verticalScrollBar()->setValue(int(top));
            return;
        }
    }
}

void ManualWindow::search(const QString &query)
{
    m_results->clear();
    const QStringList pages = m_contents.search(query, Language::instance().active());
    // Walking the chapter list rather than the result list gives results in contents order, with
    // titles in the active language.
    for (const ManualContents::Chapter &c : m_contents.chapters(Language::instance().active())) {
        if (!pages.contains(c.page))
            continue;
        auto *item = new QListWidgetItem(c.title, m_results);
        item->setData(kPageRole, c.page);
    }
    // The placeholder item carries no page data. The list stays hidden while the query is blank.
    if (!query.trimmed().isEmpty() && pages.isEmpty())
        new QListWidgetItem(tr("Nothing found"), m_results);
    m_results->setVisible(!query.trimmed().isEmpty());
}

/*
 * Edits a copy of the tree filters: a list of filters with check boxes for their enabled state on
 * the left, and one tab per level on the right showing the filter at m_current. The pages hold
 * edits until storePages writes them into m_filters, so every step that switches or rebuilds the
 * selection stores first. reloadList rebuilds the list under m_showing so that the list's own
 * signals are ignored meanwhile. A filter still marked untouched is left out of result(), and any
 * edit, rename or enable change clears that mark.
 */
#include "filters/ui/FilterDialog.h"

#include "base/ui/MessageBox.h"
#include "filters/ui/LevelFilterPage.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The filter's index in m_filters: rows and indexes differ because the list skips filters with an
// ID of 0 or less.
constexpr int IndexRole = Qt::UserRole;

// Indexed by level; translated when each tab is added.
const char *const PageTitles[] = {
    QT_TRANSLATE_NOOP("FilterDialog", "First level"), QT_TRANSLATE_NOOP("FilterDialog", "Second level"),
    QT_TRANSLATE_NOOP("FilterDialog", "Route"), QT_TRANSLATE_NOOP("FilterDialog", "Point"),
    QT_TRANSLATE_NOOP("FilterDialog", "Measurement")};

} // namespace

FilterDialog::FilterDialog(const QVector<TreeFilter> &filters, DatabaseRole role, const std::optional<Node> &fromNode,
                           const std::optional<Node> &selected, const QStringList &carrierChoices,
                           const QStringList &pointChoices, QWidget *parent)
    : QDialog(parent), m_filters(filters), m_role(role), m_selected(selected), m_carrierChoices(carrierChoices),
      m_pointChoices(pointChoices)
{
    setObjectName(QStringLiteral("FilterDialog"));
    setWindowTitle(tr("Filter conditions"));
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    layout->addLayout(body, 1);

    auto *left = new QVBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstFilters"));
    m_list->setMinimumWidth(240);
    left->addWidget(m_list, 1);
    // Not auto-default, so a focused list button does not take the Enter key from the dialog's
    // default button.
    auto button = [this, left](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        left->addWidget(b);
        return b;
    };
    m_create = button(tr("Create filter"), "btnCreate");
    m_edit = button(tr("Edit filter"), "btnEdit");
    m_delete = button(tr("Delete filter"), "btnDelete");
    m_enable = button(tr("Enable filter"), "btnEnable");
    m_disable = button(tr("Disable filter"), "btnDisable");
    body->addLayout(left);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgLevels"));
    for (int level = 0; level < TreeFilter::Levels; ++level) {
        m_levelPages[level] = new LevelFilterPage(level, m_pages);
        m_pages->addTab(m_levelPages[level], tr(PageTitles[level]));
        // Any edit on a page makes the current filter count as changed, so OK keeps it.
        connect(m_levelPages[level], &LevelFilterPage::touched, this, [this] {
            if (m_current >= 0)
                m_filters[m_current].untouched = false;
            updateButtons();
        });
    }
    body->addWidget(m_pages, 3);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &FilterDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(m_create, &QPushButton::clicked, this, &FilterDialog::createFilter);
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (m_current < 0)
            return;
        bool ok = false;
        const QString title = QInputDialog::getText(this, tr("Changing a filter"), tr("Filter title"),
                                                    QLineEdit::Normal, m_filters[m_current].title, &ok);
        if (ok)
            renameFilter(title);
    });
    connect(m_delete, &QPushButton::clicked, this, &FilterDialog::deleteFilter);
    connect(m_enable, &QPushButton::clicked, this, [this] { setFilterEnabled(true); });
    connect(m_disable, &QPushButton::clicked, this, [this] { setFilterEnabled(false); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row changes caused by clear() and setCurrentRow() inside reloadList are ignored here;
        // reloadList selects the filter itself.
        if (m_showing || row < 0)
            return;
        selectFilter(m_list->item(row)->data(IndexRole).toInt());
    });
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_showing)
            return;
        const int index = item->data(IndexRole).toInt();
        // Untouched filters have no user-checkable box; the range check covers items whose index
        // no longer matches m_filters.
        if (index >= 0 && index < m_filters.size() && !m_filters[index].untouched) {
            m_filters[index].enabled = item->checkState() == Qt::Checked;
            // The pages are enabled only while their filter is, so they are shown again.
            if (index == m_current)
                showPages();
        }
    });

    // Without a node the first filter is selected; with one, the last filter anchored at the
    // node's level and ID, or a new filter appended for it.
    int select = m_filters.isEmpty() ? -1 : 0;
    if (fromNode) {
        select = -1;
        for (int i = 0; i < m_filters.size(); ++i)
            if (m_filters[i].level == fromNode->level && m_filters[i].id == fromNode->id)
                select = i;
        if (select < 0) {
            addFilter(*fromNode);
            select = int(m_filters.size()) - 1;
        }
    }
    reloadList(select);
    resize(900, 560);
}

void FilterDialog::addFilter(const Node &node)
{
    // anchoredAt makes the filter enabled and untouched, so OK drops it unless it is edited.
    TreeFilter f = TreeFilter::anchoredAt(DatabaseRoles::index(m_role), node.level, node.id, node.path);
    // The choices given, else those of the first filter when there are others.
    f.carrierChoices = m_carrierChoices;
    f.pointChoices = m_pointChoices;
    // Falls back to the first filter's choices only when both given lists are empty.
    if (m_carrierChoices.isEmpty() && m_pointChoices.isEmpty() && !m_filters.isEmpty()) {
        f.carrierChoices = m_filters.first().carrierChoices;
        f.pointChoices = m_filters.first().pointChoices;
    }
    m_filters << f;
}

bool FilterDialog::createFilter()
{
    if (!m_selected) {
        MessageBox::error(this, tr("It can`t to create new filter!\r\nThere isn`t a selected node."));
        return false;
    }
    // Stored before the reload, which clears m_current and then loads the pages from m_filters
    // without storing them.
    storePages();
    addFilter(*m_selected);
    reloadList(int(m_filters.size()) - 1);
    return true;
}

void FilterDialog::renameFilter(const QString &title)
{
    if (m_current < 0 || title.trimmed().isEmpty())
        return;
    m_filters[m_current].title = title.trimmed();
    m_filters[m_current].untouched = false;
    reloadList(m_current);
}

void FilterDialog::deleteFilter()
{
    if (m_current < 0)
        return;
    // The pages are not stored: the deleted filter's unsaved edits are discarded.
    m_filters.removeAt(m_current);
    m_current = -1;
    reloadList(m_filters.isEmpty() ? -1 : 0);
}

void FilterDialog::setFilterEnabled(bool on)
{
    if (m_current < 0)
        return;
    // Stored first, since the reload shows the pages again from m_filters.
    storePages();
    m_filters[m_current].enabled = on;
    m_filters[m_current].untouched = false;
    reloadList(m_current);
}

void FilterDialog::reloadList(int select)
{
    m_showing = true;
    m_list->clear();
    int row = -1;
    for (int i = 0; i < m_filters.size(); ++i) {
        const TreeFilter &f = m_filters[i];
        // Such filters stay in m_filters and in result() but have no row.
        if (f.id <= 0)
            continue;
        auto *item = new QListWidgetItem(f.title, m_list);
        item->setData(IndexRole, i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A filter never changed shows its box greyed: OK drops it.
        item->setCheckState(f.untouched ? Qt::PartiallyChecked : f.enabled ? Qt::Checked : Qt::Unchecked);
        if (f.untouched)
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        if (i == select)
            row = m_list->count() - 1;
    }
    m_showing = false;
    // Cleared so that selectFilter neither returns early nor stores the pages into a filter whose
    // index may have moved.
    m_current = -1;
    if (row >= 0) {
        // With m_showing off this already selects the filter through currentRowChanged; the call
        // below then returns at once, or selects it when no signal came.
        m_list->setCurrentRow(row);
        selectFilter(select);
    } else {
        showPages();
    }
}

void FilterDialog::selectFilter(int index)
{
    // Reselecting the current filter neither stores nor reloads its pages.
    if (index == m_current)
        return;
    storePages();
    m_current = index;
    showPages();
}

void FilterDialog::storePages()
{
    if (m_current < 0 || m_current >= m_filters.size())
        return;
    // Each page writes into the level it edits.
    for (LevelFilterPage *p : m_levelPages)
        p->store(m_filters[m_current].levels[p->level()]);
}

void FilterDialog::showPages()
{
    const TreeFilter *f = m_current >= 0 && m_current < m_filters.size() ? &m_filters[m_current] : nullptr;
    for (int level = 0; level < TreeFilter::Levels; ++level) {
        LevelFilterPage *page = m_levelPages[level];
        // Only levels at and below the anchor get a tab; a disabled filter's pages are shown but
        // cannot be edited.
        const bool shown = f && f->levels[level].enabled;
        m_pages->setTabVisible(level, shown);
        if (shown)
            page->load(f->levels[level], f->level, f->carrierChoices, f->pointChoices);
        page->setEnabled(f && f->enabled);
    }
    // Opens the tab of the anchor level.
    if (f && f->level >= 0 && f->level < TreeFilter::Levels)
        m_pages->setCurrentIndex(f->level);
    updateButtons();
}

void FilterDialog::updateButtons()
{
    const TreeFilter *f = m_current >= 0 && m_current < m_filters.size() ? &m_filters[m_current] : nullptr;
    m_edit->setEnabled(f);
    m_delete->setEnabled(f);
    m_enable->setEnabled(f && !f->enabled);
    m_disable->setEnabled(f && f->enabled);
}

void FilterDialog::accept()
{
    // Stored so the last edits on the pages reach result().
    storePages();
    QDialog::accept();
}

QVector<TreeFilter> FilterDialog::result() const
{
    // Untouched filters are dropped; disabled ones are kept.
    QVector<TreeFilter> kept;
    for (const TreeFilter &f : m_filters)
        if (!f.untouched)
            kept << f;
    return kept;
}

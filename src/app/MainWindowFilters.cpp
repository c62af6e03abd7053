// The main window's tree filters: each database keeps its own "filters" file; the trees
// load through the filters' matcher and show on their filter label whether one is in force.
#include "app/MainWindow.h"
#include "base/Log.h"
#include "base/ui/MessageBox.h"
#include "db/TdmData.h"
#include "db/tree/TreeReader.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "filters/FilterFile.h"
#include "filters/FilterMatcher.h"
#include "filters/ui/FilterDialog.h"

#include <QFileInfo>
#include <QLabel>
#include <QTreeView>

namespace {

bool hasFilters(DatabaseRole role) { return role == DatabaseRole::Working || role == DatabaseRole::Additional; }

} // namespace

// Each early exit still calls updateFilterLabel, so the label always matches the filters held for
// the role. Applicable filters are copied and stamped with the role's tree index. Filters that
// cannot apply are logged and left in the file. Repairs are saved, and a new matcher is built from
// the kept list.
void MainWindow::loadFilters(DatabaseRole role)
{
    if (!hasFilters(role))
        return;
    // Cleared before any check, so a closed database or an unreadable file leaves no old filters
    // and a null matcher, which makes treeScope fall back to the unfiltered scope.
    view(role).filters.clear();
    view(role).matcher.reset();
    TdmData *module = this->module(role);
    if (!module || !module->tablesOpen()) {
        updateFilterLabel(role);
        return;
    }
    const QString path = FilterFile::pathIn(module->dataFolder());
    const QFileInfo file(path);
    // A missing file does not stop loading; only a file that exists but cannot be read is reported
    // and ends the load with no filters.
    if (file.exists() && !file.isReadable()) {
        MessageBox::error(this, tr("Error of the file opening with descriptions of filters! (%1)").arg(path));
        updateFilterLabel(role);
        return;
    }
    FilterFile::Loaded loaded = FilterFile::load(path);
    for (const QString &problem : std::as_const(loaded.problems))
        Log::append(QStringLiteral("Filters of %1: %2").arg(path, problem));
    // Filters whose anchor is gone take no part; they are left in the file.
    QStringList skipped;
    // The kept copies carry treeType set to this role's index, while loaded.filters stays as read,
    // so a later save writes the unstamped list back with the skipped filters in it.
    for (const TreeFilter &f : FilterMatcher::applicable(*module, loaded.filters, &skipped)) {
        TreeFilter kept = f;
        kept.treeType = DatabaseRoles::index(role);
        view(role).filters << kept;
    }
    for (const QString &title : std::as_const(skipped))
        Log::append(QStringLiteral("Filters of %1: \"%2\" is anchored at a node that no longer exists; it is "
                                   "not applied")
                        .arg(path, title));
    // Repaired dates are written back at once; each database keeps its own file.
    if (loaded.changed) {
        QString error;
        // A failed write is only logged; the filters already kept still get their matcher below.
        if (!FilterFile::save(path, loaded.filters, &error))
            Log::append(QStringLiteral("Filters of %1 could not be written: %2").arg(path, error));
    }
    // The matcher is built after view(role).filters is filled, so it sees exactly the applicable,
    // stamped filters.
    view(role).matcher = std::make_shared<FilterMatcher>(*module, view(role).filters);
    updateFilterLabel(role);
}

TreeScope MainWindow::treeScope(DatabaseRole role)
{
    // The matcher's scope is used only while the role has filters, a matcher exists and the tables
    // are open; any other case gets a default scope carrying just the ShowDeleted setting.
    if (hasFilters(role) && view(role).matcher && module(role) && module(role)->tablesOpen())
        return FilterMatcher::scope(view(role).matcher, settings().ShowDeleted);
    TreeScope scope;
    scope.showDeleted = settings().ShowDeleted;
    return scope;
}

void MainWindow::updateFilterLabel(DatabaseRole role)
{
    // Only the working and additional trees have a label; any other role returns without change.
    QLabel *label = role == DatabaseRole::Working      ? m_dataFilterLabel
                    : role == DatabaseRole::Additional ? m_anotherFilterLabel
                                                       : nullptr;
    if (!label)
        return;
    bool inForce = false;
    for (const TreeFilter &f : std::as_const(view(role).filters))
        inForce = inForce || f.inForce();
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, inForce ? QColor(Qt::green) : QColor(Qt::red));
    label->setPalette(palette);
    label->setProperty("inForce", inForce);
    label->setToolTip(inForce ? tr("A filter restricts this tree") : tr("No filter restricts this tree"));
}

void MainWindow::editFilters(DatabaseRole role, bool fromNode)
{
    TdmData *module = this->module(role);
    if (!hasFilters(role) || !module || !module->tablesOpen())
        return;
    // The tree's selected node, with the IDs and names of its ancestors.
    std::optional<FilterDialog::Node> selected;
    NodeTreeModel *model = treeModel(role);
    const QModelIndex current = view(role).tree ? view(role).tree->currentIndex() : QModelIndex();
    // Only real nodes of levels 0 to 3 are offered as the selection; placeholders and deeper nodes
    // leave it empty.
    if (model && current.isValid() && !model->isPlaceholder(current) && model->level(current) >= 0
        && model->level(current) <= 3) {
        FilterDialog::Node n;
        n.level = model->level(current);
        n.id = int(model->id(current));
        // Levels with no ancestor keep id -1 and an empty name; the upward walk then fills one
        // slot per real ancestor level below TreeFilter::Levels.
        for (auto &p : n.path)
            p = {-1, QString()};
        for (QModelIndex i = current; i.isValid(); i = i.parent())
            if (!model->isPlaceholder(i) && model->level(i) >= 0 && model->level(i) < TreeFilter::Levels)
                n.path[model->level(i)] = {int(model->id(i)), model->info(i).name};
        selected = n;
    }
    QVector<TreeFilter> filters = view(role).filters;
    // The dialog offers the carriers and point counts that occur in the database.
    QStringList carriers, points;
    FilterMatcher::gatherChoices(*module, &carriers, &points);
    for (TreeFilter &f : filters) {
        f.carrierChoices = carriers;
        f.pointChoices = points;
    }
    // The selection is passed as the first node only when fromNode is set; it is passed again as
    // the second argument either way.
    FilterDialog dialog(filters, role, fromNode ? selected : std::nullopt, selected, carriers, points, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QVector<TreeFilter> result = dialog.result();
    // The choice lists exist only for the dialog and are cleared so they are not saved with the
    // filters.
    for (TreeFilter &f : result) {
        f.carrierChoices.clear();
        f.pointChoices.clear();
    }
    const QString path = FilterFile::pathIn(module->dataFolder());
    QString error;
    // If saving fails, the tree is not reloaded and the shown filters stay as before.
    if (!FilterFile::save(path, result, &error)) {
        MessageBox::error(this, tr("The filters could not be saved to %1: %2").arg(path, error));
        return;
    }
    loadTree(role, false);
}

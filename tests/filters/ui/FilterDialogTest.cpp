// "Filter conditions": a filter made from a node and never changed is not kept, editing a
// page keeps it, the create command needs a selected node, and from the main window a
// confirmed filter is saved in the database folder, narrows the tree and turns its label lime.
#include "app/MainWindow.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "base/ui/ErrorReport.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "filters/FilterFile.h"
#include "filters/ui/FilterDialog.h"
#include "filters/ui/LevelFilterPage.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

namespace {

// Builds a level-2 node with id 7. Its five-entry path names three levels and pads the last two
// with -1 and empty names. The first test expects the list to show only the named entries, joined
// by slashes.
FilterDialog::Node routeNode()
{
    FilterDialog::Node n;
    n.level = 2;
    n.id = 7;
    n.path = {std::pair {1, QStringLiteral("North plant")},
              {2, QStringLiteral("Pump house")},
              {7, QStringLiteral("Daily route")},
              {-1, QString()},
              {-1, QString()}};
    return n;
}

} // namespace

// Before each slot, init builds a new WindowTestHome, and cleanup destroys it afterwards, so no
// slot sees files or settings left by another.
class FilterDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_home = std::make_unique<WindowTestHome>(WindowTestHome::NoErrorBoxes); }
    void cleanup() { m_home.reset(); }

    // Both dialogs get the same node twice. The untouched one must drop its filter on accept,
    // while the edited one must keep it enabled and in force.
    void aFilterMadeFromANodeIsKeptOnlyWhenChanged()
    {
        FilterDialog untouched({}, DatabaseRole::Working, routeNode(), routeNode());
        QCOMPARE(untouched.list()->count(), 1);
        QCOMPARE(untouched.list()->item(0)->text(), QStringLiteral("North plant/Pump house/Daily route"));
        QCOMPARE(untouched.list()->item(0)->checkState(), Qt::PartiallyChecked);
        // Pages of the anchor level and below; the anchor's page first.
        QVERIFY(!untouched.pages()->isTabVisible(0) && !untouched.pages()->isTabVisible(1));
        QVERIFY(untouched.pages()->isTabVisible(2) && untouched.pages()->isTabVisible(4));
        QCOMPARE(untouched.pages()->currentIndex(), 2);
        // Accepting with no edit yields an empty result, although the list showed one entry.
        untouched.accept();
        QVERIFY(untouched.result().isEmpty());

        FilterDialog changed({}, DatabaseRole::Working, routeNode(), routeNode());
        auto *points = changed.pages()->widget(3);
        auto *name = points->findChild<QLineEdit *>(QStringLiteral("edName"));
        // keyClicks sends real key events. QLineEdit then emits textEdited as for user typing, and
        // that signal is what switches the name and page check boxes on.
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Pump"));
        QVERIFY(points->findChild<QCheckBox *>(QStringLiteral("cbNameActive"))->isChecked());
        QVERIFY(points->findChild<QCheckBox *>(QStringLiteral("cbActive"))->isChecked());
        // The range of a point: "All", then the levels up to the route's and one more.
        auto *range = points->findChild<QComboBox *>(QStringLiteral("cbRange"));
        QCOMPARE(range->count(), 4);
        changed.accept();
        const QVector<TreeFilter> kept = changed.result();
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept[0].enabled);
        // The filter's levels array is indexed like the pages, so page 3, where the name was
        // typed, is levels[3].
        QCOMPARE(kept[0].levels[3].name, QStringLiteral("Pump"));
        QVERIFY(kept[0].levels[3].isSet());
        QVERIFY(kept[0].inForce());
    }

    // With no nodes given, createFilter refuses, reports the reason in a message box and leaves
    // the list empty.
    void createNeedsASelectedNode()
    {
        FilterDialog dialog({}, DatabaseRole::Working, std::nullopt, std::nullopt);
        QString seen;
        // This must be armed before createFilter runs, because the modal box would otherwise block
        // the test. It clicks OK and copies the box's text into seen.
        UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
        QVERIFY(!dialog.createFilter());
        QCOMPARE(seen, QStringLiteral("It can`t to create new filter!\nThere isn`t a selected node."));
        QCOMPARE(dialog.list()->count(), 0);
    }

    void confirmedFilterNarrowsTheTreeAndIsSaved()
    {
        // The demo database goes into the home's Data folder. The same folder is later passed to
        // FilterFile::pathIn to find the saved filter.
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        // First child at each of three levels below the root; in the demo this is the "Daily
        // route" node.
        const QModelIndex route = model->index(0, 0, model->index(0, 0, model->index(0, 0)));
        QCOMPARE(model->data(route).toString(), QStringLiteral("Daily route"));
        const int before = model->rowCount(route);
        // More than one child is required, so that narrowing to a single row shows the filter took
        // effect.
        QVERIFY(before > 1);
        auto *label = form.findChild<QLabel *>(QStringLiteral("lblDataFilter"));
        QVERIFY(!label->property("inForce").toBool());
        form.tree(DatabaseRole::Working)->setCurrentIndex(route);
        // The command states are refreshed after the selection changes, so acFilter's enabled
        // state reflects the new current node.
        form.updateCommandStates();
        QAction *command = form.action(QStringLiteral("acFilter"));
        QVERIFY(command->isEnabled());

        // onDialog uses this timer to catch the FilterDialog that the command opens modally, then
        // runs the lambda on it. The timer is stopped once trigger returns.
        QTimer poll;
        UiTest::onDialog<FilterDialog>(poll, this, [](FilterDialog *d) {
            QWidget *points = d->pages()->widget(3);
            auto *name = points->findChild<QLineEdit *>(QStringLiteral("edName"));
            name->setText(QStringLiteral("Pump"));
            // setText alone does not emit textEdited, so the signal is emitted by hand to take the
            // same path as typing.
            Q_EMIT name->textEdited(name->text());
            d->accept();
        });
        command->trigger();
        poll.stop();

        QVERIFY(label->property("inForce").toBool());
        // The index is looked up again from the root rather than reusing route, so it does not
        // depend on route staying valid after the tree changed.
        const QModelIndex filtered = model->index(0, 0, model->index(0, 0, model->index(0, 0)));
        QCOMPARE(model->rowCount(filtered), 1);
        // "Pump" leaves one child under the route.
        QCOMPARE(model->data(model->index(0, 0, filtered)).toString(), QStringLiteral("Pump 1 bearing"));
        const FilterFile::Loaded saved = FilterFile::load(FilterFile::pathIn(m_home->file(QStringLiteral("Data"))));
        QCOMPARE(saved.filters.size(), 1);
        QCOMPARE(saved.filters[0].levels[3].name, QStringLiteral("Pump"));

        // Disabled in the dialog: the whole route again, the label red.
        QTimer again;
        UiTest::onDialog<FilterDialog>(again, this, [](FilterDialog *d) {
            d->setFilterEnabled(false);
            d->accept();
        });
        // The command needs a selected node, so the route is selected again before the second run.
        form.tree(DatabaseRole::Working)->setCurrentIndex(filtered);
        command->trigger();
        again.stop();
        QVERIFY(!label->property("inForce").toBool());
        // With the filter disabled, the route's child count returns to the figure taken before
        // filtering.
        QCOMPARE(model->rowCount(model->index(0, 0, model->index(0, 0, model->index(0, 0)))), before);
    }

private:
    std::unique_ptr<WindowTestHome> m_home;
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(FilterDialogTest)
#include "FilterDialogTest.moc"

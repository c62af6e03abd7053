/*
 * Tests the main window's plant trees through their models, actions and real input events. init
 * gives each test a fresh WindowTestHome and cleanup drops it, and most tests fill it with the
 * demo database; nodes are found with firstOfLevel rather than fixed rows. Modal dialogs raised by
 * an action are answered by handlers that UiTest::onDialog ties to a QTimer, and each timer is
 * stopped once the triggering call returns. Command states are read through enabled(), which
 * resets an action and asks the window to recompute its state. The template header and the
 * ChooseActionDialog result codes are checked directly, without a tree.
 */
#include "app/MainWindow.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/ui/ChooseActionDialog.h"
#include "db/tree/ui/NameDialog.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "db/tree/ui/TemplateTypeDialog.h"
#include "device/ui/DeviceChoiceDialog.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"
#include "views/ui/DataPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>

// Building and rearranging plant trees in the main window: drag and drop, templates,
// the command states that follow the selection, the recent-folder menu.
class TreeEditingTest : public QObject
{
    Q_OBJECT
private:
    // The first node of a level in tree order (placeholders and templates excluded).
    static QModelIndex firstOfLevel(NodeTreeModel *model, int level, const QModelIndex &under = {})
    {
        // The search is depth-first in row order, so the first match is the one met first when
        // reading the tree top to bottom, searching each node's children before its later
        // siblings.
        for (int r = 0; r < model->rowCount(under); ++r) {
            const QModelIndex i = model->index(r, 0, under);
            // Placeholders are skipped together with anything below them.
            if (model->isPlaceholder(i))
                continue;
            // A template is never returned, but its children are still searched by the recursion
            // below.
            if (model->level(i) == level && !model->info(i).isTemplate)
                return i;
            if (const QModelIndex found = firstOfLevel(model, level, i); found.isValid())
                return found;
        }
        return {};
    }
    static bool enabled(MainWindow &form, const char *name)
    {
        form.action(QString::fromLatin1(name))->setEnabled(true); // let the handler decide afresh
        // The answer is read back from the action after the window has recomputed the command
        // states.
        form.updateCommandStates();
        return form.action(QString::fromLatin1(name))->isEnabled();
    }
private Q_SLOTS:
    void init() { m_home = std::make_unique<WindowTestHome>(); }
    void cleanup() { m_home.reset(); }

    void draggingFromTheDeviceTreeMergesIntoTheWorkingDatabase()
    {
        MainWindow form;
        form.resize(900, 700);
        form.show();
        // The working database is new and empty; the device database gets a small plant.
        NodeTreeModel *working = form.treeModel(DatabaseRole::Working);
        // A new, empty working database shows one row, and that row is a placeholder.
        QCOMPARE(working->rowCount(), 1);
        QVERIFY(working->isPlaceholder(working->index(0, 0)));
        TreeContext *device = form.treeContext(DatabaseRole::Device);
        QVERIFY(device && device->module.tablesOpen());
        // The nodes are written through the device context's own TreeNodes. The device model must
        // then find the plant by level and id, so the model reflects the insert.
        TreeNodes nodes(*device);
        const NodeRef plant = nodes.addNode({}, QStringLiteral("Compressor station"));
        const NodeRef shop = nodes.addNode(plant, QStringLiteral("Hall 1"));
        nodes.addNode(shop, QStringLiteral("Route A"));
        NodeTreeModel *deviceModel = form.treeModel(DatabaseRole::Device);
        const QModelIndex source = deviceModel->find(NodeLevel::Factory, plant.id);
        QVERIFY(source.isValid());

        // The real event path: enter, move, drop on the working tree's placeholder root.
        std::unique_ptr<QMimeData> data(deviceModel->mimeData({source}));
        QTreeView *tree = form.tree(DatabaseRole::Working);
        // Dropping on the placeholder's centre targets the root of the empty working tree.
        const QPoint at = tree->visualRect(working->index(0, 0)).center();
        // Enter, move and drop are sent in that order, and each one must be accepted. If an
        // earlier event were refused, the view would not get to the drop.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &drop);
        QVERIFY(drop.isAccepted());

        // After the refresh, the copied plant replaces the placeholder at row 0 and carries only
        // its workshop as a child. Focus moves to the working tree.
        form.refreshData();
        const QModelIndex copied = working->index(0, 0);
        QCOMPARE(working->data(copied).toString(), QStringLiteral("Compressor station"));
        QCOMPARE(working->childNames(copied), QStringList {QStringLiteral("Hall 1")});
        QCOMPARE(form.currentRole(), DatabaseRole::Working);
        // The device tree keeps its node.
        QVERIFY(deviceModel->find(NodeLevel::Factory, plant.id).isValid());

        // Data that is not a node of ours, or a node with nowhere to go, is refused.
        QMimeData foreign;
        foreign.setText(QStringLiteral("Hall 1"));
        // Plain text is not a node payload and is refused anywhere.
        QVERIFY(!form.acceptsDrop(&foreign, DatabaseRole::Working, copied));
        std::unique_ptr<QMimeData> shopData(deviceModel->mimeData({deviceModel->find(NodeLevel::Workshop, shop.id)}));
        // A workshop cannot go under a route, which is below it, but it can go under a plant.
        const QModelIndex route = firstOfLevel(working, NodeLevel::Route);
        QVERIFY(route.isValid());
        QVERIFY(!form.acceptsDrop(shopData.get(), DatabaseRole::Working, route));
        QVERIFY(form.acceptsDrop(shopData.get(), DatabaseRole::Working, copied));
    }

    void droppingWithinATreeMovesOrCopies()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        TreeContext *ctx = form.treeContext(DatabaseRole::Working);
        // Two workshops under the first plant; move the first route from one to the other.
        const QModelIndex plant = model->index(0, 0);
        // A second workshop, Spare hall, is added under the first plant so the route has another
        // workshop to move to.
        const NodeRef target =
            TreeNodes(*ctx).addNode(NodeRef(NodeLevel::Factory, int(model->id(plant))), QStringLiteral("Spare hall"));
        const QModelIndex route = firstOfLevel(model, NodeLevel::Route);
        const QString routeName = model->data(route).toString();
        const qint64 oldShop = model->id(route.parent());
        const int routesBefore = model->rowCount(route.parent());
        std::unique_ptr<QMimeData> data(model->mimeData({route}));
        // The last argument false makes this a move. The route must leave its old workshop and
        // become the only child of Spare hall.
        QVERIFY(form.dropNode(data.get(), DatabaseRole::Working, model->find(NodeLevel::Workshop, target.id), false));
        form.refreshData();
        const QModelIndex newShop = model->find(NodeLevel::Workshop, target.id);
        QCOMPARE(model->childNames(newShop), QStringList {routeName});
        // qMax keeps the expectation at one row when the route was the workshop's only child. For
        // example, 1 route before gives 1 row after, not 0.
        QCOMPARE(model->rowCount(model->find(NodeLevel::Workshop, oldShop)), qMax(1, routesBefore - 1));

        // Ctrl+drop copies it back: both workshops have it now.
        const QModelIndex moved = model->index(0, 0, newShop);
        std::unique_ptr<QMimeData> again(model->mimeData({moved}));
        // The same call with true copies. The old workshop gets the route back, and Spare hall
        // still has exactly its one copy.
        QVERIFY(form.dropNode(again.get(), DatabaseRole::Working, model->find(NodeLevel::Workshop, oldShop), true));
        form.refreshData();
        QVERIFY(model->childNames(model->find(NodeLevel::Workshop, oldShop)).contains(routeName));
        QCOMPARE(model->childNames(model->find(NodeLevel::Workshop, target.id)), QStringList {routeName});
    }

    void addTemplateMakesABoldNodeNamedWithTheZeroDate()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        QTreeView *tree = form.tree(DatabaseRole::Working);
        // The first point of the demo tree is where the template goes. Its row count is taken
        // before, to see exactly one node added.
        const QModelIndex point = firstOfLevel(model, NodeLevel::Point);
        QVERIFY(point.isValid());
        const int before = model->rowCount(point);
        tree->setCurrentIndex(point);
        QVERIFY(enabled(form, "acAddTemplate"));
        QVERIFY(form.action(QStringLiteral("acAddTemplate"))->isVisible());

        QTimer chooser, type;
        QList<int> offered;
        // The chooser handler records the instrument kinds offered through each item's user data,
        // then double-clicks the first one.
        UiTest::onDialog<DeviceChoiceDialog>(chooser, this, [&offered](DeviceChoiceDialog *d) {
            offered.clear();
            for (int i = 0; i < d->list()->count(); ++i)
                offered << d->list()->item(i)->data(Qt::UserRole).toInt();
            Q_EMIT d->list()->itemDoubleClicked(d->list()->item(0));
        });
        // Button 4 of the type group is chosen. The header test below treats type 4 as the FFT
        // type, which matches the FFT suffix of the name.
        UiTest::onDialog<TemplateTypeDialog>(type, this, [](TemplateTypeDialog *d) {
            d->group()->button(4)->click();
            d->accept();
        });
        form.action(QStringLiteral("acAddTemplate"))->trigger();
        chooser.stop();
        type.stop();
        // Only kinds 1, 5 and 13 are offered, in that order.
        QCOMPARE(offered, (QList<int> {1, 5, 13}));
        QCOMPARE(model->rowCount(point), before + 1);
        const QModelIndex added = tree->currentIndex();
        // The new template becomes current. Its name is the zero date of the test name joined to
        // the type, and the model draws it bold and flags it as a template.
        QCOMPARE(model->data(added).toString(), QStringLiteral("1899/12/30 00:00:00 - FFT"));
        QVERIFY(model->info(added).isTemplate);
        QVERIFY(model->data(added, Qt::FontRole).value<QFont>().bold());
        // On a template only templates can be renamed; the template command hides.
        QVERIFY(enabled(form, "acRename"));
        QVERIFY(!enabled(form, "acAddTemplate"));
        QVERIFY(!form.action(QStringLiteral("acAddTemplate"))->isVisible());
    }

    void templateHeaderAndNamesFollowTheInstrumentKind()
    {
        const struct {
            int kind, type;
            quint8 byte0, byte1, byte15;
        } cases[] = {
            {1, 3, 0x01, 0x00, 4},
            {1, 6, 0x00, 0x10, 4},
            {5, 4, 0x00, 0x00, 23},
            {13, 4, 0x00, 0x00, 55},
        };
        for (const auto &c : cases) {
            QByteArray base(74, '\0');
            // Byte 0 of the base is set only for type 4, so the expected byte 0 depends on both
            // what the header clears and what the base held.
            base[0] = char(c.type == 4 ? 0x01 : 0x00); // an FFT clears bit 0
            // Bytes 24 and 28 are set to non-zero values, so the expected 0 and 3 must come from
            // templateHeader rather than from the base.
            base[24] = 7;
            base[28] = 9;
            const QByteArray h = TreeNodes::templateHeader(base, c.kind, c.type);
            QCOMPARE(h.size(), 74);
            QCOMPARE(quint8(h[0]), c.byte0);
            QCOMPARE(quint8(h[1]), c.byte1);
            QCOMPARE(quint8(h[15]), c.byte15);
            QCOMPARE(quint8(h[24]), quint8(0));
            QCOMPARE(quint8(h[28]), quint8(3));
        }
        // An empty base still yields a 74-byte header.
        QCOMPARE(TreeNodes::templateHeader(QByteArray(), 1, 4).size(), 74);
    }

    void commandStatesFollowTheSelection()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        QTreeView *tree = form.tree(DatabaseRole::Working);
        const QModelIndex measurement = firstOfLevel(model, NodeLevel::Measurement);
        const QModelIndex point = measurement.parent();
        // From a point, the first parent is its route and the second is the workshop.
        const QModelIndex workshop = point.parent().parent();

        tree->setCurrentIndex(measurement);
        QVERIFY(enabled(form, "acDelete"));
        QVERIFY(!enabled(form, "acRename")); // a measurement keeps its name
        QVERIFY(!enabled(form, "acAddTemplate"));
        QVERIFY(enabled(form, "acCopy"));
        QVERIFY(!enabled(form, "acPaste")); // nothing on the clipboard

        // Copy a point: Paste is allowed on a point (beside it) and a route (under it),
        // not on a workshop; after one Paste the clipboard is empty.
        tree->setCurrentIndex(point);
        form.action(QStringLiteral("acCopy"))->trigger();
        QVERIFY(enabled(form, "acPaste"));
        tree->setCurrentIndex(point.parent());
        QVERIFY(enabled(form, "acPaste"));
        tree->setCurrentIndex(workshop);
        QVERIFY(!enabled(form, "acPaste"));
        // Paste goes onto the route, the point's parent, so the copy lands beside the original
        // point.
        tree->setCurrentIndex(point.parent());
        // The copy lands beside the original: the name question is answered No (numbered).
        QTimer poll;
        // Clicking the No-role button picks the numbered name instead of the original one.
        UiTest::onDialog<QMessageBox>(poll, this, [](QMessageBox *box) {
            for (QAbstractButton *b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::NoRole)
                    b->click();
        });
        form.action(QStringLiteral("acPaste"))->trigger();
        poll.stop();
        // One Paste empties the clipboard, so Paste is disabled again.
        QVERIFY(!enabled(form, "acPaste"));

        // The device tree: no refresh, no marking.
        form.switchRole(DatabaseRole::Device);
        QVERIFY(!enabled(form, "acRefresh"));
        QVERIFY(!enabled(form, "acSelect"));
        form.switchRole(DatabaseRole::Working);
        tree->setCurrentIndex(workshop);
        QVERIFY(enabled(form, "acRefresh"));
        QVERIFY(enabled(form, "acSelect"));
        // Restore shows only with ShowDeleted.
        settings().ShowDeleted = false;
        // Here enabled() is called only to have the states recomputed, and its result is ignored.
        // Visibility is what is checked.
        enabled(form, "acRestore");
        QVERIFY(!form.action(QStringLiteral("acRestore"))->isVisible());
        settings().ShowDeleted = true;
        enabled(form, "acRestore");
        QVERIFY(form.action(QStringLiteral("acRestore"))->isVisible());
    }

    void addingPlacesPlaceholdersBelowNewRoutesOnly()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        QTreeView *tree = form.tree(DatabaseRole::Working);
        QString next;
        QTimer poll;
        // The handler fills the name dialog with whatever next holds at that moment and saves.
        // Setting next before each acAdd names the node that acAdd creates.
        UiTest::onDialog<NameDialog>(poll, this, [&next](NameDialog *d) {
            d->edit()->setText(next);
            d->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        });
        // acAdd on a route makes a new route, which becomes current and gets a single placeholder
        // child.
        tree->setCurrentIndex(firstOfLevel(model, NodeLevel::Route));
        next = QStringLiteral("New route");
        form.action(QStringLiteral("acAdd"))->trigger();
        const QModelIndex route = tree->currentIndex();
        QCOMPARE(model->data(route).toString(), next);
        QCOMPARE(model->rowCount(route), 1);
        QVERIFY(model->isPlaceholder(model->index(0, 0, route)));
        // Adding on the placeholder makes a point there and removes the placeholder;
        // the point gets no placeholder of its own.
        tree->setCurrentIndex(model->index(0, 0, route));
        next = QStringLiteral("New point");
        form.action(QStringLiteral("acAdd"))->trigger();
        poll.stop();
        QCOMPARE(model->childNames(route), QStringList {next});
        QCOMPARE(model->rowCount(model->index(0, 0, route)), 0);
    }

    void deletedNodesStayVisibleWithShowDeletedAndComeBack()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.show();
        // ShowDeleted is set before the refresh so that the tree keeps deleted nodes.
        settings().ShowDeleted = true;
        form.refreshData();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        QTreeView *tree = form.tree(DatabaseRole::Working);
        const QModelIndex workshop = firstOfLevel(model, NodeLevel::Workshop);
        const qint64 id = model->id(workshop);
        const int rows = model->rowCount(workshop.parent());
        tree->setCurrentIndex(workshop);
        // After the delete, the workshop is still found by id, its parent keeps the same row
        // count, and the workshop and its first route are both flagged deleted.
        form.action(QStringLiteral("acDelete"))->trigger();
        // Still there, drawn deleted, its subtree too.
        QModelIndex shown = model->find(NodeLevel::Workshop, id);
        QVERIFY(shown.isValid());
        QCOMPARE(model->rowCount(shown.parent()), rows);
        QVERIFY(model->info(shown).deleted);
        QVERIFY(model->info(firstOfLevel(model, NodeLevel::Route, shown)).deleted);
        // Restore asks whether the subtree comes back too: Yes.
        QString asked;
        QTimer poll;
        // The handler records the question and answers it with the Yes-role button, which restores
        // the subtree too.
        UiTest::onDialog<QMessageBox>(poll, this, [&asked](QMessageBox *box) {
            asked = box->text();
            for (QAbstractButton *b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::YesRole)
                    b->click();
        });
        tree->setCurrentIndex(shown);
        QVERIFY(enabled(form, "acRestore"));
        form.action(QStringLiteral("acRestore"))->trigger();
        poll.stop();
        QCOMPARE(asked, QStringLiteral("Do you want to restore with underlying nodes?"));
        // After a refresh, the workshop and its first route are no longer flagged deleted.
        form.refreshData();
        shown = model->find(NodeLevel::Workshop, id);
        QVERIFY(!model->info(shown).deleted);
        QVERIFY(!model->info(firstOfLevel(model, NodeLevel::Route, shown)).deleted);
    }

    void languageSwitchKeepsTheTreesAndRenamesTheirCaptions()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        const int nodes = model->nodeCount();
        form.tree(DatabaseRole::Working)->setCurrentIndex(firstOfLevel(model, NodeLevel::Point));
        // Switching languages must change the caption text but keep the tree's node count and the
        // level of the current node.
        Language::instance().setLanguage(1);
        QCOMPARE(form.captionPanel(DatabaseRole::Working)->text(), QStringLiteral("Измерения"));
        QCOMPARE(model->nodeCount(), nodes);
        QCOMPARE(model->level(form.tree(DatabaseRole::Working)->currentIndex()), int(NodeLevel::Point));
        Language::instance().setLanguage(2);
        QCOMPARE(form.captionPanel(DatabaseRole::Working)->text(), QStringLiteral("Measurements"));
    }

    void keysAndTheExpanderSelectAndShowNodes()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.resize(900, 700);
        form.show();
        // Key and mouse events need the window actually exposed, so that the tree has real
        // geometry for visualRect and the clicks.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        QTreeView *tree = form.tree(DatabaseRole::Working);
        tree->setFocus();
        const QModelIndex first = firstOfLevel(model, NodeLevel::Measurement);
        // At least two measurements under the same point are needed, so Insert has a next one to
        // move to.
        QVERIFY(model->rowCount(first.parent()) >= 2);
        const NodeRef firstRef(NodeLevel::Measurement, int(model->id(first)));

        // Without OpenMeasByClick a measurement shows on Enter only.
        settings().OpenMeasByClick = false;
        tree->setCurrentIndex(first);
        QVERIFY(!form.dataSide()->isShown(DatabaseRole::Working, firstRef));
        // Return shows the current measurement on the data side even though selecting it did not.
        QTest::keyClick(tree, Qt::Key_Return);
        QVERIFY(form.dataSide()->isShown(DatabaseRole::Working, firstRef));

        // While Insert is held the selection moves on without showing; releasing shows.
        settings().OpenMeasByClick = true;
        // While Insert is held down, the first measurement is marked and the selection moves on,
        // but the data side still shows the first one. Releasing the key shows the next one.
        QTest::keyPress(tree, Qt::Key_Insert);
        const QModelIndex next = tree->currentIndex();
        QVERIFY(next != first);
        QVERIFY(model->isMarked(first));
        QVERIFY(form.dataSide()->isShown(DatabaseRole::Working, firstRef));
        QTest::keyRelease(tree, Qt::Key_Insert);
        QVERIFY(form.dataSide()->isShown(DatabaseRole::Working, NodeRef(NodeLevel::Measurement, int(model->id(next)))));

        // A click left of a node, on its expander, selects it too.
        const QModelIndex plant = model->index(0, 0);
        tree->collapseAll();
        // A child of the plant is made current and the tree is collapsed, so the plant is not
        // current before the click.
        tree->setCurrentIndex(model->index(0, 0, plant));
        tree->collapseAll();
        const QRect rect = tree->visualRect(plant);
        // Half an indentation left of the plant's rectangle is the expander column on the plant's
        // row.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.left() - tree->indentation() / 2, rect.center().y()));
        // QTRY_COMPARE retries until the current index changes or the wait times out.
        QTRY_COMPARE(tree->currentIndex(), plant);
    }

    void recentFoldersReopenTheirDatabase()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        const QString data = form.dataFolder();
        // Opening the demo database already records its folder in the recent list.
        QVERIFY(form.recentFolders().contains(data));
        QMenu *menu = form.findChild<QMenu *>(QStringLiteral("mnuSelectDb"));
        QVERIFY(menu);
        // The menu's entries are built when aboutToShow is emitted. Each action's data holds a
        // folder.
        Q_EMIT menu->aboutToShow();
        QStringList listed;
        for (QAction *a : menu->actions())
            listed << a->data().toString();
        QVERIFY(listed.contains(data));
        form.switchRole(DatabaseRole::Working);
        // Reopening the same folder from the recent list keeps it as the data folder, with the
        // working tables open.
        form.openRecentFolder(data);
        QCOMPARE(form.dataFolder(), data);
        QVERIFY(form.module(DatabaseRole::Working)->tablesOpen());
    }

    void chooseActionAnswersWithTheButtonsCodes()
    {
        const struct {
            const char *button;
            int result;
        } cases[] = {{"btnReplace", 1}, {"btnReplaceAll", 2}, {"btnCreate", 3},  {"btnCreateAll", 4},
                     {"btnSkip", 5},    {"btnSkipAll", 6},    {"btnCancel", 100}};
        for (const auto &c : cases) {
            ChooseActionDialog dialog(QStringLiteral("Point 1: measurement exists"));
            // The zero-delay single shot runs once exec() has started its event loop, so the
            // button is clicked inside the modal dialog.
            QTimer::singleShot(
                0, &dialog, [&dialog, &c] { dialog.findChild<QPushButton *>(QString::fromLatin1(c.button))->click(); });
            dialog.exec();
            // Each button returns its own code, from 1 to 6, and Cancel returns 100.
            QCOMPARE(dialog.result(), c.result);
        }
        // Closing the window without a button cancels.
        ChooseActionDialog closed(QStringLiteral("x"));
        QTimer::singleShot(0, &closed, [&closed] { closed.close(); });
        closed.exec();
        QCOMPARE(closed.result(), 100);
    }

private:
    std::unique_ptr<WindowTestHome> m_home;
};

QTEST_MAIN(TreeEditingTest)
#include "TreeEditingTest.moc"

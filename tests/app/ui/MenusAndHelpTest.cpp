/*
 * Checks the main window's menus, toolbars and shortcuts and the help manual's contents, search
 * and F1 pages, each test building its own windows. The helpers walk the menu tree breadth-first
 * from the menu bar, plus two menus found by name, and report mnemonic clashes as text lines for
 * the failure message. Help windows are found as direct children of the widget that opened them.
 * init gives every test a fresh WindowTestHome, and cleanup restores the language before
 * destroying it, so a test that switches language does not leak into the next one.
 */
#include "app/MainWindow.h"
#include "app/MainWindowActions.h"
#include "app/ui/ContextHelp.h"
#include "app/ui/ManualContents.h"
#include "app/ui/ManualWindow.h"
#include "app/ui/SettingsDialog.h"
#include "base/Language.h"
#include "meas/ui/SetupEditor.h"
#include "reports/ui/ReportPreview.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"
#include "views/ui/Chart.h"
#include "views/ui/DataPanel.h"
#include "views/ui/GraphWindow.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// The menus as a user meets them: every toolbar command in a menu, one mnemonic per item
// in each menu in both languages; and F1 in the program's windows.
class MenusAndHelpTest : public QObject
{
    Q_OBJECT
private:
    // The letter after the single '&' of a text; a null char when it has none.
    static QChar mnemonic(const QString &text)
    {
        // Only the first '&' is looked at, so "Save &As" gives 'a' while "R&&D" (an escaped
        // literal ampersand) and a trailing '&' give a null char.
        const int at = text.indexOf(QLatin1Char('&'));
        if (at < 0 || at + 1 >= text.size() || text.at(at + 1) == QLatin1Char('&'))
            return QChar();
        // Lower-cased so that "&Add" and "&apply" count as the same letter.
        return text.at(at + 1).toLower();
    }

    // The main window's menus: the menu bar's, the tree's pop-up menu and the Print button's.
    static QList<QMenu *> ownMenus(const MainWindow &form)
    {
        // The search starts from the tree's pop-up and the Print button's menu, found by name,
        // then adds every menu reachable from the menu bar.
        QList<QMenu *> menus {form.findChild<QMenu *>(QStringLiteral("pmTree")),
                              form.findChild<QToolButton *>(QStringLiteral("btnPrint"))->menu()};
        QList<QAction *> open = form.menuBar()->actions();
        // A work queue of actions: each action with a submenu contributes that menu and appends
        // its actions, so submenus at any depth are collected; plain commands are dropped.
        while (!open.isEmpty())
            if (QMenu *m = open.takeFirst()->menu()) {
                menus << m;
                open << m->actions();
            }
        return menus;
    }

    // Every menu's duplicate or missing mnemonics, as "menu: text" lines.
    static QStringList mnemonicFaults(const MainWindow &form)
    {
        QList<QPair<QString, QList<QAction *>>> menus;
        // The menu bar is checked as one group of its own, so the top-level titles need distinct
        // letters too.
        menus.append({QStringLiteral("menu bar"), form.menuBar()->actions()});
        for (QMenu *m : ownMenus(form)) {
            if (m->objectName() == QLatin1String("mnuSelectDb")) // the folders opened before
                continue;
            // Untitled menus such as pop-ups are labelled by their object name in the fault lines.
            menus.append({m->title().isEmpty() ? m->objectName() : m->title(), m->actions()});
        }
        QStringList faults;
        for (const auto &[name, actions] : menus) {
            // The taken letters are per menu, so the same letter may be reused in different menus.
            QHash<QChar, QString> taken;
            for (QAction *a : actions) {
                // Separators and hidden items never compete for a letter.
                if (a->isSeparator() || !a->isVisible())
                    continue;
                // An entry that opens a submenu shows, and takes its mnemonic from, the submenu's
                // title.
                const QString text = a->menu() ? a->menu()->title() : a->text();
                const QChar letter = mnemonic(text);
                if (letter.isNull())
                    faults << name + QStringLiteral(": no mnemonic in ") + text;
                else if (taken.contains(letter))
                    faults << name + QStringLiteral(": ") + text + QStringLiteral(" and ") + taken.value(letter);
                else
                    taken.insert(letter, text);
            }
        }
        return faults;
    }

    // The first ManualWindow parented directly to the owner, or nullptr when it has none open.
    static ManualWindow *shownBy(QWidget *owner)
    {
        const auto w = owner->findChildren<ManualWindow *>(QString(), Qt::FindDirectChildrenOnly);
        return w.isEmpty() ? nullptr : w.first();
    }

private Q_SLOTS:
    // Installed once on the application for the whole run; the F1 tests depend on it.
    void initTestCase() { ContextHelp::install(qApp); }
    void init() { m_home = std::make_unique<WindowTestHome>(); }
    void cleanup()
    {
        // Language 2 is the one the manual tests below read in; setting it before the home goes
        // keeps a Russian switch from carrying over.
        Language::instance().setLanguage(2);
        m_home.reset();
    }

    void everyMenuItemHasItsOwnMnemonicInBothLanguages()
    {
        MainWindow form;
        // The fault list is computed a second time only to build the failure message.
        QVERIFY2(mnemonicFaults(form).isEmpty(), qPrintable(mnemonicFaults(form).join(QLatin1Char('\n'))));
        form.action(QStringLiteral("acLangRussian"))->trigger();
        // Checking the translated first title proves the switch took effect before the second
        // check runs.
        QCOMPARE(form.menuBar()->actions().first()->text(), QStringLiteral("С&писок"));
        QVERIFY2(mnemonicFaults(form).isEmpty(), qPrintable(mnemonicFaults(form).join(QLatin1Char('\n'))));
    }

    // At 1024 pixels, the width of the smallest screens in use, no toolbar hides a command
    // behind its extension button, in either language.
    void toolbarsFitA1024PixelWindowInBothLanguages()
    {
        // Assigning a new home destroys the one init made; this one uses IsolatedQtSettings and is
        // made before the window reads its settings.
        m_home = std::make_unique<WindowTestHome>(WindowTestHome::IsolatedQtSettings);
        MainWindow form;
        form.resize(1024, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (const char *language : {"acLangEnglish", "acLangRussian"}) {
            form.action(QLatin1String(language))->trigger();
            // Lets the toolbars lay out their retranslated texts before the overflow buttons are
            // checked.
            QApplication::processEvents();
            for (QToolBar *bar : form.findChildren<QToolBar *>()) {
                // Qt's overflow button for a toolbar; it is visible only when some actions do not
                // fit.
                auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
                QVERIFY2(!more || !more->isVisible(), qPrintable(QStringLiteral("%1 %2 is %3 pixels wide in %4")
                                                                     .arg(QLatin1String(language), bar->objectName())
                                                                     .arg(bar->sizeHint().width())
                                                                     .arg(form.width())));
            }
        }
    }

    void everyToolbarCommandIsInAMenuAndTooltipsNameTheShortcuts()
    {
        MainWindow form;
        QSet<QAction *> inMenus;
        QList<QMenu *> open;
        // The same breadth-first walk as ownMenus, but collecting the leaf commands rather than
        // the menus.
        for (QAction *a : form.menuBar()->actions())
            a->menu() ? void(open << a->menu()) : void(inMenus << a);
        while (!open.isEmpty()) {
            for (QAction *a : open.takeFirst()->actions())
                a->menu() ? void(open << a->menu()) : void(inMenus << a);
        }
        for (QToolBar *bar : form.findChildren<QToolBar *>()) {
            QList<QAction *> commands = bar->actions();
            // Commands in a tool button's drop-down menu, such as the Print button's, must also
            // appear in a menu.
            for (QToolButton *b : bar->findChildren<QToolButton *>())
                if (b->menu())
                    commands << b->menu()->actions();
            for (QAction *a : commands)
                if (!a->isSeparator() && !a->objectName().isEmpty())
                    QVERIFY2(inMenus.contains(a), qPrintable(a->objectName()));
        }
        // Platform keys where Qt has one; the tooltip names the key.
        QCOMPARE(form.action(QStringLiteral("acCopy"))->shortcut(), QKeySequence(QKeySequence::Copy));
        QCOMPARE(form.action(QStringLiteral("acExit"))->shortcut(), QKeySequence(QKeySequence::Quit));
        QCOMPARE(form.action(QStringLiteral("acHelpTopic"))->shortcut(), QKeySequence(QKeySequence::HelpContents));
        QCOMPARE(form.action(QStringLiteral("acTrend"))->toolTip(),
                 QStringLiteral("Show trend (%1)")
                     .arg(QKeySequence(Qt::CTRL | Qt::Key_T).toString(QKeySequence::NativeText)));
        // An action without a shortcut keeps a plain tooltip with no parenthesised key.
        QCOMPARE(form.action(QStringLiteral("acRestore"))->toolTip(), QStringLiteral("Restore"));
        // The layout buttons keep their short texts on the toolbar.
        QCOMPARE(form.action(QStringLiteral("acLayoutV"))->iconText(), QStringLiteral("V"));
    }

    void theManualListsItsChaptersAndFindsWords()
    {
        const ManualContents manual;
        QVERIFY(manual.chapters().size() >= 10);
        for (const ManualContents::Chapter &c : manual.chapters())
            QVERIFY2(manual.contains(c.page) && !manual.text(c.page, 2).isEmpty(), qPrintable(c.page));
        QVERIFY(manual.search(QStringLiteral("simulator demo"), 2).contains(QStringLiteral("getting-started.md")));
        // A word that appears nowhere gives no pages, not every page.
        QVERIFY(manual.search(QStringLiteral("nowordlikethis"), 2).isEmpty());
        // The command-line chapter is orvanta-cli's own help.
        QVERIFY(manual.text(QStringLiteral("command-line.md"), 2).contains(QStringLiteral("report fft|third-octave")));
        // The shortcut chapter is the action table's.
        QVERIFY(MainWindowActions::shortcutTable().contains(QStringLiteral("| Show trend | Ctrl+T |")));
        // The two languages give different texts, so this chapter has a translation.
        QVERIFY(manual.text(QStringLiteral("getting-started.md"), 1)
                != manual.text(QStringLiteral("getting-started.md"), 2));
    }

    // F1 opens the page of the window in front: the main window, a panel in it, a dialog.
    void f1OpensThePageOfTheWindowInFront()
    {
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();

        form.action(QStringLiteral("acHelpContents"))->trigger();
        QVERIFY(shownBy(&form));
        QCOMPARE(shownBy(&form)->page(), QStringLiteral("index.md"));
        QVERIFY(shownBy(&form)->findChild<QTreeWidget *>()->topLevelItemCount() >= 10);
        shownBy(&form)->close();
        // Flushing deferred deletions removes a help window that deletes itself on close, so the
        // next shownBy cannot find the old one.
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        form.findChild<QTreeView *>(QStringLiteral("MainTree"))->setFocus();
        // The key goes to whatever holds focus, falling back to the window when nothing does.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_F1);
        QVERIFY(shownBy(&form));
        QCOMPARE(shownBy(&form)->page(), QStringLiteral("plant-tree.md"));
        QVERIFY(!shownBy(&form)->browser()->toPlainText().isEmpty());

        // Inside the set-up editor.
        QCOMPARE(ContextHelp::pageFor(form.dataSide()->setupEditor()), QStringLiteral("setup-editor.md"));

        // A modal dialog blocks the main window's shortcut; F1 still opens its page.
        QString page;
        QTimer poll;
        // The timer calls the lambda while the dialog runs; once the page is recorded later calls
        // return early, and reject ends the dialog so the trigger below can return.
        UiTest::onDialog<SettingsDialog>(poll, this, [&page](SettingsDialog *d) {
            if (!page.isEmpty())
                return;
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F1);
            if (ManualWindow *m = shownBy(d)) {
                page = m->page();
                m->close();
            }
            d->reject();
        });
        // Runs the settings dialog modally; this line returns only after the lambda has rejected
        // it.
        form.action(QStringLiteral("acSetup"))->trigger();
        QCOMPARE(page, QStringLiteral("getting-started.md"));
    }

    // The tool windows and the report preview have no main-window command: the
    // application's F1 serves them.
    void f1InTheGraphWindowAndTheReportPreview()
    {
        // The windows have no parent, so each is deleted here after its check.
        const struct {
            QWidget *window;
            const char *page;
        } cases[] = {
            {new GraphWindow, "graph-window.md"},
            {new ReportPreview(QStringLiteral("Report"), {}), "reports.md"},
        };
        for (const auto &c : cases) {
            c.window->show();
            // Sent straight to the window, which holds no main-window shortcut, so the
            // application-wide F1 handling has to answer.
            QTest::keyClick(c.window, Qt::Key_F1);
            QVERIFY2(shownBy(c.window), c.page);
            QCOMPARE(shownBy(c.window)->page(), QString::fromLatin1(c.page));
            delete c.window;
        }
    }

    void searchListsThePagesWithTheWords()
    {
        ManualWindow w;
        w.search(QStringLiteral("mask"));
        QVERIFY(w.results()->count() > 0);
        QVERIFY(!w.results()->isHidden());
        // Typing searches once the typing pauses, without Return.
        w.search(QString());
        QTest::keyClicks(w.queryEdit(), QStringLiteral("bearing"));
        // Retries until the delayed search has run, since no Return is pressed.
        QTRY_VERIFY(w.results()->count() > 0);
        w.openPage(QStringLiteral("no-such-page.md"));
        // An unknown page falls back to the contents page instead of showing nothing.
        QCOMPARE(w.page(), QStringLiteral("index.md"));

        // In Russian the translated chapters show their own titles, the others stay English.
        w.openPage(QStringLiteral("getting-started.md"));
        Language::instance().setLanguage(1);
        QEvent change(QEvent::LanguageChange);
        // The LanguageChange event makes the window retitle its contents tree and reload the open
        // page in language 1.
        QApplication::sendEvent(&w, &change);
        QStringList titles;
        for (int i = 0; i < w.contentsTree()->topLevelItemCount(); ++i)
            titles << w.contentsTree()->topLevelItem(i)->text(0);
        QVERIFY2(titles.contains(QStringLiteral("Начало работы")), qPrintable(titles.join('|')));
        QVERIFY2(titles.contains(QStringLiteral("Чтение и запись приборов")), qPrintable(titles.join('|')));
        QVERIFY2(titles.contains(QStringLiteral("The graph window")), qPrintable(titles.join('|')));
        // The reloaded page opens with its translated title.
        QVERIFY(w.browser()->toPlainText().startsWith(QStringLiteral("Начало работы")));
    }

private:
    std::unique_ptr<WindowTestHome> m_home;
};

// QTEST_MAIN supplies main with a QApplication; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(MenusAndHelpTest)
#include "MenusAndHelpTest.moc"

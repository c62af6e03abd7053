/*
 * Checks the main window's command set without a window: object names and non-empty shortcuts must
 * each belong to a single action. Texts must be filled after retranslate. Enabled states must
 * follow enableAvailable, isAvailable and restrict. The two language actions must exclude each
 * other.
 */
#include "app/MainWindowActions.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QtTest>

class MainWindowActionsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Two commands on one key would make Qt fire neither.
    void everyShortcutAndNameBelongsToOneCommand()
    {
        QObject owner;
        MainWindowActions actions(&owner);
        QHash<QString, QString> byKey;
        QSet<QString> names;
        for (QAction *a : actions.all()) {
            QVERIFY2(!names.contains(a->objectName()), qPrintable(a->objectName()));
            names << a->objectName();
            const QString key = a->shortcut().toString();
            if (key.isEmpty())
                continue;
            QVERIFY2(!byKey.contains(key),
                     qPrintable(key + QLatin1Char(' ') + byKey.value(key) + QLatin1Char(' ') + a->objectName()));
            byKey.insert(key, a->objectName());
        }
        // The keypad plus with Ctrl is a different key sequence from the main-keyboard Ctrl++, so
        // it cannot clash with another command's key.
        QCOMPARE(actions.action("acExpandAll")->shortcut(),
                 QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
        QVERIFY(actions.action("acRestore")->shortcut().isEmpty());
    }

    void commandsTheBuildLacksStayDisabledAndTextsFollowTheLanguage()
    {
        QObject owner;
        MainWindowActions actions(&owner);
        actions.retranslate();
        for (QAction *a : actions.all())
            QVERIFY2(!a->text().isEmpty(), qPrintable(a->objectName()));
        QCOMPARE(actions.action("acAddTemplate")->text(), QStringLiteral("Add te&mplate"));
        // After this call each action's enabled state equals isAvailable, which the loop below
        // checks one by one.
        actions.enableAvailable();
        for (QAction *a : actions.all())
            QCOMPARE(a->isEnabled(), actions.isAvailable(a));
        QVERIFY(actions.action("acAdd")->isEnabled());
        actions.restrict(MainCommand::Add, false);
        QVERIFY(!actions.action("acAdd")->isEnabled());
        // Lifting the restriction does not re-enable the command by itself; only the next
        // enableAvailable does.
        actions.restrict(MainCommand::Add, true);
        QVERIFY(!actions.action("acAdd")->isEnabled());
        actions.enableAvailable();
        QVERIFY(actions.action("acAdd")->isEnabled());
        // One language is checked at a time.
        actions.action("acLangRussian")->setChecked(true);
        actions.action("acLangEnglish")->setChecked(true);
        QVERIFY(!actions.action("acLangRussian")->isChecked());
    }
};

QTEST_MAIN(MainWindowActionsTest)
#include "MainWindowActionsTest.moc"

/*
 * Qt Test cases that drive small dialogs through their accessors and buttons, with no user
 * present. They cover duplicate-name refusal and typed-character filtering in NameDialog, the
 * template types offered per kind, the order of MultiChoiceDialog's result, TipDialog at startup
 * with no tips, and InputBox's initial state. Where a dialog would open a message box, a timer
 * started before the click accepts any visible QMessageBox so the test can go on.
 */
#include "app/ui/TipDialog.h"
#include "base/IniFile.h"
#include "base/Settings.h"
#include "base/ui/InputBox.h"
#include "base/ui/MultiChoiceDialog.h"
#include "db/tree/ui/NameDialog.h"
#include "db/tree/ui/TemplateTypeDialog.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class SmallDialogsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nameDialogRefusesExactDuplicatesOnly()
    {
        struct Case {
            const char *name;
            bool accepted;
        } cases[] = {{"Pump 1", false}, {"pump 1", true}, {"Pump 2", true}};
        for (const Case &c : cases) {
            NameDialog dialog(QString(), QStringLiteral("Name:"), 0, {QStringLiteral("Pump 1"), QStringLiteral("Fan")},
                              QString(), true);
            dialog.edit()->setText(QString::fromUtf8(c.name));
            // The refusal shows an error box; close it as a user would.
            QTimer::singleShot(50, [] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                        box->accept();
            });
            dialog.findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
            // Accepted only when saving got past the duplicate check.
            QCOMPARE(dialog.result() == QDialog::Accepted, c.accepted);
        }
    }

    void nameDialogIgnoresNationalCharactersWhenNotAllowed()
    {
        // The third argument becomes the edit's maximum length, and the last one decides whether
        // national characters are accepted.
        NameDialog dialog(QString(), QStringLiteral("Name:"), 14, {}, QString(), false);
        dialog.show();
        // Sends one key event per character, so the input filter sees each character as typed.
        auto type = [](QWidget *w, const QString &text) {
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        };
        type(dialog.edit(), QStringLiteral("Aж1"));
        // The Cyrillic letter is dropped, while Latin letters and digits pass.
        QCOMPARE(dialog.edit()->text(), QStringLiteral("A1"));
        QCOMPARE(dialog.edit()->maxLength(), 14);
        NameDialog national(QString(), QStringLiteral("Name:"), 0, {}, QString(), true);
        national.show();
        type(national.edit(), QStringLiteral("Aж"));
        QCOMPARE(national.edit()->text(), QStringLiteral("Aж"));
        QCOMPARE(national.windowTitle(), QStringLiteral("Enter name"));
    }

    void templateTypesPerKind()
    {
        // Kind 1 offers nine types in ascending order.
        QCOMPARE(TemplateTypeDialog::templateTypes(1), (QList<int> {1, 2, 3, 4, 6, 7, 8, 9, 11}));
        // One type: returned without showing anything.
        QCOMPARE(TemplateTypeDialog::choose(nullptr, 5), 4);
        QCOMPARE(TemplateTypeDialog::choose(nullptr, 13), 4);
        // Kind 2 also returns at once, with 0.
        QCOMPARE(TemplateTypeDialog::choose(nullptr, 2), 0);
    }

    void multiChoiceResultInListOrder()
    {
        // The initial selection is a semicolon-terminated list in any order. result() lists the
        // chosen items in list order, each followed by ';', and is empty when none is chosen.
        MultiChoiceDialog dialog({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                 QStringLiteral("c;a;"));
        QCOMPARE(dialog.result(), QStringLiteral("a;c;"));
        dialog.invertSelection();
        QCOMPARE(dialog.result(), QStringLiteral("b;"));
        dialog.selectAll();
        QCOMPARE(dialog.result(), QStringLiteral("a;b;c;"));
        dialog.unselectAll();
        QCOMPARE(dialog.result(), QString());
    }

    void tipWindowWithoutTipsWritesSettingsBack()
    {
        TempHome home;
        home.write(QStringLiteral("Orvanta.ini"), "[Settings]\r\nCurrentTip=3\r\n");
        // With no tips, the call returns at once and writes the tip settings back.
        TipDialog::showAtStartup(nullptr); // must not block: there are no built-in tips
        const IniFile ini(home.file(QStringLiteral("Orvanta.ini")));
        // CurrentTip keeps its value from the file.
        QCOMPARE(ini.readInt(QStringLiteral("Settings"), QStringLiteral("CurrentTip"), 0), 3);
        // The fallback -1 shows that the key was written rather than defaulted.
        QCOMPARE(ini.readInt(QStringLiteral("Settings"), QStringLiteral("ShowTipAtStartup"), -1), 1);
    }

    void inputBoxLimitsAndSelects()
    {
        InputBox box(QStringLiteral("Mask"), QStringLiteral("Name:"), QStringLiteral("old"));
        QCOMPARE(box.edit()->maxLength(), 255);
        // The initial text starts out selected.
        QCOMPARE(box.edit()->selectedText(), QStringLiteral("old"));
    }
};

QTEST_MAIN(SmallDialogsTest)
#include "SmallDialogsTest.moc"

#pragma once
// Helpers of the window tests: the demo database and answering dialogs and message boxes
// that a command opens while the test waits for it.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QString>
#include <QTimer>

namespace UiTest {

// Writes the demo database (a small plant with every measurement type) into folder with
// the command-line tool; false when the tool failed.
inline bool makeDemo(const QString &folder)
{
    QProcess cli;
    cli.start(QStringLiteral(ORVANTA_BIN_DIR "/orvanta-cli"), {QStringLiteral("demo"), folder});
    return cli.waitForFinished(60000) && cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0;
}

// Presses the button with this text on the next message box that opens and records the
// box's text.
inline void answerNextMessageBox(QObject *context, const QString &buttonText, QString *seenText)
{
    QTimer::singleShot(0, context, [context, buttonText, seenText] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            *seenText = box->text();
            for (QAbstractButton *b : box->buttons())
                if (b->text() == buttonText)
                    b->click();
            return;
        }
        answerNextMessageBox(context, buttonText, seenText);
    });
}

// Runs fn for every visible dialog of type T each time poll fires (every 20 ms) until the
// test stops poll.
template<typename T, typename Fn>
void onDialog(QTimer &poll, QObject *context, Fn fn)
{
    QObject::connect(&poll, &QTimer::timeout, context, [fn] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<T *>(w); d && d->isVisible())
                fn(d);
    });
    poll.start(20);
}

} // namespace UiTest

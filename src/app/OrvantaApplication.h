#pragma once

#include <QApplication>

// The application object. It is also the program's error hook: an exception that escapes
// an event handler is logged ("message.") and shown instead of ending the program.
class OrvantaApplication : public QApplication
{
    Q_OBJECT
public:
    OrvantaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Turns the error hook on (start-up step after the splash window).
    void installErrorHook() { m_hookInstalled = true; }

private:
    bool m_hookInstalled = false;
};

/*
 * Passes every event to QApplication unchanged. Once the error hook is on, an exception thrown by
 * a handler is reported, and the event then counts as unhandled.
 */
#include "app/OrvantaApplication.h"

#include "base/ui/ErrorReport.h"

OrvantaApplication::OrvantaApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool OrvantaApplication::notify(QObject *receiver, QEvent *event)
{
    if (!m_hookInstalled)
        return QApplication::notify(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorReport::showCurrentException();
    }
    return false;
}

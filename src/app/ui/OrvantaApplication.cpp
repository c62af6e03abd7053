/*
 * Routes every event through notify and, once the hook is installed, turns an exception thrown by
 * any handler into a log line and an error box instead of letting it leave the event loop. An
 * OperationCancelled exception is dropped without a trace. Two file-level flags switch the box off
 * and keep a second box from opening.
 */
#include "app/ui/OrvantaApplication.h"

#include "app/Log.h"
#include "app/OrvantaError.h"
#include "app/ui/MessageBox.h"

#include <exception>

namespace {
bool g_showErrors = true;
bool g_showing = false;
} // namespace

OrvantaApplication::OrvantaApplication(int &argc, char **argv) : QApplication(argc, argv) {}

void OrvantaApplication::setShowErrors(bool show) { g_showErrors = show; }

bool OrvantaApplication::notify(QObject *receiver, QEvent *event)
{
    if (!m_hookInstalled)
        return QApplication::notify(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (const OperationCancelled &) {
        // A stopped operation ends quietly.
    } catch (const OrvantaError &e) {
        handleError(e.message());
    } catch (const std::exception &e) {
        handleError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        handleError(QStringLiteral("Unknown error"));
    }
    return false;
}

void OrvantaApplication::handleError(const QString &message)
{
    Log::append(message + QLatin1Char('.'));
    // g_showing blocks a second box while one is up, because the box's own event loop sends events
    // back through notify.
    if (!g_showErrors || g_showing)
        return;
    g_showing = true;
    try {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        MessageBox::error(QApplication::activeWindow(), message);
    } catch (...) {
        // Nothing may escape while an error is being shown.
    }
    g_showing = false;
}

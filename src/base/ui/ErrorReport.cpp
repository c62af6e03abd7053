/*
 * Logs every reported error and, unless tests switched it off, shows it in an error box. g_showing
 * makes an error reported while a box is open go only to the log, so boxes never stack.
 */
#include "base/ui/ErrorReport.h"

#include "base/Log.h"
#include "base/OrvantaError.h"
#include "base/ui/MessageBox.h"

#include <QApplication>
#include <QGuiApplication>

#include <exception>

namespace {
bool g_boxShown = true;
bool g_showing = false;
} // namespace

void ErrorReport::setBoxShown(bool shown) { g_boxShown = shown; }

void ErrorReport::show(const QString &message)
{
    Log::append(message + QLatin1Char('.'));
    if (!g_boxShown || g_showing)
        return;
    g_showing = true;
    try {
        // Removes every stacked override cursor, so the box does not appear under a wait cursor.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        MessageBox::error(QApplication::activeWindow(), message);
    } catch (...) {
        // Nothing may escape while an error is being shown.
    }
    g_showing = false;
}

void ErrorReport::showCurrentException()
{
    try {
        // Rethrowing the active exception lets the catch clauses below sort it by type; this only
        // works inside a catch handler.
        throw;
    } catch (const OperationCancelled &) {
        // A stopped or abandoned operation ends quietly.
    } catch (const OrvantaError &e) {
        show(e.message());
    } catch (const std::exception &e) {
        show(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        show(QStringLiteral("Unknown error"));
    }
}

#include "app/OrvantaApplication.h"

#include "base/Log.h"
#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"

#include <exception>

OrvantaApplication::OrvantaApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool OrvantaApplication::notify(QObject *receiver, QEvent *event)
{
    if (!m_hookInstalled)
        return QApplication::notify(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (const OperationCancelled &) {
        // A stopped operation ends quietly.
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    } catch (const std::exception &e) {
        ErrorReport::show(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ErrorReport::show(QStringLiteral("Unknown error"));
    }
    return false;
}

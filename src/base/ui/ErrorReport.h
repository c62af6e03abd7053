#pragma once

#include <QString>

// How an error that reached a window's top level gets to the user: logged ("message.")
// and shown in an error box. The application's error hook and windows that catch an
// operation's error both end here.
namespace ErrorReport {
// Logs the error and shows it; errors while showing are swallowed.
void show(const QString &message);
// Inside a catch block: reports the exception being handled as show() does; a cancelled
// operation ends quietly. Nothing escapes.
void showCurrentException();
// Tests switch the error box off and read the log instead.
void setBoxShown(bool shown);
} // namespace ErrorReport

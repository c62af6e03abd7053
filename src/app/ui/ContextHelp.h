#pragma once

#include <QString>

class QApplication;
class QWidget;

// F1: the manual page of the window or dialog in front.
namespace ContextHelp {

// The manual page ("graph-window.md") of a widget: that of the first of it and its parents
// with a page, a "helpPage" property or a window class the manual describes; index.md when
// none has one.
QString pageFor(const QWidget *widget);
// Makes F1 open the manual at the page of the focused window in every window of the
// program, modal dialogs included (the main window's own F1 is its Help menu command).
void install(QApplication *application);

} // namespace ContextHelp

/*
 * Opens an empty maximized main window and closes it once the event loop starts.
 */
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.showMaximized();
    QTimer::singleShot(0, &window, &QWidget::close);
    return app.exec();
}

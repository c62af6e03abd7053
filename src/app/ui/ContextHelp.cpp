/*
 * Maps a widget to a manual page and makes F1 open that page from any window. An application-wide
 * event filter catches plain F1 presses on widgets and asks pageFor for the page. pageFor walks
 * from the widget up through its parents and uses the first explicit property or known class it
 * finds. The class table is built once, on first use.
 */
#include "app/ui/ContextHelp.h"

#include "app/ui/ManualWindow.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMetaObject>
#include <QWidget>

namespace ContextHelp {

namespace {

// The windows and panels the manual describes, by class.
const QHash<QString, QString> &pagesByClass()
{
    // The function-local static is built on the first call and then shared, so the table is
    // flattened only once.
    static const QHash<QString, QString> pages = [] {
        const struct {
            const char *page;
            std::initializer_list<const char *> classes;
        } table[] = {
            {"plant-tree.md", {"MainWindow", "NameDialog", "TemplateTypeDialog", "NodePropertiesFrame"}},
            {"data-panel.md", {"DataPanel", "NodeResourceTab"}},
            {"graph-window.md", {"GraphViewBase"}},
            {"trends.md", {"StackView", "ForecastWindow"}},
            {"masks.md",
             {"MasksTab", "LinearMaskList", "LinearMaskEditor", "LevelTypeList", "LevelTypeEditor", "MaskChooser",
              "ActiveLinesEditor"}},
            {"middle-line.md", {"MiddleLineDialog"}},
            {"filters.md", {"FilterDialog", "LevelFilterPage", "FftFilterBar"}},
            {"reports.md", {"ReportPreview", "ReportOptionsDialog", "CatalogueDialog"}},
            {"excel.md", {"ExportWindow"}},
            {"pictures.md", {"NodePicturePage", "PictureCatalogue", "PictureViewWindow", "PictureCanvas"}},
            {"setup-editor.md", {"SetupEditor"}},
            {"maintenance.md", {"BackupRestoreWindow"}},
            {"instruments.md", {"TransferWindow", "DeviceChoiceDialog", "DeviceInfoWindow", "RouteFileActionDialog"}},
            {"getting-started.md", {"SettingsDialog"}},
        };
        QHash<QString, QString> byClass;
        // The nested table is flattened to class name → page. Several classes can share one page.
        for (const auto &row : table)
            for (const char *c : row.classes)
                byClass.insert(QString::fromLatin1(c), QString::fromLatin1(row.page));
        return byClass;
    }();
    return pages;
}

// F1 in a window without the main window's command: a modal dialog blocks the main
// window's shortcuts, and the tool windows have their own.
class F1Filter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Because the filter sits on the application, it sees events for every object. Only key
        // presses aimed at widgets are considered.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // F1 with any modifier, such as Shift+F1, is left to the widget.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        ManualWindow::showPage(widget, pageFor(widget));
        // Returning true consumes the key, so the widget itself never sees the F1.
        return true;
    }
};

} // namespace

QString pageFor(const QWidget *widget)
{
    // At each level, the explicit property wins over the class table. Only then does the search
    // move up to the parent.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QString own = w->property("helpPage").toString();
        if (!own.isEmpty())
            return own;
        // Walking the superclass chain lets a subclass of a listed class, for example a derived
        // GraphViewBase, find its base's page.
        for (const QMetaObject *m = w->metaObject(); m; m = m->superClass()) {
            const QString page = pagesByClass().value(QString::fromLatin1(m->className()));
            if (!page.isEmpty())
                return page;
        }
    }
    // index.md is the fallback when neither the widget nor any of its parents has a page.
    return QStringLiteral("index.md");
}

void install(QApplication *application) { application->installEventFilter(new F1Filter(application)); }

} // namespace ContextHelp

/*
 * Drives the picture windows end to end against a throwaway home folder. It covers the decoder on
 * many byte streams, and the data panel and view window showing a node's picture and alarm marker.
 * It also covers drag-and-drop and marker commands moving that marker, the printed page and its
 * preview, deleting a node's picture from the main window, and the picture catalogue. Each test
 * gets a fresh WindowTestHome from init, and cleanup drops it, so no database or file carries over
 * between tests. Windows that open during a call are handled by arming onNextWindow before that
 * call.
 */
#include "app/MainWindow.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/tree/PictureSamples.h"
#include "db/tree/PictureStore.h"
#include "db/tree/TNodeData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/ui/NodePicturePage.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "db/tree/ui/PictureCanvas.h"
#include "db/tree/ui/PictureCatalogue.h"
#include "db/tree/ui/PictureDecoder.h"
#include "db/tree/ui/PicturePrint.h"
#include "db/tree/ui/PictureViewWindow.h"
#include "db/tree/ui/StateImages.h"
#include "reports/PictureReport.h"
#include "reports/ui/ReportPainter.h"
#include "reports/ui/ReportPreview.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"
#include "views/ui/DataPanel.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

namespace {

// Returns the image written in the named format into an in-memory buffer, so tests can hand the
// decoder and the store bytes as if they were read from a file.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The smallest GIF: one white pixel, written from the format's layout.
QByteArray gif1x1()
{
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                      ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                      35);
}

// A bitmap header that claims width x height pixels of 24 bits, with no pixels after it.
QByteArray bmpClaiming(int width, int height)
{
    // The size field counts the 54 header bytes plus three bytes per pixel, with the product taken
    // in qint64. No pixel rows follow, so the decoder must report this as not shown (the "huge
    // bitmap" case).
    QByteArray b("BM", 2);
    PictureSamples::put32(b, 54 + qint64(width) * height * 3);
    PictureSamples::put32(b, 0);
    PictureSamples::put32(b, 54);
    PictureSamples::put32(b, 40);
    PictureSamples::put32(b, width);
    PictureSamples::put32(b, height);
    PictureSamples::put16(b, 1);
    PictureSamples::put16(b, 24);
    // Six zero fields fill out the rest of the 40-byte info header whose length was written above.
    for (int i = 0; i < 6; ++i)
        PictureSamples::put32(b, 0);
    return b;
}

// A database with one plant chain in the temporary home.
struct PictureDb {
    // Creates a current-version schema under Data/ and opens its tables. It then builds Plant at
    // level 0 and Shop, Route and Pump below it, each add passing the previous node's id as its
    // parent.
    explicit PictureDb(const TempHome &home) : folder(home.path() + QStringLiteral("Data/"))
    {
        QDir().mkpath(folder);
        DbSchema::createDatabase(folder, DbSchema::currentVersion());
        module.setDataFolder(folder);
        module.openTablesChecked();
        plant = add(0, 0, QStringLiteral("Plant"));
        point = add(3, add(2, add(1, plant.id, QStringLiteral("Shop")).id, QStringLiteral("Route")).id,
                    QStringLiteral("Pump"));
        // Sets ALARM 3 on the point's row in tbLocation; the data panel test expects state image 3
        // from it.
        DbTable &t = module.tbLocation;
        t.locate(QStringLiteral("ID"), point.id);
        t.edit();
        t.setValue(QStringLiteral("ALARM"), 3);
        t.post();
    }
    // Appends a row to the table for the level and links it to pid only below level 0. It returns
    // a NodeRef built from the ID read back after post.
    NodeRef add(int level, int pid, const QString &name)
    {
        DbTable *t = module.levelTable(level);
        t->append();
        if (level > 0)
            t->setValue(QStringLiteral("PID"), pid);
        t->setValue(QStringLiteral("NAME"), name);
        t->post();
        return NodeRef(level, t->value(QStringLiteral("ID")).toInt());
    }
    QString folder;
    // module is declared before ctx and store, which are built from it, so it is constructed
    // first; keep this order.
    TdmData module;
    TreeContext ctx {module};
    PictureStore store {module};
    NodeRef plant, point;
};

// Runs fn on the next visible top-level widget of type T (polling until one opens).
template<typename T, typename Fn>
void onNextWindow(QObject *context, Fn fn)
{
    // Checks every 10 ms and reschedules itself until a visible T exists, then runs fn once. The
    // timer belongs to context, so polling stops if that object is destroyed. Arm it before the
    // call that opens the window, because fn must run while that call is still in progress.
    QTimer::singleShot(10, context, [context, fn] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<T *>(w); t && t->isVisible()) {
                fn(t);
                return;
            }
        onNextWindow<T>(context, fn);
    });
}

// Sends a drag-enter and, only when the target accepts it, the drop, as a real drag would.
// accepted reports the enter's answer. The caller owns data and deletes it afterwards.
void drop(QWidget *target, const QPoint &pos, QMimeData *data, bool *accepted)
{
    QDragEnterEvent enter(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    *accepted = enter.isAccepted();
    if (!*accepted)
        return;
    QDropEvent event(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class PictureWindowsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test starts with a fresh temporary home and removes it afterwards.
    void init() { m_home = std::make_unique<WindowTestHome>(); }
    void cleanup() { m_home.reset(); }

    void decodesEveryFormatAndRefusesWhatItCannotShow()
    {
        // The format is checked for every case, including the damaged ones, so detection must
        // succeed even where decoding fails.
        const struct {
            const char *what;
            QByteArray bytes;
            PictureFormat format;
            QSize size; // invalid: nothing shown, a note instead
        } cases[] = {
            {"PNG", encoded(filled({30, 20}, Qt::red), "PNG"), PictureFormat::Png, {30, 20}},
            {"JPEG", encoded(filled({30, 20}, Qt::red), "JPG"), PictureFormat::Jpeg, {30, 20}},
            {"BMP", encoded(filled({30, 20}, Qt::red), "BMP"), PictureFormat::Bmp, {30, 20}},
            {"ICO", encoded(filled({32, 32}, Qt::red), "ICO"), PictureFormat::Ico, {32, 32}},
            {"GIF", gif1x1(), PictureFormat::Gif, {1, 1}},
            {"WMF", PictureSamples::wmf(120, 80), PictureFormat::Wmf, {120, 80}},
            {"EMF", PictureSamples::emf(120, 80), PictureFormat::Emf, {120, 80}},
            {"garbage", QByteArray("no picture in here at all"), PictureFormat::Unknown, {}},
            {"truncated JPEG", encoded(filled({30, 20}, Qt::red), "JPG").left(30), PictureFormat::Jpeg, {}},
            {"huge bitmap", bmpClaiming(20000, 20000), PictureFormat::Bmp, {}},
            {"damaged metafile", PictureSamples::wmf(120, 80).left(40), PictureFormat::Wmf, {}},
        };
        for (const auto &c : cases) {
            const DecodedPicture d = PictureDecoder::decode(c.bytes);
            QVERIFY2(d.format == c.format, c.what);
            if (c.size.isValid()) {
                // The decoder's note goes into the failure message, so a failed decode shows why.
                QVERIFY2(!d.isNull(), qPrintable(QStringLiteral("%1: %2").arg(c.what, d.note)));
                QCOMPARE(d.image.size(), c.size);
            } else {
                QVERIFY2(d.isNull(), c.what);
                QVERIFY2(!d.note.isEmpty(), c.what);
            }
        }
        // The metafiles' rectangle is drawn. libwmf frames a metafile to what it draws, so
        // only the enhanced metafile keeps its white border.
        QVERIFY(PictureDecoder::decode(PictureSamples::wmf(120, 80)).image.pixelColor(60, 40).green() > 150);
        // For the enhanced metafile, the centre must be coloured and the corner pixel at (3, 3)
        // still white.
        const QImage emf = PictureDecoder::decode(PictureSamples::emf(120, 80)).image;
        QVERIFY(emf.pixelColor(60, 40) != QColor(Qt::white));
        QCOMPARE(emf.pixelColor(3, 3), QColor(Qt::white));
        // Without a brush selected the device context's white one fills the rectangle.
        const QImage unbrushed = PictureDecoder::decode(PictureSamples::emf(120, 80, false)).image;
        QVERIFY(!unbrushed.isNull());
        QCOMPARE(unbrushed.pixelColor(60, 40), QColor(Qt::white));
        // What would not show is refused before it is stored.
        QVERIFY(PictureDecoder::whyNotDecodable(encoded(filled({30, 20}, Qt::red), "PNG")).isEmpty());
        QVERIFY(PictureDecoder::whyNotDecodable(PictureSamples::emf(64, 48)).isEmpty());
        // Overwriting 20 bytes from offset 40 damages the PNG past its start, so whyNotDecodable
        // must give a reason.
        QByteArray brokenPng = encoded(filled({30, 20}, Qt::red), "PNG");
        brokenPng.replace(40, 20, QByteArray(20, 'x'));
        QVERIFY(!PictureDecoder::whyNotDecodable(brokenPng).isEmpty());
    }

    void viewWindowDragMovesTheMarkerAndTheDataPanelShowsIt()
    {
        PictureDb db(*m_home);
        const int id = db.store.addPicture(QStringLiteral("Plan"), encoded(filled({300, 200}, Qt::white), "PNG"));
        db.store.setPictureLink(db.point, id);
        db.store.setAlarmMarker(db.point, QStringLiteral("Pump bearing"), 5, 5);
        // The marker is at (5, 5) and the point carries ALARM 3, so the panel's canvas must show
        // the picture, the marker at (5, 5) and state image 3.
        DataPanel panel;
        panel.resize(800, 600);
        panel.show();
        panel.showNode(db.ctx, DatabaseRole::Working, db.point, QStringLiteral("Plant/Shop/Route/Pump"));
        PictureCanvas *shown = panel.picturePage()->canvas();
        QVERIFY(shown->hasImage());
        QVERIFY(shown->markerShown());
        QCOMPARE(shown->markerPosition(), QPoint(5, 5));
        QCOMPARE(panel.shownStateImage(), 3);

        bool imageAccepted = false, textAccepted = true, canvasVisible = false;
        QString caption;
        // Armed before viewPicture so the callback runs once the view window is visible. It
        // records the caption and canvas state, drops text and then an image, and closes the
        // window.
        onNextWindow<PictureViewWindow>(this, [&](PictureViewWindow *view) {
            caption = view->windowTitle();
            canvasVisible = view->canvas()->isVisible();
            // Only images are taken; the marker is centred on the drop point.
            auto *text = new QMimeData;
            text->setText(QStringLiteral("not an image"));
            // Text must be refused at drag-enter, so no drop event reaches the canvas.
            drop(view->canvas(), {50, 50}, text, &textAccepted);
            delete text;
            auto *image = new QMimeData;
            image->setImageData(view->canvas()->markerImage().toImage());
            // The stored position is the drop point less 8 in each axis: (100, 60) gives (92, 52).
            // That position must reach the panel's data, its canvas and the store, with the remark
            // kept.
            drop(view->canvas(), {100, 60}, image, &imageAccepted);
            delete image;
            view->close();
        });
        QVERIFY(panel.viewPicture());
        // The caption is the node path followed by the picture's width x height.
        QCOMPARE(caption, QStringLiteral("Plant/Shop/Route/Pump (300 x 200)"));
        QVERIFY(canvasVisible);
        QVERIFY(!textAccepted);
        QVERIFY(imageAccepted);
        QCOMPARE(panel.shownData().alarmX, 92);
        QCOMPARE(panel.shownData().alarmY, 52);
        QCOMPARE(shown->markerPosition(), QPoint(92, 52));
        QCOMPARE(db.store.alarmMarker(db.point)->position, QPoint(92, 52));
        QCOMPARE(db.store.alarmMarker(db.point)->remark, QStringLiteral("Pump bearing"));

        // The marker command: on moves the marker to (10, 10), off removes it.
        bool offWhenOpened = false;
        QPoint placed;
        // The first trigger must place the marker at (10, 10), read from the store between the two
        // triggers, and the second removes it. The comment typed before close must reach the
        // link's remark and the panel's notation.
        onNextWindow<PictureViewWindow>(this, [&](PictureViewWindow *view) {
            offWhenOpened = !view->markerAction()->isChecked();
            view->markerAction()->trigger();
            placed = db.store.alarmMarker(db.point).value_or(AlarmMarker()).position;
            view->markerAction()->trigger();
            view->comment()->setPlainText(QStringLiteral("seen from the pump"));
            view->close();
        });
        QVERIFY(panel.viewPicture());
        QVERIFY(offWhenOpened);
        QCOMPARE(placed, QPoint(10, 10));
        QVERIFY(!db.store.alarmMarker(db.point));
        QVERIFY(!shown->markerShown());
        QCOMPARE(db.store.nodePicture(db.point)->linkRemark, QStringLiteral("seen from the pump"));
        QCOMPARE(panel.picturePage()->notation()->toPlainText(), QStringLiteral("seen from the pump"));
    }

    void dropOnAScaledOrScrolledViewStoresPicturePixels()
    {
        PictureDb db(*m_home);
        // A 3000 x 2000 picture in a 600 x 500 window, so the canvas scrolls in both directions.
        const int id = db.store.addPicture(QStringLiteral("Big"), encoded(filled({3000, 2000}, Qt::white), "PNG"));
        db.store.setPictureLink(db.point, id);
        TNodeData data;
        data.node = db.point;
        data.path = QStringLiteral("Plant");
        // The window updates data in place, so alarmX and alarmY are read from it after each drop.
        PictureViewWindow view(db.module, data, 0, *db.store.nodePicture(db.point));
        view.resize(600, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *image = new QMimeData;
        image->setImageData(filled({16, 16}, Qt::red));
        bool accepted = false;
        // Scrolled to the bottom right: the canvas is the scrolled widget, its points are the picture's.
        view.scrollArea()->horizontalScrollBar()->setValue(view.scrollArea()->horizontalScrollBar()->maximum());
        view.scrollArea()->verticalScrollBar()->setValue(view.scrollArea()->verticalScrollBar()->maximum());
        drop(view.canvas(), {2900, 1900}, image, &accepted);
        QVERIFY(accepted);
        // Unscaled, the drop point is in picture pixels: (2900, 1900) less half of the 16-pixel
        // image gives (2892, 1892).
        QCOMPARE(QPoint(data.alarmX, data.alarmY), QPoint(2892, 1892));
        // Fitted to the window: the drop point is scaled back into the picture.
        view.stretchAction()->trigger();
        // Gives the canvas time to lay out the fitted frame before its placement is read.
        QTest::qWait(20);
        const MarkerGeometry::Placement p = view.canvas()->placement();
        QVERIFY(p.stretched);
        drop(view.canvas(), p.picture.center(), image, &accepted);
        delete image;
        // Dropping at the frame's centre maps back to the picture's centre (1500, 1000). The
        // 8-pixel half-image offset is in frame pixels, so it becomes 8 / scale picture pixels.
        // The 2 / scale tolerance allows for rounding.
        QVERIFY(std::abs(data.alarmX + 8 / p.scale - 1500) < 2 / p.scale);
        QVERIFY(std::abs(data.alarmY + 8 / p.scale - 1000) < 2 / p.scale);
        QCOMPARE(db.store.alarmMarker(db.point)->position, QPoint(data.alarmX, data.alarmY));
    }

    void dataPanelScalesALargePictureAndItsMarker()
    {
        PictureDb db(*m_home);
        const int id = db.store.addPicture(QStringLiteral("Big"), encoded(filled({2000, 1000}, Qt::white), "PNG"));
        db.store.setPictureLink(db.point, id);
        db.store.setAlarmMarker(db.point, QString(), 1000, 500);
        DataPanel panel;
        panel.resize(800, 600);
        panel.show();
        panel.showNode(db.ctx, DatabaseRole::Working, db.point, QStringLiteral("Plant/Shop/Route/Pump"));
        PictureCanvas *canvas = panel.picturePage()->canvas();
        // A 2000 x 1000 picture does not fit the panel, so the placement is stretched. The
        // marker's top left must equal markerInFrame of the stored point (1000, 500), and its
        // centre must lie inside the drawn picture.
        const MarkerGeometry::Placement p = canvas->placement();
        QVERIFY(p.stretched);
        QCOMPARE(canvas->markerRect().topLeft(), MarkerGeometry::markerInFrame(p, {1000, 500}));
        QVERIFY(p.picture.contains(canvas->markerRect().center()));
        // A blob in no known format: no picture, a note, no marker.
        DbTable &t = db.module.tbPictures;
        t.locate(QStringLiteral("ID"), id);
        t.edit();
        t.setBlob(QStringLiteral("DATA"), QByteArray("garbage"));
        t.post();
        panel.showNodePicture();
        QVERIFY(!canvas->hasImage());
        QVERIFY(!canvas->note().isEmpty());
        QVERIFY(panel.picturePage()->isLinked());
    }

    void printedPageHoldsThePictureAndTheMarker()
    {
        // The page is built from node data alone, with no database: a marker at (50, 40), state
        // image 3's marker, no stretching and two remark lines.
        TNodeData data;
        data.path = QStringLiteral("Plant/Shop/Route/Pump");
        data.hasAlarmMarker = true;
        data.alarmX = 50;
        data.alarmY = 40;
        const QImage picture = filled({200, 100}, Qt::blue);
        const ReportPage page = PicturePrint::page(picture, StateImages::marker(3), data, false,
                                                   {QStringLiteral("First remark line"), QStringLiteral("second")});
        QCOMPARE(page.size, QSizeF(PictureReport::PaperWidth, PictureReport::PaperHeight));
        // Page sizes are in millimetres. Rendering at 8 pixels per millimetre onto grey lets the
        // test tell white paper apart from each drawn area.
        const double pxPerMm = 8;
        QImage rendered(QSize(int(page.size.width() * pxPerMm), int(page.size.height() * pxPerMm)),
                        QImage::Format_RGB32);
        rendered.fill(Qt::gray);
        {
            QPainter p(&rendered);
            ReportPainter::paint(p, page, QRectF(QPointF(0, 0), QSizeF(rendered.size())));
        }
        const QRectF field = PictureReport::pictureRect(picture.size(), false);
        // Converts a picture pixel to a rendered pixel: it offsets into the picture field in
        // millimetres via MmPerPixel, then scales by pxPerMm. For example, (150, 80) lands at
        // field.topLeft() + (150, 80) * MmPerPixel, times 8.
        const auto at = [&](double pictureX, double pictureY) {
            const QPointF mm = field.topLeft() + QPointF(pictureX, pictureY) * PictureReport::MmPerPixel;
            return rendered.pixelColor((mm * pxPerMm).toPoint());
        };
        QVERIFY(at(150, 80).blue() > 200 && at(150, 80).red() < 60); // the picture
        const QColor lamp = at(50 + 8, 40 + 3.5);                    // the marker's red lamp
        QVERIFY2(lamp.red() > 150 && lamp.blue() < 100, qPrintable(lamp.name()));
        QCOMPARE(rendered.pixelColor(2, 2), QColor(Qt::white)); // paper, outside the picture
        // At least one page item must carry the node path as text.
        QVERIFY(std::any_of(page.items.begin(), page.items.end(), [](const ReportItem &i) {
            return i.text.contains(QStringLiteral("Plant/Shop/Route/Pump"));
        }));
        // Stretched, the picture fills the field's width (2 : 1 is wider than the field).
        QCOMPARE(PictureReport::pictureRect(picture.size(), true).width(), PictureReport::FieldWidth);
    }

    void printCommandOpensThePreviewFittingTheWholePage()
    {
        PictureDb db(*m_home);
        const int id = db.store.addPicture(QStringLiteral("Plan"), encoded(filled({300, 200}, Qt::white), "PNG"));
        db.store.setPictureLink(db.point, id);
        TNodeData data;
        data.node = db.point;
        data.path = QStringLiteral("Plant/Shop/Route/Pump");
        PictureViewWindow view(db.module, data, 0, *db.store.nodePicture(db.point));
        view.show();
        view.comment()->setPlainText(QStringLiteral("printed remark"));
        double zoom = 0;
        QString title;
        bool pdfSaved = false;
        const QString pdf = m_home->file(QStringLiteral("picture.pdf"));
        // The preview is read after a 50 ms wait so its zoom has settled; the preview is then
        // saved as PDF and closed.
        onNextWindow<ReportPreview>(this, [&](ReportPreview *preview) {
            QTest::qWait(50);
            zoom = preview->zoom();
            title = preview->windowTitle();
            pdfSaved = preview->saveAsPdf(pdf);
            preview->close();
        });
        view.printAction()->trigger();
        // Printing posts the comment first.
        QCOMPARE(db.store.nodePicture(db.point)->linkRemark, QStringLiteral("printed remark"));
        QVERIFY2(zoom > 0.4, qPrintable(QString::number(zoom)));
        // The preview's title carries the same path and size caption as the view window.
        QVERIFY(title.contains(QStringLiteral("Plant/Shop/Route/Pump (300 x 200)")));
        // The PDF holds the route line and the remark as text.
        QVERIFY(pdfSaved);
        QProcess text;
        // Needs pdftotext on the path. The "-" argument sends the extracted text to standard
        // output, which is awaited for up to 60 seconds.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString written = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(written.contains(QStringLiteral("Route: Plant/Shop/Route/Pump")), qPrintable(written));
        QVERIFY2(written.contains(QStringLiteral("printed remark")), qPrintable(written));
    }

    void deletePictureAsksAndNoKeepsIt()
    {
        // Builds demo data in Data, then opens the main window, whose first working tree row is
        // taken as the level 0 plant.
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        const QModelIndex plant = model->index(0, 0);
        TdmData *module = form.module(DatabaseRole::Working);
        // A second PictureStore on the main window's module writes the picture, link and marker
        // straight to the working database.
        PictureStore store(*module);
        const NodeRef node(0, int(model->id(plant)));
        const int id = store.addPicture(QStringLiteral("Plan"), encoded(filled({120, 80}, Qt::white), "PNG"));
        store.setPictureLink(node, id);
        store.setAlarmMarker(node, QStringLiteral("hint"), 20, 30);
        form.tree(DatabaseRole::Working)->setCurrentIndex(plant);
        QVERIFY(form.dataSide()->isShown(DatabaseRole::Working, node));
        QVERIFY(form.dataSide()->picturePage()->hasPicture());
        QAction *remove = form.action(QStringLiteral("acPictureDelete"));
        // The action is enabled by hand and then recomputed, so the check shows that
        // updateCommandStates itself enables it for a node with a picture.
        remove->setEnabled(true);
        form.updateCommandStates();
        QVERIFY(remove->isEnabled());

        QString seen;
        // Arms the answer for the next message box and records its text in seen; No must leave
        // both the link and the marker.
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        remove->trigger();
        QCOMPARE(seen, QStringLiteral("Delete picture?"));
        QVERIFY(store.nodePicture(node));
        QVERIFY(store.alarmMarker(node));

        // Yes removes the link and the marker but not the picture itself, and clears the page and
        // the panel's marker. After recomputing, the action is disabled.
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        remove->trigger();
        QVERIFY(!store.nodePicture(node));
        QVERIFY(!store.alarmMarker(node));
        QVERIFY(store.picture(id)); // the picture stays in the folder
        QVERIFY(!form.dataSide()->picturePage()->hasPicture());
        QVERIFY(!form.dataSide()->shownData().hasAlarmMarker);
        form.updateCommandStates();
        QVERIFY(!remove->isEnabled());
    }

    void catalogueLoadsExportsAndAsksBeforeDeleting()
    {
        PictureDb db(*m_home);
        const QString files = m_home->path();
        const struct {
            const char *name;
            QByteArray bytes;
        } samples[] = {
            {"plan.jpg", encoded(filled({40, 30}, Qt::green), "JPG")},
            {"plan.png", encoded(filled({40, 30}, Qt::green), "PNG")},
            {"plan.bmp", encoded(filled({40, 30}, Qt::green), "BMP")},
            {"plan.gif", gif1x1()},
            {"plan.ico", encoded(filled({16, 16}, Qt::green), "ICO")},
            {"plan.wmf", PictureSamples::wmf(64, 48)},
            {"plan.emf", PictureSamples::emf(64, 48)},
        };
        for (const auto &s : samples)
            m_home->write(QString::fromLatin1(s.name), s.bytes);
        m_home->write(QStringLiteral("notes.bmp"), "not a picture");

        // A new catalogue over an empty picture table has no rows and cannot select.
        PictureCatalogue catalogue(db.module);
        catalogue.show();
        QCOMPARE(catalogue.rowCount(), 0);
        QVERIFY(!catalogue.action("acSelect")->isEnabled());
        QString seen;
        // The unreadable file must raise a message naming it and add no row.
        UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
        QVERIFY(!catalogue.loadFile(files + QStringLiteral("notes.bmp")));
        QVERIFY(seen.contains(QStringLiteral("notes.bmp")));
        QCOMPARE(catalogue.rowCount(), 0);
        QVERIFY(!catalogue.loadFile(files + QStringLiteral("missing.png"))); // nothing happens

        // The first load into an empty catalogue creates "[Unnamed picture]"; later ones go
        // into rows inserted with the navigator.
        for (const auto &s : samples) {
            // Each load must leave the catalogue in Insert state with the image shown and the
            // format field equal to the file suffix, and then post.
            if (catalogue.rowCount() > 0)
                catalogue.insertRow();
            QVERIFY2(catalogue.loadFile(files + QString::fromLatin1(s.name)), s.name);
            QCOMPARE(catalogue.state(), PictureCatalogue::State::Insert);
            QVERIFY2(catalogue.canvas()->hasImage(), s.name);
            QCOMPARE(catalogue.formatField()->text(), QFileInfo(QString::fromLatin1(s.name)).suffix());
            QVERIFY(catalogue.post());
        }
        QCOMPARE(catalogue.rowCount(), 7);
        // The first sample posted, the JPEG, is stored byte for byte under the default name.
        QCOMPARE(db.store.pictures().first().name, QStringLiteral("[Unnamed picture]"));
        QCOMPARE(db.store.pictureData(db.store.pictures().first().id), samples[0].bytes);

        // Export of the JPEG under a .bmp name writes a JPEG named .jpg.
        catalogue.list()->setCurrentCell(0, 0);
        // The size field is width x height followed by bytes / 1024 with two decimals, so 2048
        // bytes would read "40x30 2.00Kb".
        QCOMPARE(catalogue.sizeField()->text(),
                 QStringLiteral("40x30 %1Kb").arg(samples[0].bytes.size() / 1024.0, 0, 'f', 2));
        // exportTo returns the path it actually wrote, whose suffix follows the stored bytes.
        const QString written = catalogue.exportTo(files + QStringLiteral("out.bmp"));
        QCOMPARE(written, files + QStringLiteral("out.jpg"));
        QCOMPARE(m_home->read(QStringLiteral("out.jpg")), samples[0].bytes);

        // Copy and paste go through the clipboard as images.
        catalogue.copyPicture();
        QVERIFY(QApplication::clipboard()->mimeData()->hasImage());
        // Pasting the copied JPEG into the second row puts the catalogue in Edit state; once
        // posted, that row's bytes decode to 40 x 30.
        catalogue.list()->setCurrentCell(1, 0);
        catalogue.pastePicture();
        QCOMPARE(catalogue.state(), PictureCatalogue::State::Edit);
        QVERIFY(catalogue.post());
        QCOMPARE(PictureDecoder::decode(db.store.pictureData(catalogue.currentId())).image.size(), QSize(40, 30));

        // Deleting asks; No keeps the picture, Yes deletes it with its links.
        catalogue.list()->setCurrentCell(0, 0);
        const int first = catalogue.currentId();
        // Linking the first picture to the point lets the Yes branch show that deleting it also
        // drops the node's link.
        db.store.setPictureLink(db.point, first);
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        QVERIFY(!catalogue.deleteCurrent());
        QCOMPARE(seen, QStringLiteral("Delete record?"));
        QCOMPARE(catalogue.rowCount(), 7);
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        QVERIFY(catalogue.deleteCurrent());
        QCOMPARE(catalogue.rowCount(), 6);
        QVERIFY(!db.store.nodePicture(db.point));

        // Closing with a changed comment asks "Save changes?"; Cancel stays open.
        catalogue.comment()->setPlainText(QStringLiteral("the west wing"));
        QCOMPARE(catalogue.state(), PictureCatalogue::State::Edit);
        UiTest::answerNextMessageBox(this, QStringLiteral("Cancel"), &seen);
        catalogue.reject();
        QCOMPARE(seen, QStringLiteral("Save changes?"));
        QVERIFY(catalogue.isVisible());
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        // With Yes, selectAndClose saves the comment and accepts the dialog. It also reports the
        // selected picture, whose remark must now be stored.
        catalogue.selectAndClose();
        QVERIFY(!catalogue.isVisible());
        QCOMPARE(catalogue.result(), int(QDialog::Accepted));
        QCOMPARE(db.store.picture(catalogue.selectedId())->remark, QStringLiteral("the west wing"));
    }

private:
    // Owns the temporary home for one test and is reset in cleanup.
    std::unique_ptr<WindowTestHome> m_home;
};

// Creates the application the widgets need and runs the test slots.
QTEST_MAIN(PictureWindowsTest)
#include "PictureWindowsTest.moc"

/*
 * Tests of the report preview window and the print commands that feed it: paging buttons and keys,
 * zoom entry, printing and PDF saving (checked by reading the PDF back with pdftotext), the file
 * names offered from report titles, the order of dialogs when a selection mixes FFT and balancing
 * measurements, and the tree lines and icons a data-tree report prints. Modal dialogs are answered
 * by a QTimer that inspects QApplication::activeModalWidget, because each modal dialog runs its
 * own event loop inside the call that opened it and the test would otherwise wait there.
 */
#include "base/ProgressReporter.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MultiChoiceDialog.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "reports/ui/PrintCommands.h"
#include "reports/ui/ReportOptionsDialog.h"
#include "reports/ui/ReportPainter.h"
#include "reports/ui/ReportPreview.h"
#include "reports/ui/ShownTreeLines.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {

// Builds n A4-sized pages numbered from 1, each holding one item with the text "Page text k", so
// which pages reached a PDF can be told from its extracted text.
QVector<ReportPage> pages(int n)
{
    QVector<ReportPage> out;
    for (int i = 0; i < n; ++i) {
        ReportPage p;
        p.size = QSizeF(210, 297);
        p.number = i + 1;
        ReportItem t;
        t.rect = QRectF(20, 20, 100, 6);
        t.text = QStringLiteral("Page text %1").arg(i + 1);
        p.items.append(t);
        out.append(p);
    }
    return out;
}

// Runs pdftotext with "-" so the text goes to standard output, waiting up to 60 s; if the tool
// fails or is absent the result is empty and the text checks fail instead of the test hanging.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class ReportPreviewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Turns the error message box off so that reported failures, such as saving into a missing
    // folder, do not leave a modal box waiting for a click.
    void initTestCase() { ErrorReport::setBoxShown(false); }

    // The navigation buttons are enabled only where a move is possible; Ctrl with Page
    // Up / Page Down / Home / End moves between pages; the page edit takes a number.
    void navigationEnablingAndKeys()
    {
        // Page indices are zero-based: the first page is 0, so one click on Next gives 1.
        ReportPreview w(QStringLiteral("Doc"), pages(3));
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Preview report [Doc]"));
        auto *first = w.findChild<QToolButton *>(QStringLiteral("btnFirst"));
        auto *prior = w.findChild<QToolButton *>(QStringLiteral("btnPrior"));
        auto *next = w.findChild<QToolButton *>(QStringLiteral("btnNext"));
        auto *last = w.findChild<QToolButton *>(QStringLiteral("btnLast"));
        auto *total = w.findChild<QLabel *>(QStringLiteral("lbTotal"));
        QCOMPARE(total->text(), QStringLiteral("of 3"));
        QVERIFY(!first->isEnabled() && !prior->isEnabled() && next->isEnabled() && last->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(w.currentPage(), 1);
        QVERIFY(first->isEnabled() && prior->isEnabled() && next->isEnabled() && last->isEnabled());
        auto *scroll = w.findChild<QWidget *>(QStringLiteral("scrollPage"));
        scroll->setFocus();
        // Ctrl+End goes to the last index, 2 of the three pages.
        QTest::keyClick(scroll, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(w.currentPage(), 2);
        QVERIFY(!next->isEnabled() && !last->isEnabled() && prior->isEnabled());
        QTest::keyClick(scroll, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(w.currentPage(), 1);
        QTest::keyClick(scroll, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(w.currentPage(), 0);
        QTest::keyClick(scroll, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(w.currentPage(), 1);
        auto *page = w.findChild<QLineEdit *>(QStringLiteral("edPage"));
        // The page edit takes a one-based number: "3" shows index 2.
        page->setText(QStringLiteral("3"));
        QTest::keyClick(page, Qt::Key_Return);
        QCOMPARE(w.currentPage(), 2);
        // While an edit has the focus its keys stay its own.
        w.activateWindow();
        // The window must be active for the edit to hold the keyboard focus the next key goes to.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        page->setFocus();
        // Ctrl+Home sent to the focused edit must leave the page at index 2, not jump to 0.
        QTest::keyClick(page, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(w.currentPage(), 2);
        auto *zoom = w.findChild<QLineEdit *>(QStringLiteral("edZoom"));
        // Text that is not a number leaves the zoom at 1.0; "50" is read as a percentage, giving
        // 0.5.
        zoom->setText(QStringLiteral("abc"));
        QTest::keyClick(zoom, Qt::Key_Return);
        QCOMPARE(w.zoom(), 1.0);
        zoom->setText(QStringLiteral("50"));
        QTest::keyClick(zoom, Qt::Key_Return);
        QCOMPARE(w.zoom(), 0.5);
        // An empty report has nothing to move to or print.
        ReportPreview empty(QStringLiteral("Empty"), {});
        QVERIFY(!empty.findChild<QToolButton *>(QStringLiteral("btnNext"))->isEnabled());
        QVERIFY(!empty.findChild<QToolButton *>(QStringLiteral("btnPrint"))->isEnabled());
    }

    // Printing to a PDF printer prints the chosen pages; saving to a folder that does not
    // exist is reported, leaves nothing, and the preview stays open.
    void printsAndSavesOrReportsWhy()
    {
        TempHome home;
        ReportPreview w(QStringLiteral("Doc"), pages(3));
        w.show();
        // printPages takes zero-based indices, first and last inclusive: 1 to 2 prints "Page text
        // 2" and "Page text 3" but not "Page text 1".
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString printed = home.file(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(printed);
        QVERIFY(w.printPages(printer, 1, 2));
        const QString text = pdfText(printed);
        QVERIFY2(!text.contains(QStringLiteral("Page text 1")) && text.contains(QStringLiteral("Page text 3")),
                 qPrintable(text));

        // The parent folder "missing" does not exist; the save fails and the next check shows it
        // does not create the folder.
        const QString bad = home.file(QStringLiteral("missing/doc.pdf"));
        QVERIFY(!w.saveAsPdf(bad));
        QVERIFY(!QFileInfo::exists(home.file(QStringLiteral("missing"))));
        QVERIFY(w.isVisible());
        const QString good = home.file(QStringLiteral("doc.pdf"));
        QVERIFY(w.saveAsPdf(good));
        QVERIFY(pdfText(good).contains(QStringLiteral("Page text 2")));
    }

    // The print dialog's "Print to File (PDF)" writes a file named after the report (whose
    // title may hold the "/" of a date) where the dialog offers only a folder.
    void printDialogPrintsToAFile()
    {
        TempHome home;
        // HOME and the current directory point into the temporary home so the folder the print
        // dialog proposes lies inside it.
        qputenv("HOME", home.path().toUtf8());
        QDir::setCurrent(home.path());
        ReportPreview w(QStringLiteral("Doc 08/04/2024 09:20"), pages(3));
        w.show();
        QString proposed;
        QTimer answer;
        // Fires every 50 ms while the print dialog is open; the preview itself can be the active
        // modal widget, so it is skipped.
        connect(&answer, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog == &w)
                return;
            // Stopped before accepting so the handler acts on one dialog only.
            answer.stop();
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            // Without the expected widgets the dialog is rejected and proposed stays empty,
            // failing the comparison below.
            if (!printers || !file) {
                dialog->reject();
                return;
            }
            printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
            proposed = file->text();
            dialog->accept();
        });
        answer.start(50);
        QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("btnPrintAll")), Qt::LeftButton);
        // The dialog may offer a folder or a full path; for a folder the expected name is joined
        // to it. The title's "/" become "-" in the file name.
        const QString written = QFileInfo(proposed).isDir()
                                    ? QDir(proposed).filePath(QStringLiteral("Doc 08-04-2024 09-20.pdf"))
                                    : proposed;
        QCOMPARE(QFileInfo(written).fileName(), QStringLiteral("Doc 08-04-2024 09-20.pdf"));
        QVERIFY(pdfText(written).contains(QStringLiteral("Page text 3")));
    }

    // "Save as PDF" offers the whole title as one file name in the folder shown.
    void saveAsPdfOffersTheWholeTitleAsTheFileName()
    {
        TempHome home;
        const struct {
            QString title, offered;
        } cases[] = {
            {QStringLiteral("FFT V (2024/04/08 09:20:00)"), QStringLiteral("FFT V (2024-04-08 09-20-00).pdf")},
            {QStringLiteral("Plant\\Pump: \"A\" <1>|?*"), QStringLiteral("Plant-Pump- -A- -1----.pdf")},
            {QStringLiteral("Route 1."), QStringLiteral("Route 1.pdf")},
            {QStringLiteral("/"), QStringLiteral("-.pdf")},
            {QString(), QStringLiteral("report.pdf")},
        };
        for (const auto &c : cases)
            QCOMPARE(ReportPreview::pdfFileName(c.title), c.offered);
        // The dialog the button opens offers it.
        ReportPreview w(cases[0].title, pages(1));
        w.show();
        QString offered;
        QTimer poll;
        // The callback reads the file name the file dialog preselects and rejects the dialog.
        UiTest::onDialog<QFileDialog>(poll, this, [&](QFileDialog *d) {
            offered = QFileInfo(d->selectedFiles().value(0)).fileName();
            d->reject();
        });
        w.findChild<QToolButton *>(QStringLiteral("btnPdf"))->click();
        poll.stop();
        QCOMPARE(offered, cases[0].offered);
    }

    // FFT and balancing measurements selected: the multi-select offers both, then the FFT
    // report (its options first) comes before the balancing report.
    void dispatchAsksThenPrintsFftBeforeBalancing()
    {
        // Measurements 21 and 1 of the demo database are the balancing and FFT measurements the
        // expected list names.
        TempHome home;
        const QString folder = home.path() + QStringLiteral("Data/");
        QVERIFY(UiTest::makeDemo(folder));
        TdmData module;
        module.setDataFolder(folder);
        module.openTables();
        TreeContext tree(module);
        QStringList seen;
        QTimer answer;
        // A modal widget that is not yet visible is left for a later tick.
        connect(&answer, &QTimer::timeout, this, [&seen] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            if (auto *choice = qobject_cast<MultiChoiceDialog *>(w)) {
                seen.append(QStringLiteral("choose %1").arg(choice->result()));
                choice->accept();
            } else if (qobject_cast<ReportOptionsDialog *>(w)) {
                seen.append(QStringLiteral("options ") + w->windowTitle());
                static_cast<QDialog *>(w)->accept();
            } else if (auto *preview = qobject_cast<ReportPreview *>(w)) {
                // The appended 1 records that the preview had at least one page.
                seen.append(preview->windowTitle() + QStringLiteral(" %1").arg(preview->pageCount() > 0));
                preview->reject();
            }
        });
        answer.start(20);
        NullProgress progress;
        // The call returns only after every dialog it opens has been answered, so the timer stops
        // right after it.
        PrintCommands::printData(nullptr, tree,
                                 {NodeRef(NodeLevel::Measurement, 21), NodeRef(NodeLevel::Measurement, 1)}, progress);
        answer.stop();
        // Both kinds come preselected ("Balancing;FFT;"), then the FFT options dialog, the FFT
        // preview and last the balancing preview.
        QCOMPARE(seen, QStringList({QStringLiteral("choose Balancing;FFT;"), QStringLiteral("options FFT Spectrum"),
                                    QStringLiteral("Preview report [FFT Spectrum] 1"),
                                    QStringLiteral("Preview report [Balancing] 1")}));
        // Tachometer and thermometer readings alone print nothing.
        seen.clear();
        answer.start(20);
        // Measurements 17 and 20 are the tachometer and thermometer readings; no dialog opens, so
        // seen stays empty.
        PrintCommands::printData(nullptr, tree,
                                 {NodeRef(NodeLevel::Measurement, 17), NodeRef(NodeLevel::Measurement, 20)}, progress);
        answer.stop();
        QVERIFY(seen.isEmpty());
    }

    // A tree with a collapsed branch prints the branch's node but nothing under it.
    void collapsedTreePrintsOnlyWhatIsShown()
    {
        // Plant holds Open shop (with Route A) and Closed shop (with Route B); only Plant and Open
        // shop get expanded.
        QStandardItemModel model;
        auto *plant = new QStandardItem(QStringLiteral("Plant"));
        auto *open = new QStandardItem(QStringLiteral("Open shop"));
        auto *closed = new QStandardItem(QStringLiteral("Closed shop"));
        open->appendRow(new QStandardItem(QStringLiteral("Route A")));
        closed->appendRow(new QStandardItem(QStringLiteral("Route B")));
        plant->appendRow(open);
        plant->appendRow(closed);
        model.appendRow(plant);
        QTreeView view;
        view.setModel(&model);
        view.expand(plant->index());
        view.expand(open->index());
        const QVector<DataTreeReport::Line> lines = shownTreeLines(&view);
        QStringList names;
        // Each line is encoded as level spaces, "-" for an open node with children, "+" for a
        // closed one, then the name; Route B is absent because its parent is collapsed.
        for (const auto &l : lines)
            names.append(QStringLiteral("%1%2%3").arg(
                QString(l.level, QLatin1Char(' ')),
                l.hasChildren ? (l.open ? QStringLiteral("-") : QStringLiteral("+")) : QString(), l.name));
        QCOMPARE(names, QStringList({QStringLiteral("-Plant"), QStringLiteral(" -Open shop"),
                                     QStringLiteral("  Route A"), QStringLiteral(" +Closed shop")}));
        // isLast marks the last sibling at a level: Closed shop is Plant's last child and Open
        // shop is not.
        QVERIFY(lines[3].isLast && !lines[1].isLast);
    }

    // Every shown node prints its tree icon before its name: the icon's pixels are on the
    // rendered page, in the icon's colour, just left of the name; a node without one has none.
    void treeIconsPrintBesideTheNames()
    {
        // A 20 × 10 solid pixmap, so the icon's size is kept as imageSize and its colour can be
        // searched for on the page.
        QPixmap red(20, 10);
        red.fill(QColor(220, 0, 0));
        QStandardItemModel model;
        model.appendRow(new QStandardItem(QIcon(red), QStringLiteral("With icon")));
        model.appendRow(new QStandardItem(QStringLiteral("Without icon")));
        QTreeView view;
        view.setModel(&model);
        const QVector<DataTreeReport::Line> lines = shownTreeLines(&view);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].imageSize, QSize(20, 10));
        QVERIFY(lines[1].image.isEmpty());

        DataTreeReport report(lines);
        FontTextMeasurer measurer;
        ReportPageList pages;
        NullProgress progress;
        QCOMPARE(runReport(report, measurer, pages, progress), 1);
        const ReportPage &page = pages.pages.first();
        // The page is rendered at 4 pixels per page unit.
        QImage image(int(page.size.width() * 4), int(page.size.height() * 4), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            ReportPainter::paint(painter, page, QRectF(QPointF(0, 0), image.size()));
        }
        // Counts pixels of the exact icon colour in a band 8 units (32 pixels) wide just left of
        // the named text, over the text's height; -1 means no text item has that name.
        auto redBefore = [&](const QString &name) {
            for (const ReportItem &it : page.items) {
                if (it.kind != ReportItem::Kind::Text || it.text != name)
                    continue;
                int count = 0;
                for (int x = int((it.rect.left() - 8) * 4); x < int(it.rect.left() * 4); ++x)
                    for (int y = int(it.rect.top() * 4); y < int(it.rect.bottom() * 4); ++y)
                        count += image.pixelColor(x, y) == QColor(220, 0, 0) ? 1 : 0;
                return count;
            }
            return -1;
        };
        // The 20 × 10 icon drawn in that band yields well over 20 red pixels; the node without an
        // icon yields none.
        QVERIFY(redBefore(QStringLiteral("With icon")) > 20);
        QCOMPARE(redBefore(QStringLiteral("Without icon")), 0);
    }
};

QTEST_MAIN(ReportPreviewTest)
#include "ReportPreviewTest.moc"

/*
 * Writes a QCustomPlot chart to a picture file whose format comes from the lower-cased extension.
 * SVG and PDF go through a QCPPainter on a vector device, and PNG and BMP through a pixmap. All
 * output goes to a QSaveFile, which replaces the target only at commit(). Every failure, whether
 * opening, drawing, an unknown extension or committing, ends in FileError through the fail lambda.
 */
#include "views/ui/ChartPicture.h"

#include "base/OrvantaError.h"
#include "views/ui/Chart.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSvgGenerator>

namespace ChartPicture {

QString pictureName(const QString &fileName)
{
    // For example, "chart" becomes "chart.png", while "chart.svg" and "chart.BMP" stay as given.
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".png") : fileName;
}

QString dialogFilter()
{
    return QCoreApplication::translate("ChartPicture", "PNG image (*.png)") + QStringLiteral(";;")
           + QCoreApplication::translate("ChartPicture", "Bitmap (*.bmp)") + QStringLiteral(";;")
           + QCoreApplication::translate("ChartPicture", "SVG drawing (*.svg)") + QStringLiteral(";;")
           + QCoreApplication::translate("ChartPicture", "PDF document (*.pdf)");
}

QString save(QCustomPlot *chart, const QString &fileName, int width, int height)
{
    const QString name = pictureName(fileName);
    // A width or height of 0 or less takes the chart widget's current size in that dimension.
    const int w = width > 0 ? width : chart->width();
    const int h = height > 0 ? height : chart->height();
    // Lower-cased, so "PLOT.PDF" is written as PDF.
    const QString suffix = QFileInfo(name).suffix().toLower();
    QSaveFile file(name);
    // fail always throws, so no code after a call to it runs.
    const auto fail = [&](const QString &cause) {
        throw FileError(
            QCoreApplication::translate("ChartPicture", "The picture could not be saved to %1: %2").arg(name, cause),
            name);
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    bool written = false;
    if (suffix == QLatin1String("svg") || suffix == QLatin1String("pdf")) {
        // False when the painter cannot start on the device or ending the painting fails; written
        // then stays false and the file is discarded below.
        const auto paint = [&](QPaintDevice *device) {
            QCPPainter painter(device);
            if (!painter.isActive())
                return false;
            chart->toPainter(&painter, w, h);
            return painter.end();
        };
        if (suffix == QLatin1String("svg")) {
            // Qt's SVG generator ignores clipping: lines beyond the value axis are drawn
            // along its ends instead, the data put back afterwards.
            QList<QPair<QCPGraph *, QSharedPointer<QCPGraphDataContainer>>> kept;
            // Each graph's data is replaced by a clamped copy while the SVG is drawn.
            for (int i = 0; i < chart->graphCount(); ++i) {
                QCPGraph *g = chart->graph(i);
                const QCPRange range = g->valueAxis()->range();
                // The clamped copy limits every value to its own value axis's range; with a range
                // of 0 to 10, a value of 14 becomes 10 and -3 becomes 0.
                auto clamped = QSharedPointer<QCPGraphDataContainer>::create(*g->data());
                for (auto it = clamped->begin(); it != clamped->end(); ++it)
                    it->value = qBound(range.lower, it->value, range.upper);
                kept.append({g, g->data()});
                g->setData(clamped);
            }
            // The scope guard puts the original containers back when this block is left, also when
            // drawing throws.
            const auto restore = qScopeGuard([&kept] {
                for (const auto &k : kept)
                    k.first->setData(k.second);
            });
            QSvgGenerator svg;
            svg.setOutputDevice(&file);
            svg.setSize(QSize(w, h));
            // The view box equals the size, so one SVG unit is one chart pixel.
            svg.setViewBox(QRect(0, 0, w, h));
            svg.setTitle(chart->windowTitle());
            written = paint(&svg);
        } else {
            // The page is the chart's size in points with no margins, at 72 dpi. An 800 x 600
            // chart thus fills an 800 x 600 pt page exactly, at one point per pixel.
            QPdfWriter pdf(&file);
            pdf.setCreator(QStringLiteral("Orvanta"));
            pdf.setPageMargins(QMarginsF());
            pdf.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Point));
            pdf.setResolution(72);
            written = paint(&pdf);
        }
    } else if (suffix == QLatin1String("png") || suffix == QLatin1String("bmp")) {
        // Images on white (the charts draw on a white brush; transparency would not do).
        chart->setBackground(QBrush(Qt::white));
        // Rendered at w x h pixels; pixmap.save picks the encoder by the format name given.
        const QPixmap pixmap = chart->toPixmap(w, h);
        written = pixmap.save(&file, suffix == QLatin1String("png") ? "PNG" : "BMP");
    } else {
        // The temporary file is discarded before throwing, so nothing is left behind for an
        // unsupported extension.
        file.cancelWriting();
        fail(QCoreApplication::translate("ChartPicture", "the extension must be .png, .bmp, .svg or .pdf"));
    }
    if (!written) {
        file.cancelWriting();
        // The cause is the file's own error when there is one; otherwise only the drawing failed.
        fail(file.error() != QFileDevice::NoError ? file.errorString()
                                                  : QCoreApplication::translate("ChartPicture", "drawing failed"));
    }
    // commit() moves the finished temporary file onto the name; a failure there also throws.
    if (!file.commit())
        fail(file.errorString());
    // The name returned may differ from fileName by the appended ".png".
    return name;
}

} // namespace ChartPicture

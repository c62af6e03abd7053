/*
 * Builds a one-page picture report. composed paints the picture onto a white image together with
 * the node's marker, page PNG-encodes that image into the report input and lays it out, and
 * preview shows the page modally.
 */
#include "db/tree/ui/PicturePrint.h"

#include "db/tree/TNodeData.h"
#include "reports/PictureReport.h"
#include "reports/ui/ReportPainter.h"
#include "reports/ui/ReportPreview.h"

#include <QBuffer>
#include <QDateTime>
#include <QPainter>

namespace PicturePrint {

QImage composed(const QImage &picture, const QPixmap &marker, const TNodeData &data)
{
    // The white base keeps transparent picture areas white. The marker is drawn unscaled at the
    // node's alarm coordinates, in picture pixels.
    QImage image(picture.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawImage(0, 0, picture);
    if (data.hasAlarmMarker)
        p.drawPixmap(data.alarmX, data.alarmY, marker);
    return image;
}

ReportPage page(const QImage &picture, const QPixmap &marker, const TNodeData &data, bool stretch,
                const QStringList &remark)
{
    PictureReport::Input in;
    in.path = data.path;
    in.printed = QDateTime::currentDateTime();
    in.pictureSize = picture.size();
    QBuffer buffer(&in.encoded);
    buffer.open(QIODevice::WriteOnly);
    // The recorded size is the picture's own, which composed keeps because a marker reaching past
    // the edge is clipped to the image.
    composed(picture, marker, data).save(&buffer, "PNG");
    in.stretch = stretch;
    in.remark = remark;
    return PictureReport::layout(in, FontTextMeasurer());
}

void preview(QWidget *parent, const QImage &picture, const QPixmap &marker, const TNodeData &data, bool stretch,
             const QStringList &remark)
{
    ReportPreview window(PictureReport::documentName(data.path, picture.size()),
                         {page(picture, marker, data, stretch, remark)}, parent);
    window.exec();
}

} // namespace PicturePrint

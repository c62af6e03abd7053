#pragma once

#include "reports/ReportPage.h"

#include <QByteArray>
#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

// The printed picture of a node: one A4 landscape page with the node's path and the time
// of printing in a framed header, the picture (with its marker already drawn in) in the
// detail band and the link's remark word-wrapped in a framed footer.
class PictureReport
{
public:
    struct Input {
        QString path;         // the node's path
        QDateTime printed;    // date and time of printing
        QSize pictureSize;    // pixels
        QByteArray encoded;   // the picture as PNG, marker drawn in
        bool stretch = false; // fit the picture to its field
        QStringList remark;   // lines of the link's remark
    };

    // Paper and bands, millimetres.
    static constexpr double PaperWidth = 296.863, PaperHeight = 210.080;
    static constexpr double MarginLeft = 20.108, Margin = 10.054;
    static constexpr double HeaderHeight = 6.879, DetailHeight = 151.871, FooterHeight = 30.163;
    static constexpr double FieldWidth = 266.965, FieldHeight = 151.077;
    // The picture's pixels at 96 per inch.
    static constexpr double MmPerPixel = 25.4 / 96;

    // "<path> (<width> x <height>)".
    static QString documentName(const QString &path, const QSize &pictureSize);
    // The picture's rectangle on the page: stretched to the field with its aspect kept, or
    // at its natural size (a picture larger than the field shrinks to it all the same, so
    // that nothing is cut off), at the field's top-left corner.
    static QRectF pictureRect(const QSize &pictureSize, bool stretch);
    static ReportPage layout(const Input &input, const TextMeasurer &measurer);
};

#pragma once

#include "reports/ReportPage.h"

#include <QImage>
#include <QPixmap>
#include <QStringList>

class QWidget;
struct TNodeData;

// PrintPicture: the node's picture with its marker on one report page, shown in the
// report preview (which prints it and saves it as PDF).
namespace PicturePrint {

// The picture with the marker image drawn at the node's marker position (when it has one).
QImage composed(const QImage &picture, const QPixmap &marker, const TNodeData &data);
// The page as the preview shows it.
ReportPage page(const QImage &picture, const QPixmap &marker, const TNodeData &data, bool stretch,
                const QStringList &remark);
// Opens the preview modally.
void preview(QWidget *parent, const QImage &picture, const QPixmap &marker, const TNodeData &data, bool stretch,
             const QStringList &remark);

} // namespace PicturePrint

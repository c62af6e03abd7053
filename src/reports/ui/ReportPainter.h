#pragma once

#include "reports/ReportPage.h"

#include <QFont>

class QPainter;
class QRectF;

// Draws laid-out report pages: the preview on screen, the printer and the PDF writer all
// go through here, so every output shows the same page. Fonts are DejaVu, which covers
// Cyrillic. Inside, one painter unit is a hundredth of a millimetre, so that font sizes
// need no device resolution.
namespace ReportPainter {

// The font of a report font role, sized in hundredths of a millimetre.
QFont font(ReportFont font);
// Paints the page scaled into target (device coordinates of the painter).
void paint(QPainter &painter, const ReportPage &page, const QRectF &target);

} // namespace ReportPainter

// Text widths from the painter's own fonts.
class FontTextMeasurer : public TextMeasurer
{
public:
    double textWidth(const QString &text, ReportFont font) const override;
    double lineHeight(ReportFont font) const override;
};

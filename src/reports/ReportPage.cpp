/*
 * Maps each report font to its fixed point size.
 */
#include "reports/ReportPage.h"

double reportFontPoints(ReportFont font)
{
    switch (font) {
    case ReportFont::Title:
        return 14;
    case ReportFont::Heading:
        return 10.5;
    case ReportFont::Body:
    case ReportFont::Bold:
        return 9;
    case ReportFont::Small:
    case ReportFont::Figures:
    case ReportFont::SmallBold:
        return 7.5;
    }
    // This is reached only for a value outside the enum.
    return 9;
}

#pragma once

#include "reports/ReportPage.h"

#include <QStringList>

// Every character 2 mm wide, lines 4 mm high: layouts that can be counted by hand.
class FixedPitch : public TextMeasurer
{
public:
    double textWidth(const QString &text, ReportFont) const override { return 2.0 * text.size(); }
    double lineHeight(ReportFont) const override { return 4.0; }
};

// Texts of a page in order.
inline QStringList textsOf(const ReportPage &page)
{
    QStringList out;
    for (const ReportItem &it : page.items)
        if (it.kind == ReportItem::Kind::Text)
            out.append(it.text);
    return out;
}

/*
 * Prints the bearing state report. rowsOf reads each selected bearing measurement's header, its
 * point's name and remark, and the point's diagnosis into a Row. generate then prints, per row, a
 * heading, a one-row table of readings, the two bars when readings exist, and the result text, and
 * ends with a legend of the four classes. addBar and addClassSymbol fill the item lists that
 * Paginator places as blocks. A bar's colour comes from colourOf and its symbol's colour from its
 * class, so the two can differ, e.g. a class-3 reading gets a red bar over an orange symbol.
 */
#include "reports/BearingStateReport.h"

#include "base/ProgressReporter.h"
#include "db/TdmData.h"
#include "db/tree/NodeRemarks.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "meas/DecodedMeasurement.h"
#include "meas/HeaderLayouts.h"
#include "meas/LeBytes.h"
#include "meas/Rounding.h"
#include "reports/ChartLayout.h"
#include "reports/ReportKind.h"
#include "reports/ReportSelection.h"

#include <algorithm>

namespace {

// Bar frame width and height, the height of the bar block, and the side of a class symbol, in page
// units.
constexpr double kBarWidth = 8, kBarHeight = 22, kRowHeight = 30, kSymbolSize = 3;

// AsDesigned, and any other value, takes the default colour.
uint32_t argbOf(BearingDiagnosis::Colour c)
{
    switch (c) {
    case BearingDiagnosis::Green:
        return 0xff00a000;
    case BearingDiagnosis::Yellow:
        return 0xffe0c000;
    case BearingDiagnosis::Red:
        return 0xffd00000;
    default:
        return 0xff808080;
    }
}

// Any class other than 1 to 3 reads as dangerous.
QString classText(int cls)
{
    switch (cls) {
    case 1:
        return reportText(QT_TRANSLATE_NOOP("Reports", "- good;"));
    case 2:
        return reportText(QT_TRANSLATE_NOOP("Reports", "- satisfactory;"));
    case 3:
        return reportText(QT_TRANSLATE_NOOP("Reports", "- bad;"));
    default:
        return reportText(QT_TRANSLATE_NOOP("Reports", "- dangerous."));
    }
}

// The colour of a state class: good green, satisfactory yellow, bad orange, dangerous red.
uint32_t classColour(int cls)
{
    static const uint32_t Colours[4] = {0xff00a000, 0xffe0c000, 0xffff8000, 0xffd00000};
    // The clamp keeps any class number inside the four-entry table.
    return Colours[std::clamp(cls, 1, 4) - 1];
}

// The symbol of a state class: a square of its colour, outlined, at (x, y).
void addClassSymbol(QVector<ReportItem> &items, double x, double y, int cls)
{
    ReportItem symbol;
    symbol.kind = ReportItem::Kind::Rect;
    symbol.rect = QRectF(x, y, kSymbolSize, kSymbolSize);
    symbol.color = classColour(cls);
    symbol.filled = true;
    symbol.penWidth = 0;
    items << symbol;
    // A filled square with a zero pen, then a second rect over the same bounds with a 0.2 pen as
    // its outline.
    ReportItem frame;
    frame.kind = ReportItem::Kind::Rect;
    frame.rect = symbol.rect;
    frame.penWidth = 0.2;
    items << frame;
}

// A bar in its frame, standing on the frame's bottom, with a marker at its top and the
// symbol of its class below.
void addBar(QVector<ReportItem> &items, double x, double value, const double t[3])
{
    ReportItem frame;
    frame.kind = ReportItem::Kind::Rect;
    frame.rect = QRectF(x, 2, kBarWidth, kBarHeight);
    items << frame;
    // The height is rounded to one decimal: a share of 0.5 gives 11.0, and a share of 1/3 gives
    // 7.333, stored as 7.3.
    const double h = Rounding::toInt(kBarHeight * BearingDiagnosis::barShare(value, t) * 10) / 10.0;
    ReportItem bar;
    bar.kind = ReportItem::Kind::Rect;
    // The bar grows upward from the frame's bottom at y = 2 + 22 = 24.
    bar.rect = QRectF(x, 2 + kBarHeight - h, kBarWidth, h);
    bar.color = argbOf(BearingDiagnosis::colourOf(value, t));
    bar.filled = true;
    bar.penWidth = 0;
    items << bar;
    ReportItem marker;
    marker.kind = ReportItem::Kind::Line;
    marker.rect = QRectF(QPointF(x - 1, 2 + kBarHeight - h), QPointF(x + kBarWidth + 1, 2 + kBarHeight - h));
    marker.penWidth = 0.4;
    items << marker;
    // The symbol is centred under the frame, 1 below it.
    addClassSymbol(items, x + (kBarWidth - kSymbolSize) / 2, 2 + kBarHeight + 1, BearingDiagnosis::classOf(value, t));
}

} // namespace

QVector<BearingStateReport::Row> BearingStateReport::rowsOf(TreeContext &tree, const ReportSelection &selection,
                                                            const BearingDefaults &settings)
{
    QVector<Row> rows;
    TreeReader reader(tree.module);
    NodeRemarks remarks(tree.module);
    // Only the selection's bearing measurements are taken, in the order indexesOfTypes returns
    // them.
    for (int i : selection.indexesOfTypes({MeasurementType::Bearing})) {
        const TNodeData &d = selection.entries[i];
        const QByteArray &h = d.header;
        Row r;
        r.date = d.creationDate;
        // Header fields are read little-endian at BearingHeader offsets: speed and diameter
        // unsigned, the dB levels signed.
        r.n = LeBytes::u16(h, BearingHeader::Speed);
        r.d = LeBytes::u16(h, BearingHeader::ShaftDiameter);
        r.dBi = LeBytes::i16(h, BearingHeader::DBi);
        r.dBm = LeBytes::i16(h, BearingHeader::DBm);
        r.dBc = LeBytes::i16(h, BearingHeader::DBc);
        // readings needs two header bytes at both the dBm and dBc offsets; dBi is not checked.
        r.readings = LeBytes::has(h, BearingHeader::DBm, 2) && LeBytes::has(h, BearingHeader::DBc, 2);
        // The measurement's parent is its point. Its id chooses the thresholds, and its trimmed
        // remark, if any, is appended to the name.
        const NodeRef point = reader.parentOf(d.node);
        r.pointId = point.id;
        r.pointName = d.path;
        const QString remark = point.isValid() ? remarks.remarkText(point).trimmed() : QString();
        if (!remark.isEmpty())
            r.pointName += QStringLiteral(" ( ") + remark + QStringLiteral(" )");
        r.pathName = d.parentPath;
        r.diagnosis = BearingDiagnosis::forPoint(tree.module, r.pointId, settings);
        rows << r;
    }
    return rows;
}

QString BearingStateReport::documentName() const { return ReportKinds::title(ReportKind::BearingState); }

bool BearingStateReport::generate(Paginator &p, ProgressReporter &progress)
{
    p.setPageHeader(documentName());
    p.addTitle(documentName());
    // One progress step per row. A cancel, checked before each row, stops the report and returns
    // false.
    progress.setMaximum(int(m_rows.size()));
    for (const Row &r : m_rows) {
        if (progress.isCancelled())
            return false;
        // Keeps the next kRowHeight + 30 (60 units) on one page with the heading.
        p.keepTogether(kRowHeight + 30);
        p.addHeading(reportText(QT_TRANSLATE_NOOP("Reports", "Object of diagnostic:")) + QLatin1Char(' ')
                     + r.pointName);
        ReportTable t;
        t.columns = {{reportText(QT_TRANSLATE_NOOP("Reports", "Date / time")), 2.2, false},
                     {reportText(QT_TRANSLATE_NOOP("Reports", "N (RPM)")), 1, true},
                     {reportText(QT_TRANSLATE_NOOP("Reports", "Inner bear dia (D)")), 1.4, true},
                     {reportText(QT_TRANSLATE_NOOP("Reports", "Init level (dBi)")), 1.3, true},
                     {QStringLiteral("dBm"), 0.8, true},
                     {QStringLiteral("dBc"), 0.8, true}};
        // Without readings the three dB cells are blank, while speed and diameter still print.
        const auto reading = [&r](int v) { return r.readings ? QString::number(v) : QString(); };
        t.addRow({r.date.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), QString::number(r.n), QString::number(r.d),
                  reading(r.dBi), reading(r.dBm), reading(r.dBc)});
        p.addTable(t);
        if (r.readings)
            addBars(p, r);
        p.addText(reportText(QT_TRANSLATE_NOOP("Reports", "Results of diagnostics, recommendations")),
                  ReportFont::Bold);
        p.addText(r.readings ? r.diagnosis.result(r.dBm, r.dBc)
                             : reportText(QT_TRANSLATE_NOOP("Reports", "No values: the measurement holds no bearing "
                                                                       "readings to judge by.")));
        p.addRule();
        progress.step();
    }
    // The legend: each class's symbol before its word.
    QVector<ReportItem> legend;
    // The legend runs left to right and wraps. When the next symbol and word would pass the
    // content width, the items so far go out as one 5-high block and x restarts at 0.
    const QString caption = reportText(QT_TRANSLATE_NOOP("Reports", "Indications: "));
    double x = p.measurer().textWidth(caption, ReportFont::Body) + 1;
    legend << textItem(QRectF(0, 0, x, 5), caption, ReportFont::Body, ReportItem::Left);
    for (int cls = 1; cls <= 4; ++cls) {
        const QString word = classText(cls);
        const double w = p.measurer().textWidth(word, ReportFont::Body) + 1;
        if (x + kSymbolSize + 1 + w > p.contentWidth()) {
            p.addBlock(5, legend);
            legend.clear();
            x = 0;
        }
        addClassSymbol(legend, x, 1, cls);
        legend << textItem(QRectF(x + kSymbolSize + 1, 0, w, 5), word, ReportFont::Body, ReportItem::Left);
        // Each entry takes the symbol, a gap of 1, the word, and 2 more before the next one.
        x += kSymbolSize + 1 + w + 2;
    }
    p.addBlock(5, legend);
    return true;
}

// Captions sit at y = −4, above the block's top, over the bearing bar at x 4 and the lubrication
// bar at x 26.
void BearingStateReport::addBars(Paginator &p, const Row &r)
{
    QVector<ReportItem> items;
    ReportItem caption;
    caption.rect = QRectF(0, -4, 30, 4);
    caption.font = ReportFont::SmallBold;
    caption.text = reportText(QT_TRANSLATE_NOOP("Reports", "Bearing"));
    items << caption;
    caption.rect.moveLeft(22);
    caption.text = reportText(QT_TRANSLATE_NOOP("Reports", "Lubrication"));
    items << caption;
    addBar(items, 4, r.dBm, r.diagnosis.bearing);
    addBar(items, 26, r.dBc, r.diagnosis.lubrication);
    // The 5 of space before the block leaves room for the captions drawn above its top.
    p.addSpace(5);
    p.addBlock(kRowHeight, items);
}

/*
 * Builds the data reports of one measurement kind. generate takes the selection entries of the
 * kind's measurement type, loads each one and passes it to printMeasurement. printMeasurement
 * writes a heading and date line, a chart for FFT, 1/3-octave and APFC, and the value table from
 * valueTable with titles from captionOf. It then adds a one-row summary and, for FFT, the overall
 * RMS table from overallValues. With averaging on, FFT and 1/3-octave measurements are kept during
 * the loop and their averages are printed after it as further entries.
 */
#include "reports/MeasurementReport.h"

#include "base/ProgressReporter.h"
#include "meas/CoefficientTables.h"
#include "meas/MeasCalculations.h"
#include "meas/ValueTables.h"
#include "reports/AlignmentSection.h"
#include "reports/BalancingSteps.h"
#include "reports/ParametersSection.h"
#include "views/FftLevelFilter.h"
#include "views/PreviewSeries.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Column titles of the reports where they differ from the data panel's.
QString captionOf(ReportKind kind, const MeasurementTable::Field &f, Quantity quantity)
{
    const QString &n = f.name;
    switch (kind) {
    case ReportKind::Fft:
        if (n == QLatin1String("F"))
            return reportText(QT_TRANSLATE_NOOP("Reports", "F(Hz)"));
        if (n == QLatin1String("A"))
            return reportText(QT_TRANSLATE_NOOP("Reports", "A (m/s^2)"));
        if (n == QLatin1String("V"))
            return reportText(QT_TRANSLATE_NOOP("Reports", "V (mm/s)"));
        if (n == QLatin1String("S"))
            return reportText(QT_TRANSLATE_NOOP("Reports", "S(um)"));
        if (n == QLatin1String("Fazes"))
            return reportText(QT_TRANSLATE_NOOP("Reports", "Phase"));
        break;
    case ReportKind::ThirdOctave:
        if (n == QLatin1String("F"))
            return reportText(QT_TRANSLATE_NOOP("Reports", "F(Hz)"));
        // All four amplitude names map to one title, so two such visible columns would carry the
        // same heading.
        if (n == QLatin1String("Frms") || n == QLatin1String("A") || n == QLatin1String("V") || n == QLatin1String("S"))
            return reportText(QT_TRANSLATE_NOOP("Reports", "RMS(F)"));
        break;
    case ReportKind::Apfc:
        if (n == QLatin1String("FrequencyMin"))
            return reportText(QT_TRANSLATE_NOOP("Reports", "F (rpm)"));
        if (n == QLatin1String("Frequency"))
            return reportText(QT_TRANSLATE_NOOP("Reports", "F (Hz)"));
        // The amplitude is of the quantity the record was measured in.
        if (n == QLatin1String("Ampl"))
            return quantity == Quantity::Velocity       ? reportText(QT_TRANSLATE_NOOP("Reports", "V (mm/s)"))
                   : quantity == Quantity::Displacement ? reportText(QT_TRANSLATE_NOOP("Reports", "S(um)"))
                                                        : reportText(QT_TRANSLATE_NOOP("Reports", "A (m/s^2)"));
        if (n == QLatin1String("Fazes"))
            return reportText(QT_TRANSLATE_NOOP("Reports", "Phase"));
        break;
    case ReportKind::SlideBearing: {
        // A "|" splits a caption into a group title and a column title; addTable draws the group
        // title once over neighbouring columns whose headings start with the same group, so
        // adjacent Thresholds or Results columns share one header.
        static const struct {
            const char *field, *caption;
        } captions[] = {
            {"slbFreq", QT_TRANSLATE_NOOP("Reports", "Rotation")},
            {"slbCarrier", QT_TRANSLATE_NOOP("Reports", "Carrier")},
            {"slbFinThrsh", QT_TRANSLATE_NOOP("Reports", "Thresholds|Scoring")},
            {"slbTearThrsh", QT_TRANSLATE_NOOP("Reports", "Thresholds|Wear-out")},
            {"slbTearThrshInd", QT_TRANSLATE_NOOP("Reports", "Thresholds|Wear-out indic.")},
            {"slbGripThrsh", QT_TRANSLATE_NOOP("Reports", "Thresholds|Grip")},
            {"slbGripThrshInd", QT_TRANSLATE_NOOP("Reports", "Thresholds|Grip indic.")},
            {"slbFin_Excess", QT_TRANSLATE_NOOP("Reports", "Results|Scoring")},
            {"slbTear", QT_TRANSLATE_NOOP("Reports", "Results|Wear-out")},
            {"slbGrip", QT_TRANSLATE_NOOP("Reports", "Results|Grip")},
        };
        for (const auto &c : captions)
            if (n == QLatin1String(c.field))
                return reportText(c.caption);
        break;
    }
    default:
        break;
    }
    // Kinds without a case here, and names without a match, fall back to the field's own label.
    return f.label();
}

// Only these three kinds get a chart; printMeasurement also skips the chart for templates.
bool drawsChart(ReportKind k) { return k == ReportKind::Fft || k == ReportKind::ThirdOctave || k == ReportKind::Apfc; }

} // namespace

MeasurementReport::MeasurementReport(ReportKind kind, ReportSelection selection, const ReportOptions &options,
                                     bool printParameters, int paperOrientation)
    : m_kind(kind), m_selection(std::move(selection)), m_options(options), m_printParameters(printParameters),
      m_paperOrientation(paperOrientation)
{}

QString MeasurementReport::documentName() const { return ReportKinds::title(m_kind); }

PageFormat MeasurementReport::pageFormat() const
{
    // The alignment report alone follows the orientation passed to the constructor, nonzero giving
    // landscape.
    if (m_kind == ReportKind::Alignment)
        return PageFormat::a4(m_paperOrientation != 0);
    // Item 0 "album" is landscape and item 1 "book" portrait, as the words say.
    if (m_kind == ReportKind::ThirdOctave)
        return PageFormat::a4(m_options.Orientation == 0);
    // The slide-bearing line is a wide table.
    return PageFormat::a4(m_kind == ReportKind::SlideBearing);
}

void MeasurementReport::overallValues(const MeasurementTable &t, bool decibel, double out[3])
{
    // For each quantity code q the column named by its letter is looked up; out[q] is the root of
    // the sum of squares of that column over every row, e.g. lines of 3 and 4 give 5.
    for (int q = 0; q < Quantities::Count; ++q) {
        const int c = t.fieldIndex(Quantities::letterText(Quantities::fromCode(q)));
        double sum = 0;
        // A missing column (c is -1) stops the loop before its first row, leaving out[q] at 0.
        for (int r = 0; c >= 0 && r < t.rowCount(); ++r) {
            const double v = t.value(r, c).toDouble();
            sum += v * v;
        }
        out[q] = std::sqrt(sum);
        // The decibel conversion is applied only to the finished root, so the squares are always
        // summed in linear units.
        if (decibel)
            out[q] = currentCoefficients().toDecibel(q, out[q]);
    }
}

QVector<int> MeasurementReport::printedRows(const MeasurementTable &linear, const DecodedMeasurement &m,
                                            const ReportOptions &o)
{
    // Item 0 of the unit list is empty: the measurement's own quantity.
    const int quantity = o.FilterUnit >= 1 ? o.FilterUnit - 1 : Quantities::index(m.quantity);
    // With DecibelFilter off the filter gets a threshold of 0; FilterUnit 2 filters on quantity
    // index 1, FilterUnit 0 on the measurement's own quantity.
    const double threshold = o.DecibelFilter ? o.FilterValue : 0;
    // The rows are judged on the linear table; printMeasurement uses the same indexes on the
    // decibel table when decibels are shown.
    return FftLevelFilter::rows(linear, quantity, threshold);
}

ReportTable MeasurementReport::valueTable(const MeasurementTable &shown, const QVector<int> &rows,
                                          Quantity quantity) const
{
    ReportTable t;
    QVector<int> fields;
    QVector<int> order = shown.visibleFields();
    // For APFC, a visible order of Frequency, Ampl, FrequencyMin becomes FrequencyMin, Frequency,
    // Ampl, because move puts the rpm field at the Hz index and shifts the rest right. Nothing
    // moves when either field is hidden or rpm already comes first.
    if (m_kind == ReportKind::Apfc) {
        // The frequency in rpm comes first, then in Hz.
        const qsizetype hz = order.indexOf(shown.fieldIndex(QStringLiteral("Frequency")));
        const qsizetype rpm = order.indexOf(shown.fieldIndex(QStringLiteral("FrequencyMin")));
        if (hz >= 0 && rpm > hz)
            order.move(rpm, hz);
    }
    for (int f : std::as_const(order)) {
        // The date heads every measurement; the slide-bearing line keeps it as its first column.
        if (shown.field(f).name == QLatin1String("Date") && m_kind != ReportKind::SlideBearing)
            continue;
        if (shown.field(f).labelSource.isEmpty())
            continue;
        // A column without a value in the printed rows (an FFT without phases) is left out.
        bool any = false;
        for (int r : rows) {
            if (!shown.value(r, f).isNull()) {
                any = true;
                break;
            }
        }
        // When no rows are printed every column is kept, so an empty table still prints its
        // headings.
        if (!any && !rows.isEmpty())
            continue;
        fields.append(f);
        const bool text = shown.field(f).type == MeasurementTable::FieldType::String;
        const bool date = shown.field(f).type == MeasurementTable::FieldType::DateTime;
        // Text and date columns weigh 2, numbers 1; only string columns are left-aligned, so a
        // table without string columns is printed by addTable as fixed-pitch figure lines.
        t.columns.append({captionOf(m_kind, shown.field(f), quantity), text || date ? 2.0 : 1.0, !text});
    }
    // addTable caps the table width at 32 per unit of weight unless the contents need more. The
    // runs value 0 set below for narrow tables lets it place up to five runs side by side, one per
    // 40 rows, as far as headings and contents fit.
    t.maxColumnWidth = 32;
    t.rows.reserve(rows.size());
    for (int r : rows) {
        QStringList cells;
        cells.reserve(fields.size());
        for (int f : fields)
            cells.append(shown.displayText(r, f));
        t.rows.append({cells, false});
    }
    // Narrow tables share the page width in runs; the 1/3-octave report has page columns.
    if (m_kind != ReportKind::ThirdOctave && fields.size() <= 5)
        t.runs = 0;
    return t;
}

void MeasurementReport::printMeasurement(Paginator &p, const TNodeData &d, const DecodedMeasurement &m, bool first)
{
    // Every measurement after the first begins with newColumn, which advances only when the
    // current column holds something. In a single column that closes the page, and the next add
    // opens a fresh one.
    const bool fft = m_kind == ReportKind::Fft;
    // Every measurement starts a page (in page columns: a column); the first one shares it
    // with the title.
    if (!first)
        p.newColumn();
    // Entries without a valid node, such as the averages built in generate, are headed by their
    // Name.
    p.addHeading(d.node.isValid() ? d.descriptorText() : d.Name);
    // The measurement's own date is preferred; the entry's date is used when it is invalid.
    QString line = QLocale().toString(m.creationDate.isValid() ? m.creationDate : d.creationDate,
                                      QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    if (!d.typeName.isEmpty())
        line += QStringLiteral("   ") + d.typeName;
    p.addText(line, ReportFont::Small);
    if (m_kind == ReportKind::Alignment)
        p.addText(alignmentInfoLine(m), ReportFont::Small);

    // Decibels apply only to FFT, 1/3-octave and APFC, whatever InDecibels says.
    const bool db = m_options.InDecibels
                    && (m_kind == ReportKind::Fft || m_kind == ReportKind::ThirdOctave || m_kind == ReportKind::Apfc);
    if (drawsChart(m_kind) && !m.isTemplate) {
        PreviewSeries::Options o;
        o.parameter = Quantities::index(m.quantity);
        o.decibel = db;
        o.descriptorText = d.descriptorText();
        ReportChart chart = ReportChart::fromPreview(PreviewSeries::build(m, o));
        chart.title.clear();
        // E.g. a content width of 60 gives a chart 45 high; from a width of about 93.3 upward the
        // height stays at 70.
        p.addSpace(1);
        // A narrow page column keeps the chart's proportions.
        p.addChart(chart, std::min(70.0, 0.75 * p.contentWidth()));
    }

    // The linear table is always filled, because the FFT row filter and the overall values read it
    // even when the printed table is in decibels; shown is filled only then.
    MeasurementTable linear = MeasurementTable::gridData();
    FillValueTable(linear, m, false);
    MeasurementTable shown = MeasurementTable::gridData();
    if (db)
        FillValueTable(shown, m, true);
    const MeasurementTable &values = db ? shown : linear;
    QVector<int> rows;
    // Only FFT rows are filtered; other kinds print every row of the table.
    if (fft)
        rows = printedRows(linear, m, m_options);
    else
        for (int r = 0; r < values.rowCount(); ++r)
            rows.append(r);
    p.addSpace(1);
    // Balancing prints its steps instead of a value table.
    if (m_kind == ReportKind::Balancing)
        addBalancingSteps(p, values);
    else
        p.addTable(valueTable(values, rows, m.quantity));

    MeasurementTable summary = MeasurementTable::summaryData();
    fillSummaryTable(summary, m, db);
    // Alignment builds its own section from the summary. Other kinds print the summary's first row
    // as a one-row table when more than one field is visible, leaving out the date, unlabelled
    // fields and empty cells.
    if (m_kind == ReportKind::Alignment)
        addAlignmentSection(p, m, values, summary);
    else if (summary.rowCount() > 0 && summary.visibleFields().size() > 1) {
        ReportTable s;
        QStringList cells;
        for (int f : summary.visibleFields()) {
            if (summary.field(f).labelSource.isEmpty() || summary.field(f).name == QLatin1String("Date")
                || summary.displayText(0, f).isEmpty())
                continue;
            s.columns.append({summary.field(f).label(), 1, true});
            cells.append(summary.displayText(0, f));
        }
        s.addRow(cells);
        s.maxColumnWidth = 32;
        if (!s.columns.isEmpty()) {
            // Only the spectra's summary holds the RMS values; the others are set-up values.
            if (m_kind == ReportKind::Fft || m_kind == ReportKind::ThirdOctave)
                p.addText(reportText(QT_TRANSLATE_NOOP("Reports", "Root-mean-square values")), ReportFont::Bold);
            else
                p.addSpace(2);
            p.addTable(s);
        }
    }
    if (fft) {
        double overall[3];
        // Overall values come from the linear table, are converted to decibels at the end when db
        // is set, and print with three decimals.
        overallValues(linear, db, overall);
        ReportTable g;
        g.columns = {{reportText(QT_TRANSLATE_NOOP("Reports", "A (m/s^2)")), 1, true},
                     {reportText(QT_TRANSLATE_NOOP("Reports", "V (mm/s)")), 1, true},
                     {reportText(QT_TRANSLATE_NOOP("Reports", "S(um)")), 1, true}};
        g.maxColumnWidth = 32;
        g.addRow({QString::number(overall[0], 'f', 3), QString::number(overall[1], 'f', 3),
                  QString::number(overall[2], 'f', 3)});
        p.addText(reportText(QT_TRANSLATE_NOOP("Reports", "General root-mean-square values")), ReportFont::Bold);
        p.addTable(g);
    }
    if (!m.dataRemark.isEmpty())
        p.addText(m.dataRemark, ReportFont::Small);

    // Entries without a node, which includes the averages, never get a parameter section.
    if (m_printParameters && d.node.isValid())
        addParametersSection(p, d, &m);
}

bool MeasurementReport::generate(Paginator &p, ProgressReporter &progress)
{
    // Only the 1/3-octave kind uses ColCount, and setColumns clamps it to 1 to 5.
    const int columns = m_kind == ReportKind::ThirdOctave ? m_options.ColCount : 1;
    // Page columns leave no room for the page header.
    if (columns <= 1)
        p.setPageHeader(documentName());
    p.addTitle(documentName());
    p.setColumns(columns);
    const std::optional<MeasurementType> type = ReportKinds::typeOf(m_kind);
    // A kind without a measurement type accepts nothing, so its report holds only the title.
    const QVector<int> accepted = type ? m_selection.indexesOfTypes({*type}) : QVector<int>();
    const bool averaging =
        m_options.ShowAverage && (type == MeasurementType::Fft || type == MeasurementType::ThirdOctave);
    progress.setMaximum(int(accepted.size()));
    // Copies are kept in a std::vector, and pointers to them are taken only after the loop, since
    // a push_back that reallocates would leave earlier pointers dangling.
    std::vector<DecodedMeasurement> kept; // for the averages
    int printed = 0;
    for (int i : accepted) {
        if (progress.isCancelled())
            return false;
        TNodeData d = m_selection.entries[i];
        // Entries with no load function, a failed load or no measurement are skipped, but they
        // still count as a progress step.
        if (m_selection.load && m_selection.load(d) && d.measurement) {
            if (averaging)
                kept.push_back(*d.measurement);
            // ShowAverageOnly hides the single measurements only while averaging applies; the
            // counter makes the first printed item share the title's page.
            if (!(averaging && m_options.ShowAverageOnly))
                printMeasurement(p, d, *d.measurement, printed++ == 0);
        }
        progress.step();
    }
    if (averaging) {
        QVector<const DecodedMeasurement *> list;
        for (const DecodedMeasurement &m : kept)
            list.append(&m);
        // AverageMethod 1 is labelled as the mean square value, and any other value as the
        // arithmetic mean.
        const QVector<DecodedMeasurement> averages = averageSpectra(list, m_options.AverageMethod);
        for (const DecodedMeasurement &a : averages) {
            TNodeData d;
            d.Name = m_options.AverageMethod == 1 ? reportText(QT_TRANSLATE_NOOP("Reports", "Mean square value"))
                                                  : reportText(QT_TRANSLATE_NOOP("Reports", "Arithmetic mean"));
            d.typeName = documentName();
            printMeasurement(p, d, a, printed++ == 0);
        }
    }
    return true;
}

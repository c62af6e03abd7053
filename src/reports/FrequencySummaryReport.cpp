/*
 * Builds and prints per-point summaries of spectrum levels at the configured frequencies. evaluate
 * turns a point's settings and decoded measurements into nested data of points, parameters,
 * frequencies and data rows. Each active row of each list gets one data row per matching FFT
 * spectrum, with yes/no marks for harmonics, subharmonics and sidebands. Bearing-state
 * measurements form a last parameter when printBearing is set. generate prints each point's speed
 * and, for each frequency, a small chart of values in measurement order and a table with one
 * column per heading.
 */
#include "reports/FrequencySummaryReport.h"

#include "base/ProgressReporter.h"
#include "meas/DecodedMeasurement.h"
#include "meas/DisplayFormat.h"
#include "meas/HeaderLayouts.h"
#include "meas/LeBytes.h"
#include "meas/MeasTexts.h"
#include "reports/ReportKind.h"
#include "views/SpectrumLevel.h"

namespace {

// Sideband spacing with at most three decimals and no trailing zeros.
QString spacingText(double hz)
{
    // For example, 12.5 prints as "12.5" and 3.0 as "3".
    QString s = QString::number(roundTo3(hz), 'f', 3);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

QString mark(int percent)
{
    // Only a percent over 10 reads as "yes": 15 gives "yes(15%)" and 10 gives "no(10%)".
    const QString word =
        percent > 10 ? reportText(QT_TRANSLATE_NOOP("Reports", "yes")) : reportText(QT_TRANSLATE_NOOP("Reports", "no"));
    return QStringLiteral("%1(%2%)").arg(word).arg(percent);
}

QString hzText() { return reportText(QT_TRANSLATE_NOOP("Reports", "Hz")); }

QString unitOf(int list)
{
    // A list below the envelope list is a quantity code and shows that quantity's unit. The
    // envelope list shows the envelope integrator's name, and any later list, such as the bearing
    // list, shows dBm/dBc.
    if (list < FrequencySettings::EnvelopeList)
        return Quantities::unit(Quantities::fromCode(list));
    if (list == FrequencySettings::EnvelopeList)
        return Integrator(Integrator::Envelope).name();
    return reportText(QT_TRANSLATE_NOOP("Reports", "dBm/dBc"));
}

// The list an FFT spectrum belongs to: its quantity, or the envelope list.
bool inList(const DecodedMeasurement &m, int list)
{
    if (m.isTemplate || m.type != MeasurementType::Fft)
        return false;
    return list == FrequencySettings::EnvelopeList
               ? m.integrator.isEnvelope()
               : !m.integrator.isEnvelope() && Quantities::index(m.quantity) == list;
}

QString dateText(const QDateTime &d) { return d.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")); }

} // namespace

FrequencySummaryReport::Point FrequencySummaryReport::evaluate(const QString &name, const FrequencySettings &settings,
                                                               const QVector<const DecodedMeasurement *> &measurements)
{
    Point point;
    point.name = name;
    point.rpm = settings.rpm;
    point.hz = FrequencySettings::frequencyOfRpm(settings.rpm);
    for (int list = 0; list < FrequencySettings::ListCount; ++list) {
        Parameter parameter {list, unitOf(list), {}};
        for (const FrequencyRow &row : settings.lists[list]) {
            if (!row.active)
                continue;
            Frequency f {row.frequency, row.description, {}, {}};
            const bool harmonics = row.harmonics > 1, subharmonics = row.subharmonics > 1,
                       sidebands = row.sidebands > 0 && row.sidebandSpacing > 0;
            if (harmonics)
                f.headings << reportText(QT_TRANSLATE_NOOP("Reports", "harmonics (%1)")).arg(row.harmonics);
            if (subharmonics)
                f.headings << reportText(QT_TRANSLATE_NOOP("Reports", "subharmonics (%1)")).arg(row.subharmonics);
            if (sidebands)
                f.headings << reportText(QT_TRANSLATE_NOOP("Reports", "modulation (%1%2; %3)"))
                                  .arg(spacingText(row.sidebandSpacing), hzText())
                                  .arg(row.sidebands);
            for (const DecodedMeasurement *m : measurements) {
                if (!m || !inList(*m, list))
                    continue;
                const QVector<double> &x = m->x;
                // The curve index is clamped to 0..2, so an out-of-range quantity index reads the
                // first or the third curve.
                const QVector<double> &y = m->y[qBound(0, Quantities::index(m->quantity), 2)];
                DataRow d;
                d.date = m->creationDate;
                d.value = SpectrumLevel::at(x, y, row.frequency);
                d.valueText = DisplayFormat::formatFloat(d.value, QStringLiteral("0.####"));
                if (harmonics)
                    d.marks << mark(SpectrumLevel::harmonicPercent(x, y, row.frequency, d.value, row.harmonics));
                if (subharmonics)
                    d.marks << mark(SpectrumLevel::subharmonicPercent(x, y, row.frequency, d.value, row.subharmonics));
                if (sidebands)
                    d.marks << mark(SpectrumLevel::sidebandPercent(x, y, row.frequency, d.value, row.sidebands,
                                                                   row.sidebandSpacing));
                f.rows << d;
            }
            // Frequencies with no matching spectrum are dropped, and so are lists with no
            // frequencies left. A point can therefore end up with no parameters and print only its
            // speed.
            if (!f.rows.isEmpty())
                parameter.frequencies << f;
        }
        if (!parameter.frequencies.isEmpty())
            point.parameters << parameter;
    }
    if (settings.printBearing) {
        Frequency f;
        for (const DecodedMeasurement *m : measurements) {
            if (!m || m->isTemplate || m->type != MeasurementType::Bearing)
                continue;
            DataRow d;
            d.date = m->creationDate;
            // Both values are 16-bit little-endian fields of the measurement header, printed as
            // "dBm/dBc".
            d.valueText = QStringLiteral("%1/%2")
                              .arg(LeBytes::i16(m->header, BearingHeader::DBm))
                              .arg(LeBytes::i16(m->header, BearingHeader::DBc));
            f.rows << d;
        }
        if (!f.rows.isEmpty())
            point.parameters << Parameter {BearingList, unitOf(BearingList), {f}};
    }
    return point;
}

QString FrequencySummaryReport::documentName() const { return ReportKinds::title(ReportKind::FrequencySummary); }

bool FrequencySummaryReport::generate(Paginator &p, ProgressReporter &progress)
{
    p.setPageHeader(documentName());
    p.addTitle(documentName());
    progress.setMaximum(int(m_points.size()));
    for (const Point &point : m_points) {
        if (progress.isCancelled())
            return false;
        p.addHeading(point.name);
        p.addText(reportText(QT_TRANSLATE_NOOP("Reports", "Rotation frequency")) + QStringLiteral(": ")
                  + QString::number(point.rpm, 'f', 0) + QLatin1Char(' ')
                  + reportText(QT_TRANSLATE_NOOP("Reports", "rot/min"))
                  + QStringLiteral(" (%1 %2)").arg(QString::number(point.hz, 'f', 3), hzText()));
        for (const Parameter &parameter : point.parameters) {
            p.addText(parameter.unit, ReportFont::Bold);
            // Bearing frequencies skip the description line and the chart and print only their
            // table.
            const bool bearing = parameter.list == BearingList;
            for (const Frequency &f : parameter.frequencies) {
                p.keepTogether(bearing ? 25 : 70);
                if (!bearing)
                    p.addText(f.description + QStringLiteral("   ")
                              + QStringLiteral("%1 %2").arg(QString::number(f.hz, 'f', 3), hzText()));
                if (!bearing && !f.rows.isEmpty()) {
                    ReportChart chart;
                    ReportChart::Curve c;
                    // The chart's x axis is the position of the measurement, 1..n, and not its
                    // date.
                    for (int i = 0; i < f.rows.size(); ++i)
                        c.points << QPointF(i + 1, f.rows[i].value);
                    chart.curves << c;
                    p.addChart(chart, 40);
                }
                ReportTable t;
                t.columns = {{reportText(QT_TRANSLATE_NOOP("Reports", "Date")), 2, false},
                             {reportText(QT_TRANSLATE_NOOP("Reports", "Value")), 1.2, true}};
                for (const QString &h : f.headings)
                    t.columns.append({h, 1.5, true});
                for (const DataRow &d : f.rows)
                    t.addRow(QStringList {dateText(d.date), d.valueText} + d.marks);
                p.addTable(t);
                p.addSpace(3);
            }
        }
        progress.step();
    }
    return true;
}

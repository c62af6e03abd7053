/*
 * Prints the given alarms as a single table, one row per alarm in the order given, flagging rows
 * whose worst state is 3 or more. An empty list gives one sentence instead of the table. cells and
 * severityText are static, so the same formatting of one alarm is available without a report.
 */
#include "reports/ExceptionReport.h"

#include "base/ProgressReporter.h"
#include "reports/Paginator.h"
#include "reports/ReportKind.h"
#include "reports/ReportTable.h"

QString ExceptionReport::documentName() const { return ReportKinds::title(ReportKind::Exceptions); }

QStringList ExceptionReport::cells(const AlarmScan::Alarm &a)
{
    // A spectrum in alarm by its severity zone alone has no mask excess to show.
    const bool byMask = a.state >= 2;
    return {a.path,
            a.date.toString(QStringLiteral("yyyy-MM-dd hh:mm")),
            byMask ? Quantities::letterText(a.parameter) : QString(),
            QString::number(a.worstState()),
            byMask ? QString::number(a.excess, 'f', 1) : QString(),
            severityText(a)};
}

QString ExceptionReport::severityText(const AlarmScan::Alarm &a)
{
    // A zone of 0 gives an empty severity cell.
    if (!a.zone)
        return QString();
    // The text is the zone letter, the class name in parentheses and the velocity with two
    // decimals. For example, zone 'C' and 3.2 mm/s give "C (", the class name, then ") 3.20".
    return QStringLiteral("%1 (%2) %3")
        .arg(QChar::fromLatin1(a.zone))
        .arg(VibrationSeverity::className(VibrationSeverity::MachineClass(a.machineClass)))
        .arg(a.velocityRms, 0, 'f', 2);
}

bool ExceptionReport::generate(Paginator &p, ProgressReporter &progress)
{
    p.setPageHeader(documentName());
    p.addTitle(documentName());
    ReportTable t;
    t.columns = {{reportText(QT_TRANSLATE_NOOP("Reports", "Path")), 6, false},
                 {reportText(QT_TRANSLATE_NOOP("Reports", "Date")), 2, false},
                 {reportText(QT_TRANSLATE_NOOP("Reports", "Parameter")), 1, false},
                 {reportText(QT_TRANSLATE_NOOP("Reports", "State")), 1, true},
                 {reportText(QT_TRANSLATE_NOOP("Reports", "Excess, %")), 1, true},
                 {reportText(QT_TRANSLATE_NOOP("Reports", "Severity, mm/s")), 2, false}};
    progress.setMaximum(int(m_alarms.size()));
    for (const AlarmScan::Alarm &a : m_alarms) {
        // A cancel returns false before anything is added to the page apart from the header and
        // title.
        if (progress.isCancelled())
            return false;
        t.addRow(cells(a), a.worstState() >= 3);
        progress.step();
    }
    if (m_alarms.isEmpty())
        p.addText(reportText(QT_TRANSLATE_NOOP("Reports", "No measurement is in alarm.")));
    else
        p.addTable(t);
    return true;
}

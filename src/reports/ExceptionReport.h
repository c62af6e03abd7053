#pragma once

#include "reports/Report.h"
#include "views/AlarmScan.h"

// "Exception report": the measurements in alarm state 2 and 3 (AlarmScan) with their path,
// date, parameter, mask state, excess over the mask and severity zone, in the order given,
// as the Alarms view lists them.
class ExceptionReport : public Report
{
public:
    explicit ExceptionReport(QVector<AlarmScan::Alarm> alarms) : m_alarms(std::move(alarms)) {}

    QString documentName() const override;
    bool generate(Paginator &paginator, ProgressReporter &progress) override;

    // The cells of a row as the report and the Alarms view give them: path, date,
    // parameter, mask state, excess in percent with one decimal, severity.
    static QStringList cells(const AlarmScan::Alarm &alarm);
    // "C (II) 3.20": the severity zone, the machine class and the velocity RMS in mm/s;
    // empty where no machine class applies.
    static QString severityText(const AlarmScan::Alarm &alarm);

private:
    QVector<AlarmScan::Alarm> m_alarms;
};

#pragma once

#include "reports/Report.h"
#include "views/AlarmScan.h"

// "Exception report": the measurements in alarm state 2 and 3 (AlarmScan) with their path,
// date, parameter, state and excess over the mask, in the order given, as the Alarms view
// lists them.
class ExceptionReport : public Report
{
public:
    explicit ExceptionReport(QVector<AlarmScan::Alarm> alarms) : m_alarms(std::move(alarms)) {}

    QString documentName() const override;
    bool generate(Paginator &paginator, ProgressReporter &progress) override;

    // The cells of a row as the report, the Alarms view and the command line's CSV give
    // them: path, date, parameter, state, excess in percent with one decimal.
    static QStringList cells(const AlarmScan::Alarm &alarm);

private:
    QVector<AlarmScan::Alarm> m_alarms;
};

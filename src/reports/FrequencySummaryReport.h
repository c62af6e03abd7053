#pragma once

#include "reports/Report.h"
#include "views/FrequencySettings.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

struct DecodedMeasurement;

// The summary report: per point and per list of its characteristic-frequency settings,
// the level of each selected spectrum at each active frequency with the weight of its
// harmonics, sub-harmonics and sidebands, and the point's bearing-state readings.
class FrequencySummaryReport : public Report
{
public:
    static constexpr int BearingList = FrequencySettings::ListCount; // the fifth list

    struct DataRow {
        QDateTime date;
        double value = 0;  // level (0 for bearing readings)
        QString valueText; // "0.####", or "dBm/dBc" of a bearing reading
        QStringList marks; // per heading column: "yes(23%)"
    };
    struct Frequency {
        double hz = 0;
        QString description;
        QStringList headings; // the shown kinds' column titles
        QVector<DataRow> rows;
    };
    struct Parameter {
        int list = 0;
        QString unit;
        QVector<Frequency> frequencies;
    };
    struct Point {
        QString name;
        double rpm = 0;
        double hz = 0;
        QVector<Parameter> parameters;
    };

    explicit FrequencySummaryReport(QVector<Point> points) : m_points(std::move(points)) {}

    // The report data of one point from its settings and its selected measurements
    // (decoded and calculated; templates are skipped), in the order given.
    static Point evaluate(const QString &name, const FrequencySettings &settings,
                          const QVector<const DecodedMeasurement *> &measurements);

    QString documentName() const override;
    bool generate(Paginator &paginator, ProgressReporter &progress) override;
    const QVector<Point> &points() const { return m_points; }

private:
    QVector<Point> m_points;
};

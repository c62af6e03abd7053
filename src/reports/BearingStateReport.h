#pragma once

#include "reports/BearingDiagnosis.h"
#include "reports/Report.h"

#include <QDateTime>
#include <QVector>

struct BearingDefaults;
struct ReportSelection;
struct TreeContext;

// "Bearings defects": per bearing measurement (type 2) its readings, a class from good
// to dangerous for the bearing (dBm) and its lubrication (dBc), a bar for each and the
// recommendation of the classes reached, with the thresholds of the point's bearing type.
class BearingStateReport : public Report
{
public:
    struct Row {
        QDateTime date;
        int n = 0, d = 0, dBi = 0, dBm = 0, dBc = 0;
        // The header holds dBm and dBc: without them there is nothing to judge, and the
        // row says "no values" instead of a class.
        bool readings = true;
        QString pointName; // point path, with the point's remark in " ( ... )"
        QString pathName;
        int pointId = 0;
        BearingDiagnosis diagnosis;
    };

    explicit BearingStateReport(QVector<Row> rows) : m_rows(std::move(rows)) {}

    // The rows of the selection's non-deleted bearing measurements, in selection order,
    // each with the thresholds of its point (settings: the fallback).
    static QVector<Row> rowsOf(TreeContext &tree, const ReportSelection &selection, const BearingDefaults &settings);

    QString documentName() const override;
    bool generate(Paginator &paginator, ProgressReporter &progress) override;
    const QVector<Row> &rows() const { return m_rows; }

private:
    // The bearing and lubrication bars of a row with readings.
    static void addBars(Paginator &paginator, const Row &row);

    QVector<Row> m_rows;
};

// Measures the data panel showing a 6400-line FFT measurement, from the click to the chart
// and the value tables drawn: showNode (read, decode and calculate, draw the preview, the
// mask alarm), then the Data page (value and summary tables filled and painted). The shares
// come from timing the same steps of the core separately in the same run:
//   decode  = reading the row and calculateValues;
//   tables  = FillValueTable and fillSummaryTable;
//   drawing = the rest (series, chart replot, grids laid out and painted).
// The floor: the same 6400 points in a bare QCustomPlot graph (replot) and the same
// 6400 x 4 numbers in a bare QTableView over a minimal model (painted).
//
// usage: bench_datapanel [runs]
#include "base/Language.h"
#include "base/Settings.h"
#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/TreeContext.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementGenerator.h"
#include "meas/ValueTables.h"
#include "meas/ui/MeasurementTableModel.h"
#include "views/ui/Chart.h"
#include "views/ui/DataPanel.h"

#include "BenchRows.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

// The floor's table: plain numbers, no formats.
class PlainModel : public QAbstractTableModel
{
public:
    explicit PlainModel(const DecodedMeasurement &m) : m_m(m) {}
    int rowCount(const QModelIndex & = {}) const override { return int(m_m.x.size()); }
    int columnCount(const QModelIndex & = {}) const override { return 4; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return i.column() == 0 ? m_m.x[i.row()] : m_m.y[i.column() - 1][i.row()];
    }

private:
    const DecodedMeasurement &m_m;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(3, atoi(argv[1])) : 30;
    QTemporaryDir home;
    qputenv("ORVANTA_HOME", home.path().toLocal8Bit());
    loadSettings();
    Language::instance().create();

    // A database with one point holding the FFT.
    const QString folder = home.path() + QStringLiteral("/Data/");
    QDir().mkpath(folder);
    DbSchema::createDatabase(folder, DbSchema::currentVersion());
    TdmData module;
    module.setDataFolder(folder);
    if (!module.openTablesChecked())
        return 1;
    int pid = 0;
    for (int level = 0; level <= 3; ++level) {
        DbTable *t = module.levelTable(level);
        t->append();
        if (level > 0)
            t->setValue(DbColumns::PID, pid);
        t->setValue(DbColumns::NAME, QStringLiteral("N%1").arg(level));
        t->post();
        pid = t->value(DbColumns::ID).toInt();
    }
    MeasurementGenerator::Params p;
    p.type = MeasurementType::Fft;
    p.lines = 6400;
    p.maxFrequency = 1000;
    p.noiseFloor = 0.01;
    p.peaks = {{100, 2.0}, {2000, 1.0}};
    const MeasurementRow row = MeasurementGenerator::generate(p);
    module.tbMeas.append();
    module.tbMeas.setValue(DbColumns::Measurements::PID, pid);
    module.tbMeas.setValue(DbColumns::Measurements::Name, QStringLiteral("FFT 6400"));
    module.tbMeas.setValue(DbColumns::Measurements::TYPE, 4);
    module.tbMeas.setBlob(DbColumns::Measurements::HEADER, row.header);
    module.tbMeas.setBlob(DbColumns::Measurements::DATA, row.data);
    module.tbMeas.post();
    const NodeRef fft(4, module.tbMeas.value(DbColumns::Measurements::ID).toInt());
    TreeContext ctx(module);

    DataPanel panel;
    panel.resize(1000, 700);
    panel.show();
    QApplication::processEvents();

    std::vector<double> total, decode, tables, floor;
    int lines = 0;
    for (int i = 0; i < runs + 1; ++i) {
        // The panel: click to chart and tables drawn.
        panel.clear();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        panel.showNode(ctx, DatabaseRole::Working, fft, QStringLiteral("N0/N1/N2/N3"));
        panel.pages()->setCurrentIndex(DataPanel::DataPage);
        panel.repaint();
        const double all = ms(t);
        lines = panel.valueModel()->rowCount();

        // The core steps alone.
        t.restart();
        TNodeData d;
        NodeDataReader(ctx).read(fft, &d, true);
        computeMeasurementValues(*d.measurement, false, false);
        const double dec = ms(t);
        t.restart();
        MeasurementTable values = MeasurementTable::gridData();
        FillValueTable(values, *d.measurement, false);
        MeasurementTable summary = MeasurementTable::summaryData();
        fillSummaryTable(summary, *d.measurement, false);
        const double tab = ms(t);

        // The floor: a bare chart and a bare grid of the same numbers.
        t.restart();
        {
            QCustomPlot plot;
            plot.resize(1000, 600);
            QCPGraph *g = plot.addGraph();
            g->setData(d.measurement->x, d.measurement->y[1], true);
            plot.rescaleAxes();
            plot.replot();
            PlainModel model(*d.measurement);
            QTableView view;
            view.resize(1000, 400);
            view.setModel(&model);
            view.show();
            view.repaint();
        }
        const double fl = ms(t);
        if (i == 0)
            continue; // warm-up
        total.push_back(all);
        decode.push_back(dec);
        tables.push_back(tab);
        floor.push_back(fl);
    }
    const double tm = median(total), dm = median(decode), bm = median(tables), fm = median(floor);
    std::printf("data panel, 6400-line FFT (%d value rows), median of %d runs\n", lines, runs);
    std::printf("  click to chart and tables drawn: %.1f ms (worst %.1f ms), target < 100 ms\n", tm,
                *std::max_element(total.begin(), total.end()));
    std::printf("  decode (read + calculate):       %.1f ms (%.0f %%)\n", dm, 100 * dm / tm);
    std::printf("  tables (value + summary):        %.1f ms (%.0f %%)\n", bm, 100 * bm / tm);
    std::printf("  drawing and the rest:            %.1f ms (%.0f %%)\n", tm - dm - bm, 100 * (tm - dm - bm) / tm);
    std::printf("  floor (bare chart + bare grid):  %.1f ms, ratio %.1fx\n", fm, tm / fm);
    BenchRows::print("datapanel.show", "click to chart and tables drawn / bare chart + bare grid", "ms", "-", total,
                     floor);
    BenchRows::print("datapanel.abs", "click to chart and tables drawn", "ms", "<100", total);
    return 0;
}

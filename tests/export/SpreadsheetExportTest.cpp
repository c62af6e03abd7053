#include "export/SpreadsheetExport.h"

#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "meas/MeasurementDecoder.h"
#include "meas/MeasurementGenerator.h"
#include "support/TempHome.h"
#include "support/XlsxReader.h"
#include "views/MeasurementPresentation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Params = MeasurementGenerator::Params;

// Records what the export reports and presses Stop once the position reaches stopAt.
class RecordingProgress : public ProgressReporter
{
public:
    int stopAt = -1;
    int maximum = -1;
    QStringList texts;
    void setText(const QString &t) override { texts << t; }
    void setMaximum(int m) override { maximum = m; }
    void setPosition(int p) override { m_position = p; }
    int position() const override { return m_position; }
    bool isCancelled() const override { return stopAt >= 0 && m_position >= stopAt; }

private:
    int m_position = 0;
};

// Measurements made by the generator, decoded when the export loads them.
struct Selection {
    QVector<MeasurementRow> rows;
    ReportSelection selection;

    void add(const QString &point, const Params &p)
    {
        TNodeData d;
        d.node = NodeRef(NodeLevel::Measurement, int(rows.size()));
        d.Name = p.name.isEmpty() ? QStringLiteral("m%1").arg(rows.size()) : p.name;
        d.path = point;
        d.measurementType = p.type;
        d.isTemplate = p.isTemplate;
        rows.append(MeasurementGenerator::generate(p));
        selection.entries.append(d);
    }
    ReportSelection &get()
    {
        const QVector<MeasurementRow> all = rows;
        selection.load = [all](TNodeData &d) {
            d.measurement = std::make_shared<DecodedMeasurement>(MeasurementDecoder::decode(all[d.node.id]));
            MeasurementPresentation::calculate(*d.measurement, {});
            return true;
        };
        return selection;
    }
};

Params fft(const QString &name)
{
    Params p;
    p.type = MeasurementType::Fft;
    p.name = name;
    p.lines = 400;
    p.quantity = Quantity::Velocity;
    p.integrator = Integrator::First;
    p.noiseFloor = 0.001;
    p.peaks = {{50, 5.0}, {120, 4.0}, {300, 0.01}};
    return p;
}

Params alignment(int program)
{
    Params p;
    p.type = MeasurementType::Alignment;
    p.program = program;
    p.name = QStringLiteral("align%1").arg(program);
    return p;
}

// Rows of column B (A holds the date, empty for a spectrum) from the first data row up to
// the first empty one.
int dataRows(const QMap<QString, XlsxCell> &cells, int first)
{
    int n = 0;
    while (cells.contains(QStringLiteral("B%1").arg(first + n)))
        ++n;
    return n;
}

// The value table's rows of a generated measurement, all of them shown.
int tableRows(const Params &p)
{
    DecodedMeasurement m = MeasurementDecoder::decode(MeasurementGenerator::generate(p));
    MeasurementPresentation::calculate(m, {});
    return MeasurementPresentation::present(m, {}).values.rowCount();
}

QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

} // namespace

// One sheet per measurement in workbooks per point, sheets numbered from 1 in each, the
// files renamed into place with nothing left under a scratch name.
TEST(SpreadsheetExportTest, WritesOneSheetPerMeasurementIntoWorkbooksPerPoint)
{
    TempHome home;
    QTemporaryDir out;
    Selection s;
    s.add(QStringLiteral("Plant/Shop/Route/P1"), fft(QStringLiteral("a")));
    s.add(QStringLiteral("Plant/Shop/Route/P1"), alignment(4));
    s.add(QStringLiteral("Plant/Shop/Route/P2"), alignment(1));
    Params t = fft(QStringLiteral("template"));
    t.isTemplate = true;
    s.add(QStringLiteral("Plant/Shop/Route/P2"), t);
    SpreadsheetExport::Options o;
    o.perPoint = true;
    o.csv = true;
    RecordingProgress progress;
    const auto result = SpreadsheetExport::run(s.get(), o, out.path(), progress);
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.sheets, 3);
    EXPECT_EQ(progress.maximum, 3); // the template is no sheet
    EXPECT_EQ(progress.position(), 3);
    EXPECT_EQ(progress.texts, QStringList({QStringLiteral("Forming data. Wait...")}));
    EXPECT_EQ(filesIn(out.path()),
              QStringList({QStringLiteral("Plant_Shop_Route_P1 - 1.csv"), QStringLiteral("Plant_Shop_Route_P1 - 2.csv"),
                           QStringLiteral("Plant_Shop_Route_P1.xlsx"), QStringLiteral("Plant_Shop_Route_P2 - 1.csv"),
                           QStringLiteral("Plant_Shop_Route_P2.xlsx")}));

    XlsxReader p1(QDir(out.path()).filePath(QStringLiteral("Plant_Shop_Route_P1.xlsx")));
    ASSERT_TRUE(p1.ok()) << p1.error.toStdString();
    EXPECT_EQ(p1.sheetNames, QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    const auto spectrum = p1.cells(0);
    EXPECT_EQ(spectrum.value("B1").text, QStringLiteral("a"));
    EXPECT_EQ(spectrum.value("B2").text, QStringLiteral("Plant/Shop/Route/P1"));
    EXPECT_EQ(dataRows(spectrum, 6), tableRows(fft(QStringLiteral("a"))));

    XlsxReader p2(QDir(out.path()).filePath(QStringLiteral("Plant_Shop_Route_P2.xlsx")));
    EXPECT_EQ(p2.sheetNames, QStringList({QStringLiteral("1")}));

    // Program 4 has the summary three rows below its data; program 1 none.
    auto summaryRow = [](const QMap<QString, XlsxCell> &cells) {
        const int first = cells.value("A6").filled ? 7 : 6;
        const int after = first + dataRows(cells, first);
        return cells.contains(QStringLiteral("A%1").arg(after + 3)) ? after + 3 : -1;
    };
    EXPECT_GT(summaryRow(p1.cells(1)), 0);
    EXPECT_EQ(summaryRow(p2.cells(0)), -1);

    QFile csv(QDir(out.path()).filePath(QStringLiteral("Plant_Shop_Route_P1 - 1.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readLine().startsWith("Name:,a"));
}

// The level filter keeps the lines near the highest level, for the chosen quantity or the
// measurement's own; in decibels the same lines are kept.
TEST(SpreadsheetExportTest, DecibelFilterKeepsTheLinesNearTheMaximum)
{
    TempHome home;
    struct Case {
        bool inDecibels;
        int filterUnit;
        double filterValue;
        int rows;
    };
    const Case cases[] = {
        {false, -1, 0, tableRows(fft(QString()))},
        {false, 0, 3, 2},
        {true, 0, 3, 2},
        {false, 2, 3, 2},
        {false, 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("dB %1 unit %2 value %3")
                         .arg(c.inDecibels)
                         .arg(c.filterUnit)
                         .arg(c.filterValue)
                         .toStdString());
        QTemporaryDir out;
        Selection s;
        s.add(QStringLiteral("P"), fft(QStringLiteral("a")));
        SpreadsheetExport::Options o;
        o.format.InDecibels = c.inDecibels;
        o.format.DecibelFilter = c.filterValue > 0;
        o.format.FilterUnit = c.filterUnit;
        o.format.FilterValue = c.filterValue;
        NullProgress progress;
        const auto result = SpreadsheetExport::run(s.get(), o, out.path(), progress);
        ASSERT_EQ(result.files.size(), 1);
        EXPECT_EQ(dataRows(XlsxReader(result.files.first()).cells(0), 6), c.rows);
    }

    // Waveform samples are not levels: they are all kept.
    QTemporaryDir out;
    Selection s;
    Params wave;
    wave.type = MeasurementType::Signal;
    wave.quantity = Quantity::Acceleration;
    wave.lines = 256;
    s.add(QStringLiteral("P"), wave);
    SpreadsheetExport::Options o;
    o.format.DecibelFilter = true;
    o.format.FilterValue = 3;
    NullProgress progress;
    const auto result = SpreadsheetExport::run(s.get(), o, out.path(), progress);
    EXPECT_EQ(dataRows(XlsxReader(result.files.first()).cells(0), 6), tableRows(wave));
}

// A folder that cannot be written is reported before anything is read.
TEST(SpreadsheetExportTest, UnwritableFolderFailsBeforeAnyWork)
{
    TempHome home;
    QTemporaryDir out;
    const QString file = QDir(out.path()).filePath(QStringLiteral("plain-file"));
    QFile(file).open(QIODevice::WriteOnly);
    Selection s;
    s.add(QStringLiteral("P"), fft(QStringLiteral("a")));
    bool loaded = false;
    s.get();
    s.selection.load = [&loaded](TNodeData &) { return loaded = true; };
    RecordingProgress progress;
    for (const QString &folder : {QDir(file).filePath(QStringLiteral("sub")), QString()}) {
        EXPECT_THROW(SpreadsheetExport::run(s.selection, {}, folder, progress), FileError);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(progress.maximum, -1);
    }
}

// Stop keeps the workbooks finished before it and drops the one being written, without a
// scratch file left behind.
TEST(SpreadsheetExportTest, StopDropsTheUnfinishedWorkbook)
{
    TempHome home;
    QTemporaryDir out;
    Selection s;
    s.add(QStringLiteral("P1"), fft(QStringLiteral("a")));
    s.add(QStringLiteral("P2"), fft(QStringLiteral("b")));
    s.add(QStringLiteral("P2"), fft(QStringLiteral("c")));
    SpreadsheetExport::Options o;
    o.perPoint = true;
    RecordingProgress progress;
    progress.stopAt = 2;
    const auto result = SpreadsheetExport::run(s.get(), o, out.path(), progress);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.files, QStringList({QDir(out.path()).filePath(QStringLiteral("P1.xlsx"))}));
    EXPECT_EQ(filesIn(out.path()), QStringList({QStringLiteral("P1.xlsx")}));
}

/*
 * Tests the report command by writing PDFs from the demo database and reading them back with the
 * poppler tools: pdftotext gives the text, and pdftoppm gives the pixels of the first page. Values
 * the PDF should print, such as value-table rows and root-sum-square overall values, are computed
 * in-process from the same database through TdmData, TreeContext and ReportSelection. One test
 * builds the spectrum catalogue in-process with fixed text metrics and counts its drawn lines by
 * colour. Switching the language appends to Orvanta.ini in the test home, so every later run in
 * that test prints Russian.
 */
#include "base/ProgressReporter.h"
#include "cli/ProgramRun.h"
#include "db/TdmData.h"
#include "db/tree/LinearMask.h"
#include "db/tree/TreeContext.h"
#include "meas/CoefficientTables.h"
#include "meas/ValueTables.h"
#include "reports/MeasurementReport.h"
#include "reports/ReportSelection.h"
#include "reports/SpectrumCatalogueReport.h"
#include "support/TempHome.h"
#include "views/FrequencySettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The text of a PDF as poppler reads it, one page after another ("\f" between pages).
QString pdfText(const QString &pdf)
{
    // When pdftotext times out or fails, the function returns a marker text instead of throwing,
    // so the caller's contains checks fail and print it.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed (poppler-utils, see scripts/bootstrap): %1>")
            .arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The numbers of a text line, in order.
QStringList numbersOf(const QString &line)
{
    // An optional minus, digits and an optional fraction: "12.5 Hz, -3 dB" gives "12.5" and "-3".
    // Words such as "F(Hz)" contribute nothing.
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    QStringList out;
    for (auto it = number.globalMatch(line); it.hasNext();)
        out.append(it.next().captured());
    return out;
}

class ReportCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = home.path() + QStringLiteral("Data/");
        ASSERT_EQ(runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("demo"), folder}, home.path()).exitCode, 0);
    }
    // Runs the report into a PDF and returns its text.
    QString report(const QStringList &args, int *pages = nullptr)
    {
        // Each call writes to the same file and removes it first, so a failed run cannot leave the
        // previous report's text to be read.
        const QString pdf = home.file(QStringLiteral("report.pdf"));
        QFile::remove(pdf);
        const ProgramRun r =
            runProgram(QStringLiteral("orvanta-cli"),
                       QStringList {QStringLiteral("report")} + args
                           + QStringList {QStringLiteral("--db"), folder, QStringLiteral("--pdf"), pdf},
                       home.path());
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString text = pdfText(pdf);
        // pdftotext ends each page with a form feed, so counting them gives the page count; the
        // empty report below counts as 1.
        if (pages)
            *pages = int(text.count(QLatin1Char('\f')));
        return text;
    }
    TempHome home;
    QString folder;
};

const char *const kMotor = "North plant/Pump house/Daily route/Motor DE horizontal";

} // namespace

// Every report kind on the demo measurements: its title and column headings.
TEST_F(ReportCommand, EveryKindPrintsItsTitleAndHeadings)
{
    // A node is given either as LEVEL:ID or as a path. Each case lists texts that must appear
    // somewhere in the PDF's text, in any order.
    const struct {
        const char *kind, *node, *title;
        QStringList headings;
    } cases[] = {
        {"fft", "4:1", "FFT Spectrum", {"F(Hz)", "A (m/s^2)", "V (mm/s)", "S(um)", "General root-mean-square values"}},
        {"third-octave", "4:6", "1/3 Octave spectrum", {"F(Hz)", "RMS(F)", "Root-mean-square values"}},
        {"apfc", "4:15", "APFC measurements", {"F (rpm)", "F (Hz)", "V (mm/s)", "Phase"}},
        {"balancing",
         "3:3",
         "Balancing",
         {"Initial reading (Run_0)", "Taking trial readings (Run_NN)", "Plane", "Point", "90 °"}},
        {"slide-bearing", "4:19", "Slide bearing", {"Rotation", "Carrier", "Thresholds", "Results"}},
        {"alignment",
         "3:4",
         "Alignment report",
         {"Alignment 1", "Alignment inch", "Readings", "Fixed Ref", "X data", "Min", "Max", "Foot corrections",
          "Position adjustment", "Foot 1", "S-front feet 1.047 mm", "Stationary", "Movable"}},
        {"overall", kMotor, "Overall vibration level", {"Path", "RMS(V)", "Width"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const QString text = report({QString::fromLatin1(c.kind), QStringLiteral("--id"), QString::fromUtf8(c.node)});
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.title))) << text.left(400).toStdString();
        for (const QString &h : c.headings)
            EXPECT_TRUE(text.contains(h)) << h.toStdString();
        // The APFC table's frequencies: rpm first, then Hz.
        if (QLatin1String(c.kind) == QLatin1String("apfc")) {
            EXPECT_LT(text.indexOf(QStringLiteral("F (rpm)")), text.indexOf(QStringLiteral("F (Hz)")));
        }
        // Every kind except the overall report prints a "Parameters - " section.
        EXPECT_TRUE(text.contains(QStringLiteral("Parameters - "))
                    || QLatin1String(c.kind) == QLatin1String("overall"));
    }
}

// The FFT report prints the value table's numbers, and its overall values are the root of
// the sum of squares of the lines (then in dB when asked), filtered or not.
TEST_F(ReportCommand, FftValuesAndOverallValuesMatchTheValueTable)
{
    // The database is opened directly to build the same value table the FFT report prints for
    // measurement 1.
    TdmData module;
    module.setDataFolder(folder);
    module.openTables();
    TreeContext tree(module);
    ReportSelection selection = ReportSelection::collect(tree, {NodeRef(NodeLevel::Measurement, 1)});
    ASSERT_EQ(selection.entries.size(), 1);
    TNodeData d = selection.entries[0];
    ASSERT_TRUE(selection.load(d));
    MeasurementTable values = MeasurementTable::gridData();
    FillValueTable(values, *d.measurement, false);
    ASSERT_GT(values.rowCount(), 100);

    const QString text = report({QStringLiteral("fft"), QStringLiteral("--id"), QStringLiteral("1")});
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Rows are sampled at the start, the middle and the end. Each row's F, A, V and S display
    // texts, joined by spaces, must appear in order among the numbers of some PDF line, so column
    // spacing does not matter.
    for (int row : {0, 17, 99, values.rowCount() - 1}) {
        SCOPED_TRACE(row);
        QStringList cells;
        for (const char *f : {"F", "A", "V", "S"})
            cells.append(values.displayText(row, QString::fromLatin1(f)));
        const QString wanted = cells.join(QLatin1Char(' '));
        bool found = false;
        for (const QString &l : lines)
            found = found || numbersOf(l).join(QLatin1Char(' ')).contains(wanted);
        EXPECT_TRUE(found) << wanted.toStdString();
    }

    // Returns the numbers of the first line after the heading that holds exactly three numbers, or
    // an empty list when none is found.
    auto overallLine = [](const QString &t) {
        const QStringList ls = t.split(QLatin1Char('\n'));
        for (int i = 0; i < ls.size(); ++i)
            if (ls[i].contains(QStringLiteral("General root-mean-square values")))
                for (int k = i + 1; k < ls.size(); ++k)
                    if (numbersOf(ls[k]).size() == 3)
                        return numbersOf(ls[k]);
        return QStringList();
    };
    double rss[3] = {0, 0, 0};
    for (int r = 0; r < values.rowCount(); ++r)
        for (int q = 0; q < 3; ++q)
            rss[q] += std::pow(values.value(r, QString::fromLatin1("AVS" + q, 1)).toDouble(), 2);
    QStringList wanted, wantedDb;
    // Each sum becomes a root, printed with three decimals: lines of 3 and 4 give 5.000.
    for (double &v : rss) {
        v = std::sqrt(v);
        wanted.append(QString::number(v, 'f', 3));
    }
    for (int q = 0; q < 3; ++q)
        wantedDb.append(QString::number(currentCoefficients().toDecibel(q, rss[q]), 'f', 3));
    EXPECT_EQ(overallLine(text), wanted);
    int filteredPages = 0, pages = 0;
    // The unfiltered run only counts pages. Filtering at 20 dB shortens the table, but the overall
    // values stay the same, because they are still taken over every line.
    report({QStringLiteral("fft"), QStringLiteral("--id"), QStringLiteral("1")}, &pages);
    const QString filtered = report({QStringLiteral("fft"), QStringLiteral("--id"), QStringLiteral("1"),
                                     QStringLiteral("--filter-db"), QStringLiteral("20")},
                                    &filteredPages);
    EXPECT_EQ(overallLine(filtered), wanted);
    EXPECT_LT(filteredPages, pages);
    EXPECT_EQ(overallLine(report(
                  {QStringLiteral("fft"), QStringLiteral("--id"), QStringLiteral("1"), QStringLiteral("--in-db")})),
              wantedDb);
}

// A selection without accepted measurements gives a report with its title and nothing else.
TEST_F(ReportCommand, SelectionWithoutAcceptedMeasurementsGivesAnEmptyReport)
{
    int pages = 0;
    // Node 3:3 is the demo's balancing point, which has no FFT measurement accepted for this
    // report.
    const QString text = report({QStringLiteral("fft"), QStringLiteral("--id"), QStringLiteral("3:3")}, &pages);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("FFT Spectrum")));
    EXPECT_FALSE(text.contains(QStringLiteral("F(Hz)")));
}

// A PDF that cannot be written is reported by name and leaves no file behind.
TEST_F(ReportCommand, UnwritablePdfIsReportedAndLeavesNothing)
{
    // The folder "missing" does not exist. The run must fail with code 1, name the PDF on stderr,
    // and not create that folder.
    const QString pdf = home.file(QStringLiteral("missing/report.pdf"));
    const ProgramRun r = runProgram(QStringLiteral("orvanta-cli"),
                                    {QStringLiteral("report"), QStringLiteral("fft"), QStringLiteral("--db"), folder,
                                     QStringLiteral("--id"), QStringLiteral("1"), QStringLiteral("--pdf"), pdf},
                                    home.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(pdf)) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("missing"))));
}

// Without colours the catalogue's spectra and masks have no colour at all; with colours
// the spectra are blue. Read from the rendered page.
TEST_F(ReportCommand, CatalogueWithoutColoursIsBlackAndGrey)
{
    for (bool mono : {true, false}) {
        SCOPED_TRACE(mono);
        const QString pdf = home.file(QStringLiteral("catalogue.pdf"));
        QStringList args {QStringLiteral("report"), QStringLiteral("catalogue"), QStringLiteral("--db"),  folder,
                          QStringLiteral("--id"),   QString::fromUtf8(kMotor),   QStringLiteral("--pdf"), pdf};
        if (mono)
            args.append(QStringLiteral("--mono"));
        ASSERT_EQ(runProgram(QStringLiteral("orvanta-cli"), args, home.path()).exitCode, 0);
        QProcess render;
        // Only page 1 is rendered, at 60 dpi, into page.ppm.
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"), QStringLiteral("1"),
                      QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                      home.file(QStringLiteral("page"))});
        ASSERT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0);
        // A binary PPM: "P6", width, height, 255, then RGB bytes.
        QFile ppm(home.file(QStringLiteral("page.ppm")));
        ASSERT_TRUE(ppm.open(QIODevice::ReadOnly));
        const QByteArray image = ppm.readAll();
        // The header fields are split on whitespace, and the pixel data is taken as the last 3 ×
        // width × height bytes, so the header's exact length does not matter.
        const QList<QByteArray> head = image.left(40).simplified().split(' ');
        ASSERT_GE(head.size(), 4);
        ASSERT_EQ(head[0], "P6");
        const qsizetype pixels = head[1].toLongLong() * head[2].toLongLong();
        const qsizetype start = image.size() - 3 * pixels;
        ASSERT_GT(start, 0);
        int coloured = 0, dark = 0;
        for (qsizetype i = start; i + 2 < image.size(); i += 3) {
            const int r = quint8(image[i]), g = quint8(image[i + 1]), b = quint8(image[i + 2]);
            // A pixel counts as coloured when its channels differ by more than 40, and as dark
            // when all three are below 60.
            coloured += std::max({r, g, b}) - std::min({r, g, b}) > 40;
            dark += r < 60 && g < 60 && b < 60;
        }
        if (mono) {
            EXPECT_EQ(coloured, 0);
            EXPECT_GT(dark, 500);
        } else
            EXPECT_GT(coloured, 500);
    }
}

// The averaged spectrum alone, and the same report in Russian.
TEST_F(ReportCommand, AverageOnlyAndRussianTexts)
{
    const QString averaged =
        report({QStringLiteral("fft"), QStringLiteral("--id"), QString::fromUtf8(kMotor), QStringLiteral("--average"),
                QStringLiteral("arithmetic"), QStringLiteral("--average-only")});
    EXPECT_TRUE(averaged.contains(QStringLiteral("Arithmetic mean"))) << averaged.left(600).toStdString();
    EXPECT_FALSE(averaged.contains(QStringLiteral("2024/01/08 09:20:00 - FFT V")));

    // Appending ActiveLanguage=1 switches every later run in this test to Russian, because each
    // run reads the ini in the test home.
    QFile ini(home.file(QStringLiteral("Orvanta.ini")));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[Settings]\nActiveLanguage=1\n");
    ini.close();
    const QString russian = report({QStringLiteral("fft"), QStringLiteral("--id"), QStringLiteral("1")});
    for (const char *text : {"БПФ спектр", "Общие среднеквадратичные значения", "Параметры - "})
        EXPECT_TRUE(russian.contains(QString::fromUtf8(text))) << text;
}

// The spectrum catalogue draws the lines of the linear mask a spectrum uses (the demo's
// motor points have a bearing mask and a running speed) in the mask's colours, grey without
// colours, and none when linear masks are left out. The "Parameters - " section of the FFT
// report names the masks as the data panel does.
TEST_F(ReportCommand, LinearMasksInTheCatalogueAndTheParameters)
{
    TdmData module;
    module.setDataFolder(folder);
    module.openTables();
    TreeContext tree(module);
    QSet<uint32_t> maskColours;
    for (int n = 1; n <= 10; ++n)
        maskColours.insert(LinearMask::lineColour(n));
    // Fixed metrics, 2 per character and 4 per line, make the layout independent of the fonts
    // installed.
    struct FixedMeasurer : TextMeasurer {
        double textWidth(const QString &text, ReportFont) const override { return 2.0 * text.size(); }
        double lineHeight(ReportFont) const override { return 4.0; }
    } measurer;
    // Builds the catalogue over the whole factory and counts the solid lines of pen width 0.2, by
    // colour.
    const auto maskLines = [&](bool linearMasks, bool coloured) {
        SpectrumCatalogueReport::Options o;
        o.linearMasks = linearMasks;
        o.coloured = coloured;
        ReportSelection s = ReportSelection::collect(tree, {NodeRef(NodeLevel::Factory, 1)});
        o.types = SpectrumCatalogueReport::offeredTypes(s);
        SpectrumCatalogueReport report(s, o, SpectrumCatalogueReport::databaseMasks(tree),
                                       SpectrumCatalogueReport::databaseLinearMasks(tree));
        ReportPageList pages;
        NullProgress progress;
        EXPECT_GT(runReport(report, measurer, pages, progress), 0);
        QMap<uint32_t, int> lines;
        for (const ReportPage &page : pages.pages)
            for (const ReportItem &it : page.items)
                if (it.kind == ReportItem::Kind::Line && !it.dashed && it.penWidth == 0.2)
                    ++lines[it.color];
        return lines;
    };
    const QMap<uint32_t, int> coloured = maskLines(true, true);
    int inMaskColours = 0;
    // Black is left out because it may also be the colour of lines that are not masks.
    for (auto it = coloured.begin(); it != coloured.end(); ++it)
        if (maskColours.contains(it.key()) && it.key() != 0xff000000)
            inMaskColours += it.value();
    EXPECT_GT(inMaskColours, 3);
    // Without colours, turning linear masks on must add grey lines.
    EXPECT_GT(maskLines(true, false).value(0xff808080), maskLines(false, false).value(0xff808080));
    // With linear masks off, no line may have a mask colour other than black.
    for (auto [colour, count] : maskLines(false, true).asKeyValueRange())
        EXPECT_TRUE(!maskColours.contains(colour) || colour == 0xff000000) << colour << " " << count;

    const QString fft = report({QStringLiteral("fft"), QStringLiteral("--id"), QString::fromUtf8(kMotor)});
    const qsizetype parameters = fft.indexOf(QStringLiteral("Parameters - "));
    ASSERT_GE(parameters, 0) << fft.toStdString();
    // "Linear mask" and the demo mask's name must both come after the "Parameters - " heading, not
    // somewhere earlier in the text.
    EXPECT_TRUE(fft.indexOf(QStringLiteral("Linear mask"), parameters) > parameters) << fft.toStdString();
    EXPECT_TRUE(fft.indexOf(QStringLiteral("6205 motor DE"), parameters) > parameters);
}

// No report of the demo cuts a cell, a heading or a caption short ("…"): in both languages,
// every kind over the whole plant, the averaged FFT report and the diagnosis reports.
TEST_F(ReportCommand, NoReportOfTheDemoElidesAnything)
{
    const QString pump = QStringLiteral("North plant/Pump house/Daily route/Pump 1 bearing");
    const QString motor = QString::fromUtf8(kMotor);
    const QString plant = QStringLiteral("0:1");
    // The list covers every report kind over the whole plant, plus the averaged FFT report, the
    // diagnosis reports and a two-node summary.
    const QList<QStringList> runs = {
        {QStringLiteral("fft"), QStringLiteral("--id"), plant},
        {QStringLiteral("fft"), QStringLiteral("--id"), motor, QStringLiteral("--average"),
         QStringLiteral("arithmetic")},
        {QStringLiteral("third-octave"), QStringLiteral("--id"), plant},
        {QStringLiteral("apfc"), QStringLiteral("--id"), plant},
        {QStringLiteral("balancing"), QStringLiteral("--id"), plant},
        {QStringLiteral("slide-bearing"), QStringLiteral("--id"), plant},
        {QStringLiteral("alignment"), QStringLiteral("--id"), plant},
        {QStringLiteral("overall"), QStringLiteral("--id"), plant},
        {QStringLiteral("tree"), QStringLiteral("--id"), plant},
        {QStringLiteral("chart"), QStringLiteral("--id"), QStringLiteral("4:1")},
        {QStringLiteral("catalogue"), QStringLiteral("--id"), plant},
        {QStringLiteral("bearing"), QStringLiteral("--id"), pump},
        {QStringLiteral("defects"), QStringLiteral("--id"), motor},
        {QStringLiteral("freq"), QStringLiteral("--id"), motor, QStringLiteral("--id"), pump},
    };
    // English runs first. The ini is appended once, before the Russian runs, and the setting then
    // persists.
    for (const char *language : {"English", "Russian"}) {
        if (QLatin1String(language) == QLatin1String("Russian")) {
            QFile ini(home.file(QStringLiteral("Orvanta.ini")));
            ASSERT_TRUE(ini.open(QIODevice::Append));
            ini.write("[Settings]\nActiveLanguage=1\n");
            ini.close();
        }
        for (const QStringList &args : runs) {
            SCOPED_TRACE(
                (args.join(QLatin1Char(' ')) + QStringLiteral(" language ") + QLatin1String(language)).toStdString());
            const QString text = report(args);
            EXPECT_FALSE(text.isEmpty());
            // U+2026 is the ellipsis. On failure, up to 300 characters around it are printed.
            const qsizetype cut = text.indexOf(QChar(0x2026));
            EXPECT_LT(cut, 0) << text.mid(std::max<qsizetype>(0, cut - 200), 300).toStdString();
        }
    }
}

// A print command of the command line reads and never writes: the bearing report of a
// reading whose stored state disagrees with its levels prints the levels' state and leaves
// every file of the database as it was.
TEST_F(ReportCommand, PrintingNeverChangesTheDatabase)
{
    {
        // Setting ALARM to 0 on every bearing-type reading makes the stored state disagree with
        // the levels. The scope closes the tables before the snapshot is taken.
        TdmData module;
        module.setDataFolder(folder);
        ASSERT_TRUE(module.openTablesChecked());
        DbTable &meas = module.tbMeas;
        int bearings = 0;
        for (meas.first(); !meas.eof(); meas.next())
            if (meas.value(QStringLiteral("TYPE")).toInt() == MeasurementTypes::code(MeasurementType::Bearing)) {
                meas.edit();
                meas.setValue(QStringLiteral("ALARM"), 0);
                meas.post();
                ++bearings;
            }
        ASSERT_GT(bearings, 0);
    }
    // Maps each file in the folder's top level to its SHA-256 hash, so any change to a file's
    // bytes, or any file added or removed, makes the snapshots differ.
    const auto snapshot = [this] {
        QMap<QString, QByteArray> files;
        for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files)) {
            QFile file(f.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files.insert(f.fileName(), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
        }
        return files;
    };
    const QMap<QString, QByteArray> before = snapshot();
    const QString pump = QStringLiteral("North plant/Pump house/Daily route/Pump 1 bearing");
    const QString bearing = report({QStringLiteral("bearing"), QStringLiteral("--id"), pump});
    EXPECT_TRUE(bearing.contains(QStringLiteral("Pump 1 bearing"))) << bearing.toStdString();
    report({QStringLiteral("fft"), QStringLiteral("--id"), QString::fromUtf8(kMotor)});
    EXPECT_EQ(snapshot(), before);
}

// The diagnosis reports on the demo: the bearing reading's classes and advice, the defect
// kinds of the motor's spectra in full and short form, and the summary report of stored
// settings, in English and Russian.
TEST_F(ReportCommand, BearingDefectsAndSummaryReports)
{
    const QString pump = QStringLiteral("North plant/Pump house/Daily route/Pump 1 bearing");
    const QString bearing = report({QStringLiteral("bearing"), QStringLiteral("--id"), pump});
    for (const char *text : {"Bearings defects", "Object of diagnostic:", "Pump 1 bearing", "N (RPM)",
                             "Results of diagnostics, recommendations", "Indications:"})
        EXPECT_TRUE(bearing.contains(QString::fromUtf8(text))) << text << bearing.toStdString();

    // The full and short forms share their headings. Only the full form prints " = " lines, and it
    // takes more pages.
    int fullPages = 0, shortPages = 0;
    const QString full =
        report({QStringLiteral("defects"), QStringLiteral("--id"), QString::fromUtf8(kMotor)}, &fullPages);
    const QString brief = report(
        {QStringLiteral("defects"), QStringLiteral("--short"), QStringLiteral("--id"), QString::fromUtf8(kMotor)},
        &shortPages);
    for (const QString &text : {full, brief}) {
        EXPECT_TRUE(text.contains(QStringLiteral("Characteristic frequencies FFT spectrum")));
        EXPECT_TRUE(text.contains(QStringLiteral("Threshold exceeding (%)")));
        EXPECT_TRUE(text.contains(QStringLiteral("Spectrum: 2024/01/08 09:20:00 - FFT V")));
    }
    EXPECT_TRUE(full.contains(QStringLiteral(" = ")));
    EXPECT_FALSE(brief.contains(QStringLiteral(" = ")));
    EXPECT_GT(fullPages, shortPages);

    {
        TdmData module;
        module.setDataFolder(folder);
        ASSERT_TRUE(module.openTablesChecked());
        FrequencySettings s;
        // 1485 rpm is printed as 24.750 Hz, since 1485 / 60 = 24.75.
        s.rpm = 1485;
        s.printBearing = true;
        FrequencyRow r;
        r.description = QStringLiteral("Blade pass");
        r.frequency = 100;
        r.harmonics = 3;
        s.lists[1] << r;
        s.save(module, 1);
        // The row is cleared before the second save, so the second save has no frequency row.
        s.lists[1].clear();
        s.save(module, 2);
    }
    const QString summary = report(
        {QStringLiteral("freq"), QStringLiteral("--id"), QString::fromUtf8(kMotor), QStringLiteral("--id"), pump});
    for (const char *text :
         {"Summary report", "Motor DE horizontal", "Rotation frequency", "1485 rot/min", "(24.750 Hz)", "Blade pass",
          "rotating", "harmonics (3)", "08.01.2024 09:20:00", "dBm/dBc", "25/18"})
        EXPECT_TRUE(summary.contains(QString::fromUtf8(text))) << text << summary.toStdString();

    QFile ini(home.file(QStringLiteral("Orvanta.ini")));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[Settings]\nActiveLanguage=1\n");
    ini.close();
    const QString russian = report({QStringLiteral("bearing"), QStringLiteral("--id"), pump});
    // Here the language switch is checked by the English title being absent.
    EXPECT_FALSE(russian.contains(QStringLiteral("Bearings defects"))) << russian.toStdString();
}

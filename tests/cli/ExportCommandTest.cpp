/*
 * Tests the export command, which turns measurements of the demo database into xlsx workbooks. A
 * fixture creates the demo database in a temporary home for each test and wraps the command with
 * the --db argument already in place. Workbooks are checked by the in-house reader and, where
 * available, by openpyxl and LibreOffice. Bad options and unwritable output folders are checked as
 * well.
 */
#include "cli/ProgramRun.h"
#include "support/TempHome.h"
#include "support/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// SetUp creates a fresh demo database for each test, so no test sees another's output.
class ExportCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = home.path() + QStringLiteral("Data/");
        out = home.path() + QStringLiteral("out");
        ASSERT_EQ(runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("demo"), folder}, home.path()).exitCode, 0);
    }
    // Prepends the export command and --db with the fixture's database to the given arguments.
    ProgramRun exportIds(const QStringList &args)
    {
        return runProgram(QStringLiteral("orvanta-cli"),
                          QStringList {QStringLiteral("export"), QStringLiteral("--db"), folder} + args, home.path());
    }
    // Sorted by name, so the lists can be compared to fixed expectations.
    QStringList workbooks() const { return QDir(out).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name); }
    QStringList workbookPaths() const
    {
        QStringList paths;
        for (const QString &name : workbooks())
            paths << QDir(out).filePath(name);
        return paths;
    }

    TempHome home;
    QString folder;
    QString out;
};

const QString kPlant = QStringLiteral("North plant");
// A workbook per point is named by its node path joined with underscores and ending in an
// underscore, followed by the point name.
const QString kPoints = QStringLiteral("North plant_Pump house_Daily route_");

} // namespace

// Every measurement type of the demo database becomes a sheet; a workbook per point, the
// template left out, sheets numbered from 1 in each workbook.
TEST_F(ExportCommand, EveryTypeOfTheDemoDatabaseExports)
{
    const ProgramRun r =
        exportIds({QStringLiteral("--id"), kPlant, QStringLiteral("--out"), out, QStringLiteral("--per-point")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 2 + 15 + 10 + 4 sheets over the four point workbooks make the 31 reported.
    EXPECT_EQ(r.err, QStringLiteral("31 sheets in 4 workbooks\n"));
    // One line of standard output per workbook written.
    EXPECT_EQ(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 4);
    const QStringList expected = {kPoints + "Fan 2 rotor.xlsx", kPoints + "Motor DE horizontal.xlsx",
                                  kPoints + "Motor-gearbox coupling.xlsx", kPoints + "Pump 1 bearing.xlsx"};
    ASSERT_EQ(workbooks(), expected);
    // In the same order as the sorted names in expected.
    const int sheets[] = {2, 15, 10, 4};
    for (int i = 0; i < expected.size(); ++i) {
        XlsxReader book(QDir(out).filePath(expected[i]));
        ASSERT_TRUE(book.ok()) << book.error.toStdString();
        ASSERT_EQ(book.sheetNames.size(), sheets[i]) << expected[i].toStdString();
        for (int s = 0; s < sheets[i]; ++s) {
            EXPECT_EQ(book.sheetNames[s], QString::number(s + 1));
            const auto cells = book.cells(s);
            EXPECT_EQ(cells.value("A1").text, QStringLiteral("Name:"));
            EXPECT_EQ(cells.value("A2").text, QStringLiteral("Path:"));
            EXPECT_TRUE(cells.value("B2").text.startsWith(QStringLiteral("North plant/Pump house/Daily route/")));
            // Rows 1 and 2 hold the name and path, and row 5 must hold the heading row.
            EXPECT_TRUE(cells.value("A5").filled) << "no heading row on sheet " << s + 1;
        }
    }
}

// With a workbook per point, a point that comes back after another gets a workbook of its
// own, its sheets numbered from 1 again.
TEST_F(ExportCommand, PointsThatComeBackGetWorkbooksOfTheirOwn)
{
    const QString route = QStringLiteral("North plant/Pump house/Daily route/");
    // Motor, then Pump, then Motor again. The second run of Motor is not merged into the first
    // workbook; it gets a workbook with a " (2)" suffix.
    const ProgramRun r =
        exportIds({QStringLiteral("--id"), route + "Motor DE horizontal/FFT raw", QStringLiteral("--id"),
                   route + "Pump 1 bearing/Bearing", QStringLiteral("--id"), route + "Motor DE horizontal/Waveform A",
                   QStringLiteral("--out"), out, QStringLiteral("--per-point")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList {QDir(out).filePath(kPoints + "Motor DE horizontal.xlsx"),
                            QDir(out).filePath(kPoints + "Pump 1 bearing.xlsx"),
                            QDir(out).filePath(kPoints + "Motor DE horizontal (2).xlsx")}));
    for (const QString &book : workbookPaths()) {
        const XlsxReader reader(book);
        // Each workbook holds one measurement, so each has just sheet "1".
        EXPECT_EQ(reader.sheetNames, QStringList {QStringLiteral("1")}) << book.toStdString();
    }
    // B1 holds the measurement's name, which shows the last workbook took the third ID.
    EXPECT_EQ(XlsxReader(QDir(out).filePath(kPoints + "Motor DE horizontal (2).xlsx")).cells(0).value("B1").text,
              QStringLiteral("Waveform A"));
}

// A spreadsheet library that is not ours reads the workbooks (python3-openpyxl).
TEST_F(ExportCommand, OpenpyxlReadsTheWorkbooks)
{
    // The same export as in the first test, but with --in-db added.
    ASSERT_EQ(exportIds({QStringLiteral("--id"), kPlant, QStringLiteral("--out"), out, QStringLiteral("--per-point"),
                         QStringLiteral("--in-db")})
                  .exitCode,
              0);
    QProcess py;
    // Prints the sheet count of each workbook and the value of A1 on its first sheet.
    const QString script = QStringLiteral("import sys, openpyxl\n"
                                          "for f in sys.argv[1:]:\n"
                                          "    wb = openpyxl.load_workbook(f)\n"
                                          "    print(len(wb.sheetnames), wb.worksheets[0]['A1'].value)\n");
    py.start(QStringLiteral("/usr/bin/python3"), QStringList {QStringLiteral("-c"), script} + workbookPaths());
    // Fails if python3 has not finished within 60 seconds.
    ASSERT_TRUE(py.waitForFinished(60000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString()
                                << " (python3-openpyxl, see scripts/bootstrap)";
    // The sheet counts must match the in-house reader's 2, 15, 10 and 4, in the same workbook
    // order.
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()), QStringLiteral("2 Name:\n15 Name:\n10 Name:\n4 Name:\n"));
}

// LibreOffice, when installed, converts the workbooks without complaint.
TEST_F(ExportCommand, LibreOfficeConvertsTheWorkbooks)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // The test is skipped, not failed, on machines without soffice.
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the conversion check is skipped";
    ASSERT_EQ(exportIds({QStringLiteral("--id"), kPlant, QStringLiteral("--out"), out, QStringLiteral("--per-point")})
                  .exitCode,
              0);
    const QString csv = home.path() + QStringLiteral("csv");
    QProcess lo;
    // -env:UserInstallation puts the LibreOffice profile inside the temporary home, and the CSV
    // files go to their own folder there.
    lo.start(soffice, QStringList {QStringLiteral("-env:UserInstallation=file://") + home.path() + "lo",
                                   QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                                   QStringLiteral("--outdir"), csv}
                          + workbookPaths());
    // The conversion gets up to 180 seconds.
    ASSERT_TRUE(lo.waitForFinished(180000));
    EXPECT_EQ(lo.exitCode(), 0) << lo.readAllStandardError().toStdString();
    // One CSV per workbook is expected.
    EXPECT_EQ(QDir(csv).entryList({QStringLiteral("*.csv")}, QDir::Files).size(), 4);
}

// A list of templates only writes nothing; a folder that cannot be written fails before
// anything is read; options are checked.
TEST_F(ExportCommand, NothingToWriteAndBadInput)
{
    const QString tmpl = QStringLiteral("North plant/Pump house/Daily route/Motor DE horizontal/FFT template");
    // A template is never exported, so naming only a template succeeds with no workbook.
    ProgramRun r = exportIds({QStringLiteral("--id"), tmpl, QStringLiteral("--out"), out});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("0 sheets in 0 workbooks\n"));
    EXPECT_TRUE(workbooks().isEmpty());

    const QString file = home.file(QStringLiteral("a-file"));
    home.write(QStringLiteral("a-file"), "x");
    // A path below a regular file cannot be created as a folder. The export fails with code 1 and
    // names that path.
    r = exportIds({QStringLiteral("--id"), kPlant, QStringLiteral("--out"), file + "/sub"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(file + "/sub")) << r.err.toStdString();

    struct Case {
        QStringList args;
        QString message;
    };
    // Each case is a usage error (exit 2), and the message names the missing or bad option, or
    // says there are too many arguments.
    const Case cases[] = {
        {{QStringLiteral("--id"), kPlant}, QStringLiteral("--out")},
        {{QStringLiteral("--out"), out}, QStringLiteral("--id")},
        {{QStringLiteral("--id"), kPlant, QStringLiteral("--out"), out, QStringLiteral("--filter-unit"),
          QStringLiteral("A")},
         QStringLiteral("--filter-unit")},
        {{QStringLiteral("--id"), kPlant, QStringLiteral("--out"), out, QStringLiteral("--filter-db"),
          QStringLiteral("-3")},
         QStringLiteral("--filter-db")},
        {{QStringLiteral("--id"), kPlant, QStringLiteral("--out"), out, QStringLiteral("extra")},
         QStringLiteral("too many")},
    };
    for (const Case &c : cases) {
        r = exportIds(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}

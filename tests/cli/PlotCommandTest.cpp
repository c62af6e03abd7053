/*
 * Creates the demo database once per test and runs the plot command into PNG, SVG and PDF files.
 * It checks the files at the byte level: the PNG's pixel size from its IHDR chunk, text such as
 * titles, units and tick labels in the SVG, and the PDF's header and page object. A table of
 * refused requests checks the exit code and message of each one, and that none of them leaves an
 * output file.
 */
#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as an empty array, so the checks that follow fail instead of
// the test stopping.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads four bytes as a big-endian integer: for example, bytes 00 00 02 80 give 640. In a PNG, the
// IHDR width sits at offset 16 and the height at offset 20, right after the 8-byte signature and
// the chunk's length and type.
quint32 bigEndian32(const QByteArray &b, int offset)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(b[offset + i]);
    return v;
}

class PlotCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = home.path() + QStringLiteral("Data/");
        ASSERT_EQ(runProgram(QStringLiteral("orvanta-cli"), {QStringLiteral("demo"), folder}, home.path()).exitCode, 0);
    }
    // Every call gets "plot --db <folder>" in front of the test's own arguments.
    ProgramRun plot(const QStringList &args)
    {
        return runProgram(QStringLiteral("orvanta-cli"),
                          QStringList {QStringLiteral("plot"), QStringLiteral("--db"), folder} + args, home.path());
    }
    TempHome home;
    QString folder;
};

} // namespace

// The demo's FFT spectra (ID 4 velocity, ID 11 acceleration) as PNG, SVG and PDF, read back.
TEST_F(PlotCommand, WritesPngSvgAndPdfWithTitlesAndUnits)
{
    const QString png = home.file(QStringLiteral("fft"));
    ProgramRun r = plot({QStringLiteral("--id"), QStringLiteral("4"), QStringLiteral("--out"), png,
                         QStringLiteral("--size"), QStringLiteral("640x400")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // An --out without an extension gets ".png" added, and the final path is what stdout prints.
    EXPECT_EQ(r.out.trimmed(), png + QStringLiteral(".png")); // no extension: PNG
    const QByteArray image = readAll(png + QStringLiteral(".png"));
    ASSERT_TRUE(image.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(bigEndian32(image, 16), 640u);
    EXPECT_EQ(bigEndian32(image, 20), 400u);

    const QString svg = home.file(QStringLiteral("fft.svg"));
    // --id accepts a node path as well as an ID. --param A with --db-scale makes the left axis
    // read dB.
    r = plot({QStringLiteral("--id"),
              QStringLiteral("North plant/Pump house/Daily route/Motor DE horizontal/FFT A analyser"),
              QStringLiteral("--out"), svg, QStringLiteral("--param"), QStringLiteral("A"),
              QStringLiteral("--db-scale")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray text = readAll(svg);
    EXPECT_TRUE(text.contains("<svg"));
    // The title, the unit and the measurement name each end a text element in the SVG, which is
    // why the expected text ends with "<".
    EXPECT_TRUE(text.contains(">FFT<")); // the title
    EXPECT_TRUE(text.contains(">dB<"));  // the unit of the left axis
    EXPECT_TRUE(text.contains("(FFT A analyser)<"));

    const QString pdf = home.file(QStringLiteral("fft.pdf"));
    r = plot({QStringLiteral("--id"), QStringLiteral("4"), QStringLiteral("--out"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray document = readAll(pdf);
    EXPECT_TRUE(document.startsWith("%PDF-"));
    EXPECT_TRUE(document.contains("/Type /Page"));
}

// The demo's APFC (ID 15) has phases from -180 degrees up: the left axis reaches below
// zero, so the phase is drawn whole.
TEST_F(PlotCommand, ApfcPhaseBelowZeroIsDrawn)
{
    const QString svg = home.file(QStringLiteral("apfc.svg"));
    const ProgramRun r = plot({QStringLiteral("--id"), QStringLiteral("15"), QStringLiteral("--out"), svg});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray text = readAll(svg);
    // A tick label that starts with a minus sign proves the axis reaches below zero.
    static const QRegularExpression negativeTick(QStringLiteral(">-[0-9.]+<"));
    EXPECT_TRUE(negativeTick.match(QString::fromUtf8(text)).hasMatch());
}

TEST_F(PlotCommand, RefusesWhatHasNoChartAndLeavesNoFile)
{
    struct Case {
        QStringList args;
        int exitCode;
        const char *says;
    };
    const QString out = home.file(QStringLiteral("x.png"));
    // Usage errors, such as a parameter given for a non-FFT measurement or a size that is not
    // WIDTHxHEIGHT, exit with 2. Requests the data or the file system refuse exit with 1: a
    // template, a measurement without a chart, an unknown ID, an unknown extension, or a folder
    // that does not exist.
    const Case cases[] = {
        {{QStringLiteral("--id"), QStringLiteral("16"), QStringLiteral("--out"), out}, 1, "template"},
        {{QStringLiteral("--id"), QStringLiteral("17"), QStringLiteral("--out"), out}, 1, "no chart"},
        {{QStringLiteral("--id"), QStringLiteral("999"), QStringLiteral("--out"), out}, 1, "not a measurement"},
        {{QStringLiteral("--id"), QStringLiteral("13"), QStringLiteral("--out"), out, QStringLiteral("--param"),
          QStringLiteral("V")},
         2,
         "FFT spectra only"},
        {{QStringLiteral("--id"), QStringLiteral("4"), QStringLiteral("--out"), out, QStringLiteral("--size"),
          QStringLiteral("big")},
         2,
         "WIDTHxHEIGHT"},
        {{QStringLiteral("--id"), QStringLiteral("4"), QStringLiteral("--out"), out + QStringLiteral(".gif")},
         1,
         "extension"},
        {{QStringLiteral("--id"), QStringLiteral("4"), QStringLiteral("--out"),
          home.file(QStringLiteral("none/x.png"))},
         1,
         "could not be saved"},
    };
    for (const Case &c : cases) {
        const ProgramRun r = plot(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    }
    // Every case above names the same x.png, so this one check covers all of them. The .gif check
    // covers the case with the unknown extension.
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral(".gif")));
}

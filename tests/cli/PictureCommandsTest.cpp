/*
 * Builds a demo database with orvanta-cli and drives the picture commands on it: bulk loading,
 * linking a picture to a point with a marker, listing, exporting and unlinking. It checks exit
 * codes, stdout and stderr, and then opens the database in-process through TdmData and
 * PictureStore to see what was stored. The steps depend on their order, because picture ID 1,
 * created by the load, is the ID that the link, list and export steps use.
 */
#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include "db/TdmData.h"
#include "db/tree/PictureSamples.h"
#include "db/tree/PictureStore.h"

#include <gtest/gtest.h>

namespace {

// Bulk loading a drawing, linking it to a point with a marker, exporting and unlinking it.
TEST(PictureCommands, LoadLinkExportAndUnlink)
{
    TempHome home;
    const QString folder = home.path() + QStringLiteral("Data/");
    const auto cli = [&](const QStringList &args) {
        return runProgram(QStringLiteral("orvanta-cli"), args, home.path());
    };
    ASSERT_EQ(cli({QStringLiteral("demo"), folder}).exitCode, 0);
    home.write(QStringLiteral("layout.wmf"), PictureSamples::wmf(200, 100));
    home.write(QStringLiteral("notes.bmp"), "no picture");
    // A PNG signature and header with nothing decodable behind them.
    home.write(QStringLiteral("broken.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(64, 'x'));

    // Each file is judged on its own: the WMF is stored and printed as "ID<tab>name", using the
    // file's base name. The text file and the PNG with an undecodable body are each named on
    // stderr, and any refusal makes the exit code 1.
    ProgramRun r = cli({QStringLiteral("picture"), QStringLiteral("add"), QStringLiteral("--db"), folder,
                        home.file(QStringLiteral("layout.wmf")), home.file(QStringLiteral("notes.bmp")),
                        home.file(QStringLiteral("broken.png"))});
    EXPECT_EQ(r.exitCode, 1); // two files refused
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("1\tlayout"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("notes.bmp: This is not a picture"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("broken.png: The picture cannot be decoded"))) << r.err.toStdString();

    const QString point = QStringLiteral("North plant/Pump house/Daily route/Motor DE horizontal");
    // The marker is given as -4,30, but as checked below it is stored as (0, 30). The point at
    // this path is node 3:1 of the demo.
    r = cli({QStringLiteral("picture"), QStringLiteral("link"), QStringLiteral("--db"), folder, point,
             QStringLiteral("1"), QStringLiteral("--marker"), QStringLiteral("-4,30"), QStringLiteral("--remark"),
             QStringLiteral("DE")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = cli({QStringLiteral("picture"), QStringLiteral("list"), QStringLiteral("--db"), folder});
    // The columns are the ID, the stored format, the size in bytes (the size of the source WMF), a
    // count that is 1 here, and the name.
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("1\twmf\t%1\t1\tlayout").arg(PictureSamples::wmf(200, 100).size()));
    {
        TdmData db;
        db.setDataFolder(folder);
        ASSERT_TRUE(db.openTablesChecked());
        const auto marker = PictureStore(db).alarmMarker(NodeRef(3, 1));
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->position, QPoint(0, 30));
        EXPECT_EQ(marker->remark, QStringLiteral("DE"));
    }

    // The export asks for copy.png but writes copy.wmf: the extension follows the stored format,
    // and stdout prints the path that was actually written, whose bytes match the loaded file.
    r = cli({QStringLiteral("picture"), QStringLiteral("export"), QStringLiteral("--db"), folder, QStringLiteral("1"),
             home.file(QStringLiteral("copy.png"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), home.file(QStringLiteral("copy.wmf")));
    EXPECT_EQ(home.read(QStringLiteral("copy.wmf")), PictureSamples::wmf(200, 100));

    // Unlinking by LEVEL:ID drops both the point's picture link and its marker, but picture 1
    // itself stays in the store.
    r = cli(
        {QStringLiteral("picture"), QStringLiteral("unlink"), QStringLiteral("--db"), folder, QStringLiteral("3:1")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    TdmData db;
    db.setDataFolder(folder);
    ASSERT_TRUE(db.openTablesChecked());
    PictureStore store(db);
    EXPECT_FALSE(store.nodePicture(NodeRef(3, 1)));
    EXPECT_FALSE(store.alarmMarker(NodeRef(3, 1)));
    EXPECT_TRUE(store.picture(1));
}

} // namespace

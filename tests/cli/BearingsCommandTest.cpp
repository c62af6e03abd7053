#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

ProgramRun cli(const TempHome &home, const QStringList &args)
{
    return runProgram(QStringLiteral("orvanta-cli"), args, home.path());
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A table with one bad row imports nothing unless asked to leave that row out; the bearings
// already there are skipped; the list and the written table show the demo's catalogue and
// the new bearings, and the written table imports into another database unchanged.
TEST(BearingsCommand, ImportListExport)
{
    TempHome home;
    const QString db = home.path() + QStringLiteral("Data/"), csv = home.path() + QStringLiteral("vendor.csv");
    ASSERT_EQ(cli(home, {QStringLiteral("demo"), db}).exitCode, 0);
    writeFile(csv, "designation;maker;z;ball_diameter;pitch_diameter;contact_angle;bpfo;bpfi;bsf;ftf\n"
                   "6206;SKF;9;9,525;46,5;0;;;;\n"
                   "7205 BE;SKF;12;7,9;38,5;40;;;;\n"
                   "22210 E;SKF;;;;;7,56;10,44;3,06;0,42\n"
                   "6207;SKF;9;11;-53;;;;;\n");
    const QStringList import {QStringLiteral("bearings"), QStringLiteral("import"), QStringLiteral("--db"), db, csv};
    const auto list = [&] {
        return cli(home, {QStringLiteral("bearings"), QStringLiteral("list"), QStringLiteral("--db"), db,
                          QStringLiteral("--format"), QStringLiteral("csv")})
            .out;
    };
    const QString before = list();

    ProgramRun r = cli(home, import);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("vendor.csv:5: refused 6207 SKF: pitch_diameter: -53 is not above 0")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("nothing imported"))) << r.err.toStdString();
    EXPECT_EQ(list(), before);

    r = cli(home, QStringList(import) << QStringLiteral("--skip-refused"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("3 bearings imported, 0 already there, 1 refused\n"));
    r = cli(home, QStringList(import) << QStringLiteral("--skip-refused"));
    EXPECT_EQ(r.out, QStringLiteral("0 bearings imported, 3 already there, 1 refused\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("vendor.csv:2: skipped 6206 SKF: Already in the database")))
        << r.err.toStdString();

    const QString after = list();
    EXPECT_TRUE(after.startsWith(QStringLiteral("id,name,lines,bpfo,bpfi,bsf,ftf\n"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral(",22210 E SKF,10,7.5600,10.4400,3.0600,0.4200\n")))
        << after.toStdString();
    // The demo's catalogue stays: the four sourced bearings and the motor's.
    for (const char *kept : {"6205-2RS JEM SKF", "6203-2RS JEM SKF", "UER204 LDK", "6804DD NSK", "6205 motor DE"})
        EXPECT_TRUE(after.contains(QLatin1String(kept))) << kept;
    EXPECT_EQ(after.count(QLatin1Char('\n')), before.count(QLatin1Char('\n')) + 3);

    const QString written = home.path() + QStringLiteral("all.csv"), other = home.path() + QStringLiteral("Other/");
    r = cli(home, {QStringLiteral("bearings"), QStringLiteral("export"), QStringLiteral("--db"), db,
                   QStringLiteral("--out"), written});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(cli(home, {QStringLiteral("db"), QStringLiteral("create"), QStringLiteral("--db"), other}).exitCode, 0);
    const QString empty = cli(home, {QStringLiteral("bearings"), QStringLiteral("list"), QStringLiteral("--db"), other,
                                     QStringLiteral("--format"), QStringLiteral("csv")})
                              .out;
    r = cli(home, {QStringLiteral("bearings"), QStringLiteral("import"), QStringLiteral("--db"), other, written});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QString copied = cli(home, {QStringLiteral("bearings"), QStringLiteral("list"), QStringLiteral("--db"), other,
                                QStringLiteral("--format"), QStringLiteral("csv")})
                         .out;
    // The IDs differ; names, line counts and multiples do not. A new database brings its
    // own catalogue, which the written one repeats.
    const auto withoutIds = [](const QString &table) {
        QStringList rows = table.trimmed().split(QLatin1Char('\n'));
        for (QString &row : rows)
            row = row.section(QLatin1Char(','), 1);
        return rows;
    };
    EXPECT_EQ(withoutIds(copied), withoutIds(after)) << empty.toStdString();

    // A file that names no usable columns is refused as a whole.
    writeFile(csv, "name,balls\nx,9\n");
    r = cli(home, import);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"designation\""))) << r.err.toStdString();
}

} // namespace

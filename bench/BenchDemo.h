#pragma once
// The database the benchmarks measure on: the demo database (written by orvanta-cli demo)
// with generated measurements added, and the peak memory of the process.
#include "base/Language.h"
#include "base/Settings.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "meas/MeasurementGenerator.h"

#include <QProcess>
#include <QString>
#include <QVector>

#include <sys/resource.h>

namespace BenchDemo {

inline double peakMb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// Makes home the program's home folder (settings, language), writes the demo database into
// its Data folder with the command-line tool at cli and opens it in module.
inline bool openDemo(const QString &cli, const QString &home, TdmData &module)
{
    qputenv("ORVANTA_HOME", home.toLocal8Bit());
    loadSettings();
    Language::instance().create();
    const QString folder = home + QStringLiteral("/Data/");
    QProcess demo;
    demo.setStandardOutputFile(QProcess::nullDevice());
    demo.start(cli, {QStringLiteral("demo"), folder});
    if (!demo.waitForFinished(60000) || demo.exitCode() != 0)
        return false;
    module.setDataFolder(folder);
    return module.openTablesChecked();
}

// Adds n FFT measurements of 6400 lines under the point, each with a peak of its own.
inline QVector<NodeRef> addFfts(TreeContext &ctx, int point, int n)
{
    QVector<NodeRef> refs;
    namespace M = DbColumns::Measurements;
    for (int i = 0; i < n; ++i) {
        MeasurementGenerator::Params p;
        p.lines = 6400;
        p.noiseFloor = 0.01;
        p.peaks = {{100 + i, 2.0}, {200, 0.8}, {2000, 1.0}};
        const MeasurementRow row = MeasurementGenerator::generate(p);
        DbTable &t = ctx.module.tbMeas;
        t.append();
        t.setValue(M::PID, point);
        t.setValue(M::Name, QStringLiteral("FFT 6400 #%1").arg(i + 1));
        t.setValue(M::TYPE, MeasurementTypes::code(p.type));
        t.setBlob(M::HEADER, row.header);
        t.setBlob(M::DATA, row.data);
        t.post();
        refs.append(NodeRef(NodeLevel::Measurement, t.value(M::ID).toInt()));
    }
    return refs;
}

} // namespace BenchDemo

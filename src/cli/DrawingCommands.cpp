/*
 * Keeps the help entries of the drawing commands (name, summary, usage) with empty run functions,
 * and lets a caller take one of them with its own run attached. It also finds the helper
 * executable in the running program's folder. drawingCommand hands out a copy, so the shared list
 * keeps its empty runs.
 */
#include "cli/DrawingCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

const std::vector<CliCommand> &drawingCommands()
{
    // Built once, on the first call, and shared by every later caller.
    static const std::vector<CliCommand> commands = {
        {QStringLiteral("plot"), QStringLiteral("Draw a measurement's chart into a PNG, BMP, SVG or PDF file"),
         QStringLiteral("--db FOLDER --id N|PATH --out FILE.png|svg|pdf [--param A|V|S] [--decibel] [--size WxH]"),
         nullptr},
        {QStringLiteral("report"), QStringLiteral("Write a report of measurements as PDF"),
         QStringLiteral("fft|third-octave|apfc|balancing|slide-bearing|alignment|overall|chart|tree|catalogue|bearing|"
                        "defects|freq|exceptions --db FOLDER (--id N|PATH)... [--decibel] "
                        "[--filter-db X [--filter-unit A|V|S]] [--average arithmetic|square [--average-only]] [--mono] "
                        "[--columns N] [--short] [--out FILE.pdf]"),
         nullptr},
        {QStringLiteral("picture add"),
         QStringLiteral("Load pictures (GIF, JPEG, BMP, ICO, PNG, WMF, EMF) into a database"),
         QStringLiteral("--db FOLDER [--name NAME] FILE..."), nullptr},
    };
    return commands;
}

CliCommand drawingCommand(const QString &name, std::function<int(const QStringList &, CliContext &)> run)
{
    // Each entry is copied by value, so setting run never changes the static list.
    for (CliCommand c : drawingCommands())
        if (c.name == name) {
            c.run = std::move(run);
            return c;
        }
    // An unknown name ends the program through qFatal.
    qFatal("no drawing command %s", qPrintable(name));
}

QString drawingHelperPath()
{
    const QDir here(QCoreApplication::applicationDirPath());
    // The plain name is tried first, then the ORVANTA_DRAW_HELPER path. The first executable one
    // is returned, with ".." parts removed by cleanPath.
    for (const QString &candidate :
         {here.filePath(QStringLiteral("orvanta-cli-draw")), here.filePath(QStringLiteral(ORVANTA_DRAW_HELPER))})
        if (QFileInfo(candidate).isExecutable())
            return QDir::cleanPath(candidate);
    return QString();
}

/*
 * Implements the archive create, list, test and extract subcommands of the command-line tool on
 * top of TZLBArchive. Each handler takes its flags from the argument list and checks the remaining
 * positional arguments. It then opens or creates the archive and reports through the context's
 * streams. create and extract route the archive's error log to stderr through logTo, and the four
 * CliRegistration objects at the end register the handlers at static initialisation.
 */
#include "base/OrvantaError.h"
#include "cli/CliCommand.h"
#include "db/archive/TZLBArchive.h"

#include <QFileInfo>

namespace {

void logTo(TZLBArchive &a, CliContext &ctx)
{
    // The lambda captures ctx by reference, so the archive must not outlive the command's context.
    // The flush makes each message visible at once.
    a.OnErrorLogged = [&ctx](const QString &message) { ctx.err << message << '\n' << Qt::flush; };
}

int runCreate(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString level = CliArgs::takeOption(args, QStringLiteral("--level"), QStringLiteral("default"));
    const bool paths = CliArgs::takeFlag(args, QStringLiteral("--paths"));
    const bool recurse = CliArgs::takeFlag(args, QStringLiteral("--recurse"));
    // Needs at least the archive and one file, with -1 as the upper bound.
    CliArgs::expectPositional(args, 2, -1);
    TZLBArchive a;
    // An unknown --level is refused only after the positional check, so a wrong argument count is
    // reported first.
    if (level == QLatin1String("none"))
        a.CompressionLevel = fcNone;
    else if (level == QLatin1String("fastest"))
        a.CompressionLevel = fcFastest;
    else if (level == QLatin1String("default"))
        a.CompressionLevel = fcDefault;
    else if (level == QLatin1String("maximum"))
        a.CompressionLevel = fcMaximum;
    else
        throw CliUsageError {QStringLiteral("--level must be none, fastest, default or maximum")};
    a.SavePaths = paths;
    a.RecursePaths = recurse;
    logTo(a, ctx);
    // An existing archive gets the files added at its end.
    if (QFileInfo::exists(args.first()))
        a.open(args.first());
    else
        a.create(args.first());
    // Files are added after open or create, so the count printed afterwards includes any entries
    // that were already there.
    a.addFiles(args.mid(1));
    ctx.out << a.fileName() << ": " << a.count() << " entries\n";
    return CliOk;
}

int runList(const QStringList &args, CliContext &ctx)
{
    CliArgs::expectPositional(args, 1, 1);
    TZLBArchive a;
    a.open(args.first());
    // The header and the rows share one format: right-aligned widths 4, 12, 12, 8 and 8, then the
    // name unpadded.
    ctx.out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
                   .arg(QStringLiteral("#"), 4)
                   .arg(QStringLiteral("size"), 12)
                   .arg(QStringLiteral("stored"), 12)
                   .arg(QStringLiteral("crc32"), 8)
                   .arg(QStringLiteral("level"), 8)
                   .arg(QStringLiteral("name"));
    // 64-bit totals keep the sums of many large entries from overflowing.
    quint64 total = 0;
    quint64 stored = 0;
    for (int i = 0; i < a.count(); ++i) {
        const ArchiveDirEntry e = a.entry(i);
        // The CRC is printed in hexadecimal, padded with zeros to 8 digits. Stored entries show
        // "stored" instead of a level name.
        ctx.out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
                       .arg(i, 4)
                       .arg(e.UncompressedSize, 12)
                       .arg(e.StoredSize, 12)
                       .arg(e.CRC32, 8, 16, QLatin1Char('0'))
                       .arg(e.Stored ? QStringLiteral("stored") : TZLBArchive::levelName(e.Level), 8)
                       .arg(e.FilePath + e.FileName);
        total += e.UncompressedSize;
        stored += e.StoredSize;
    }
    ctx.out << a.count() << " entries, " << total << " bytes, " << stored << " stored\n";
    return CliOk;
}

int runTest(const QStringList &args, CliContext &ctx)
{
    CliArgs::expectPositional(args, 1, 1);
    TZLBArchive a;
    a.open(args.first());
    int bad = 0;
    for (int i = 0; i < a.count(); ++i) {
        const ArchiveDirEntry e = a.entry(i);
        // A FormatError ends only that entry's check, so the loop goes on to test the remaining
        // entries. Other exceptions still end the command.
        try {
            a.testEntry(i);
            ctx.out << "OK     " << e.FilePath + e.FileName << '\n';
        } catch (const FormatError &err) {
            ++bad;
            ctx.out << "FAILED " << e.FilePath + e.FileName << ": " << err.message() << '\n';
        }
    }
    // For example, 2 bad entries out of 5 print "2 of 5 entries damaged" and return CliFailure.
    ctx.out << (bad ? QStringLiteral("%1 of %2 entries damaged\n").arg(bad).arg(a.count())
                    : QStringLiteral("%1 entries OK\n").arg(a.count()));
    return bad ? CliFailure : CliOk;
}

int runExtract(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const bool withPaths = CliArgs::takeFlag(args, QStringLiteral("--with-paths"));
    CliArgs::expectPositional(args, 2, 2);
    TZLBArchive a;
    a.ExtractWithPath = withPaths;
    // CRC checking is always on for extraction, and each file name the archive reports as
    // extracted is printed to stdout.
    a.CheckCRC = true;
    logTo(a, ctx);
    a.OnFileExtracted = [&ctx](const QString &file) { ctx.out << file << '\n'; };
    a.open(args.at(0));
    a.extractAll(args.at(1));
    return CliOk;
}

const CliRegistration regCreate(
    {QStringLiteral("archive create"), QStringLiteral("Create a .z archive (or add files to an existing one)"),
     QStringLiteral("ARCHIVE FILE... [--level none|fastest|default|maximum] [--paths] [--recurse]"), runCreate});
const CliRegistration regList({QStringLiteral("archive list"), QStringLiteral("List the entries of a .z archive"),
                               QStringLiteral("ARCHIVE"), runList});
const CliRegistration regTest({QStringLiteral("archive test"),
                               QStringLiteral("Check the CRC-32 of every entry of a .z archive"),
                               QStringLiteral("ARCHIVE"), runTest});
const CliRegistration regExtract({QStringLiteral("archive extract"),
                                  QStringLiteral("Extract every entry of a .z archive into a folder"),
                                  QStringLiteral("ARCHIVE DEST [--with-paths]"), runExtract});

} // namespace

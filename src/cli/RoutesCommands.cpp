// orvanta-cli routes read: shows what a routes.src of a drive instrument holds (version,
// check word, every template with its point path), for checking a route file before or
// after it went to the instrument.
#include "base/Texts.h"
#include "cli/CliCommand.h"
#include "device/files/ByteOrderConverter.h"
#include "device/files/RouteFile.h"
#include "meas/LeBytes.h"
#include "meas/MeasTexts.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Codes 0 to 2 name inputs 1 to 3; any larger code means the channel is off.
QString inputText(int input) { return input <= 2 ? QStringLiteral("input %1").arg(input + 1) : QStringLiteral("off"); }

// The FFT set-up of an entry (host order) in words.
QString fftSetupText(const QByteArray &e)
{
    static const char *const windows[] = {"rectangular", "Hanning"};
    static const char *const triggers[] = {"free", "internal", "external"};
    static const char *const averaging[] = {"off", "linear time", "exponential time", "linear frequency",
                                            "exponential frequency"};
    using Off = RouteFile::EntryOffset;
    // Each code is shown by name only when it falls inside its table; others print as "code N", so
    // an unknown value never indexes past an array.
    const int window = LeBytes::u8(e, Off::FftWindow), trigger = LeBytes::u8(e, Off::FftTrigger);
    const int avg = LeBytes::u8(e, Off::FftAveragingType);
    const int carrier = LeBytes::u8(e, Off::FftCarrier);
    QString channels;
    // The two channels' input and amplifier bytes sit at consecutive offsets from the first
    // channel's.
    for (int c = 0; c < 2; ++c) {
        const int input = LeBytes::u8(e, Off::FftInput1 + c);
        channels += QStringLiteral(", channel %1 %2").arg(c + 1).arg(inputText(input));
        // The amplifier mode is shown only for a channel that is on.
        if (input <= 2)
            channels += QStringLiteral(" (%1)").arg(Integrator::fromCode(LeBytes::u8(e, Off::FftAmpMode1 + c)).name());
    }
    // The carrier frequency doubles from 2 kHz: code 0 gives 2 << 0 = 2 kHz and code 4 gives 2 <<
    // 4 = 32 kHz; codes above 4 print raw.
    return QStringLiteral("FFT set-up: %1 Hz, %2 lines, high-pass %3 Hz, %4 window, envelope carrier %5%6, trigger %7, "
                          "averaging %8, %9 averages")
        .arg(LeBytes::u16(e, Off::FftUpper))
        .arg(LeBytes::u16(e, Off::FftLines))
        .arg(LeBytes::u8(e, Off::FftHighPass))
        .arg(window < 2 ? QLatin1String(windows[window]) : QStringLiteral("code %1").arg(window))
        .arg(carrier <= 4 ? QStringLiteral("%1 kHz").arg(2 << carrier) : QStringLiteral("code %1").arg(carrier))
        .arg(channels)
        .arg(trigger < 3 ? QLatin1String(triggers[trigger]) : QStringLiteral("code %1").arg(trigger))
        .arg(avg < 5 ? QLatin1String(averaging[avg]) : QStringLiteral("code %1").arg(avg))
        .arg(LeBytes::u8(e, Off::FftAverages));
}

int runRoutesRead(const QStringList &args, CliContext &ctx)
{
    CliArgs::expectPositional(args, 1, 1);
    const QString path = args.at(0);
    QFile file(path);
    // A folder or a missing path fails the isFile check; the message says so for a folder and
    // gives QFile's error text otherwise.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        ctx.err << QStringLiteral("Cannot read %1: %2\n")
                       .arg(path, QFileInfo(path).isDir() ? QStringLiteral("it is a folder") : file.errorString());
        return CliFailure;
    }
    const QByteArray bytes = file.readAll();
    QString whyNot;
    // The parser also receives the file's modification time, and it fills whyNot when it rejects
    // the bytes.
    const std::optional<RouteFile> parsed = parseRouteFile(bytes, QFileInfo(path).lastModified(), &whyNot);
    if (!parsed) {
        ctx.err << QStringLiteral("%1 is not a route file: %2\n").arg(path, whyNot);
        return CliFailure;
    }
    const RouteFile &rf = *parsed;
    // The header's announced entry count is read big-endian, apart from the parsed entries, so a
    // truncated file shows the announced number in the header line.
    const int announced = ByteOrderConverter::be16(bytes, RouteFile::HeaderOffset::EntryCount);
    const RouteFileCheck check = checkRouteFile(bytes, rf);
    QStringList problems = check.problems;
    const QString &crcText = check.crcText;
    // When fewer complete entries were parsed than announced and the checks already found
    // problems, the first problem also says how many entries are listed.
    if (rf.entries.size() < announced && !problems.isEmpty())
        problems.first() += QStringLiteral("; the %1 complete entries are shown").arg(rf.entries.size());

    ctx.out
        << QStringLiteral("%1: version %2, %3 entries, CRC %4\n").arg(path).arg(rf.version).arg(announced).arg(crcText);
    for (int i = 0; i < rf.entries.size(); ++i) {
        const QByteArray &e = rf.entries.at(i).bytes;
        const RouteTemplate t = routeEntryToTemplate(e, rf.version);
        // Kinds that carry an FFT set-up are spelled out; any other kind is named from its low
        // seven bits, with the full code beside it.
        const int kind = LeBytes::u16(e, RouteFile::EntryOffset::Kind);
        ctx.out << QStringLiteral("%1. %2").arg(i + 1).arg(t.pointPath.isEmpty() ? QStringLiteral("(no path)")
                                                                                 : cliPrintable(t.pointPath));
        if (!t.name.isEmpty())
            ctx.out << QStringLiteral(" (%1)").arg(cliPrintable(t.name));
        ctx.out << '\n';
        if (!t.description.isEmpty())
            ctx.out << QStringLiteral("   description: %1\n").arg(cliPrintable(t.description));
        if (isFftSetupKind(kind))
            ctx.out << QStringLiteral("   %1\n").arg(fftSetupText(e));
        else
            ctx.out << QStringLiteral("   %1 template (kind %2)\n").arg(Texts::dataTypeName(kind & 0x7F)).arg(kind);
    }
    // Standard output is flushed before the problems go to the error stream, so on a shared
    // terminal the listing comes first.
    ctx.out.flush();
    for (const QString &p : std::as_const(problems))
        ctx.err << path << ": " << p << '\n';
    // The listing is printed even for a file with problems, but any problem makes the command
    // fail.
    return problems.isEmpty() ? CliOk : CliFailure;
}

const CliRegistration readReg {CliCommand {QStringLiteral("routes read"),
                                           QStringLiteral("Show the version, check word and templates of a routes.src"),
                                           QStringLiteral("FILE"), runRoutesRead}};

} // namespace

// instrument-sim: a stand-in for the serial vibration analyser on a pseudo-terminal.
#include "DemoMemoryImage.h"
#include "InstrumentSimulator.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Set by onSignal and read by InstrumentSimulator::run through the pointer passed at the end of
// main. It is volatile so that each read in the serving loop fetches it again.
volatile bool g_stop = false;
// Only sets the flag, so SIGTERM or SIGINT ends serving through run's own return instead of the
// default termination.
void onSignal(int) { g_stop = true; }

// Printed to standard error for --help, after which main exits with 0, and for any unknown
// argument, after which it exits with 2.
void usage()
{
    std::fprintf(stderr, "Usage: instrument-sim [options]\n"
                         "Creates a pseudo-terminal, prints the device path to connect to on the first line of\n"
                         "standard output and answers the analyser's serial protocol on it. Without --serve,\n"
                         "--memory-kib, --receive or --empty it serves a small demo memory: two routes of a\n"
                         "pump house with spectra, temperatures and a speed reading.\n\n"
                         "  --attach PATH         serve on an existing terminal device instead\n"
                         "  --serial N            serial number (default 210315001)\n"
                         "  --first-page P        first data page (default 1)\n"
                         "  --memory-kib K        memory to read in KiB (default: size of --serve)\n"
                         "  --serve FILE          memory image served to block reads\n"
                         "  --empty               serve an instrument that holds no data\n"
                         "  --receive FILE        a written image is saved here at its end of transfer\n"
                         "  --baud B              answer only at this speed\n"
                         "  --silent              never answer\n"
                         "  --slow-ms MS          delay every reply\n"
                         "  --pace                send at the line rate of the port's speed\n"
                         "  --free N              free clusters reported (default: the whole data area)\n"
                         "  --crc-error B[:N]     send a bad CRC for read block B (N times; default always)\n"
                         "  --nak B[:N]           answer NAK to writes of block B\n"
                         "  --drop B[:N]          lose bytes of read block B\n"
                         "  --late B[:N]          answer a read of block B late (see --late-ms)\n"
                         "  --late-ms MS          delay of a late answer (default 100)\n"
                         "  --stall MS            pause between the data of every reply and its checksum\n"
                         "  --verbose             log commands to standard error\n");
}

// Parses B[:N] into block B and count N, and a missing count gives -1 (always). "--nak 7:3"
// inserts 7 -> 3, and "--nak 7" inserts 7 -> -1. Text that is not a number reads as 0, and naming
// the same block twice keeps the last count.
void addFault(QMap<int, int> &faults, const QString &spec)
{
    const QStringList parts = spec.split(QLatin1Char(':'));
    faults.insert(parts.at(0).toInt(), parts.size() > 1 ? parts.at(1).toInt() : -1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    InstrumentSimulator::Options opt;
    QString attach;
    // Stays true only while none of --memory-kib, --serve, --receive or --empty appears. The demo
    // image is installed after parsing, so the order of the options does not matter.
    bool demo = true;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        // Takes the argument after the option by advancing i, so the loop does not read it again
        // as an option. An option with no value left ends the program with exit code 2.
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "instrument-sim: %s needs a value\n", qPrintable(a));
                std::exit(2);
            }
            return args.at(++i);
        };
        if (a == QStringLiteral("--attach"))
            attach = value();
        else if (a == QStringLiteral("--serial"))
            opt.serial = value().toUInt();
        else if (a == QStringLiteral("--first-page"))
            opt.firstPage = value().toInt();
        else if (a == QStringLiteral("--memory-kib")) {
            opt.memoryKib = value().toInt();
            demo = false;
        } else if (a == QStringLiteral("--serve")) {
            opt.serveFile = value();
            demo = false;
        } else if (a == QStringLiteral("--receive")) {
            opt.receiveFile = value();
            demo = false;
        } else if (a == QStringLiteral("--empty"))
            demo = false;
        else if (a == QStringLiteral("--baud"))
            opt.baud = value().toInt();
        else if (a == QStringLiteral("--silent"))
            opt.silent = true;
        else if (a == QStringLiteral("--slow-ms"))
            opt.slowMs = value().toInt();
        else if (a == QStringLiteral("--pace"))
            opt.pace = true;
        else if (a == QStringLiteral("--free"))
            opt.freeClusters = value().toInt();
        else if (a == QStringLiteral("--crc-error"))
            addFault(opt.crcErrors, value());
        else if (a == QStringLiteral("--nak"))
            addFault(opt.naks, value());
        else if (a == QStringLiteral("--drop"))
            addFault(opt.drops, value());
        else if (a == QStringLiteral("--late"))
            addFault(opt.late, value());
        else if (a == QStringLiteral("--late-ms"))
            opt.lateMs = value().toInt();
        else if (a == QStringLiteral("--stall"))
            opt.stallMs = value().toInt();
        else if (a == QStringLiteral("--verbose"))
            opt.verbose = true;
        else if (a == QStringLiteral("--help")) {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }

    int fd = -1;
    if (attach.isEmpty()) {
        // O_NOCTTY keeps the new terminal from becoming this process's controlling terminal.
        // grantpt and unlockpt must both succeed before the slave side can be opened.
        fd = posix_openpt(O_RDWR | O_NOCTTY);
        if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0) {
            std::perror("instrument-sim: cannot create a pseudo-terminal");
            return 1;
        }
        // Keep the slave open ourselves so that the master does not see a hang-up
        // between the program's connections.
        const char *slave = ptsname(fd);
        // This descriptor is never closed and lives until the process exits. Raw mode turns off
        // echo, line editing and character translation, so protocol bytes pass unchanged. If the
        // open or tcgetattr fails, the mode is left as it is and the path is still printed.
        const int keep = ::open(slave, O_RDWR | O_NOCTTY);
        termios tio {};
        if (keep >= 0 && tcgetattr(keep, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(keep, TCSANOW, &tio);
        }
        std::printf("%s\n", slave);
    } else {
        // An existing device is opened as it is; its terminal settings are not changed here.
        fd = ::open(attach.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (fd < 0) {
            std::perror("instrument-sim: cannot open the device");
            return 1;
        }
        std::printf("%s\n", qPrintable(attach));
    }
    // A parent process reads the path from the first line. When standard output is a pipe it is
    // fully buffered, so without this flush the line could wait until the program exits.
    std::fflush(stdout);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    if (demo)
        opt.image = demoMemoryImage();
    InstrumentSimulator sim(fd, opt);
    // The result of run becomes the process exit code.
    return sim.run(&g_stop);
}

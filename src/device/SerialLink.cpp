/*
 * Talks to the serial analyser over a COM port with a byte protocol. Ten BEL bytes wake it, and it
 * answers SYN. Each command is SOH → SYN, a six-byte packet → ACK, STX, the data with its CRC,
 * then ETX, and an end-of-transfer command closes the session. handshake reads the information
 * block, readMemory uses that block to size and fetch the memory image block by block, and
 * writeMemory sends an image. Busy and cancel flags for each port are process-wide atomics shared
 * by every SerialLink, and the progress reporter and pump keep the user interface alive during the
 * blocking waits.
 */
#include "device/SerialLink.h"

#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "device/SerialPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <new>

namespace {

// Indexed by port number 1..4, so index 0 is never used; every public entry checks validPort
// before indexing.
std::atomic<bool> g_busy[5];
std::atomic<bool> g_cancel[5];

bool validPort(int port) { return port >= 1 && port <= 4; }

// The longest a line is drained after a failed attempt: a 4096-byte block takes more
// than four seconds at 9600 baud.
constexpr int kSettleLimitMs = 6000;

// Marks a port busy for the life of the object.
struct BusyGuard {
    int port;
    // The destructor clears the flag on every return path, early returns included.
    explicit BusyGuard(int p) : port(p) { g_busy[port] = true; }
    ~BusyGuard() { g_busy[port] = false; }
};

} // namespace

SerialLink::SerialLink(ProgressReporter *progress, std::function<void()> pump)
    : m_progress(progress), m_pump(std::move(pump))
{}

void SerialLink::cancel(int port)
{
    // Only sets the shared flag, so another object or thread can stop a running exchange; the flag
    // is cleared again when a port is opened.
    if (validPort(port))
        g_cancel[port] = true;
}

bool SerialLink::isBusy(int port) { return validPort(port) && g_busy[port]; }

QString SerialLink::devicePath(int port)
{
    if (!validPort(port))
        return QString();
    const QStringList &devices = settings().ComPortDevices;
    // A configured device for the port wins; otherwise port 2 with only one configured device
    // gives "/dev/ttyS1".
    return port - 1 < devices.size() ? devices.at(port - 1) : QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

QString SerialLink::resultText(int result)
{
    switch (result) {
    case ProtocolError:
        return Texts::text(QStringLiteral("strErrorsListProtocol"));
    case CrcError:
        return Texts::text(QStringLiteral("strErrorsListCRC"));
    case TimeOut:
        return Texts::text(QStringLiteral("strErrorsListTimeOut"));
    case OutOfMemory:
        return Texts::text(QStringLiteral("strErrorsListOutOfMemory"));
    case NotDetected:
        return Texts::text(QStringLiteral("strErrorsListNotFound"));
    case Cancelled:
        return QCoreApplication::translate("SerialLink", "Cancelled by the user");
    case PortBusy:
        return QCoreApplication::translate("SerialLink", "The serial port is busy or not valid");
    default:
        return QString();
    }
}

quint16 SerialLink::crc16(const QByteArray &data)
{
    // Reflected CRC-16 with polynomial 0xA001, initial value 0 and no final XOR; callers send it
    // low byte first.
    quint16 crc = 0;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray SerialLink::commandPacket(quint8 code, int length, quint16 parameter)
{
    QByteArray p(6, '\0');
    p[0] = char(code);
    // The length goes in 32-byte units: 32 gives 1 and 4096 gives 128. Only the low eight bits are
    // kept.
    p[1] = char((length / 32) & 0xFF);
    p[2] = char(parameter & 0xFF);
    p[3] = char(parameter >> 8);
    // The checksum covers the first four bytes only.
    const quint16 crc = crc16(p.left(4));
    p[4] = char(crc & 0xFF);
    p[5] = char(crc >> 8);
    return p;
}

bool SerialLink::cancelled(int portNo) const
{
    // A cancel from the progress reporter is copied into the shared flag, so later checks see it
    // even without the reporter.
    if (m_progress && m_progress->isCancelled())
        g_cancel[portNo] = true;
    return g_cancel[portNo];
}

void SerialLink::pause(int ms)
{
    QElapsedTimer t;
    t.start();
    // m_pauseScale stretches or shrinks every pause; the pump runs about every 5 ms, so 500 ms at
    // scale 1 takes roughly 100 turns.
    const int total = int(ms * m_pauseScale);
    while (t.elapsed() < total) {
        if (m_pump)
            m_pump();
        QThread::msleep(5);
    }
}

void SerialLink::report(int kind, qint64 done, qint64 total)
{
    if (!m_progress)
        return;
    // Kind 2 reports received bytes and any other kind reports sent bytes; the counts go to the
    // bar as int.
    const QString text = kind == 2 ? QCoreApplication::translate("SerialLink", "Received %1 of %2 bytes.")
                                   : QCoreApplication::translate("SerialLink", "Sent %1 of %2 bytes.");
    m_progress->setMaximum(int(total));
    m_progress->setPosition(int(done));
    m_progress->setText(text.arg(done).arg(total));
}

bool SerialLink::openPort(SerialPort &port, int portNo, int baud)
{
    // A cancel left over from an earlier exchange must not stop this one.
    g_cancel[portNo] = false;
    port.setPump(m_pump);
    return port.open(devicePath(portNo), baud);
}

bool SerialLink::wakeUp(SerialPort &port)
{
    port.write(QByteArray(10, BEL));
    return port.waitForByte(SYN, 10 * TickMs);
}

bool SerialLink::nextByteIs(SerialPort &port, char expected, int timeoutMs)
{
    // readByte's result is compared with the unsigned value of expected, so bytes above 127 match.
    int b = port.readByte(timeoutMs);
    // The analyser may answer a wake-up or SOH more than once; a SYN never starts a reply.
    while (b == quint8(SYN) && expected != SYN)
        b = port.readByte(timeoutMs);
    return b == quint8(expected);
}

// Each arriving chunk restarts the silence timer, so the wait has no overall limit while bytes
// keep coming. It never reads past count and returns a short array on silence, a lost port or
// stop.
QByteArray SerialLink::receive(SerialPort &port, int count, int silenceMs, const std::function<bool()> &stop)
{
    QByteArray out;
    QElapsedTimer silence;
    silence.start();
    while (out.size() < count && silence.elapsed() < silenceMs && !port.lost()) {
        if (stop && stop())
            break;
        if (port.waitForBytes(1, 10)) {
            out += port.readAvailable(int(count - out.size()));
            silence.restart();
        }
    }
    return out;
}

void SerialLink::settle(SerialPort &port, const std::function<bool()> &stop)
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    // Input is thrown away until the line stays quiet for SettleMs, the 6 s limit runs out, the
    // port is lost or stop is true.
    while (quiet.elapsed() < SettleMs && total.elapsed() < kSettleLimitMs && !port.lost() && !stop()) {
        if (port.waitForBytes(1, 10)) {
            port.discardInput();
            quiet.restart();
        }
    }
}

bool SerialLink::endOfTransfer(SerialPort &port, int ticks)
{
    // Both waits last ticks × TickMs.
    port.writeByte(SOH);
    if (!port.waitForByte(SYN, ticks * TickMs))
        return false;
    port.write(commandPacket(CmdEndOfTransfer, 32, 0));
    return port.waitForByte(ACK, ticks * TickMs);
}

int SerialLink::handshake(int portNo, int baud, InformationBlock &info)
{
    // An invalid port number is reported as a busy port.
    if (!validPort(portNo))
        return PortBusy;
    if (g_busy[portNo])
        return Success; // taken to be in use by a running exchange
    info.clear();
    BusyGuard busy(portNo);
    SerialPort port;
    if (!openPort(port, portNo, baud))
        return PortBusy;

    quint16 receivedCrc = 0;
    bool crcRead = false;
    QByteArray block;
    // A do/while(false) lets any failed step break out to the single close below.
    do {
        if (!wakeUp(port))
            break;
        port.writeByte(SOH);
        if (!port.waitForByte(SYN, 10 * TickMs))
            break;
        port.write(commandPacket(CmdInformation, 32, 0));
        if (!port.waitForByte(ACK, 20 * TickMs) || !port.waitForByte(STX, 10 * TickMs))
            break;
        // The block and its checksum as they come: a loaded machine (or a USB adapter)
        // delivers them in parts, so only a silent line ends the wait, not a short deadline.
        const QByteArray reply = receive(port, InformationBlock::Size + 2, 10 * TickMs, {});
        // A reply that lacks only the two checksum bytes keeps the block, but crcRead stays false,
        // so the block is rejected below.
        if (reply.size() < InformationBlock::Size)
            break;
        block = reply.left(InformationBlock::Size);
        if (reply.size() == InformationBlock::Size + 2) {
            receivedCrc =
                quint16(quint8(reply.at(InformationBlock::Size)) | (quint8(reply.at(InformationBlock::Size + 1)) << 8));
            crcRead = true;
        }
        if (!port.waitForByte(ETX, 10 * TickMs))
            break;
        // The block has already arrived, so a failed end of transfer does not change the result.
        endOfTransfer(port, 10);
    } while (false);
    port.close();

    // An information block whose checksum does not match is not trusted: the serial
    // number it carries could be noise.
    if (block.size() == InformationBlock::Size && crcRead && receivedCrc == crc16(block))
        info = InformationBlock(block);
    // info was cleared above, so any failure leaves serial number 0 and gives ProtocolError.
    return info.serialNumber() != 0 ? Success : ProtocolError;
}

int SerialLink::readBlock(SerialPort &port, int portNo, int length, int blockNo, QByteArray &data)
{
    // The loop makes up to MaxAttempts tries and returns at once on success, on cancel or when the
    // port is lost; otherwise it returns the last failure.
    g_cancel[portNo] = false;
    const auto stop = [this, portNo] { return cancelled(portNo); };
    int result = ProtocolError;
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        if (cancelled(portNo))
            return Cancelled;
        if (port.lost())
            return TimeOut;
        data.clear();
        // After a wait that ran out or a byte out of place, a reply that came too late may
        // still be on its way; taken for this request's reply it would shift every later
        // block. Let it pass first. A checksum error came with a whole reply.
        if (attempt > 0 && result != CrcError)
            settle(port, stop);
        // Stray bytes from an earlier exchange would otherwise be read as the SYN.
        port.discardInput();
        port.writeByte(SOH);
        if (!nextByteIs(port, SYN, TickMs)) {
            result = ProtocolError;
            continue;
        }
        port.write(commandPacket(CmdReadBlock, length, quint16(blockNo)));
        if (!nextByteIs(port, ACK, TickMs) || !nextByteIs(port, STX, TickMs)) {
            result = ProtocolError;
            continue;
        }
        // The data and its checksum, until everything arrived or the line stayed silent
        // for three seconds.
        data = receive(port, length + 2, 3000, stop);
        if (cancelled(portNo))
            return Cancelled;
        if (data.size() < length + 2) {
            result = TimeOut;
            continue;
        }
        // The checksum follows the data, low byte first.
        const quint16 received = quint16(quint8(data.at(length)) | (quint8(data.at(length + 1)) << 8));
        data.truncate(length);
        // ETX is checked before the checksum, so a missing ETX counts as a protocol error even
        // when the data is intact.
        if (!nextByteIs(port, ETX, 10 * TickMs)) {
            result = ProtocolError;
            continue;
        }
        if (received == crc16(data))
            return Success;
        result = CrcError;
    }
    // On failure the caller gets no partial block.
    data.clear();
    return result;
}

int SerialLink::writeBlock(SerialPort &port, int portNo, int length, int blockNo, const QByteArray &data)
{
    g_cancel[portNo] = false;
    int result = ProtocolError;
    // The block is cut or padded with zeros to length: a final 1000-byte chunk goes out as 4096
    // bytes when length is 4096.
    const QByteArray payload = data.left(length).leftJustified(length, '\0');
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        if (cancelled(portNo))
            return Cancelled;
        if (port.lost())
            return TimeOut;
        port.writeByte(SOH);
        if (!port.waitForByte(SYN, 10 * TickMs)) {
            result = ProtocolError;
            continue;
        }
        port.write(commandPacket(CmdWriteBlock, length, quint16(blockNo)));
        if (!port.waitForByte(ACK, 10 * TickMs) || !port.waitForByte(STX, 10 * TickMs)) {
            result = ProtocolError;
            continue;
        }
        if (cancelled(portNo))
            return Cancelled;
        QByteArray frame = payload;
        const quint16 crc = crc16(payload);
        frame += char(crc & 0xFF);
        frame += char(crc >> 8);
        // drain waits up to 5 s for the frame to leave before the reply is read.
        if (!port.write(frame) || !port.drain(5000)) {
            result = ProtocolError;
            continue;
        }
        if (cancelled(portNo))
            return Cancelled;
        const int reply = port.readByte(1000);
        if (reply == ACK)
            return Success;
        // A NAK means the analyser rejected the checksum; no byte or any other byte counts as a
        // protocol error.
        result = reply == NAK ? CrcError : ProtocolError;
    }
    return result;
}

int SerialLink::readMemory(int portNo, int baud, QByteArray &image, InformationBlock *infoOut)
{
    image.clear();
    if (!validPort(portNo) || g_busy[portNo])
        return PortBusy;
    // handshake opens and closes the port on its own, so the link pauses 500 ms before it and
    // again before reopening the port.
    pause(500);
    InformationBlock info;
    int result = handshake(portNo, baud, info);
    if (infoOut)
        *infoOut = info;
    if (result != Success)
        return result;
    pause(500);

    // p is at least 1, so page 0 is always read.
    const int p = qMax(1, info.firstDataPage());
    const int blocks = info.memoryKib() * 1024 / BlockSize;
    // With memoryKib = 512 and p = 2 the buffer reserves (512 − 32) × 1024 + 64000 = 555520 bytes.
    const qint64 imageSize = qint64(info.memoryKib() - 32 * (p - 1)) * 1024 + 64000;
    if (imageSize <= 0)
        return ProtocolError;
    // What the progress counts against: the blocks actually transferred (page 0 and the
    // pages from p on), without the reserve kept in the buffer.
    const qint64 expected = qint64(qMin(8, blocks) + qMax(0, blocks - 8 * p)) * BlockSize;
    try {
        image.reserve(imageSize);
    } catch (const std::bad_alloc &) {
        return OutOfMemory;
    }

    BusyGuard busy(portNo);
    SerialPort port;
    if (!openPort(port, portNo, baud))
        return PortBusy;
    result = Success;
    // A failed wake-up still lets the loop try; the first block read resets the result to Success.
    if (!wakeUp(port))
        result = TimeOut;

    int failures = 0;
    QByteArray block;
    for (int i = 0; i < blocks;) {
        if (cancelled(portNo)) {
            result = Cancelled;
            break;
        }
        // Pages 1..p-1 are not transferred.
        if (i >= 8 && i < 8 * p)
            i = 8 * p;
        if (i >= blocks)
            break;
        const int r = readBlock(port, portNo, BlockSize, i, block);
        if (r == Cancelled) {
            result = Cancelled;
            break;
        }
        if (r != Success) {
            result = r;
            // A line that went away will not come back within the retries.
            if (++failures >= MaxAttempts || port.lost())
                break;
            wakeUp(port);
            continue;
        }
        image += block;
        report(2, image.size(), expected);
        failures = 0;
        result = Success;
        ++i;
    }
    // The analyser stays in transfer mode until it hears the end of transfer: it is sent
    // after a read that failed or was stopped too, once the rest of a reply has passed.
    if (!port.lost()) {
        if (result != Success)
            settle(port, [] { return false; });
        // After a successful read, a failed end of transfer turns the result into TimeOut; a
        // failure code already set stays.
        if (!endOfTransfer(port, 20) && result == Success)
            result = TimeOut;
    }
    if (port.lost() && result == Success)
        result = TimeOut;
    port.close();
    return result;
}

int SerialLink::writeMemory(int portNo, int baud, const QByteArray &image)
{
    if (!validPort(portNo) || g_busy[portNo])
        return PortBusy;
    // An empty image succeeds without opening the port.
    if (image.isEmpty())
        return Success;
    pause(300);
    // Rounded up: 8193 bytes give three blocks, and writeBlock pads the last one.
    const int blocks = int((image.size() + BlockSize - 1) / BlockSize);

    BusyGuard busy(portNo);
    SerialPort port;
    if (!openPort(port, portNo, baud))
        return PortBusy;
    port.write(QByteArray(10, BEL));
    if (!port.waitForByte(SYN, 20 * TickMs)) {
        port.close();
        return TimeOut;
    }
    int result = Success;
    for (int i = 0; i < blocks; ++i) {
        if (cancelled(portNo)) {
            result = Cancelled;
            break;
        }
        const int r = writeBlock(port, portNo, BlockSize, i, image.mid(qsizetype(i) * BlockSize, BlockSize));
        if (r == Cancelled) {
            result = Cancelled;
            break;
        }
        if (r != Success) {
            // Every failure other than a cancel is reported as TimeOut, and the rest of the image
            // is not sent.
            result = TimeOut;
            break;
        }
        // Progress is capped at the image size, because the last block may be padded.
        report(3, qMin<qint64>(qint64(i + 1) * BlockSize, image.size()), image.size());
    }
    // End of transfer is sent only after a complete write, not after a cancel or a failure.
    if (result == Success && !endOfTransfer(port, 20))
        result = TimeOut;
    port.close();
    return result;
}

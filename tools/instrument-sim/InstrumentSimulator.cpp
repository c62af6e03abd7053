/*
 * Plays the analyser's side of the serial link on a file descriptor. run reads bytes, answers each
 * burst of BEL with one SYN, and on SOH passes control to handleCommand. handleCommand reads a
 * 6-byte packet (code, length, block, CRC-16) and then answers it: it sends the information block,
 * sends slices of the memory image counted in 4096-byte blocks, collects written blocks in
 * m_received, or on end of transfer saves them. Options add faults to chosen blocks, such as late
 * replies, lost bytes, bad CRCs and NAKs, and also a pause before the CRC, a delay before each
 * reply, silence and a required line speed. All output goes through transmit, which can pace bytes
 * to the line's baud rate; m_lineFreeAtUs carries that schedule across calls.
 */
#include "InstrumentSimulator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr char BEL = 0x07, SOH = 0x01, STX = 0x02, ETX = 0x03, ACK = 0x06, NAK = 0x15, SYN = 0x16;
constexpr int kBlock = 4096;

quint16 crc16(const QByteArray &data)
{
    quint16 crc = 0;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray withCrc(const QByteArray &data, bool corrupt)
{
    quint16 crc = crc16(data);
    if (corrupt)
        crc ^= 0x5A5A;
    QByteArray out = data;
    out += char(crc & 0xFF);
    out += char(crc >> 8);
    return out;
}

qint64 nowUs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.nsecsElapsed() / 1000;
}

int baudOf(speed_t s)
{
    switch (s) {
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

} // namespace

InstrumentSimulator::InstrumentSimulator(int fd, Options options) : m_fd(fd), m_opt(std::move(options))
{
    m_image = m_opt.image;
    if (!m_opt.serveFile.isEmpty()) {
        QFile f(m_opt.serveFile);
        if (f.open(QIODevice::ReadOnly))
            m_image = f.readAll();
    }
    if (m_opt.memoryKib < 0)
        m_opt.memoryKib = int((m_image.size() + 1023) / 1024);
}

int InstrumentSimulator::lineBaud() const
{
    termios tio {};
    if (tcgetattr(m_fd, &tio) != 0)
        return 0;
    return baudOf(cfgetispeed(&tio));
}

bool InstrumentSimulator::speedMatches() const
{
    if (m_opt.baud == 0)
        return true;
    const int baud = lineBaud();
    return baud == 0 || baud == m_opt.baud;
}

int InstrumentSimulator::readByte(int timeoutMs)
{
    char c;
    return readExact(&c, 1, timeoutMs) ? quint8(c) : -1;
}

bool InstrumentSimulator::readExact(char *buffer, int count, int timeoutMs)
{
    int done = 0;
    while (done < count) {
        pollfd p {m_fd, POLLIN, 0};
        const int r = ::poll(&p, 1, timeoutMs);
        if (r <= 0)
            return false;
        if (p.revents & (POLLHUP | POLLERR))
            return false;
        const ssize_t n = ::read(m_fd, buffer + done, size_t(count - done));
        if (n <= 0)
            return false;
        done += int(n);
    }
    return true;
}

void InstrumentSimulator::send(const QByteArray &bytes)
{
    if (m_opt.slowMs > 0)
        ::usleep(useconds_t(m_opt.slowMs) * 1000);
    transmit(bytes);
}

void InstrumentSimulator::transmit(const QByteArray &bytes)
{
    // Pacing: a byte takes 10 bit times on an 8N1 line; hand the bytes over in slices of
    // about 5 ms so that the receiver sees them arrive as a UART delivers them.
    const int baud = m_opt.pace ? lineBaud() : 0;
    // A slice is about 5 ms of line time. At 115200 baud that is 57 bytes, which take 57 × 10 ×
    // 10⁶ / 115200 ≈ 4948 µs. An idle line restarts the schedule from now, so idle time is not
    // credited to later bytes.
    const qsizetype slice = baud > 0 ? qMax<qsizetype>(1, baud / 10 / 200) : bytes.size();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qsizetype end = qMin(bytes.size(), done + slice);
        if (baud > 0) {
            const qint64 now = nowUs();
            if (m_lineFreeAtUs < now)
                m_lineFreeAtUs = now;
            const qint64 wait = m_lineFreeAtUs - now;
            if (wait > 0)
                ::usleep(useconds_t(wait));
            m_lineFreeAtUs += (end - done) * 10 * 1000000LL / baud;
        }
        if (!writeAll(bytes.constData() + done, end - done))
            return;
        done = end;
    }
}

void InstrumentSimulator::stall()
{
    if (m_opt.stallMs > 0)
        ::usleep(useconds_t(m_opt.stallMs) * 1000);
}

bool InstrumentSimulator::writeAll(const char *data, qsizetype count)
{
    qsizetype done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, data + done, size_t(count - done));
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (n > 0)
            done += n;
        else
            ::usleep(1000);
    }
    return true;
}

bool InstrumentSimulator::consume(QMap<int, int> &faults, int block)
{
    auto it = faults.find(block);
    if (it == faults.end() || it.value() == 0)
        return false;
    if (it.value() > 0)
        --it.value();
    return true;
}

QByteArray InstrumentSimulator::informationBlock() const
{
    QByteArray b(32, '\0');
    auto word = [&b](int at, quint32 v) {
        b[at] = char(v & 0xFF);
        b[at + 1] = char((v >> 8) & 0xFF);
    };
    word(0, quint32(m_opt.memoryKib));
    // Free clusters: by default the whole data area (pages p and up, 8 clusters a KiB).
    const int dataClusters = qMax(0, (m_opt.memoryKib - 32 * m_opt.firstPage) * 8);
    word(2, quint32(m_opt.freeClusters >= 0 ? m_opt.freeClusters : dataClusters));
    word(4, quint32(m_opt.battery));
    word(6, quint32(m_opt.lithium));
    const char clock[6] = {26, 12, 12, 10, 30, 0};
    for (int i = 0; i < 6; ++i)
        b[8 + i] = clock[i];
    word(14, quint32(m_opt.firstPage));
    word(16, m_opt.serial & 0xFFFF);
    word(18, m_opt.serial >> 16);
    word(22, quint32(m_opt.memoryKib));
    word(30, 1);
    return b;
}

// The instrument takes a written image only with the end of transfer: a write that was
// broken off leaves the previous memory (here: the previous file) as it was.
void InstrumentSimulator::saveReceived()
{
    if (m_opt.receiveFile.isEmpty() || m_received.isEmpty())
        return;
    QSaveFile f(m_opt.receiveFile);
    if (f.open(QIODevice::WriteOnly) && f.write(m_received) == m_received.size())
        f.commit();
    m_received.clear();
}

void InstrumentSimulator::handleCommand()
{
    // SYN answers SOH. The 6-byte packet must then arrive within 1 s and carry a CRC over its
    // first 4 bytes.
    send(QByteArray(1, SYN));
    QByteArray packet(6, '\0');
    if (!readExact(packet.data(), 6, 1000))
        return;
    const quint16 crc = quint16(quint8(packet[4]) | (quint8(packet[5]) << 8));
    if (crc != crc16(packet.left(4))) {
        send(QByteArray(1, NAK));
        return;
    }
    const int code = quint8(packet[0]);
    // The length byte counts 32-byte units, with 0 standing for 8192. A length byte of 128 means
    // 4096 bytes.
    const int length = quint8(packet[1]) == 0 ? 8192 : quint8(packet[1]) * 32;
    const int block = quint8(packet[2]) | (quint8(packet[3]) << 8);
    if (m_opt.verbose)
        std::fprintf(stderr, "instrument-sim: command %d length %d block %d\n", code, length, block);
    switch (code) {
    case 5: {
        const QByteArray info = informationBlock();
        send(QByteArray(1, ACK) + QByteArray(1, STX) + info);
        stall();
        transmit(withCrc(info, false).mid(info.size()) + QByteArray(1, ETX));
        break;
    }
    case 14: {
        // The block number counts 4096-byte blocks, so block 3 starts at byte 12288. Bytes past
        // the end of the image are sent as zeros.
        QByteArray data = m_image.mid(qsizetype(block) * kBlock, length);
        data = data.leftJustified(length, '\0');
        if (consume(m_opt.late, block))
            ::usleep(useconds_t(m_opt.lateMs) * 1000);
        const QByteArray head = QByteArray(1, ACK) + QByteArray(1, STX);
        // A dropped reply is 100 bytes short and has no CRC or ETX, so the reader runs out of
        // time.
        if (consume(m_opt.drops, block)) {
            send(head + data.left(length - 100)); // bytes lost on the line
            break;
        }
        send(head + data);
        stall();
        // transmit is used rather than send, so the slow-reply delay is applied only before the
        // first part. The CRC and ETX follow after the stall.
        transmit(withCrc(data, consume(m_opt.crcErrors, block)).mid(length) + QByteArray(1, ETX));
        break;
    }
    case 15: {
        send(QByteArray(1, ACK) + QByteArray(1, STX));
        QByteArray data(length + 2, '\0');
        // The data and its 2-byte CRC must arrive within 5 s; otherwise no reply is sent at all.
        if (!readExact(data.data(), length + 2, 5000))
            return;
        const QByteArray payload = data.left(length);
        const quint16 got = quint16(quint8(data[length]) | (quint8(data[length + 1]) << 8));
        if (got != crc16(payload) || consume(m_opt.naks, block)) {
            send(QByteArray(1, NAK));
            break;
        }
        // Block 0 starts a new image and throws away what came before. Blocks may arrive in any
        // order, and gaps are filled with zeros.
        if (block == 0)
            m_received.clear(); // a new image starts
        const qsizetype at = qsizetype(block) * kBlock;
        if (m_received.size() < at + length)
            m_received.resize(at + length, '\0');
        m_received.replace(at, length, payload);
        send(QByteArray(1, ACK));
        break;
    }
    case 23:
        saveReceived(); // before the reply: the image is in place once the PC hears ACK
        send(QByteArray(1, ACK));
        break;
    // Any other code gets NAK.
    default:
        send(QByteArray(1, NAK));
        break;
    }
}

int InstrumentSimulator::run(const volatile bool *stop)
{
    // A null stop runs forever. The 200 ms read timeout is what lets *stop be checked regularly.
    while (!stop || !*stop) {
        const int b = readByte(200);
        if (b < 0) {
            // On a timeout with the other side gone, the short sleep keeps the loop from spinning.
            // Resetting the BEL state means the next BEL gets a fresh SYN.
            pollfd p {m_fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP)) {
                // The other side closed; wait for the next connection.
                ::usleep(20000);
            }
            m_lastWasBel = false;
            continue;
        }
        // A silent simulator, or one on the wrong line speed, still reads bytes but never answers.
        if (m_opt.silent || !speedMatches())
            continue;
        if (b == BEL) {
            // One SYN per burst of wake-up bytes.
            if (!m_lastWasBel)
                send(QByteArray(1, SYN));
            m_lastWasBel = true;
            continue;
        }
        m_lastWasBel = false;
        // Bytes other than BEL and SOH are ignored.
        if (b == SOH)
            handleCommand();
    }
    return 0;
}

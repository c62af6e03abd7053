/*
 * Wraps a terminal device in raw 8N1 mode behind a private byte buffer: fill() moves what the
 * driver holds into m_buffer, and every reader (bytesAvailable, readAvailable, waitForBytes,
 * waitForByte, readByte) takes bytes from that buffer. Waits are cut into kSliceMs polls with the
 * pump called between them, so a window keeps running while a caller waits. m_lost is set by fill
 * or write once the device reports it is gone, and later waits then return at once. open resets
 * the buffer and the lost flag, so nothing of an earlier session carries over.
 */
#include "device/SerialPort.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Any rate not listed maps to B0 (for example 14400), which open and isSupportedBaud both treat as
// unsupported.
speed_t speedFor(int baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

// Waits are cut into slices this long so that the pump runs often enough for a
// responsive window.
constexpr int kSliceMs = 10;

} // namespace

SerialPort::~SerialPort() { close(); }

bool SerialPort::isSupportedBaud(int baud) { return speedFor(baud) != B0; }

bool SerialPort::open(const QString &device, int baud)
{
    // A second open on the same object first releases the old descriptor.
    close();
    m_buffer.clear();
    m_lost = false;
    const speed_t speed = speedFor(baud);
    if (speed == B0) {
        m_error = QStringLiteral("Unsupported baud rate %1").arg(baud);
        return false;
    }
    // Non-blocking, so a read or write never stalls; waiting is done with poll. O_NOCTTY keeps the
    // line from becoming the process's controlling terminal.
    m_fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = QStringLiteral("Cannot open %1: %2").arg(device, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    termios tio {};
    // tcgetattr fails on a file that is not a terminal; the descriptor is closed again so isOpen()
    // stays false.
    if (tcgetattr(m_fd, &tio) != 0) {
        m_error =
            QStringLiteral("%1 is not a serial port: %2").arg(device, QString::fromLocal8Bit(std::strerror(errno)));
        close();
        return false;
    }
    cfmakeraw(&tio);
    // After cfmakeraw: eight data bits, no parity, one stop bit, no hardware or software flow
    // control; CLOCAL makes the modem lines irrelevant.
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With VMIN and VTIME at 0 a read returns at once with whatever is queued.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    if (tcsetattr(m_fd, TCSANOW, &tio) != 0) {
        m_error = QStringLiteral("Cannot set up %1: %2").arg(device, QString::fromLocal8Bit(std::strerror(errno)));
        close();
        return false;
    }
    // Drops bytes queued before this open in both directions.
    tcflush(m_fd, TCIOFLUSH);
    return true;
}

void SerialPort::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Loops over partial writes. A zero write, EAGAIN or EINTR waits one slice for POLLOUT and runs
// the pump; the whole call gives up 5000 ms after it started. EIO, ENXIO and ENODEV also mark the
// line lost.
bool SerialPort::write(const QByteArray &data)
{
    if (m_fd < 0)
        return false;
    qsizetype done = 0;
    QElapsedTimer timer;
    timer.start();
    while (done < data.size()) {
        const ssize_t n = ::write(m_fd, data.constData() + done, size_t(data.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            if (errno == EIO || errno == ENXIO || errno == ENODEV)
                m_lost = true;
            return false;
        }
        if (timer.elapsed() > 5000)
            return false;
        pollfd p {m_fd, POLLOUT, 0};
        ::poll(&p, 1, kSliceMs);
        if (m_pump)
            m_pump();
    }
    return true;
}

// A failing TIOCOUTQ ioctl counts as drained; otherwise the queue is checked every millisecond
// with the pump in between.
bool SerialPort::drain(int timeoutMs)
{
    if (m_fd < 0)
        return false;
    // tcdrain() blocks without a time-out; the output queue is small, so poll it instead.
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        int pending = 0;
        if (ioctl(m_fd, TIOCOUTQ, &pending) != 0 || pending <= 0)
            return true;
        if (timer.elapsed() >= timeoutMs)
            return false;
        ::usleep(1000);
        if (m_pump)
            m_pump();
    }
}

// At most one read of up to 8192 bytes per call, after waiting up to timeoutMs for input; callers
// loop when they need more.
void SerialPort::fill(int timeoutMs)
{
    if (m_fd < 0 || m_lost)
        return;
    pollfd p {m_fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return;
    if (p.revents & POLLIN) {
        char chunk[8192];
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
            m_buffer.append(chunk, n);
            return;
        }
        // EAGAIN and EINTR are passing conditions and do not mark the line lost.
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
    }
    // Hang-up, error, or end of input: the device is gone. Bytes already received stay
    // readable from the buffer.
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL | POLLIN))
        m_lost = true;
}

// Pulls in one pending chunk first, so the count includes what the driver held.
int SerialPort::bytesAvailable()
{
    fill(0);
    return int(m_buffer.size());
}

QByteArray SerialPort::readAvailable(int maxBytes)
{
    fill(0);
    const QByteArray out = m_buffer.left(maxBytes);
    m_buffer.remove(0, out.size());
    return out;
}

// The driver queue is flushed, then the buffer is emptied again while fill still finds bytes that
// were in transit during the flush.
void SerialPort::discardInput()
{
    if (m_fd >= 0 && !m_lost)
        tcflush(m_fd, TCIFLUSH);
    do
        m_buffer.clear();
    while (bytesAvailable() > 0);
}

// The buffer is checked before any time-out test, so bytes already received are returned even with
// timeoutMs 0 or on a lost line. Example: count 6 and 100 ms give up to ten 10 ms polls.
bool SerialPort::waitForBytes(int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        fill(0);
        if (m_buffer.size() >= count)
            return true;
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0 || m_lost)
            return false;
        fill(int(qMin<qint64>(left, kSliceMs)));
        if (m_pump)
            m_pump();
    }
}

// Searches only the buffer on the first pass. Example: buffer SYN SYN ACK 'A' 'B' waiting for ACK
// leaves "AB" and returns true.
bool SerialPort::waitForByte(char byte, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const int at = int(m_buffer.indexOf(byte));
        if (at >= 0) {
            m_buffer.remove(0, at + 1);
            return true;
        }
        // No match: the bytes seen are dropped, so the next search sees only new input.
        m_buffer.clear();
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0 || m_lost)
            return false;
        fill(int(qMin<qint64>(left, kSliceMs)));
        if (m_pump)
            m_pump();
    }
}

int SerialPort::readByte(int timeoutMs)
{
    if (!waitForBytes(1, timeoutMs))
        return -1;
    // Cast through quint8 so bytes 0x80 and up come back as 128..255 and -1 stays reserved for a
    // time-out.
    const int b = quint8(m_buffer.at(0));
    m_buffer.remove(0, 1);
    return b;
}

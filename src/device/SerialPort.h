#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// A serial line (or pseudo-terminal) in raw mode, 8N1, no flow control. Every wait takes a
// time-out and calls the pump between short polls, so the caller's user interface can
// process its events and see a cancel request.
class SerialPort
{
public:
    using Pump = std::function<void()>;

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // Opens the device at the given speed. Returns false and sets errorString() when the
    // device cannot be opened or the speed is not supported.
    bool open(const QString &device, int baud);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // True once the line went away (device unplugged, the other end of a pseudo-terminal
    // closed): every later wait fails at once instead of running into its time-out.
    bool lost() const { return m_lost; }
    QString errorString() const { return m_error; }
    void setPump(Pump pump) { m_pump = std::move(pump); }

    bool write(const QByteArray &data);
    bool writeByte(char byte) { return write(QByteArray(1, byte)); }
    // Waits until everything written has left (or the time-out passes).
    bool drain(int timeoutMs);

    // Bytes that can be read now without waiting.
    int bytesAvailable();
    // Reads at most maxBytes of what is available now.
    QByteArray readAvailable(int maxBytes);
    // Drops what was received and not yet read, including what the driver holds now.
    void discardInput();
    // Waits up to timeoutMs until at least count bytes are available.
    bool waitForBytes(int count, int timeoutMs);
    // Reads input until the byte arrives (true) or the time-out passes (false); other bytes
    // read on the way are dropped, as the instrument's "wait for text" primitive does.
    bool waitForByte(char byte, int timeoutMs);
    // Waits up to timeoutMs for any byte and returns it, or -1.
    int readByte(int timeoutMs);

    static bool isSupportedBaud(int baud);

private:
    void fill(int timeoutMs);

    int m_fd = -1;
    QString m_error;
    QByteArray m_buffer;
    Pump m_pump;
    bool m_lost = false;
};

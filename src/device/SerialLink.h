#pragma once

#include "device/InformationBlock.h"

#include <QByteArray>
#include <QString>

#include <functional>

class ProgressReporter;
class SerialPort;

// The exchanges with the serial vibration analyser: wake-up, information block, block
// read and write, end of transfer, with their checksums, time-outs and retries. Results
// are the analyser's result codes (0 success, negative failures, see Result).
class SerialLink
{
public:
    enum Result {
        Success = 0,
        ProtocolError = -1,
        CrcError = -2,
        TimeOut = -3,
        OutOfMemory = -4,
        Cancelled = -5,
        PortBusy = -7,
        NotDetected = -8,
    };
    enum ControlByte : char { BEL = 0x07, SOH = 0x01, STX = 0x02, ETX = 0x03, ACK = 0x06, NAK = 0x15, SYN = 0x16 };
    enum Command : quint8 { CmdInformation = 5, CmdReadBlock = 14, CmdWriteBlock = 15, CmdEndOfTransfer = 23 };

    static constexpr int BlockSize = 4096;
    static constexpr int PageSize = 32768;
    static constexpr int TickMs = 55;
    static constexpr int MaxAttempts = 15;
    // Quiet time after a failed block attempt before the next request (three ticks).
    static constexpr int SettleMs = 3 * TickMs;

    // progress (may be null) receives the transfer texts and positions in bytes and is
    // polled for Stop; pump runs inside every wait (the window processes its events there).
    explicit SerialLink(ProgressReporter *progress = nullptr, std::function<void()> pump = {});

    int handshake(int port, int baud, InformationBlock &info);
    // Reads the analyser's memory: page 0, then pages p and up. image receives the bytes.
    int readMemory(int port, int baud, QByteArray &image, InformationBlock *info = nullptr);
    int writeMemory(int port, int baud, const QByteArray &image);

    // Sets the cancel flag of a port; the running exchange on it ends with Cancelled.
    static void cancel(int port);
    static bool isBusy(int port);
    // The device file of port 1..4 (setting ComPortDevices); empty for other numbers.
    static QString devicePath(int port);
    // The message of a result code (catalogue texts).
    static QString resultText(int result);

    // CRC-16/ARC (reflected 0xA001, initial 0, no final inversion).
    static quint16 crc16(const QByteArray &data);
    // The 6-byte command packet: code, length/32, parameter (LE), CRC of bytes 0-3 (LE).
    static QByteArray commandPacket(quint8 code, int length, quint16 parameter);

    // Pauses between steps of a transfer (500 ms and 300 ms on the analyser); tests of
    // the protocol may shorten them.
    void setPauseScale(double scale) { m_pauseScale = scale; }

private:
    int readBlock(SerialPort &port, int portNo, int length, int block, QByteArray &data);
    int writeBlock(SerialPort &port, int portNo, int length, int block, const QByteArray &data);
    // Clears the port's cancel flag and opens its device; the caller holds the busy flag.
    bool openPort(SerialPort &port, int portNo, int baud);
    bool wakeUp(SerialPort &port);
    // True when the next byte within timeoutMs is the expected one (repeated SYNs aside):
    // anything else answers an earlier request and puts this exchange out of step.
    static bool nextByteIs(SerialPort &port, char expected, int timeoutMs);
    // Up to count bytes; the wait ends when the line has been silent for silenceMs (each
    // byte restarts it), when the line is lost or when stop (may be empty) says so.
    static QByteArray receive(SerialPort &port, int count, int silenceMs, const std::function<bool()> &stop);
    // Drops input until the line has been quiet for SettleMs (or stop says so).
    static void settle(SerialPort &port, const std::function<bool()> &stop);
    bool endOfTransfer(SerialPort &port, int ticks);
    bool cancelled(int portNo) const;
    void pause(int ms);
    void report(int kind, qint64 done, qint64 total);

    ProgressReporter *m_progress;
    std::function<void()> m_pump;
    double m_pauseScale = 1.0;
};

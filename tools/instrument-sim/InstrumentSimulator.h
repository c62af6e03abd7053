#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The instrument side of the serial protocol: answers wake-up, information, block read,
// block write and end of transfer on a file descriptor (the master side of a pty).
class InstrumentSimulator
{
public:
    struct Options {
        quint32 serial = 210315001; // nine digits, the first six the firmware date
        int firstPage = 1;          // p: pages 1..p-1 are not transferred
        int memoryKib = -1;         // -1: the served image's size
        int battery = 72;           // tenths of a volt
        int lithium = 31;
        int baud = 0;             // 0: any speed; else stay silent at other speeds
        QString serveFile;        // memory image served to block reads
        QByteArray image;         // served when there is no serveFile
        QString receiveFile;      // written blocks are saved here at end of transfer
        bool silent = false;      // never answer
        int slowMs = 0;           // delay before every reply
        bool pace = false;        // send at the line rate of the port's speed (10 bits a byte)
        int freeClusters = -1;    // -1: every data cluster free
        QMap<int, int> crcErrors; // read block -> number of bad CRCs to send (-1: always)
        QMap<int, int> naks;      // write block -> number of NAKs to answer (-1: always)
        QMap<int, int> drops;     // read block -> number of replies with bytes missing
        QMap<int, int> late;      // read block -> number of replies sent lateMs after the request
        int lateMs = 100;         // past the PC's one-tick wait for the reply
        int stallMs = 0;          // pause between the data of a reply and its checksum
        bool verbose = false;
    };

    InstrumentSimulator(int fd, Options options);
    // Serves until the descriptor closes or stop is set. Returns an exit code.
    int run(const volatile bool *stop);

private:
    bool readExact(char *buffer, int count, int timeoutMs);
    int readByte(int timeoutMs);
    // A reply: after the --slow-ms delay, transmitted as the line delivers it.
    void send(const QByteArray &bytes);
    void transmit(const QByteArray &bytes);
    bool writeAll(const char *data, qsizetype count);
    // The pause of a busy line or a loaded machine inside a reply.
    void stall();
    bool speedMatches() const;
    void handleCommand();
    QByteArray informationBlock() const;
    static bool consume(QMap<int, int> &faults, int block);
    void saveReceived();
    int lineBaud() const;

    int m_fd;
    Options m_opt;
    QByteArray m_image;
    QByteArray m_received; // blocks of the write in progress
    bool m_lastWasBel = false;
    qint64 m_lineFreeAtUs = 0; // pacing: when the last byte sent has left the line
};

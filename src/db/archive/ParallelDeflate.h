#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QIODevice;

// Compresses one input into one zlib stream on several threads. The input is cut into
// pieces that are deflated independently (each primed with the previous piece's last
// 32 KB as dictionary, so the ratio stays that of one stream) and joined in order with
// sync flushes, under one zlib header and Adler-32. Memory stays bounded: at most
// 4 x threads pieces are in flight.
class ParallelDeflate
{
public:
    struct Result {
        qint64 inputSize = 0;
        qint64 outputSize = 0; // bytes written to the output
        quint32 inputCrc = 0;  // CRC-32 of the input
        quint32 outputCrc = 0; // CRC-32 of the bytes written
        bool gaveUp = false;   // output reached the limit; what was written is garbage
    };

    // zlibLevel: 0..9 or Z_DEFAULT_COMPRESSION. threads: workers (at least 1).
    ParallelDeflate(int zlibLevel, int threads);
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate &) = delete;
    ParallelDeflate &operator=(const ParallelDeflate &) = delete;

    // Reads in to its end and appends the stream to out. Gives up as soon as the output
    // would reach giveUpAt bytes (the caller then stores the input as it is). progress gets
    // the bytes read so far; returning false stops and throws OperationCancelled.
    // Read, write and zlib failures throw FileError naming inName / outName.
    // next, when given, is the input of the following call: while this input's last
    // pieces are deflated, the workers already start on it (it is read from its current
    // position on, and the following call must pass it as in).
    Result compress(QIODevice &in, const QString &inName, QIODevice &out, const QString &outName, qint64 giveUpAt,
                    const std::function<bool(qint64)> &progress, QIODevice *next = nullptr,
                    const QString &nextName = QString());

    static constexpr int kPieceSize = 512 * 1024;

private:
    struct Job;
    // One input being cut into pieces: its jobs in order, and the dictionary of the next.
    struct Reader {
        QIODevice *device = nullptr;
        QString name;
        QByteArray tail; // the last 32 KB read so far
        bool eof = false;
        std::deque<std::shared_ptr<Job>> jobs;
    };
    // Pieces in flight per worker: enough that a slow piece never leaves a worker idle.
    static constexpr size_t kPiecesPerThread = 4;

    void worker();
    void submit(const std::shared_ptr<Job> &job);
    void readPiece(Reader &reader);
    // Takes the jobs out of the queue, waits for those running, and forgets them all.
    void abandon(std::deque<std::shared_ptr<Job>> &jobs);

    int m_level;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake; // workers wait for jobs
    std::condition_variable m_done; // the caller waits for results
    std::deque<std::shared_ptr<Job>> m_queue;
    bool m_stop = false;
    Reader m_ahead; // the next input, read ahead by the last compress()
};

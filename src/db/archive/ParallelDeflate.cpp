/*
 * Compresses one input into a single zlib stream using a pool of worker threads. The input is cut
 * into kPieceSize pieces, and each piece is deflated on its own as raw deflate with the previous
 * 32 KB as its dictionary. Each piece ends with a sync flush, so the outputs joined in order form
 * one stream. compress writes the header, keeps up to kPiecesPerThread pieces per thread queued,
 * and writes finished pieces in input order. It combines the pieces' CRC-32 and Adler-32, then
 * writes the end block and Adler-32. Pieces of the next input can be read ahead in m_ahead, and a
 * scope guard empties the queue on every exit. m_mutex guards the queue and each job's done and
 * zlibError flags.
 */
#include "db/archive/ParallelDeflate.h"

#include "base/OrvantaError.h"
#include "db/archive/Crc32.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QScopeGuard>

#include <zlib.h>

#include <algorithm>

namespace {

// Matches the 15-bit window of deflateInit2, so a longer dictionary would gain nothing.
constexpr int kWindow = 32 * 1024;

// The two zlib header bytes that deflate itself writes for a level (window 32 KB).
void zlibHeader(int level, unsigned char out[2])
{
    if (level == Z_DEFAULT_COMPRESSION)
        level = 6;
    // Level 0–1 gives 0, 2–5 gives 1, 6 gives 2 and 7–9 gives 3, the same level flags zlib writes.
    const unsigned flags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned header = (Z_DEFLATED + (7 << 4)) << 8 | flags << 6;
    // Rounds up to a multiple of 31 as the header check requires: level 9 gives 30912, remainder
    // 5, plus 26 = 30938 (0x78DA).
    header += 31 - header % 31;
    out[0] = static_cast<unsigned char>(header >> 8);
    out[1] = static_cast<unsigned char>(header & 0xff);
}

// Reads until buf is full or the input ends; returns the bytes read or -1.
qint64 readFull(QIODevice &in, char *buf, qint64 size)
{
    qint64 got = 0;
    // A single read may return fewer bytes, so reading repeats until the buffer is full or a read
    // returns 0.
    while (got < size) {
        const qint64 n = in.read(buf + got, size - got);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

} // namespace

// The worker frees input and dictionary once used, and compress frees output once written; done
// and zlibError change only under m_mutex.
struct ParallelDeflate::Job {
    QByteArray input;
    QByteArray dictionary;
    QByteArray output;
    qint64 inputSize = 0;
    quint32 crc = 0;
    quint32 adler = 0;
    int zlibError = Z_OK;
    bool done = false;
};

ParallelDeflate::ParallelDeflate(int zlibLevel, int threads) : m_level(zlibLevel)
{
    // At least one worker, so submitted jobs always complete.
    threads = std::max(1, threads);
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { worker(); });
}

ParallelDeflate::~ParallelDeflate()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        // Queued jobs are dropped unrun; running ones finish before join returns.
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

void ParallelDeflate::submit(const std::shared_ptr<Job> &job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(job);
    }
    m_wake.notify_one();
}

void ParallelDeflate::worker()
{
    // Each worker keeps one z_stream for all its jobs and resets it per piece.
    z_stream zs {};
    // Raw deflate: the caller writes the zlib header and the Adler-32 itself.
    const int initRc = deflateInit2(&zs, m_level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // Stop is checked before the queue, so a stopping worker takes no further job.
            if (m_stop)
                break;
            job = m_queue.front();
            m_queue.pop_front();
        }
        const auto *in = reinterpret_cast<const Bytef *>(job->input.constData());
        const auto inSize = uInt(job->input.size());
        // The checksums are taken per piece here and joined in order by compress.
        job->crc = Crc32::update(0, job->input.constData(), job->input.size());
        job->adler = quint32(adler32(1L, in, inSize));
        // If deflateInit2 failed, every job of this worker carries that error and compress throws
        // for it.
        int rc = initRc;
        if (rc == Z_OK)
            rc = deflateReset(&zs);
        if (rc == Z_OK && !job->dictionary.isEmpty())
            rc = deflateSetDictionary(&zs, reinterpret_cast<const Bytef *>(job->dictionary.constData()),
                                      uInt(job->dictionary.size()));
        if (rc == Z_OK) {
            // The 64 extra bytes leave room for the sync-flush marker; the loop doubles the buffer
            // if even that is short.
            job->output.resize(qsizetype(deflateBound(&zs, inSize)) + 64);
            zs.next_in = const_cast<Bytef *>(in);
            zs.avail_in = inSize;
            qsizetype produced = 0;
            for (;;) {
                zs.next_out = reinterpret_cast<Bytef *>(job->output.data() + produced);
                zs.avail_out = uInt(job->output.size() - produced);
                // A sync flush ends the piece on a byte boundary without a final block, so the
                // next piece's output can follow directly.
                rc = deflate(&zs, Z_SYNC_FLUSH);
                produced = job->output.size() - qsizetype(zs.avail_out);
                if (rc != Z_OK && rc != Z_BUF_ERROR)
                    break;
                // Finished once all input is used and output room is left over; otherwise the loop
                // treats Z_BUF_ERROR as a full buffer.
                if (zs.avail_in == 0 && zs.avail_out > 0) {
                    rc = Z_OK;
                    break;
                }
                job->output.resize(job->output.size() * 2);
            }
            job->output.resize(produced);
        }
        job->input = QByteArray();
        job->dictionary = QByteArray();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            job->zlibError = rc;
            job->done = true;
        }
        // notify_all, because both compress and abandon can be waiting for jobs.
        m_done.notify_all();
    }
    if (initRc == Z_OK)
        deflateEnd(&zs);
}

void ParallelDeflate::readPiece(Reader &reader)
{
    QByteArray piece(kPieceSize, Qt::Uninitialized);
    const qint64 n = readFull(*reader.device, piece.data(), piece.size());
    if (n < 0)
        throw FileError(QCoreApplication::translate("TZLBArchive", "Unable to read file (%1)").arg(reader.name),
                        reader.name);
    // A short read marks the end, so this reader is not read again.
    if (n < piece.size())
        reader.eof = true;
    if (n == 0)
        return;
    piece.resize(n);
    auto job = std::make_shared<Job>();
    // The first piece of an input gets an empty tail and so no dictionary.
    job->dictionary = reader.tail;
    // A 10 KB tail and a 5 KB piece give a 15 KB tail; a piece of 32 KB or more gives its own last
    // 32 KB.
    reader.tail = n >= kWindow ? piece.right(kWindow) : (reader.tail + piece).right(kWindow);
    job->inputSize = n;
    job->input = std::move(piece);
    reader.jobs.push_back(job);
    submit(job);
}

void ParallelDeflate::abandon(std::deque<std::shared_ptr<Job>> &jobs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Jobs still queued are taken out and marked done here; jobs already running are waited for,
    // because a worker still writes into them.
    for (const auto &j : jobs) {
        auto it = std::find(m_queue.begin(), m_queue.end(), j);
        if (it != m_queue.end()) {
            m_queue.erase(it);
            j->done = true;
        }
    }
    m_done.wait(lock, [&] {
        return std::all_of(jobs.begin(), jobs.end(), [](const std::shared_ptr<Job> &j) { return j->done; });
    });
    jobs.clear();
}

ParallelDeflate::Result ParallelDeflate::compress(QIODevice &in, const QString &inName, QIODevice &out,
                                                  const QString &outName, qint64 giveUpAt,
                                                  const std::function<bool(qint64)> &progress, QIODevice *next,
                                                  const QString &nextName)
{
    Result r;
    // The pieces of in that the previous call read ahead are this call's first ones.
    Reader current;
    // When the last call read ahead this same device, its pieces and dictionary tail carry on;
    // read-ahead of any other device is thrown away.
    if (m_ahead.device == &in) {
        current = std::move(m_ahead);
    } else {
        abandon(m_ahead.jobs);
        current.device = &in;
    }
    current.name = inName;
    // next may be null, in which case nothing is read ahead.
    m_ahead = Reader();
    m_ahead.device = next;
    m_ahead.name = nextName;
    // However we leave, none of this input's jobs may stay queued or running; on a
    // failure the next input's neither.
    bool finished = false;
    const auto guard = qScopeGuard([&] {
        abandon(current.jobs);
        // finished stays false only on a throw, and then the read-ahead of the next input is
        // dropped as well.
        if (!finished)
            abandon(m_ahead.jobs);
    });

    auto writeOut = [&](const char *data, qint64 size) {
        if (out.write(data, size) != size)
            throw FileError(QCoreApplication::translate("TZLBArchive", "Unable to write file (%1)").arg(outName),
                            outName);
        // The CRC-32 and size of the compressed bytes are kept as they are written.
        r.outputCrc = Crc32::update(r.outputCrc, data, size);
        r.outputSize += size;
    };

    unsigned char header[2];
    zlibHeader(m_level, header);
    writeOut(reinterpret_cast<const char *>(header), 2);

    quint32 adler = 1;
    // The cap covers both inputs together, so reading ahead never goes beyond it.
    const size_t maxInflight = m_threads.size() * kPiecesPerThread;
    for (;;) {
        // Keep the workers busy: this input's pieces first, then the next input's.
        while (current.jobs.size() + m_ahead.jobs.size() < maxInflight) {
            if (!current.eof)
                readPiece(current);
            else if (m_ahead.device && !m_ahead.eof)
                readPiece(m_ahead);
            else
                break;
        }
        // Empty here means current is at its end, because the loop above reads while current.eof
        // is false.
        if (current.jobs.empty())
            break;
        const std::shared_ptr<Job> front = current.jobs.front();
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Waiting on the oldest piece keeps the output in input order even when later pieces
            // finish first.
            m_done.wait(lock, [&] { return front->done; });
        }
        current.jobs.pop_front();
        if (front->zlibError != Z_OK)
            throw FileError(QCoreApplication::translate("TZLBArchive", "Compression of %1 failed (zlib error %2)")
                                .arg(inName)
                                .arg(front->zlibError),
                            inName);
        writeOut(front->output.constData(), front->output.size());
        front->output = QByteArray();
        r.inputCrc = quint32(crc32_combine(r.inputCrc, front->crc, z_off_t(front->inputSize)));
        adler = quint32(adler32_combine(adler, front->adler, z_off_t(front->inputSize)));
        r.inputSize += front->inputSize;
        // Two bytes of final block and four of Adler-32 are still to come.
        if (r.outputSize + 6 >= giveUpAt) {
            r.gaveUp = true;
            finished = true;
            return r;
        }
        // A false return from progress cancels, and the guard then drops both inputs' jobs.
        if (progress && !progress(r.inputSize))
            throw OperationCancelled();
    }
    // An empty final block with fixed codes ends the stream after the last sync flush.
    const char end[6] = {0x03, 0x00, char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler)};
    writeOut(end, 6);
    finished = true;
    return r;
}

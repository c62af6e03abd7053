#pragma once

// The serial analyser's memory image (also the "buffer" file): the node table and the
// calibration block on the first 32768-byte page, then 128-byte clusters. Numbers are in
// host (little-endian) order, texts OEM. Builds well-formed images and, through the raw
// setters, images with numbers and sequences out of range.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

namespace InstrumentFixtures {

class MemoryImageFixture
{
public:
    static constexpr int PageSize = 32768;
    static constexpr int ClusterSize = 128;
    static constexpr int CalibrationOffset = 3840;
    // Offsets inside a cluster, kept here apart from the reader's so that the fixture
    // checks the reader rather than repeating it.
    struct ClusterAt {
        static constexpr int Point = 0;
        static constexpr int Route = 1;
        static constexpr int Sequence = 2; // u16
        static constexpr int Measurement = 4;
        static constexpr int Type = 5;
        static constexpr int Stamp = 6;   // year, month, day, hour, minute, second
        static constexpr int Header = 12; // 74 bytes
        static constexpr int Text = 86;   // 40 bytes
        static constexpr int Crc = 126;   // over Stamp .. Crc
        static constexpr int Data = 6;    // later clusters: DataSize bytes
    };
    static constexpr int HeaderSize = 74;
    static constexpr int TextSize = 40;
    static constexpr int DataSize = 122;
    static constexpr int CrcSpan = 120;

    // firstPage: the page the clusters start on (the instrument reports it; 1 at least).
    explicit MemoryImageFixture(int firstPage = 1);

    // Next node entry for a route; returns its route number (1, 2, ...).
    int route(const QString &name);
    // Next node entry for a point of route; returns its point number (1, 2, ...).
    int point(int route, const QString &name);
    // Node entry `number` (1..239) as given, name bytes as they are (space-padded to 14).
    void rawNode(int number, int byte0, int byte1, const QByteArray &name);

    // Route-path cluster of a route: factory and workshop names of 20 characters each.
    void routePath(int route, const QString &factory, const QString &workshop);

    struct Measurement {
        int point = 0;
        int route = 0;
        int type = 4;
        int number = 0;         // 0: the next measurement number
        QDateTime time = {};    // a time of day of 00:00:00 makes the measurement invalid
        QByteArray header = {}; // 74 bytes, host order
        QString text = {};      // remark, at most 40 characters
        QByteArray data = {};   // raw data, cut into 122-byte parts (sequence 2, 3, ...)
    };
    // Writes the first cluster and the data clusters; returns the offset of the first.
    int measurement(const Measurement &m);
    // Appends a cluster as given (128 bytes; shorter is zero-padded).
    int rawCluster(const QByteArray &cluster);

    // The 256-byte calibration block (TKoeffsRec) at 3840.
    void setCalibration(const QByteArray &block);

    // The image: written clusters, rounded up to a multiple of 4096 bytes.
    QByteArray bytes() const;
    // Direct access, for damaging a built image.
    QByteArray &raw() { return m_image; }
    int clusterCount() const { return m_clusters; }

    // A 74-byte header of a spectrum (type 4) with lines and upper frequency, or of a
    // waveform (type 6) with samples; other types get only ValueCount.
    static QByteArray spectrumHeader(int lines, int upper);
    // Raw data words of a spectrum of lines lines (2 bytes a line, a falling slope).
    static QByteArray spectrumRaw(int lines);

private:
    int nextCluster();

    QByteArray m_image;
    int m_firstPage;
    int m_nodes = 0;
    int m_routes = 0;
    int m_points = 0;
    int m_clusters = 0;
    int m_measurementNo = 0;
};

} // namespace InstrumentFixtures

#pragma once

#include "meas/TFirstClusterRec.h"

#include <QByteArray>
#include <QDateTime>

// One 128-byte cluster of the serial analyser's memory image. The image is a sequence of
// 32768-byte pages (TDataPage = 256 clusters); the first page (TFirstDataPage) holds the
// node table (TNodes) at 0 and the calibration block at 3840.
struct TCluster {
    static constexpr int Size = 128;
    static constexpr int ClustersPerPage = 256;
    static constexpr int PageSize = 32768;             // TDataPage, TFirstDataPage
    static constexpr int FirstPageKoeffsOffset = 3840; // TKoeffsRec inside TFirstDataPage
    static constexpr int DataPartOffset = 6;           // later clusters: measurement data
    static constexpr int DataPartSize = 122;
    // Byte offsets inside a cluster.
    struct Offset {
        static constexpr int PointNo = 0;
        static constexpr int RouteNo = 1;
        static constexpr int Sequence = 2; // u16
        static constexpr int MeasurementNo = 4;
        static constexpr int Type = 5;
        static constexpr int Year = 6;           // then month, day, hour, minute, second
        static constexpr int Header = 12;        // first cluster: TFirstClusterRec
        static constexpr int Text = 86;          // first cluster: TextSize bytes, OEM code page
        static constexpr int Crc = 126;          // u16 of the clusters this program writes
        static constexpr int RoutePathMark = 32; // route-path cluster: 1 (header byte 20)
    };
    static constexpr int TextSize = 40;
    // A route-path cluster's text: the factory name, then the workshop name, each this long.
    static constexpr int RoutePathNameSize = 20;
    // The clusters' check word covers the bytes from Year up to Crc.
    static constexpr int CrcFrom = Offset::Year;
    static constexpr int CrcLength = Offset::Crc - Offset::Year;
    static constexpr quint8 EmptyType = 0;
    static constexpr quint8 RoutePathType = 170;

    quint8 pointNo = 0;
    quint8 routeNo = 0;
    quint16 sequence = 0;
    quint8 measurementNo = 0;
    quint8 type = 0;
    quint8 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    QByteArray raw; // the 128 bytes

    // The cluster at `offset` of an image; bytes beyond the image read as zero.
    static TCluster fromImage(const QByteArray &image, qsizetype offset);

    QByteArray header() const { return raw.mid(Offset::Header, TFirstClusterRec::Size); }
    QByteArray text() const { return raw.mid(Offset::Text, TextSize); } // OEM code page
    QByteArray dataPart() const { return raw.mid(DataPartOffset, DataPartSize); }
    // Two-digit years above 98 are 19yy, others 20yy. Invalid fields give a null value.
    QDateTime dateTime() const;
    bool isValidFirstCluster() const;
    bool isRoutePath() const { return sequence == 1 && type == RoutePathType; }
};

#pragma once

#include "meas/TNodes.h"

#include <QByteArray>
#include <QDate>
#include <QString>

struct TreeContext;
struct WriteSelection;

// The memory image that the write command sends to the serial analyser: the node table
// (routes and their points) on page 0, the baud-rate code at byte 3839, and from page p one
// cluster per written measurement and one route-path cluster per route.
namespace MemoryImageBuilder {

// Workshops, routes and points together may not exceed this many.
constexpr int MaxNodes = 238;
constexpr int BaudCodeOffset = 3839;
constexpr int NameLength = TNodes::NameSize;

struct Result {
    enum Status {
        Built,        // image holds the whole image (a multiple of 4096 bytes)
        Empty,        // no workshop, route or point selected: nothing to write, no message
        TooManyNodes, // message says so
    };
    Status status = Empty;
    QByteArray image;
    int factories = 0, workshops = 0, routes = 0, points = 0, measurements = 0;
    QString message;
};

// 0 = 9600, 1 = 19200, 2 = 38400, 3 = 57600, 4 = 115200, 5 any other speed.
int baudCode(int baud);

// Builds the image from the selection. Measurements are written only when the marked
// nodes are measurements (templates or not). firstDataPage is p of the instrument's
// information block; today dates the route-path clusters.
Result buildMemoryImage(TreeContext &ctx, const WriteSelection &selection, int firstDataPage, int baudRate,
                        const QDate &today = QDate::currentDate());

} // namespace MemoryImageBuilder

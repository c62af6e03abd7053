#pragma once
// The large plant database of the scale benchmarks: a monitored site of ten years, about
// 20,000 points under 8 plants x 5 workshops x 5 routes, with realistic measurement rows
// (velocity and envelope spectra, acceleration spectra of 1,600 lines, tachometer
// readings) made by MeasurementGenerator; one point of its own holds 2,000
// measurements and a route of 1,000 points 50,000.
#include <QString>

namespace ScaleDatabase {

struct Figures {
    int plants = 0, points = 0;
    qint64 measurements = 0;
    int heavyPoint = 0;     // the ID of the point with 2,000 measurements
    int firstRoute = 0;     // the ID of the first route (for the route benchmarks)
    int largeRoute = 0;     // the ID of the route of 50,000 measurements
    int largeRouteShop = 0; // its workshop
};

// Writes a database of about `measurements` rows into folder, which must not exist yet or
// be empty. Prints its progress on stderr.
Figures generate(const QString &folder, qint64 measurements);

} // namespace ScaleDatabase

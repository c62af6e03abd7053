#pragma once
// The generated database of the tree and window benchmarks (bench/db shares add()): 180 plants with 2 workshops,
// 1 route, 5 points and 25 measurements each (45,000), plus one route of 200 points with
// 25 measurements each (5,000) to copy: 50,000 FFT measurements with a 74-byte HEADER and
// 1.6 to 4.8 KB of DATA.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

class TdmData;

namespace BenchDatabase {

inline constexpr int kPlants = 180;
inline constexpr int kWorkshopsPerPlant = 2;
inline constexpr int kPointsPerRoute = 5;
inline constexpr int kMeasPerPoint = 25;
inline constexpr int kCopyPoints = 200;

struct Measurement {
    QString name;
    QDateTime created;
    QByteArray header;
    QByteArray data;
};

// Appends a row of a level and returns its ID.
int add(TdmData &m, int level, int pid, const QString &name);
// Writes the database into folder; returns the copy source's route and fills copyRows
// with its measurements (may be null).
int generate(const QString &folder, std::vector<Measurement> *copyRows);
// Writes the same rows into an open, empty database (a server database, for instance).
int fill(TdmData &m, std::vector<Measurement> *copyRows);

} // namespace BenchDatabase

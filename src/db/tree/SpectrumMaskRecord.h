#pragma once

#include <QByteArray>
#include <QPointF>
#include <QVector>

#include <optional>

// The `Data` blob of a spectrum mask (`Masks` row of `Type` 1): `LinesCount` pairs of
// little-endian 32-bit floats, frequency in Hz then level in the parameter's linear unit.
namespace SpectrumMaskRecord {

constexpr int PairSize = 8;
constexpr int FrequencyOffset = 0;
constexpr int LevelOffset = 4;

// The points of a blob that promises count pairs; nullopt when count is negative or the
// blob is shorter than it promises (a damaged row is no mask). Bytes past the count are
// ignored.
std::optional<QVector<QPointF>> decode(const QByteArray &data, int count);
// 8 bytes per point.
QByteArray encode(const QVector<QPointF> &points);

} // namespace SpectrumMaskRecord

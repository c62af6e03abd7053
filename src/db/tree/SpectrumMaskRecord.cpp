#include "db/tree/SpectrumMaskRecord.h"

#include "meas/LeBytes.h"

namespace SpectrumMaskRecord {

std::optional<QVector<QPointF>> decode(const QByteArray &data, int count)
{
    if (count < 0 || data.size() / PairSize < count)
        return std::nullopt;
    QVector<QPointF> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i)
        points << QPointF(LeBytes::f32(data, qsizetype(PairSize) * i + FrequencyOffset),
                          LeBytes::f32(data, qsizetype(PairSize) * i + LevelOffset));
    return points;
}

QByteArray encode(const QVector<QPointF> &points)
{
    QByteArray data;
    data.reserve(points.size() * PairSize);
    for (const QPointF &p : points) {
        LeBytes::appendF32(data, float(p.x()));
        LeBytes::appendF32(data, float(p.y()));
    }
    return data;
}

} // namespace SpectrumMaskRecord

#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>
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

// Whether a mask was made from envelope spectra or from linear (integrated) ones. The row
// has no column for it, so the kind lives in the mask's name: a name carrying the tag
// "[Envelope]" (in either language, any case) is an envelope mask, every other name a
// linear one. Masks stored before the tag existed therefore read as linear masks.
bool isEnvelopeName(const QString &name);
// name with the tag of its kind: an envelope mask's name gets the tag of the active language
// appended unless it carries one, a linear mask's name loses every tag.
QString nameOfKind(const QString &name, bool envelope);

} // namespace SpectrumMaskRecord

/*
 * Converts a spectrum mask's blob to and from a list of points, and manages the envelope tag in
 * mask names. decode reads count pairs at fixed offsets in 8-byte steps, and encode writes points
 * back in the same layout and order. The two name functions share one compiled regular expression
 * that matches the bracketed tag together with any spaces in front of it.
 */
#include "db/tree/SpectrumMaskRecord.h"

#include "meas/LeBytes.h"
#include "meas/MeasurementCodes.h"

#include <QRegularExpression>

namespace SpectrumMaskRecord {

std::optional<QVector<QPointF>> decode(const QByteArray &data, int count)
{
    // Dividing by PairSize gives the number of whole pairs and cannot overflow. For example, 20
    // bytes hold 2 whole pairs, so count 3 fails while count 2 reads 16 bytes.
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
        // Each coordinate is narrowed to a 32-bit float, so precision beyond float is lost on a
        // round trip.
        LeBytes::appendF32(data, float(p.x()));
        LeBytes::appendF32(data, float(p.y()));
    }
    return data;
}

namespace {

// The tag of an envelope mask in both languages, whatever language is active.
const QRegularExpression &envelopeTag()
{
    // A function-local static is built once, on first use; the leading \s* lets a removal take the
    // space before the tag along with it.
    static const QRegularExpression tag(
        QStringLiteral("\\s*\\[\\s*(Envelope|\u041E\u0433\u0438\u0431\u0430\u044E\u0449\u0430\u044F)\\s*\\]"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return tag;
}

} // namespace

bool isEnvelopeName(const QString &name) { return envelopeTag().match(name).hasMatch(); }

QString nameOfKind(const QString &name, bool envelope)
{
    if (envelope) {
        // A name already tagged, in either language, is returned unchanged, so the tag is never
        // doubled.
        if (isEnvelopeName(name))
            return name;
        const QString tag = QLatin1Char('[') + Integrator(Integrator::Envelope).name() + QLatin1Char(']');
        // The tag is built from the envelope integrator's name. " Pump " becomes "Pump" plus a
        // space and the tag, and a blank name becomes the tag alone.
        return name.trimmed().isEmpty() ? tag : name.trimmed() + QLatin1Char(' ') + tag;
    }
    QString plain = name;
    // Every match is removed, together with its leading spaces, and the rest is trimmed.
    plain.remove(envelopeTag());
    return plain.trimmed();
}

} // namespace SpectrumMaskRecord

/*
 * Builds a calculated record in memory whose x axis and flat level let a mask be drawn without a
 * stored spectrum. The mask's parameter, clamped to 0 ... 2, picks the quantity. That quantity's
 * index selects which y series and which maximum are set.
 */
#include "views/MaskMeasurement.h"

#include "db/tree/MaskStore.h"

namespace MaskMeasurement {

DecodedMeasurement build(const MaskInfo &mask)
{
    static const double Bands[34] = {4,    5,    6.3,  8,    10,   12.5, 16,   20,   25,   31.5, 40,  50,
                                     63,   80,   100,  125,  160,  200,  250,  315,  400,  500,  630, 800,
                                     1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000};
    constexpr double Level = 0.001;
    DecodedMeasurement m;
    m.type = mask.dataType;
    m.calculated = true;
    // The header is 74 zero bytes.
    m.header = QByteArray(74, '\0');
    m.quantity = Quantities::fromCode(qBound(0, mask.parameter, 2));
    const int q = Quantities::index(m.quantity);
    if (mask.envelope)
        m.integrator = Integrator::Envelope;
    if (mask.dataType == MeasurementType::ThirdOctave) {
        for (double f : Bands)
            m.x << f;
        // Third-octave levels go into bands, one per band, rather than into y.
        m.bands = QVector<double>(34, Level);
        // The bands are the instrument's 34; the range is the spectrum's the mask came from.
        m.minFrequency = mask.minFrequency;
        m.maxFrequency = mask.maxFrequency;
        m.lineCount = 34;
        m.maximum[q] = 10;
    } else {
        // A line count below 1 becomes 1, so x is never empty and first() and last() below are
        // valid.
        const int n = qMax(1, mask.lineCount);
        for (int i = 0; i < n; ++i)
            m.x << mask.minFrequency + double(mask.maxFrequency - mask.minFrequency) * i / n;
        // Every quantity's series gets n zeros, then only the mask's quantity is raised to Level.
        for (auto &y : m.y)
            y = QVector<double>(n, 0);
        m.y[q].fill(Level);
        m.minFrequency = mask.minFrequency;
        m.maxFrequency = mask.maxFrequency;
        m.lineCount = n;
        m.maximum[q] = 100;
    }
    m.xMin = m.x.first();
    m.xMax = m.x.last();
    return m;
}

} // namespace MaskMeasurement

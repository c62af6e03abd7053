/*
 * Turns a decoded measurement into the fixed set of chart series. Every series first gets its kind
 * and catalogue title. The measurement's type then picks which series is filled with x/level
 * pairs, and a mask is added for 1/3-octave and FFT types. Levels pass through the coefficient
 * tables' dB conversion only when the options ask for decibels.
 */
#include "views/PreviewSeries.h"

#include "base/Texts.h"
#include "meas/HeaderLayouts.h"
#include "meas/TFirstClusterRec.h"
#include "views/GraphMath.h"

#include <cmath>

namespace PreviewSeries {

int mainSeriesOf(MeasurementType type)
{
    switch (type) {
    case MeasurementType::ThirdOctave:
        return ThirdOctave;
    case MeasurementType::Fft:
        return Fft;
    case MeasurementType::Signal:
        return TimeFunction;
    case MeasurementType::Apfc:
        return ApfcAmplitude;
    default:
        return -1;
    }
}

Kind kindOf(int index)
{
    switch (index) {
    case ThirdOctave:
        return Kind::Bar;
    case Fft:
    case ApfcAmplitude:
    case ApfcPhase:
    case Mask:
    case MaskPreview:
        return Kind::Stairs;
    case Cursor:
    case PhaseMarkers:
    case LinearMask:
    case LinearMaskPreview:
        return Kind::Arrow;
    case Harmonics:
    case UserMarks:
        return Kind::Point;
    default:
        // TimeFunction and MiddleLine fall here.
        return Kind::Line;
    }
}

double windowFactor(const DecodedMeasurement &m)
{
    if (m.type != MeasurementType::ThirdOctave && m.type != MeasurementType::Fft && m.type != MeasurementType::Signal)
        return 1.0;
    // Codes 1 and 2 have their own factors; 0 and 3 leave the three-point sum unscaled.
    switch (m.h8(TFirstClusterRec::Offset::SpectrumFlags) & 0x03) {
    case 1:
        return 0.816497;
    case 2:
        return 0.737;
    default:
        return 1.0;
    }
}

bool apfcLogFrequency(const DecodedMeasurement &m)
{
    return m.type == MeasurementType::Apfc && m.h8(ApfcHeader::StepCode) != 0;
}

Chart build(const DecodedMeasurement &m, const Options &o)
{
    const CoefficientTables &tables = o.tables ? *o.tables : currentCoefficients();
    Chart c;
    for (int i = 0; i < Count; ++i) {
        c.series[i].kind = kindOf(i);
        // Index 13 (UserMarks) gets no catalogue title.
        c.series[i].title = i < 13 ? Texts::seriesName(i) : QString();
    }
    c.series[UserMarks].active = true;
    c.title = MeasurementTypes::name(m.type);
    c.footer = o.descriptorText;
    const int p = qBound(0, o.parameter, 2);
    c.leftAxisTitle = o.decibel ? Texts::decibelUnit() : Texts::modeUnit(p);
    c.bottomAxisTitle = m.type == MeasurementType::Signal ? QStringLiteral("t") : QStringLiteral("f");
    // u is the unit index handed to the tables: the parameter for most series, 0 for the APFC
    // amplitude.
    const auto conv = [&](int u, double v) { return o.decibel ? tables.toDecibel(u, v) : v; };
    c.mainSeries = mainSeriesOf(m.type);

    switch (m.type) {
    case MeasurementType::ThirdOctave: {
        c.logX = true;
        Series &s = c.series[ThirdOctave];
        const int n = int(qMin(m.x.size(), m.bands.size()));
        for (int j = 0; j < n; ++j) {
            s.x << m.x[j];
            s.y << conv(p, m.bands[j]);
        }
        s.active = true;
        break;
    }
    case MeasurementType::Fft: {
        Series &s = c.series[Fft];
        const QVector<double> &a = m.y[p];
        const int n = int(qMin(m.x.size(), a.size()));
        const double w = windowFactor(m);
        s.x.reserve(n);
        s.y.reserve(n);
        for (int j = 1; j <= n; ++j) {
            double v = a[j - 1];
            if (o.threePoint) {
                double sum = 0;
                for (int k = qMax(j - 1, 1); k <= qMin(j + 1, n); ++k)
                    sum += a[k - 1] * a[k - 1];
                v = w * std::sqrt(sum);
            }
            s.x << m.x[j - 1];
            s.y << conv(p, v);
        }
        s.active = true;
        // Phase markers: twice the line index of each of the ten header entries. Records
        // that carry a phase array (StateFlags bit 0) have no markers.
        if (m.phaseFlag && !m.head.valuesPresent()) {
            for (const auto &pm : m.head.PhaseMarkers) {
                const int line = pm.twiceLine / 2;
                if (pm.twiceLine >= m.head.FirstLine && line <= n && line < m.x.size())
                    c.phaseMarkerX << m.x[line];
            }
            c.series[PhaseMarkers].active = true;
        }
        break;
    }
    case MeasurementType::Signal: {
        Series &s = c.series[TimeFunction];
        // The samples sit in the array of the integrator state; a header whose quantity
        // disagrees with it still shows its samples.
        const QVector<double> *y = &m.y[qBound(0, Quantities::index(m.quantity), 2)];
        // If that array is empty, the first non-empty of arrays 0, 1, 2 is taken; if all are
        // empty, n is 0 and the series stays empty.
        for (int k = 0; k < 3 && y->isEmpty(); ++k)
            y = &m.y[k];
        const int n = int(qMin(m.x.size(), y->size()));
        for (int j = 0; j < n; ++j) {
            s.x << m.x[j];
            s.y << (*y)[j];
        }
        s.active = true;
        break;
    }
    case MeasurementType::Apfc: {
        c.logX = apfcLogFrequency(m);
        const double h = GraphMath::apfcPhaseScale(m);
        Series &amp = c.series[ApfcAmplitude];
        Series &phase = c.series[ApfcPhase];
        const int n = int(m.x.size());
        for (int j = 0; j < n; ++j) {
            amp.x << m.x[j];
            // value(j) yields 0 where the level or phase array is shorter than x.
            amp.y << conv(0, m.y[0].value(j));
            phase.x << m.x[j];
            phase.y << h * m.y[2].value(j);
        }
        amp.active = phase.active = true;
        break;
    }
    default:
        break;
    }

    if ((m.type == MeasurementType::ThirdOctave || m.type == MeasurementType::Fft) && !o.mask.isEmpty()) {
        Series &s = c.series[Mask];
        for (const QPointF &pt : o.mask) {
            // The series is marked active even when every mask point falls outside the range.
            if (pt.x() < m.minFrequency || pt.x() > m.maxFrequency)
                continue;
            s.x << pt.x();
            s.y << conv(p, pt.y());
        }
        s.active = true;
    }
    return c;
}

} // namespace PreviewSeries

/*
 * Holds the graph window's model. open() resets every setting and reads the tachometer values;
 * rebuild() then turns the measurement into chart series and the level arrays that the cursor,
 * markers, band level and mask tools read. Three arrays share the line index: m_levels holds the
 * chosen curve's stored values, m_shown the same values in dB when dB is on, and m_plotted the
 * main series as drawn. The spectrum mask is held in shown values aligned with the lines, is
 * created and edited here, and is converted back to stored values only when saved. Every state
 * change goes out through changed() with flags saying what to redraw.
 */
#include "views/GraphSession.h"

#include "base/Log.h"
#include "base/OrvantaError.h"
#include "db/tree/MaskLookup.h"
#include "db/tree/MaskStore.h"
#include "meas/CoefficientTables.h"
#include "meas/DecodedMeasurement.h"
#include "views/GraphSource.h"
#include "views/MaskShaping.h"
#include "views/MiddleLine.h"

GraphSession::GraphSession(QObject *parent) : QObject(parent) {}

void GraphSession::open(const DecodedMeasurement *measurement, GraphSource *source, const QString &descriptorText)
{
    m_measurement = measurement;
    m_source = source;
    m_descriptorText = descriptorText;
    m_decibel = false;
    m_orders = false;
    m_apfcAmplitude = true;
    m_rpm = m_lastTacho = 0;
    m_chart = PreviewSeries::Chart();
    m_shown.clear();
    m_plotted.clear();
    m_middle.clear();
    m_marks.clear();
    m_markerSettings.harmonics = m_markerSettings.subHarmonics = m_markerSettings.sidebands = false;
    m_mask.clear();
    m_maskId = 0;
    m_maskSaved = true;
    m_editing = false;
    m_stepX = 1;
    m_stepY = 5;
    m_linearId = 0;
    m_linear.reset();
    // Without a measurement the session stays reset with no lines; chooseLevels is skipped because
    // it dereferences the measurement.
    if (!measurement) {
        m_cursor.reset(0);
        m_levels.clear();
        Q_EMIT changed(Measurement);
        return;
    }
    m_cursor.reset(int(measurement->x.size()));
    if (m_source) {
        // A failed read is logged, and any value not read by then stays 0, so opening goes on.
        try {
            if (isSpectrum())
                m_lastTacho = m_source->lastTachoReading();
            m_rpm = m_source->rpm();
        } catch (const OrvantaError &e) {
            Log::append(e.message());
        }
    }
    // The quantity's index is clamped so that m_parameter always selects one of y[0..2].
    m_parameter = qBound(0, Quantities::index(measurement->quantity), 2);
    chooseLevels();
    Q_EMIT changed(Measurement | Parameter);
}

void GraphSession::close()
{
    if (!isOpen())
        return;
    m_measurement = nullptr;
    m_source = nullptr;
    m_maskSaved = true;
    m_editing = false;
    m_middle.clear();
    Q_EMIT changed(Measurement);
}

TdmData *GraphSession::maskDatabase() const { return m_source ? m_source->maskDatabase() : nullptr; }

bool GraphSession::isSpectrum() const
{
    return m_measurement
           && (m_measurement->type == MeasurementType::Fft || m_measurement->type == MeasurementType::ThirdOctave);
}

bool GraphSession::isEnvelope() const { return m_measurement && MiddleLine::applies(*m_measurement); }

int GraphSession::mainParameter() const
{
    // Only an FFT switches parameters; the others show what they hold (in its unit).
    if (!m_measurement)
        return m_parameter;
    return m_measurement->type == MeasurementType::Fft ? m_parameter
                                                       : qBound(0, Quantities::index(m_measurement->quantity), 2);
}

bool GraphSession::setParameter(int parameter)
{
    if (!isOpen() || parameter == m_parameter || parameter < 0 || parameter > 2)
        return false;
    m_parameter = parameter;
    chooseLevels();
    Q_EMIT changed(Parameter);
    return true;
}

void GraphSession::chooseLevels()
{
    // This dereferences m_measurement unchecked: open() calls it only with a measurement, and
    // setParameter only when one is open.
    const DecodedMeasurement &m = *m_measurement;
    switch (m.type) {
    case MeasurementType::ThirdOctave:
        m_levels = m.bands;
        break;
    case MeasurementType::Apfc:
        m_levels = m_apfcAmplitude ? m.y[0] : m.y[2];
        break;
    case MeasurementType::Signal: {
        // A time function shows the array it holds, its own quantity first.
        const QVector<double> *y = &m.y[qBound(0, Quantities::index(m.quantity), 2)];
        // When the quantity's own array is empty, the first non-empty of y[0..2] is taken; if all
        // three are empty, y[2], the last one tried, is used.
        for (int k = 0; k < 3 && y->isEmpty(); ++k)
            y = &m.y[k];
        m_levels = *y;
        break;
    }
    default:
        m_levels = m.y[m_parameter];
    }
}

void GraphSession::setDecibel(bool on)
{
    if (on == m_decibel)
        return;
    m_decibel = on;
    Q_EMIT changed(Decibel);
}

void GraphSession::setApfcAmplitude(bool on)
{
    m_apfcAmplitude = on;
    if (isOpen() && m_measurement->type == MeasurementType::Apfc) {
        m_levels = on ? m_measurement->y[0] : m_measurement->y[2];
        Q_EMIT changed(Parameter);
    }
}

double GraphSession::shownValue(int parameter, double stored) const
{
    return m_decibel ? currentCoefficients().toDecibel(parameter, stored) : stored;
}

double GraphSession::storedValue(int parameter, double shown) const
{
    return m_decibel ? currentCoefficients().fromDecibel(parameter, shown) : shown;
}

void GraphSession::rebuild()
{
    if (!isOpen())
        return;
    const DecodedMeasurement &m = *m_measurement;
    const int p = mainParameter();
    PreviewSeries::Options o;
    o.parameter = p;
    o.decibel = m_decibel;
    o.threePoint = m_threePoint;
    o.descriptorText = m_descriptorText;
    // The mask is drawn by the mask tools, not through the series builder.
    m_chart = PreviewSeries::build(m, o);
    m_middle.clear();
    if (isEnvelope()) {
        // The middle line is computed from linear levels, and only as many X values as it has
        // points are paired with it.
        m_middle = MiddleLine::compute(m, p, MiddleLine::fixed());
        PreviewSeries::Series &s = m_chart.series[PreviewSeries::MiddleLine];
        s.active = true;
        s.x = m.x.mid(0, m_middle.size());
        s.y = shownMiddleLine();
    }
    // Without a main series, plotted stays empty, which turns off createMask's command.
    m_plotted = m_chart.mainSeries >= 0 ? m_chart.series[m_chart.mainSeries].y : QVector<double>();
    m_shown.resize(m_levels.size());
    // APFC levels are converted with parameter 0 whatever is chosen, and time functions are copied
    // unconverted.
    const int u = m.type == MeasurementType::Apfc ? 0 : p;
    for (qsizetype j = 0; j < m_levels.size(); ++j)
        m_shown[j] = m.type == MeasurementType::Signal ? m_levels[j] : shownValue(u, m_levels[j]);
    Q_EMIT changed(Levels);
}

std::pair<double, double> GraphSession::levelRange() const
{
    double lo = 0, hi = 0;
    for (double v : m_levels) {
        lo = qMin(lo, v);
        hi = qMax(hi, v);
    }
    return {lo, hi};
}

double GraphSession::bandLevel(double start, double end) const
{
    if (!isSpectrum())
        return 0;
    // On the order axis without a speed the band has no place, so it gives 0.
    if (m_orders && m_rpm == 0)
        return 0;
    // The lines' energies add up in linear units; in dB mode the sum is converted once.
    return shownValue(mainParameter(), GraphMath::bandLevel(m_measurement->x, m_levels, start, end));
}

// QVector::value gives 0 outside the array, so lineX and lineY never read past their arrays.
double GraphSession::lineX(int index) const { return m_measurement ? m_measurement->x.value(index) : 0; }

double GraphSession::lineY(int index) const
{
    if (m_editing && index >= 0 && index < m_mask.size())
        return m_mask[index].y();
    if (m_measurement && m_measurement->type == MeasurementType::Apfc && !m_apfcAmplitude)
        return m_measurement->y[2].value(index);
    return m_plotted.value(index);
}

bool GraphSession::setOrderAxis(bool on)
{
    // Switching the order axis off always succeeds, even without a speed.
    if (on && m_rpm == 0)
        return false;
    if (on != m_orders) {
        m_orders = on;
        Q_EMIT changed(Orders);
    }
    return true;
}

// rpm / 60 is the rotation frequency: 1500 rpm is 25 Hz, so 100 Hz is order 4.
double GraphSession::inOrders(double hz) const { return m_rpm != 0 ? hz / (m_rpm / 60) : 0; }

void GraphSession::storeRpm(double rpm)
{
    if (!m_source)
        return;
    // setRpm comes first, so when it throws neither m_rpm nor the signal changes.
    m_source->setRpm(rpm);
    m_rpm = rpm;
    Q_EMIT changed(Rpm);
}

void GraphSession::setHarmonics(bool on, int count)
{
    count = qBound(0, count, 1000);
    const bool wasOn = m_markerSettings.harmonics;
    const int before = m_markerSettings.harmonicCount;
    m_markerSettings.harmonics = on;
    m_markerSettings.harmonicCount = count;
    // With 4 harmonics switched on the step is 0.25 line; a count of 5 sent while they stay on
    // sets 1, and switching them off also gives 1.
    if (wasOn && on && count != before)
        m_cursor.setStep(1);
    else
        m_cursor.setStep(GraphCursor::harmonicStep(on, count));
    Q_EMIT changed(Markers);
}

void GraphSession::setSubHarmonics(bool on, int count)
{
    m_markerSettings.subHarmonics = on;
    m_markerSettings.subHarmonicCount = qBound(0, count, 1000);
    Q_EMIT changed(Markers);
}

void GraphSession::setSidebands(bool on, double hz, int count)
{
    m_markerSettings.sidebands = on;
    // A spacing of 0 makes sidebandStep return 0, which draws no sidebands.
    m_markerSettings.sidebandHz = qBound(0.0, hz, 100000.0);
    m_markerSettings.sidebandCount = qBound(1, count, 1000);
    Q_EMIT changed(Markers);
}

QVector<GraphMath::Marker> GraphSession::markers(bool logFrequency) const
{
    if (!m_measurement || m_measurement->type != MeasurementType::Fft || logFrequency)
        return {};
    const DecodedMeasurement &m = *m_measurement;
    GraphMath::MarkerInput in;
    in.x = m.x;
    in.levels = m_shown;
    in.plotted = m_plotted;
    // The first and last line frequencies bound the half-line offsets that markers() adds.
    in.minX = m.x.isEmpty() ? 0 : m.x.first();
    in.maxX = m.x.isEmpty() ? 0 : m.x.last();
    in.firstLine = GraphMath::firstLine(m);
    in.cursor = m_cursor.position();
    in.harmonics = m_markerSettings.harmonics;
    in.harmonicCount = m_markerSettings.harmonicCount;
    in.subHarmonics = m_markerSettings.subHarmonics;
    in.subHarmonicCount = m_markerSettings.subHarmonicCount;
    in.sidebands = m_markerSettings.sidebands;
    in.sidebandHz = m_markerSettings.sidebandHz;
    in.sidebandCount = m_markerSettings.sidebandCount;
    return GraphMath::markers(in);
}

void GraphSession::toggleUserMark()
{
    if (!isOpen() || m_cursor.count() == 0)
        return;
    const int i = m_cursor.index();
    const double x = lineX(i);
    bool removed = false;
    // Marks match by exact X, so a second press on the same line removes the first mark there. A
    // new mark takes lineY, which is the mask level while editing.
    for (int k = 0; k < m_marks.size() && !removed; ++k)
        if (m_marks[k].x() == x) {
            m_marks.removeAt(k);
            removed = true;
        }
    if (!removed)
        m_marks.append(QPointF(x, lineY(i)));
    Q_EMIT changed(Markers);
}

QVector<double> GraphSession::shownMiddleLine() const
{
    QVector<double> y(m_middle.size());
    const int p = mainParameter();
    for (qsizetype i = 0; i < m_middle.size(); ++i)
        y[i] = shownValue(p, m_middle[i]);
    return y;
}

void GraphSession::setMiddleLine(const QVector<double> &line)
{
    // Only the stored line changes and MiddleCurve is emitted; rebuild() computes the line again.
    m_middle = line;
    Q_EMIT changed(MiddleCurve);
}

void GraphSession::setMaskSteps(int dx, int dy)
{
    m_stepX = qBound(1, dx, 1000);
    m_stepY = qBound(1, dy, 1000);
}

void GraphSession::loadMask()
{
    // Clearing first means that a read that fails leaves an empty mask.
    m_mask.clear();
    m_maskId = 0;
    const DecodedMeasurement &m = *m_measurement;
    const int p = mainParameter();
    QVector<QPointF> stored;
    try {
        // With a mask database the mask linked to the point is looked up and read; without one the
        // source supplies the mask directly.
        if (TdmData *db = maskDatabase()) {
            m_maskId = MaskLookup::findMask(*db, m_source->pointId(), m, MaskLookup::SpectrumMask, p);
            stored = MaskStore(*db).spectrumMask(m_maskId);
        } else if (m_source) {
            stored = m_source->spectrumMask(p);
        }
    } catch (const OrvantaError &e) {
        Log::append(e.message()); // a mask that cannot be read draws nothing
    }
    // All points stay, index-aligned with the lines for editing; drawing skips those
    // outside the frequency range.
    for (const QPointF &pt : std::as_const(stored))
        m_mask << QPointF(pt.x(), shownValue(p, pt.y()));
    m_maskSaved = true;
    m_editing = false;
}

void GraphSession::findLinearMask()
{
    // Reset first so that a failure leaves no linear mask from an earlier opening.
    m_linearId = 0;
    m_linear.reset();
    TdmData *db = maskDatabase();
    if (!db)
        return;
    try {
        m_linearId = MaskLookup::findMask(*db, m_source->pointId(), *m_measurement, MaskLookup::LinearMask, 0);
        m_linear = MaskStore(*db).linearMask(m_linearId);
    } catch (const OrvantaError &e) {
        Log::append(e.message());
    }
}

void GraphSession::refreshMask(bool reload)
{
    if (!isSpectrum())
        return;
    // A mask with unsaved edits survives a plain refresh; only reload or a saved state reads it
    // again.
    if (reload || m_maskSaved)
        loadMask();
    findLinearMask();
    Q_EMIT changed(Mask | LinearLines);
}

void GraphSession::reloadLinearMask()
{
    if (!isSpectrum())
        return;
    findLinearMask();
    Q_EMIT changed(LinearLines);
}

double GraphSession::highestPlotted() const
{
    double top = 0;
    for (double v : m_plotted)
        top = qMax(top, v);
    return top;
}

void GraphSession::createMask()
{
    if (!isSpectrum())
        return;
    const DecodedMeasurement &m = *m_measurement;
    // The raise is dY percent of the highest plotted value: a highest value of 2.0 with dY 5 adds
    // 0.1. Points pair with the line frequencies up to the shorter array.
    const QVector<double> y = MaskShaping::fromLevels(m_plotted, m_stepX, highestPlotted() * m_stepY / 100);
    m_mask.clear();
    for (qsizetype i = 0; i < y.size() && i < m.x.size(); ++i)
        m_mask << QPointF(m.x[i], y[i]);
    m_maskSaved = false;
    Q_EMIT changed(Mask);
}

bool GraphSession::setMaskEditing(bool on)
{
    // Editing turns on only over a non-empty mask; Mask is emitted either way so the tools update.
    m_editing = on && !m_mask.isEmpty();
    Q_EMIT changed(Mask);
    return m_editing;
}

std::optional<int> GraphSession::editMask(MaskEdit edit)
{
    if (!m_editing || m_mask.isEmpty())
        return std::nullopt;
    const int index = m_cursor.index();
    // The cursor's line must also be a mask index, so lines past a shorter mask cannot be edited.
    if (index < 0 || index >= m_mask.size())
        return std::nullopt;
    // Levels are copied into a plain array for MaskShaping and written back afterwards; X values
    // never change.
    QVector<double> y;
    for (const QPointF &p : std::as_const(m_mask))
        y << p.y();
    const double raise = highestPlotted() * m_stepY / 100;
    int next = index;
    switch (edit) {
    case MaskEdit::SpreadLeft:
    case MaskEdit::SpreadRight:
        // spread gives the cursor's next line, while raise and lower keep the cursor where it is.
        next = MaskShaping::spread(y, index, m_stepX, edit == MaskEdit::SpreadLeft ? -1 : 1);
        break;
    case MaskEdit::Raise:
        // One point moves by the same amount createMask adds: dY percent of the highest plotted
        // value, in shown units.
        y[index] += raise;
        break;
    case MaskEdit::Lower:
        y[index] -= raise;
        break;
    }
    for (qsizetype i = 0; i < y.size(); ++i)
        m_mask[i].setY(y[i]);
    m_maskSaved = false;
    Q_EMIT changed(Mask);
    return next;
}

// Only the flag changes; the edited points stay until the next refreshMask reloads them.
void GraphSession::discardMaskEdits() { m_maskSaved = true; }

bool GraphSession::saveMask()
{
    TdmData *db = maskDatabase();
    if (!db || m_mask.isEmpty())
        return false;
    const int p = mainParameter();
    QVector<QPointF> stored;
    stored.reserve(m_mask.size());
    // Levels go back to stored (linear) values, since the mask is held as shown.
    for (const QPointF &pt : std::as_const(m_mask))
        stored << QPointF(pt.x(), storedValue(p, pt.y()));
    // The returned id becomes the current link and is passed again on the next save.
    m_maskId =
        MaskStore(*db).storeSpectrumMask(stored, *m_measurement, m_source->pointId(), p, m_maskId, m_descriptorText);
    m_maskSaved = true;
    Q_EMIT changed(Mask);
    return true;
}

void GraphSession::relinkMask(int chosen)
{
    TdmData *db = maskDatabase();
    if (!db)
        return;
    // The mask is read again whether or not the link could be written.
    try {
        // Choosing the mask already linked writes nothing.
        if (chosen != m_maskId)
            MaskStore(*db).relink(m_source->pointId(), m_maskId, chosen);
    } catch (const OrvantaError &) {
        // The mask is reloaded before the rethrow so that the session matches the link the
        // database holds; this also drops unsaved edits.
        refreshMask(true);
        throw;
    }
    refreshMask(true);
}

void GraphSession::relinkLinearMask(int chosen)
{
    TdmData *db = maskDatabase();
    if (!db)
        return;
    try {
        if (chosen != m_linearId)
            MaskStore(*db).relink(m_source->pointId(), m_linearId, chosen);
    } catch (const OrvantaError &) {
        // As with the spectrum mask, the linear mask is read again before the error goes on to the
        // caller.
        reloadLinearMask();
        throw;
    }
    reloadLinearMask();
}

GraphSession::MaskCommands GraphSession::maskCommands() const
{
    // Every command needs a spectrum, and those that read or write links also need a mask
    // database. Save further needs unsaved changes to a non-empty mask, and unlinking needs a
    // linked id.
    const bool on = isSpectrum();
    const bool db = maskDatabase() != nullptr;
    MaskCommands c;
    c.create = on && !m_plotted.isEmpty();
    c.edit = on && !m_mask.isEmpty();
    c.save = on && db && !m_maskSaved && !m_mask.isEmpty();
    c.select = on && db;
    c.unlink = on && db && m_maskId != 0;
    c.selectLinear = on && db;
    c.unlinkLinear = on && db && m_linearId != 0;
    c.linearLines = on && db && m_linearId != 0;
    return c;
}

/*
 * Builds the parameter/value list shown for a tree node, starting from a NodePropertiesInput.
 * Every row goes through a local Rows collector, which cuts each parameter to 40 characters and
 * each value to 130. Without a node, the result is a single placeholder row. For a level-4 node
 * with a decoded measurement, rows are chosen by measurement type. They come from decoded fields
 * and from raw header bytes read with h8, h16, hi16 and hf32 at offsets from the header layouts.
 * Any open node's list ends with the measure date, and all labels are translated in the
 * "NodeProperties" context.
 */
#include "meas/NodeProperties.h"

#include "base/Texts.h"
#include "meas/AlignmentFormat.h"
#include "meas/DisplayFormat.h"
#include "meas/HeaderLayouts.h"
#include "meas/MeasTexts.h"
#include "meas/Rounding.h"

#include <QCoreApplication>

namespace {

// Texts are marked where they are used, so that the translation tools find them.
QString tr_(const char *text) { return QCoreApplication::translate("NodeProperties", text); }

// Collector whose add cuts texts to the 40 and 130 character limits of NodePropertyRow, so a long
// mask name or severity text is shortened rather than rejected.
struct Rows {
    QVector<NodePropertyRow> rows;
    void add(const QString &p, const QString &v) { rows.append({p.left(40), v.left(130)}); }
};

// Turns a UTF-8 pattern literal into the QString that DisplayFormat::formatFloat expects.
QString num(double v, const char *pattern) { return DisplayFormat::formatFloat(v, QString::fromUtf8(pattern)); }

// The pattern ends in a space, so the unit text follows the number after one blank. Both the APFC
// branch and the spectrum/signal branch use it.
QString sensitivityText(const DecodedMeasurement &m)
{
    return num(m.sensitivity, "#0.##### ") + MeasTexts::sensitivityUnit(m);
}

} // namespace

QVector<NodePropertyRow> nodeProperties(const NodePropertiesInput &in)
{
    Rows out;
    // Without a node, the list has only the placeholder row, with no name or date.
    if (!in.hasNode) {
        out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "No data")),
                tr_(QT_TRANSLATE_NOOP("NodeProperties", "Node not open")));
        return out.rows;
    }
    // Name is shown at every level; the rows below it depend on a level-4 measurement.
    out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Name")), in.name);
    // The measurement pointer counts only at level 4, so a non-null pointer at another level is
    // ignored. A level-4 node without a measurement shows just its name and date.
    const DecodedMeasurement *mp = in.level == 4 ? in.measurement : nullptr;
    if (in.level == 4 && mp) {
        const DecodedMeasurement &m = *mp;
        out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Template")), MeasTexts::yesNo(m.isTemplate));
        const MeasurementType t = m.type;
        // Templates and types other than these five skip the whole parameter block. Alignment is
        // handled after it and is shown for templates too.
        if (!m.isTemplate
            && (t == MeasurementType::ThirdOctave || t == MeasurementType::Fft || t == MeasurementType::Signal
                || t == MeasurementType::Balance || t == MeasurementType::Apfc)) {
            // Balance takes its quantity from the low two bits of the header's channel flags byte
            // instead of the decoded quantity; for example, a flags byte of 0x06 gives code 2.
            out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Units")),
                    Quantities::unit(t == MeasurementType::Balance
                                         ? Quantities::fromCode(m.h8(TFirstClusterRec::Offset::ChannelFlags) & 0x03)
                                         : m.quantity));
            // APFC rows read raw header fields. Point count is the stored last-point index plus
            // one, so a stored 0 shows 1.
            if (t == MeasurementType::Apfc) {
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Start delay")),
                        QStringLiteral("%1 ").arg(m.h16(ApfcHeader::Delay))
                            + tr_(QT_TRANSLATE_NOOP("NodeProperties", "ms")));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Sensor sensitivity")), sensitivityText(m));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Initial frequency")),
                        num(m.apfcStartFrequency, "######0.####"));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Finite frequency")),
                        num(m.apfcEndFrequency, "######0.####"));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Point count")),
                        QString::number(int(m.h8(ApfcHeader::LastPoint)) + 1));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Step length")),
                        MeasTexts::stepLength(m.h8(ApfcHeader::StepCode)));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Impulses of tachosensor/rot.")),
                        QString::number(m.h16(ApfcHeader::TachoPulses)));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Harmonic number")),
                        QString::number(m.h16(ApfcHeader::Harmonic)));
                // Bit 0 of the run flags selects the run mode text and bit 1 the repeat mode text.
                // Each is passed still masked, so the repeat flag arrives as 0 or 2, not 0 or 1.
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Meas. mode 1")),
                        MeasTexts::runMode(m.h8(ApfcHeader::RunFlags) & 0x01));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Meas. mode 2")),
                        MeasTexts::repeatMode(m.h8(ApfcHeader::RunFlags) & 0x02));
            }
            // Acquisition settings shared by third-octave, FFT and signal measurements, taken
            // partly from decoded fields and partly from the header record h.
            if (t == MeasurementType::ThirdOctave || t == MeasurementType::Fft || t == MeasurementType::Signal) {
                const TFirstClusterRec &h = m.head;
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Amplifier mode")), m.integrator.name());
                // The carrier frequency is listed only for envelope amplifier modes.
                if (m.integrator.isEnvelope())
                    out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Envelope carrier")),
                            num(m.envelopeCarrier, "#0.##"));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Averages")),
                        MeasTexts::averages(m.averagingOn, h.Averages));
                // Averaging kind and averaging domain rows appear only when averaging is on; the
                // Averages row above is always present.
                if (m.averagingOn) {
                    out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Averaging")),
                            MeasTexts::averagingKind(m.averagingExponential));
                    out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Averaging type")),
                            MeasTexts::averagingDomain(m.averagingTimeDomain));
                }
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Amplifier")),
                        MeasTexts::amplifierTuning(m.amplifierManual));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Sensor sensitivity")), sensitivityText(m));
                // The coefficient is AmpCode shifted right by one, dropping its lowest bit; for
                // example, AmpCode 9 shows 4.
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Amplifier coeff.")), QString::number(h.AmpCode >> 1));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Start mode")), MeasTexts::startMode(m.startMode));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Trigger")), MeasTexts::trigger(m.triggerInternal));
                // The threshold row appears only with the internal trigger.
                if (m.triggerInternal)
                    out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Trigger threshold")),
                            QString::number(h.TriggerLevel));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Window type")), MeasTexts::window(m.window));
                // Minimum and maximum frequency as plain numbers, followed by the Hz unit text.
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Range")),
                        QStringLiteral("%1 - %2 ").arg(m.minFrequency).arg(m.maxFrequency)
                            + Texts::text(QStringLiteral("strUnitHz")));
                // Signals list their point count. Spectra list their lines rounded to whole
                // hundreds: a stored 1638 shows 1600, while 40 would round to 0 and so stays 40.
                if (t == MeasurementType::Signal)
                    out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Point count")), QString::number(m.count));
                else
                    out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Lines FFT")),
                            QString::number(Rounding::spectrumLines(m.lineCount)));
            }
            if (t == MeasurementType::ThirdOctave || t == MeasurementType::Fft) {
                const Quantity u = m.quantity;
                // The overall level is the RMS entry of the measurement's quantity. An invalid
                // quantity shows 0, so the rms array is never indexed with it.
                const double level = Quantities::isValid(u) ? m.rms[Quantities::index(u)] : 0.0;
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Overall level")),
                        num(level, "#0.####") + QLatin1Char(' ') + Quantities::unit(u));
                // One row per quantity whose mask name is non-empty. The %s is replaced after
                // translation, so translations must keep the %s placeholder.
                for (Quantity q : Quantities::all)
                    if (!in.envelopeMask[Quantities::index(q)].isEmpty())
                        out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Envelope mask [%s]"))
                                    .replace(QStringLiteral("%s"), Quantities::letterText(q)),
                                in.envelopeMask[Quantities::index(q)]);
                // Linear mask and severity rows are added only when the caller found one.
                if (!in.linearMask.isEmpty())
                    out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Linear mask")), in.linearMask);
                if (!in.severity.isEmpty())
                    out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Severity zone")), in.severity);
            }
            if (t == MeasurementType::Signal) {
                const TFirstClusterRec &h = m.head;
                // The sampling period is shown as stored, with the microsecond unit text.
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Sampling period")),
                        QStringLiteral("%1 ").arg(h.SamplePeriod) + tr_(QT_TRANSLATE_NOOP("NodeProperties", "mcs")));
                // When the header flags an explicit count, ValueCount is divided by 2048 and
                // rounded half-even, so 6144 gives 3; otherwise the raw count is shown.
                out.add(
                    tr_(QT_TRANSLATE_NOOP("NodeProperties", "Sampling length")),
                    QString::number(h.explicitCount() ? Rounding::toInt(h.ValueCount / 2048.0) : int(h.ValueCount)));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Min Ampl")), num(m.waveMin, "#0.#####"));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Max Ampl")), num(m.waveMax, "#0.#####"));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Width")), num(m.wavePeakToPeak, "#0.#####"));
            }
            // Tracking, phase and the SynchroK factor apply to FFT and signal measurements only.
            if (t == MeasurementType::Fft || t == MeasurementType::Signal) {
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Tracking analysis")), MeasTexts::yesNo(m.tracking));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Phase")), MeasTexts::yesNo(m.phaseFlag));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Synchro*K")), num(m.head.SynchroK, "#####0.#####"));
            }
            // Balance rows read raw header values at BalancingHeader offsets. The tacho angle is
            // read with hi16 and the rotation frequency with hf32, rather than h8.
            if (t == MeasurementType::Balance) {
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Lines FFT")),
                        QString::number(m.h8(BalancingHeader::PointCount)));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Planes quantity")),
                        QString::number(m.h8(BalancingHeader::PlaneCount)));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Unknown coeffs")),
                        QString::number(m.h8(BalancingHeader::UnknownCoeffs)));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Optimizations")),
                        QString::number(m.h8(BalancingHeader::Optimisations)));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Tachosensor angle")),
                        QString::number(m.hi16(BalancingHeader::TachoAngle)));
                out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Roration frequency")),
                        num(m.hf32(BalancingHeader::RotationFrequency), "#0.#####"));
            }
        }
        // This check sits outside the five-type block, so alignment units and program name are
        // shown for templates too.
        if (t == MeasurementType::Alignment) {
            out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Units")),
                    AlignmentFormat::alignmentUnitText(m.alignmentUnits, 1));
            out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Program")),
                    Texts::alignmentProgramName(m.alignmentProgram));
        }
    }
    // The date closes the list for every open node, including levels below 4, and uses the
    // day-first pattern with seconds.
    out.add(tr_(QT_TRANSLATE_NOOP("NodeProperties", "Measure date")),
            DisplayFormat::formatDateTime(in.creationDate, QStringLiteral("dd.mm.yyyy hh:nn:ss")));
    return out.rows;
}

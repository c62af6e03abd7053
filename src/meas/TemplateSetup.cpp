/*
 * Holds the editable settings of a measurement template, grouped by form: analyser, channels,
 * bearing, balancing, slide bearing and thermometer. fill decodes a 74-byte header and an optional
 * description into these groups, and header and description encode them back. The form is chosen
 * from the measurement type and, for FFT, the target instrument byte. The page and enabled
 * predicates follow the same choice and decide which settings apply. The choose and set methods
 * keep dependent fields consistent, for example zeroing a delay or recomputing a level. SetupRules
 * holds stateless helpers for stepping, snapping and deriving values.
 */
#include "meas/TemplateSetup.h"

#include "meas/Cp866.h"
#include "meas/DecodedMeasurement.h"
#include "meas/HeaderLayouts.h"
#include "meas/LeBytes.h"
#include "meas/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Off = TFirstClusterRec::Offset;
using namespace LeBytes;

// Target 1 is the serial analyser. It decides between the analyser and channel forms for FFT and
// enables the analyser-only pages.
constexpr int SerialAnalyser = 1;
// lowPassOnLeave uses this constant to snap a frequency to a whole sample period.
constexpr int SamplingConstant = 390625; // 10^6 / 2.56

bool bit(quint8 byte, int n) { return (byte >> n) & 1; }
quint8 flag(bool on, int n) { return quint8(on ? 1 << n : 0); }

// Clamps into the u16 range before truncating: 70000 gives 65535 and -3 gives 0.
int clampU16(double v) { return int(std::clamp(v, 0.0, 65535.0)); }

bool isAnalyserType(MeasurementType type)
{
    return type == MeasurementType::ThirdOctave || type == MeasurementType::Fft || type == MeasurementType::Signal
           || type == MeasurementType::Apfc;
}

} // namespace

// The target comes from bits 2..7 of the format byte. APFC always counts as the serial analyser
// because its end frequency overlays that byte.
int TemplateSetup::target() const { return type == MeasurementType::Apfc ? SerialAnalyser : (formatFlags >> 2) & 0x3F; }

// Only FFT depends on the target: on the serial analyser it uses the analyser form, on other
// instruments the channel form. The other analyser types always use the analyser form, and
// unlisted types get None.
TemplateSetup::Form TemplateSetup::form() const
{
    switch (type) {
    case MeasurementType::Bearing:
        return Form::Bearing;
    case MeasurementType::Balance:
        return Form::Balancing;
    case MeasurementType::SlideBearing:
        return Form::SlideBearing;
    case MeasurementType::Termo:
        return Form::Thermometer;
    case MeasurementType::Fft:
        return target() == SerialAnalyser ? Form::Analyser : Form::Channel;
    default:
        return isAnalyserType(type) ? Form::Analyser : Form::None;
    }
}

// FFT on the serial analyser shows the analyser, input, start, band and averaging pages. FFT on
// another target shows only the analyser and channels pages. APFC shows the analyser, input, start
// and APFC pages, but not band or averaging.
bool TemplateSetup::pageVisible(Page page) const
{
    const bool t1 = target() == SerialAnalyser;
    switch (page) {
    case AnalyserPage:
        return isAnalyserType(type);
    case InputPage:
    case StartPage:
        return isAnalyserType(type) && t1;
    case BandPage:
    case AveragingPage:
        return isAnalyserType(type) && type != MeasurementType::Apfc && t1;
    case ApfcPage:
        return type == MeasurementType::Apfc && t1;
    case ChannelsPage:
        return type == MeasurementType::Fft && !t1;
    case BearingPage:
        return type == MeasurementType::Bearing;
    case BalancingPage:
        return type == MeasurementType::Balance;
    case SlideBearingPage:
        return type == MeasurementType::SlideBearing;
    case ThermometerPage:
        return type == MeasurementType::Termo;
    // PageCount is not a page, so it falls through to false.
    case PageCount:
        break;
    }
    return false;
}

bool TemplateSetup::cutOffsEnabled() const { return type == MeasurementType::Fft || type == MeasurementType::Signal; }
bool TemplateSetup::samplingEnabled() const { return type == MeasurementType::Signal; }
bool TemplateSetup::averagesEnabled() const
{
    // The averages count applies unless the type is APFC or averaging is off.
    return type != MeasurementType::Apfc && analyser.averaging != AveragingOff;
}
// APFC templates carry no trigger threshold.
bool TemplateSetup::thresholdEnabled() const { return analyser.triggerInternal && type != MeasurementType::Apfc; }
bool TemplateSetup::delayEnabled() const { return analyser.startMode != FreeRun; }
bool TemplateSetup::carrierEnabled() const { return analyser.amplifier == AmpEnv; }
// Tracking exists only for FFT and signal on the serial analyser. The synchro factor additionally
// needs tracking switched on.
bool TemplateSetup::trackingEnabled() const { return cutOffsEnabled() && target() == SerialAnalyser; }
bool TemplateSetup::synchroKEnabled() const { return trackingEnabled() && analyser.tracking; }

// Linear is allowed for every quantity, T for quantities 1 and 2, TT only for 2, and the envelope
// amplifier only for 0. Any other amplifier code is refused.
bool TemplateSetup::amplifierAllowed(int amplifier) const
{
    const int q = analyser.quantity;
    switch (amplifier) {
    case AmpLin:
        return true;
    case AmpT:
        return q == 1 || q == 2;
    case AmpTT:
        return q == 2;
    case AmpEnv:
        return q == 0;
    default:
        return false;
    }
}

// A new quantity resets the amplifier: 0 gives Lin, 1 gives T and any other value gives TT. For
// quantities 0..2 each default passes amplifierAllowed.
void TemplateSetup::chooseQuantity(int quantity)
{
    analyser.quantity = quantity;
    analyser.amplifier = quantity == 0 ? AmpLin : (quantity == 1 ? AmpT : AmpTT);
}

void TemplateSetup::chooseAmplifier(int amplifier) { analyser.amplifier = amplifier; }

// Free run zeroes the delay. header also writes 0 whenever the delay is disabled.
void TemplateSetup::chooseStartMode(int mode)
{
    analyser.startMode = mode;
    if (mode == FreeRun)
        analyser.delay = 0;
}

// Switching averaging off zeroes the count, and header writes 0 while averagesEnabled is false.
void TemplateSetup::chooseAveraging(int averaging)
{
    analyser.averaging = averaging;
    if (averaging == AveragingOff)
        analyser.averages = 0;
}

// The typed text is kept as it is, because header writes its number to MaxFrequency. An exact list
// match sets the filter code directly.
void TemplateSetup::chooseLowPass(const QString &text)
{
    analyser.lowPassText = text;
    const int i = lowPassList().indexOf(text.trimmed());
    if (i >= 0) {
        analyser.lowPassCode = i;
        return;
    }
    // A typed value that matches no entry takes the filter of the nearest entry (by ratio,
    // so that 1001, which the analyser makes of 1000, is the 1000 Hz filter); text that is
    // no frequency keeps the filter it had.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0)
        return;
    // The nearest entry is found by |log ratio|. For 3000, 4000 is at 0.288 and 2000 at 0.405, so
    // code 1 wins. On a tie the strict comparison keeps the earlier, higher entry.
    double best = std::numeric_limits<double>::infinity();
    for (int n = 0; n < lowPassList().size(); ++n) {
        const double distance = std::abs(std::log(v / lowPassList()[n].toDouble()));
        if (distance < best) {
            best = distance;
            analyser.lowPassCode = n;
        }
    }
}

// On leaving the field the text is snapped by lowPassOnLeave (only on the serial analyser) and
// then chosen again, so the filter code follows the snapped value.
void TemplateSetup::leaveLowPass() { chooseLowPass(SetupRules::lowPassOnLeave(analyser.lowPassText, target() == 1)); }

// Non-finite, negative or too-large values are refused and leave everything unchanged. The word is
// re-encoded only when the value differs, so an untouched sensitivity keeps the word read by fill.
bool TemplateSetup::setSensitivity(double value)
{
    if (!std::isfinite(value) || value < 0 || value > MaxSensitivity)
        return false;
    if (value != sensitivity) {
        sensitivity = value;
        sensitivityWord = ScaledWord::encode(value);
    }
    return true;
}

// The initial level is recomputed only when both inputs are non-zero; otherwise it keeps its
// previous value.
void TemplateSetup::setBearingSize(int shaftDiameter, int speed)
{
    bearing.shaftDiameter = shaftDiameter;
    bearing.speed = speed;
    if (shaftDiameter != 0 && speed != 0)
        bearing.initialLevel = SetupRules::bearingInitialLevel(shaftDiameter, speed);
}

// Points are kept at least the plane count and unknowns at most. Planes 3 with points 2 and
// unknowns 4 gives points 3 and unknowns 3.
void TemplateSetup::choosePlanes(int planes)
{
    balancing.planes = planes;
    balancing.points = std::max(balancing.points, planes);
    balancing.unknowns = std::min(balancing.unknowns, planes);
}

// The order matches the 3-bit low-pass code and the Hz table in
// TFirstClusterRec::lowPassFrequency.
const QStringList &TemplateSetup::lowPassList()
{
    static const QStringList list {QStringLiteral("10000"), QStringLiteral("4000"), QStringLiteral("2000"),
                                   QStringLiteral("1000"),  QStringLiteral("400"),  QStringLiteral("200"),
                                   QStringLiteral("100"),   QStringLiteral("40")};
    return list;
}

// The channel form offers 100..1600 lines, adding 3200 and 6400 when not single-channel. All other
// forms offer 400..6400.
QStringList TemplateSetup::resolutionList() const
{
    if (form() != Form::Channel)
        return {QStringLiteral("400"), QStringLiteral("800"), QStringLiteral("1600"), QStringLiteral("3200"),
                QStringLiteral("6400")};
    QStringList l {QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("400"), QStringLiteral("800"),
                   QStringLiteral("1600")};
    if (!singleChannel())
        l << QStringLiteral("3200") << QStringLiteral("6400");
    return l;
}

// The full input header is kept in filledHeader for the None form to return. The working copy is
// cut or zero-padded to exactly 74 bytes, so every read stays inside it.
TemplateSetup TemplateSetup::fill(MeasurementType type, const QByteArray &headerIn, const QByteArray &descriptionIn)
{
    TemplateSetup s;
    s.type = type;
    s.filledHeader = headerIn;
    QByteArray h = headerIn.left(TFirstClusterRec::Size);
    h.append(QByteArray(TFirstClusterRec::Size - h.size(), '\0'));
    s.formatFlags = u8(h, Off::FormatFlags);
    const quint8 mode = u8(h, Off::ModeFlags);
    const quint8 channel = u8(h, Off::ChannelFlags);
    const quint8 spectrum = u8(h, Off::SpectrumFlags);
    const quint8 state = u8(h, Off::StateFlags);

    // The channel words are read for every form. header writes them back for the channel form and
    // for cut-off types in the analyser form.
    Channels &c = s.channels;
    c.amp1 = u16(h, ChannelTemplateHeader::AmpMode1);
    c.input1 = u16(h, ChannelTemplateHeader::Input1);
    c.amp2 = u16(h, ChannelTemplateHeader::AmpMode2);
    c.input2 = u16(h, ChannelTemplateHeader::Input2);

    switch (s.form()) {
    case Form::Analyser: {
        Analyser &a = s.analyser;
        a.amplifierManual = bit(state, 6);
        a.accelerometer = bit(channel, 6);
        a.timeDomain = bit(state, 7);
        // The stored filter code comes first. For FFT and signal a MaxFrequency that is exactly a
        // list entry replaces it.
        a.lowPassCode = (mode >> 2) & 7;
        if (s.cutOffsEnabled()) {
            a.highPass = bit(channel, 7);
            // As read: a value that is no entry keeps the stored filter code.
            a.lowPassText = QString::number(u16(h, Off::MaxFrequency));
            if (const int i = lowPassList().indexOf(a.lowPassText); i >= 0)
                a.lowPassCode = i;
        }
        if (s.samplingEnabled()) {
            a.samplingLength = u16(h, Off::ValueCount);
            a.samplePeriod = u16(h, Off::SamplePeriod);
        }
        a.quantity = channel & 3;
        a.startMode = (mode >> 5) & 3;
        a.amplifier = (channel >> 2) & 3;
        a.window = spectrum & 3;
        // The carrier's bits 0..1 come from spectrum bits 2..3 and its bit 2 from spectrum bit 7.
        // 0x84 gives 1 | 4 = 5.
        a.carrier = ((spectrum >> 2) & 3) | ((spectrum >> 5) & 4);
        a.resolution = (spectrum >> 4) & 7;
        a.triggerInternal = bit(mode, 7);
        if (s.cutOffsEnabled()) {
            a.synchroK = f32(h, Off::SynchroK);
            a.tracking = bit(state, 3);
            a.phase = bit(state, 4);
        }
        // Mode bit 1 clear means off. When it is set, channel bit 5 chooses exponential over
        // linear.
        a.averaging = !bit(mode, 1) ? AveragingOff : (bit(channel, 5) ? AveragingExp : AveragingLinear);
        // APFC keeps delay, sensitivity, step, run flags, frequencies, harmonic and point count in
        // its own layout, and carries no threshold or averages.
        if (type == MeasurementType::Apfc) {
            a.delay = u16(h, ApfcHeader::Delay);
            s.sensitivityWord = {u16(h, ApfcHeader::SensMantissa), u8(h, ApfcHeader::SensExponent)};
            a.stepByte = u8(h, ApfcHeader::StepCode);
            a.direction = u8(h, ApfcHeader::RunFlags) & 1;
            a.repetition = (u8(h, ApfcHeader::RunFlags) >> 1) & 1;
            a.fromFrequency = f32(h, ApfcHeader::StartFrequency);
            a.toFrequency = f32(h, ApfcHeader::EndFrequency);
            a.harmonic = u16(h, ApfcHeader::Harmonic);
            // The byte holds the last point index, so 9 means 10 points. header writes points − 1
            // back.
            a.points = u8(h, ApfcHeader::LastPoint) + 1;
        } else {
            s.sensitivityWord = {u16(h, Off::SensMantissa), u8(h, Off::SensExponent)};
            a.threshold = i16(h, Off::TriggerLevel);
            a.averages = u16(h, Off::Averages);
            a.delay = u16(h, Off::Delay);
        }
        break;
    }
    case Form::Channel:
        c.carrier = u16(h, ChannelTemplateHeader::EnvelopeCarrier);
        c.window = spectrum & 3;
        c.lines = u16(h, ChannelTemplateHeader::LineCount);
        // More lines than the single-channel analyser measures would reach it as they are.
        if (s.singleChannel())
            c.lines = std::min(c.lines, SingleChannelMaxLines);
        c.highPass = bit(channel, 7);
        c.maxFrequency = u16(h, ChannelTemplateHeader::LowPass);
        c.start = u16(h, ChannelTemplateHeader::Trigger);
        c.averaging = u16(h, ChannelTemplateHeader::AveragingType);
        c.n = u16(h, ChannelTemplateHeader::Averages);
        // The description is length-prefixed: byte 0 gives the count of bytes after it, which are
        // decoded with Cp866.
        if (!descriptionIn.isEmpty())
            c.comment = Cp866::toUnicode(descriptionIn.mid(1, quint8(descriptionIn[0])));
        break;
    case Form::Bearing:
        s.bearing.shaftDiameter = u16(h, BearingHeader::ShaftDiameter);
        s.bearing.speed = u16(h, BearingHeader::Speed);
        s.bearing.initialLevel = u16(h, BearingHeader::DBi);
        s.sensitivityWord = {u16(h, BearingHeader::SensMantissa), u8(h, BearingHeader::SensExponent)};
        break;
    case Form::Balancing:
        s.balancing.points = u8(h, BalancingHeader::PointCount);
        s.balancing.planes = u8(h, BalancingHeader::PlaneCount);
        s.balancing.unknowns = u8(h, BalancingHeader::UnknownCoeffs);
        s.balancing.optimisations = u8(h, BalancingHeader::Optimisations);
        s.balancing.tachoAngle = i16(h, BalancingHeader::TachoAngle);
        s.balancing.rotation = f32(h, BalancingHeader::RotationFrequency);
        s.balancing.mode = u8(h, BalancingHeader::Mode);
        break;
    case Form::SlideBearing:
        s.slideBearing.carrierByte = u8(h, SlideBearingHeader::CarrierFlags);
        s.slideBearing.rotation = u16(h, SlideBearingHeader::RotationFrequency);
        s.slideBearing.tear = f32(h, SlideBearingHeader::TearLevel);
        s.slideBearing.wear = f32(h, SlideBearingHeader::WearLevel);
        s.slideBearing.wearIndication = f32(h, SlideBearingHeader::WearIndicationLevel);
        s.slideBearing.grip = f32(h, SlideBearingHeader::GripLevel);
        s.slideBearing.gripIndication = u16(h, SlideBearingHeader::GripIndicationLevel);
        break;
    case Form::Thermometer:
        s.thermometerUnit = u8(h, TermometerHeader::UnitFlags);
        break;
    case Form::None:
        break;
    }
    // The value is derived from the word for every form. Forms that read no word keep the default
    // word.
    s.sensitivity = s.sensitivityWord.value();
    // The original bytes and the decoded comment are kept together, so description can tell
    // whether the comment was edited.
    if (s.writesDescription())
        s.filledDescription = {descriptionIn, c.comment};
    return s;
}

// None returns the header as it was read. Every other form starts from 74 zero bytes, so bytes
// that its layout does not write come out as zero.
QByteArray TemplateSetup::header() const
{
    const Form f = form();
    if (f == Form::None)
        return filledHeader;
    QByteArray h(TFirstClusterRec::Size, '\0');
    setU8(h, Off::FormatFlags, formatFlags);
    const auto writeChannels = [&h, this] {
        setU16(h, ChannelTemplateHeader::AmpMode1, quint16(channels.amp1));
        setU16(h, ChannelTemplateHeader::Input1, quint16(channels.input1));
        setU16(h, ChannelTemplateHeader::AmpMode2, quint16(channels.amp2));
        setU16(h, ChannelTemplateHeader::Input2, quint16(channels.input2));
    };
    switch (f) {
    case Form::Analyser: {
        const Analyser &a = analyser;
        // The four flag bytes are built up in locals and stored together after the type-specific
        // fields.
        quint8 mode = flag(a.triggerInternal, 7);
        quint8 channel = flag(a.accelerometer, 6);
        quint8 spectrum =
            quint8((a.window & 3) | ((a.carrier & 3) << 2) | ((a.resolution & 7) << 4) | ((a.carrier & 4) << 5));
        quint8 state = flag(a.amplifierManual, 6) | flag(a.timeDomain, 7);
        if (cutOffsEnabled()) {
            channel |= flag(a.highPass, 7);
            const QString text = a.lowPassText.trimmed();
            // State bit 2 marks a typed low-pass text that is not exactly a list entry.
            state |= flag(!lowPassList().contains(text), 2);
            mode |= quint8((a.lowPassCode & 7) << 2);
            bool ok = false;
            const double v = text.toDouble(&ok);
            // The typed frequency is truncated and clamped into u16, so "1562.9" gives 1562; text
            // that is not a number gives 0.
            setU16(h, Off::MaxFrequency, quint16(ok && std::isfinite(v) ? clampU16(std::trunc(v)) : 0));
        }
        channel |= quint8(a.quantity & 3);
        mode |= quint8((a.startMode & 3) << 5);
        if (cutOffsEnabled()) {
            setF32(h, Off::SynchroK, a.synchroK);
            state |= flag(a.tracking, 3) | flag(a.phase, 4);
            writeChannels();
        }
        channel |= quint8((a.amplifier & 3) << 2);
        // Only linear and exponential set the averaging bit; any other value reads back as off.
        if (a.averaging == AveragingLinear || a.averaging == AveragingExp)
            mode |= 0x02;
        if (a.averaging == AveragingExp)
            channel |= 0x20;
        // The waveform and third-octave bits come from the type, not from stored state, so fill
        // does not need to read them.
        if (type == MeasurementType::Signal)
            channel |= 0x10;
        if (type == MeasurementType::ThirdOctave)
            mode |= 0x01;
        if (type == MeasurementType::Apfc) {
            setU16(h, ApfcHeader::SensMantissa, sensitivityWord.mantissa);
            setU8(h, ApfcHeader::SensExponent, sensitivityWord.exponent);
            setU16(h, ApfcHeader::Delay, quint16(delayEnabled() ? a.delay : 0));
            setU8(h, ApfcHeader::StepCode, quint8(a.stepByte));
            setU8(h, ApfcHeader::RunFlags, quint8(((a.repetition & 1) << 1) | (a.direction & 1)));
            setF32(h, ApfcHeader::StartFrequency, a.fromFrequency);
            // Written after the format byte, so its bytes replace that byte in the APFC header.
            setF32(h, ApfcHeader::EndFrequency, a.toFrequency); // overlays FormatFlags
            setU16(h, ApfcHeader::Harmonic, quint16(clampU16(Rounding::halfEven(a.harmonic))));
            // Stored as the last point index, clamped into a byte: 10 points give 9.
            setU8(h, ApfcHeader::LastPoint, quint8(std::clamp(Rounding::halfEven(a.points) - 1, 0.0, 255.0)));
        } else {
            setU16(h, Off::SensMantissa, sensitivityWord.mantissa);
            setU8(h, Off::SensExponent, sensitivityWord.exponent);
            // The signed threshold is stored as its 16-bit pattern, and i16 in fill reads it back.
            setU16(h, Off::TriggerLevel, quint16(qint16(a.threshold)));
            setU16(h, Off::Delay, quint16(delayEnabled() ? a.delay : 0));
            setU16(h, Off::Averages, quint16(averagesEnabled() ? a.averages : 0));
            if (samplingEnabled()) {
                setU16(h, Off::ValueCount, quint16(a.samplingLength));
                setU16(h, Off::SamplePeriod, quint16(a.samplePeriod));
            }
        }
        setU8(h, Off::ModeFlags, mode);
        setU8(h, Off::ChannelFlags, channel);
        setU8(h, Off::SpectrumFlags, spectrum);
        setU8(h, Off::StateFlags, state);
        break;
    }
    case Form::Channel: {
        const Channels &c = channels;
        writeChannels();
        setU16(h, ChannelTemplateHeader::EnvelopeCarrier, quint16(c.carrier));
        setU8(h, Off::SpectrumFlags, quint8(c.window & 3));
        // The line count is capped again on write for the single-channel analyser.
        setU16(h, ChannelTemplateHeader::LineCount,
               quint16(singleChannel() ? std::min(c.lines, SingleChannelMaxLines) : c.lines));
        setU8(h, Off::ChannelFlags, flag(c.highPass, 7));
        setU16(h, ChannelTemplateHeader::LowPass, quint16(c.maxFrequency));
        setU16(h, ChannelTemplateHeader::Trigger, quint16(c.start));
        setU16(h, ChannelTemplateHeader::AveragingType, quint16(c.averaging));
        setU16(h, ChannelTemplateHeader::Averages, quint16(c.n));
        break;
    }
    case Form::Bearing:
        setU16(h, BearingHeader::DBi, quint16(bearing.initialLevel));
        setU16(h, BearingHeader::ShaftDiameter, quint16(bearing.shaftDiameter));
        setU16(h, BearingHeader::Speed, quint16(bearing.speed));
        setU16(h, BearingHeader::SensMantissa, sensitivityWord.mantissa);
        setU8(h, BearingHeader::SensExponent, sensitivityWord.exponent);
        break;
    case Form::Balancing:
        setU8(h, BalancingHeader::PointCount, quint8(balancing.points));
        setU8(h, BalancingHeader::PlaneCount, quint8(balancing.planes));
        setU8(h, BalancingHeader::UnknownCoeffs, quint8(balancing.unknowns));
        setU8(h, BalancingHeader::Optimisations, quint8(balancing.optimisations));
        setU16(h, BalancingHeader::TachoAngle, quint16(qint16(balancing.tachoAngle)));
        setF32(h, BalancingHeader::RotationFrequency, balancing.rotation);
        setU8(h, BalancingHeader::Mode, quint8(balancing.mode));
        break;
    case Form::SlideBearing:
        setU8(h, SlideBearingHeader::CarrierFlags, quint8(slideBearing.carrierByte));
        setU16(h, SlideBearingHeader::RotationFrequency, quint16(slideBearing.rotation));
        setF32(h, SlideBearingHeader::TearLevel, slideBearing.tear);
        setF32(h, SlideBearingHeader::WearLevel, slideBearing.wear);
        setF32(h, SlideBearingHeader::WearIndicationLevel, slideBearing.wearIndication);
        setF32(h, SlideBearingHeader::GripLevel, slideBearing.grip);
        setU16(h, SlideBearingHeader::GripIndicationLevel, quint16(slideBearing.gripIndication));
        break;
    case Form::Thermometer:
        setU8(h, TermometerHeader::UnitFlags, quint8(thermometerUnit));
        break;
    case Form::None:
        break;
    }
    return h;
}

// An edited comment is cut to MaxComment characters and encoded. Its byte count goes into byte 0,
// followed by the text, and the rest of the DescriptionSize bytes are zero.
QByteArray TemplateSetup::description() const
{
    // An unchanged comment gives back the bytes it was read from.
    if (filledDescription.first.size() == DescriptionSize && filledDescription.second == channels.comment)
        return filledDescription.first;
    QByteArray text;
    Cp866::fromUnicode(channels.comment.left(MaxComment), &text);
    QByteArray d(DescriptionSize, '\0');
    d[0] = char(text.size());
    d.replace(1, text.size(), text);
    return d;
}

namespace SetupRules {

// Other instruments keep the text as typed. Non-numeric text, or values outside 10..11000, become
// 1000. The value is then rounded down to a whole sample period: 1000 gives period 390 and returns
// 390625 / 390 = 1001.
QString lowPassOnLeave(const QString &text, bool serialAnalyser)
{
    if (!serialAnalyser)
        return text;
    bool ok = false;
    const double typed = text.trimmed().toDouble(&ok);
    int v = ok && std::isfinite(typed) ? int(std::trunc(std::clamp(typed, -1.0, 1e9))) : 0;
    if (v < 10 || v > 11000)
        v = 1000;
    // v is at least 10, so this division is defined. The period is at least 390625 / 11000 = 35,
    // so the next division is defined too.
    const int period = SamplingConstant / v;
    return QString::number(SamplingConstant / period);
}

// Going up, 125 goes to 200, values below 1000 add 100 and values from 1000 add 1000, all within
// 125..37000. For example, 900 goes to 1000 and 1000 to 2000.
int maxFrequencyStep(int value, bool up)
{
    constexpr int Min = 125, Max = 37000;
    if (up)
        return std::clamp(value == Min ? value + 75 : (value < 1000 ? value + 100 : value + 1000), Min, Max);
    // Down retraces the steps up: 2000 -> 1000 -> 900 ... 200 -> 125.
    return std::clamp(value > 1000 ? value - 1000 : (value > 200 ? value - 100 : Min), Min, Max);
}

// The count doubles or halves and is clamped to 2..256: 3 halved gives 1, which becomes 2, and 200
// doubled gives 256.
int averagesStep(int value, bool up) { return std::clamp(up ? value * 2 : value / 2, 2, 256); }

// A zero diameter or speed gives 0 and avoids the logarithm of zero. Diameter 10 and speed 3160
// give x = 1 × 10 = 10, then 20 × log10(10) − 5 = 15.
int bearingInitialLevel(int shaftDiameter, int speed)
{
    if (shaftDiameter == 0 || speed == 0)
        return 0;
    const double x = std::pow(0.1 * shaftDiameter, 0.625) * speed / 316.0;
    return int(Rounding::halfEven(20.0 * std::log10(x))) - 5;
}

// Gives -1 when the value's decimal text is not in the list.
int listIndex(const QStringList &list, int value) { return list.indexOf(QString::number(value)); }

} // namespace SetupRules

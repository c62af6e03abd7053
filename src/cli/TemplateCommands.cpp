// orvanta-cli template show|set: a template's set-up as KEY=VALUE lines, and changes to it,
// through the same set-up model as the Parameters page of the window.
#include "base/OrvantaError.h"
#include "base/Texts.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/CommandManual.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/ShownNodeRows.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "meas/DecodedMeasurement.h"
#include "meas/TemplateSetup.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using Form = TemplateSetup::Form;

// One control of the set-up editor. A coded control lists its entries by the names a
// script uses; a number control has none.
struct SetupKey {
    // The name a KEY=VALUE line uses. Several names repeat across forms, and the template's form
    // decides which entry applies.
    const char *name;
    // The set-up forms this control appears on; a key is offered only for templates whose form is
    // listed here.
    std::vector<Form> forms;
    // Coded entries in code order: the position of a name is the value stored, so "hanning" in the
    // analyser window list stands for 1.
    QStringList entries;
    // Reads the current value as a double. Coded getters may return -1 for a stored code outside
    // their list, and valueText then shows it in brackets.
    std::function<double(const TemplateSetup &)> get;
    // Setters run on a copy in apply, so a setter that stores a value and then refuses it leaves
    // the real set-up unchanged.
    std::function<bool(TemplateSetup &, double)> set; // false: the value is refused
    // When set, the key is printed and settable only while this returns true; null means always.
    std::function<bool(const TemplateSetup &)> enabled = nullptr;
    // Completes the message "it applies ..." when a disabled key is set.
    const char *disabledWhy = nullptr;
};

// Setters of plain fields: they take any value the field can hold.
template<typename T>
std::function<bool(TemplateSetup &, double)> assign(T TemplateSetup::*part, auto field)
{
    // Casts the double to the field's own type; for an integer field, 2.7 becomes 2.
    return [part, field](TemplateSetup &s, double v) {
        (s.*part).*field = static_cast<std::remove_reference_t<decltype((s.*part).*field)>>(v);
        return true;
    };
}

// Getter counterpart of assign: any field, coded or numeric, is widened to double.
template<typename T>
std::function<double(const TemplateSetup &)> read(T TemplateSetup::*part, auto field)
{
    return [part, field](const TemplateSetup &s) { return double((s.*part).*field); };
}

// Shared entry lists: the analyser quantity and the balancing mode use the same three units, the
// analyser and slide-bearing carriers the same four values, and phase and tracking 0 and 1.
const QStringList kQuantities {QStringLiteral("m/s^2"), QStringLiteral("mm/s"), QStringLiteral("um")};
const QStringList kCarriers {QStringLiteral("31.5"), QStringLiteral("16"), QStringLiteral("8"), QStringLiteral("3.15")};
const QStringList kOnOff {QStringLiteral("0"), QStringLiteral("1")};

// Builds the table of every settable key once, on the first call, and returns the same vector
// afterwards, so findKey can hand out pointers into it. The order here is the order in which
// printSetup lists keys.
const std::vector<SetupKey> &setupKeys()
{
    using S = TemplateSetup;
    // an and ch are copied into each entry while the static table is built, which happens only on
    // the first call.
    const std::vector<Form> an {Form::Analyser};
    const std::vector<Form> ch {Form::Channel};
    // isApfc and notApfc gate the keys that only an APFC template has, or that it lacks.
    const auto isApfc = [](const S &s) { return s.type == MeasurementType::Apfc; };
    const auto notApfc = [](const S &s) { return s.type != MeasurementType::Apfc; };
    static const std::vector<SetupKey> keys {
        {"window",
         an,
         {"rectangle", "hanning", "blackman-harris"},
         read(&S::analyser, &S::Analyser::window),
         assign(&S::analyser, &S::Analyser::window)},
        {"carrier", an, kCarriers, read(&S::analyser, &S::Analyser::carrier),
         assign(&S::analyser, &S::Analyser::carrier), [](const S &s) { return s.carrierEnabled(); },
         "only with the Env amplifier"},
        {"sensitivity",
         {Form::Analyser, Form::Bearing},
         {},
         [](const S &s) { return s.sensitivity; },
         [](S &s, double v) { return s.setSensitivity(v); }},
        {"amplifier-params",
         an,
         {"auto", "manual"},
         read(&S::analyser, &S::Analyser::amplifierManual),
         assign(&S::analyser, &S::Analyser::amplifierManual)},
        {"amplifier",
         an,
         {"lin", "t", "tt", "env"},
         read(&S::analyser, &S::Analyser::amplifier),
         [](S &s, double v) {
             // An amplifier the set-up does not allow is refused before chooseAmplifier can change
             // any dependent values.
             if (!s.amplifierAllowed(int(v)))
                 return false;
             s.chooseAmplifier(int(v));
             return true;
         }},
        {"quantity", an, kQuantities, read(&S::analyser, &S::Analyser::quantity),
         [](S &s, double v) {
             // chooseQuantity may change other fields as well; every quantity index is accepted.
             s.chooseQuantity(int(v));
             return true;
         }},
        {"resolution",
         an,
         {"400", "800", "1600", "3200", "6400"},
         read(&S::analyser, &S::Analyser::resolution),
         assign(&S::analyser, &S::Analyser::resolution),
         [](const S &s) { return s.cutOffsEnabled(); },
         "only for FFT and time function templates"},
        {"lpf",
         an,
         {},
         [](const S &s) { return s.analyser.lowPassText.toDouble(); },
         [](S &s, double v) {
             // The low-pass is kept as text; the number is cut to an integer first, so 1000.7 is
             // stored as "1000".
             s.chooseLowPass(QString::number(qint64(v)));
             s.leaveLowPass();
             return true;
         },
         [](const S &s) { return s.cutOffsEnabled(); },
         "only for FFT and time function templates"},
        {"hpf",
         an,
         {"2", "10"},
         read(&S::analyser, &S::Analyser::highPass),
         assign(&S::analyser, &S::Analyser::highPass),
         [](const S &s) { return s.cutOffsEnabled(); },
         "only for FFT and time function templates"},
        {"sampling-length",
         an,
         {},
         read(&S::analyser, &S::Analyser::samplingLength),
         [](S &s, double v) {
             // Numeric limits are checked after the store, here 1 to 16; a refused value only
             // touches the copy that apply discards.
             s.analyser.samplingLength = int(v);
             return v >= 1 && v <= 16;
         },
         [](const S &s) { return s.samplingEnabled(); },
         "only for time function templates"},
        {"sample-period",
         an,
         {},
         read(&S::analyser, &S::Analyser::samplePeriod),
         [](S &s, double v) {
             s.analyser.samplePeriod = int(v);
             // The sample period accepts 30 to 65535.
             return v >= 30 && v <= 65535;
         },
         [](const S &s) { return s.samplingEnabled(); },
         "only for time function templates"},
        {"averaging",
         an,
         {"off", "linear", "exp"},
         read(&S::analyser, &S::Analyser::averaging),
         [](S &s, double v) {
             // chooseAveraging applies the index through the set-up's own rules; every index is
             // accepted.
             s.chooseAveraging(int(v));
             return true;
         },
         notApfc,
         "not for APFC templates"},
        {"averages",
         an,
         {},
         read(&S::analyser, &S::Analyser::averages),
         [](S &s, double v) {
             s.analyser.averages = int(v);
             // The number of averages accepts 0 to 65535.
             return v >= 0 && v <= 65535;
         },
         [](const S &s) { return s.averagesEnabled(); },
         "only while averaging is on"},
        {"domain",
         an,
         {"frequency", "time"},
         read(&S::analyser, &S::Analyser::timeDomain),
         assign(&S::analyser, &S::Analyser::timeDomain),
         notApfc,
         "not for APFC templates"},
        {"trigger",
         an,
         {"external", "internal"},
         read(&S::analyser, &S::Analyser::triggerInternal),
         assign(&S::analyser, &S::Analyser::triggerInternal)},
        {"threshold",
         an,
         {},
         read(&S::analyser, &S::Analyser::threshold),
         [](S &s, double v) {
             s.analyser.threshold = int(v);
             // The threshold accepts 0 to 99.
             return v >= 0 && v <= 99;
         },
         [](const S &s) { return s.thresholdEnabled(); },
         "only with the internal trigger"},
        {"start-mode",
         an,
         {"freerun", "rise", "fall"},
         read(&S::analyser, &S::Analyser::startMode),
         [](S &s, double v) {
             s.chooseStartMode(int(v));
             return true;
         }},
        {"delay",
         an,
         {},
         read(&S::analyser, &S::Analyser::delay),
         [](S &s, double v) {
             s.analyser.delay = int(v);
             return v >= 0 && v <= 65535;
         },
         [](const S &s) { return s.delayEnabled(); },
         "only with the rise or fall start mode"},
        {"phase", an, kOnOff, read(&S::analyser, &S::Analyser::phase), assign(&S::analyser, &S::Analyser::phase),
         [](const S &s) { return s.trackingEnabled(); }, "only for FFT and time function templates"},
        {"tracking", an, kOnOff, read(&S::analyser, &S::Analyser::tracking),
         assign(&S::analyser, &S::Analyser::tracking), [](const S &s) { return s.trackingEnabled(); },
         "only for FFT and time function templates"},
        {"sync-k",
         an,
         {},
         read(&S::analyser, &S::Analyser::synchroK),
         assign(&S::analyser, &S::Analyser::synchroK),
         [](const S &s) { return s.synchroKEnabled(); },
         "only with tracking analysis"},
        {"step",
         an,
         {"linear", "1/3", "1/6", "1/12"},
         [](const S &s) { return s.analyser.stepByte % 4 ? -1.0 : s.analyser.stepByte / 4.0; },
         [](S &s, double v) {
             // The step index is stored times four, so "1/6" at index 2 becomes 8. The getter
             // divides back and gives -1 when the stored byte is not a multiple of four.
             s.analyser.stepByte = int(v) * 4;
             return true;
         },
         isApfc,
         "only for APFC templates"},
        {"direction",
         an,
         {"run-up", "coast-down"},
         read(&S::analyser, &S::Analyser::direction),
         assign(&S::analyser, &S::Analyser::direction),
         isApfc,
         "only for APFC templates"},
        {"repetition",
         an,
         {"continuous", "once"},
         read(&S::analyser, &S::Analyser::repetition),
         assign(&S::analyser, &S::Analyser::repetition),
         isApfc,
         "only for APFC templates"},
        {"from",
         an,
         {},
         read(&S::analyser, &S::Analyser::fromFrequency),
         [](S &s, double v) {
             s.analyser.fromFrequency = float(v);
             // Both APFC frequencies must be at least 1; no upper limit is checked here.
             return v >= 1;
         },
         isApfc,
         "only for APFC templates"},
        {"to",
         an,
         {},
         read(&S::analyser, &S::Analyser::toFrequency),
         [](S &s, double v) {
             s.analyser.toFrequency = float(v);
             return v >= 1;
         },
         isApfc,
         "only for APFC templates"},
        {"harmonic",
         an,
         {},
         read(&S::analyser, &S::Analyser::harmonic),
         assign(&S::analyser, &S::Analyser::harmonic),
         isApfc,
         "only for APFC templates"},
        {"points",
         an,
         {},
         read(&S::analyser, &S::Analyser::points),
         [](S &s, double v) {
             s.analyser.points = v;
             // APFC points accept 1 to 256.
             return v >= 1 && v <= 256;
         },
         isApfc,
         "only for APFC templates"},
        // The channel form.
        {"input1",
         ch,
         {"in1", "in2", "in3", "off"},
         read(&S::channels, &S::Channels::input1),
         assign(&S::channels, &S::Channels::input1),
         [](const S &s) { return !s.singleChannel(); },
         "fixed on the single-channel analyser"},
        {"amp1",
         ch,
         {"lin", "int1", "int2", "env"},
         read(&S::channels, &S::Channels::amp1),
         [](S &s, double v) {
             s.channels.amp1 = int(v);
             // The envelope amplifier (index 3) is refused on the single-channel analyser; the
             // other amplifiers are accepted on both analysers.
             return !(s.singleChannel() && v == 3);
         }},
        {"input2",
         ch,
         {"in1", "in2", "in3", "off"},
         read(&S::channels, &S::Channels::input2),
         assign(&S::channels, &S::Channels::input2),
         [](const S &s) { return !s.singleChannel(); },
         "not on the single-channel analyser"},
        {"amp2",
         ch,
         {"lin", "int1", "int2", "env"},
         read(&S::channels, &S::Channels::amp2),
         assign(&S::channels, &S::Channels::amp2),
         [](const S &s) { return !s.singleChannel(); },
         "not on the single-channel analyser"},
        {"envelope-carrier",
         ch,
         {"2", "4", "8", "16", "32"},
         read(&S::channels, &S::Channels::carrier),
         assign(&S::channels, &S::Channels::carrier),
         [](const S &s) { return !s.singleChannel(); },
         "not on the single-channel analyser"},
        {"window",
         ch,
         {"rectangle", "hanning"},
         read(&S::channels, &S::Channels::window),
         assign(&S::channels, &S::Channels::window)},
        {"lines",
         ch,
         {},
         read(&S::channels, &S::Channels::lines),
         [](S &s, double v) {
             s.channels.lines = int(v);
             // Lines are accepted only if the set-up's resolution list holds their text, so 800
             // passes when "800" is listed.
             return s.resolutionList().contains(QString::number(v));
         }},
        {"lpf",
         ch,
         {},
         read(&S::channels, &S::Channels::maxFrequency),
         [](S &s, double v) {
             s.channels.maxFrequency = int(v);
             // The channel low-pass accepts 125 to 37000.
             return v >= 125 && v <= 37000;
         }},
        {"hpf",
         ch,
         {"2", "10"},
         read(&S::channels, &S::Channels::highPass),
         assign(&S::channels, &S::Channels::highPass)},
        {"start",
         ch,
         {"freerun", "internal", "external"},
         read(&S::channels, &S::Channels::start),
         assign(&S::channels, &S::Channels::start)},
        {"averaging",
         ch,
         {"off", "linear-time", "exponential-time", "linear-frequency", "exponential-frequency"},
         read(&S::channels, &S::Channels::averaging),
         assign(&S::channels, &S::Channels::averaging)},
        {"n",
         ch,
         {},
         read(&S::channels, &S::Channels::n),
         [](S &s, double v) {
             s.channels.n = int(v);
             const int n = int(v);
             // n must be a power of two from 2 to 256: 64 & 63 is 0 and passes, while 48 & 47 is
             // 32 and is refused.
             return n >= 2 && n <= 256 && (n & (n - 1)) == 0;
         }},
        // Bearing, balancing, slide bearing, thermometer.
        {"initial-level",
         {Form::Bearing},
         {},
         read(&S::bearing, &S::Bearing::initialLevel),
         assign(&S::bearing, &S::Bearing::initialLevel)},
        {"shaft-diameter",
         {Form::Bearing},
         {},
         read(&S::bearing, &S::Bearing::shaftDiameter),
         [](S &s, double v) {
             // Diameter and speed are set together through setBearingSize, and each call keeps the
             // other's current value.
             s.setBearingSize(int(v), s.bearing.speed);
             return v >= 0 && v <= 65535;
         }},
        {"speed",
         {Form::Bearing},
         {},
         read(&S::bearing, &S::Bearing::speed),
         [](S &s, double v) {
             s.setBearingSize(s.bearing.shaftDiameter, int(v));
             return v >= 0 && v <= 65535;
         }},
        {"points",
         {Form::Balancing},
         {},
         read(&S::balancing, &S::Balancing::points),
         [](S &s, double v) {
             s.balancing.points = int(v);
             // Points must be at least the plane count, at least 1 and at most 14; with 3 planes,
             // 2 points is refused.
             return v >= std::max(1, s.balancing.planes) && v <= 14;
         }},
        {"planes",
         {Form::Balancing},
         {},
         read(&S::balancing, &S::Balancing::planes),
         [](S &s, double v) {
             // choosePlanes runs first, and the 1 to 8 range is checked afterwards, on the copy.
             s.choosePlanes(int(v));
             return v >= 1 && v <= 8;
         }},
        {"unknowns",
         {Form::Balancing},
         {},
         read(&S::balancing, &S::Balancing::unknowns),
         [](S &s, double v) {
             s.balancing.unknowns = int(v);
             // Unknowns may not exceed the current number of planes.
             return v >= 0 && v <= s.balancing.planes;
         }},
        {"optimisations",
         {Form::Balancing},
         {},
         read(&S::balancing, &S::Balancing::optimisations),
         [](S &s, double v) {
             s.balancing.optimisations = int(v);
             return v >= 0 && v <= 99;
         }},
        {"rotation",
         {Form::Balancing},
         {},
         read(&S::balancing, &S::Balancing::rotation),
         [](S &s, double v) {
             s.balancing.rotation = float(v);
             // The balancing rotation accepts 0 to 100000.
             return v >= 0 && v <= 100000;
         }},
        {"mode",
         {Form::Balancing},
         kQuantities,
         read(&S::balancing, &S::Balancing::mode),
         assign(&S::balancing, &S::Balancing::mode)},
        {"tear",
         {Form::SlideBearing},
         {},
         read(&S::slideBearing, &S::SlideBearing::tear),
         assign(&S::slideBearing, &S::SlideBearing::tear)},
        {"wear",
         {Form::SlideBearing},
         {},
         read(&S::slideBearing, &S::SlideBearing::wear),
         assign(&S::slideBearing, &S::SlideBearing::wear)},
        {"wear-indication",
         {Form::SlideBearing},
         {},
         read(&S::slideBearing, &S::SlideBearing::wearIndication),
         assign(&S::slideBearing, &S::SlideBearing::wearIndication)},
        {"grip",
         {Form::SlideBearing},
         {},
         read(&S::slideBearing, &S::SlideBearing::grip),
         assign(&S::slideBearing, &S::SlideBearing::grip)},
        {"grip-indication",
         {Form::SlideBearing},
         {},
         read(&S::slideBearing, &S::SlideBearing::gripIndication),
         assign(&S::slideBearing, &S::SlideBearing::gripIndication)},
        {"carrier",
         {Form::SlideBearing},
         kCarriers,
         [](const S &s) { return s.slideBearing.carrierByte & ~0x0C ? -1.0 : s.slideBearing.carrierByte / 4.0; },
         [](S &s, double v) {
             // As with step, the carrier index is stored times four. The getter gives -1 when any
             // bit besides those in 0x0C is set, so a stored 8 reads back as index 2, which is
             // "8".
             s.slideBearing.carrierByte = int(v) * 4;
             return true;
         }},
        {"rotation",
         {Form::SlideBearing},
         {},
         read(&S::slideBearing, &S::SlideBearing::rotation),
         assign(&S::slideBearing, &S::SlideBearing::rotation)},
        {"unit",
         {Form::Thermometer},
         {"C", "F"},
         [](const S &s) { return double(s.thermometerUnit); },
         [](S &s, double v) {
             // The thermometer unit index is stored directly: C is 0 and F is 1.
             s.thermometerUnit = int(v);
             return true;
         }},
    };
    return keys;
}

// True when the key lists form f.
bool belongs(const SetupKey &k, Form f) { return std::find(k.forms.begin(), k.forms.end(), f) != k.forms.end(); }

// Returns the first key with this name on form f, or null when the form has no such key. Names
// such as window, lpf and points exist once per form, so the form picks the entry.
const SetupKey *findKey(const QString &name, Form f)
{
    for (const SetupKey &k : setupKeys())
        if (belongs(k, f) && name == QLatin1String(k.name))
            return &k;
    return nullptr;
}

// Formats a key's current value: numbers with up to ten significant digits, coded values by their
// entry name.
QString valueText(const SetupKey &k, const TemplateSetup &s)
{
    const double v = k.get(s);
    if (k.entries.isEmpty())
        return QString::number(v, 'g', 10);
    // The v == i test makes 1.5 print "(1.5)" instead of the name at index 1; analyser window code
    // 1 prints "hanning".
    const int i = int(v);
    // A code outside the list shows as the raw number in brackets.
    return i >= 0 && i < k.entries.size() && v == i ? k.entries.at(i) : QStringLiteral("(%1)").arg(v);
}

// A template found by loadTemplate: its node, its stored name and the set-up decoded from its
// header and the start of its data.
struct LoadedTemplate {
    NodeRef node;
    QString name;
    TemplateSetup setup;
};

// Finds the template from --id, or else from the first remaining argument as a tree path, and
// removes whichever it used so the rest of args is left to the caller. It refuses a node that is
// not a measurement row, a measurement that is not a template, and a template type with no set-up
// form.
LoadedTemplate loadTemplate(CliSession &session, QStringList &args)
{
    TdmData &db = session.module;
    const QString idText = CliArgs::takeOption(args, QStringLiteral("--id"));
    LoadedTemplate t;
    if (!idText.isEmpty()) {
        bool ok = false;
        t.node = NodeRef(NodeLevel::Measurement, idText.toInt(&ok));
        if (!ok)
            throw CliUsageError {QStringLiteral("--id needs a number")};
    } else {
        // Without --id a path must be present; it is taken from the front of args.
        if (args.isEmpty())
            throw CliUsageError {QStringLiteral("give the template as --id N or as its path")};
        t.node = session.node(args.takeFirst());
    }
    DbTable &m = db.tbMeas;
    // The reads of name, flag, type and blobs below take their values from the row that gotoRow
    // moved to.
    if (t.node.level != NodeLevel::Measurement || !TreeNodes::gotoRow(m, t.node.id))
        throw DatabaseError(QStringLiteral("There is no measurement %1").arg(t.node.toString()));
    // The name is read before the template flag so that the refusal message can show it.
    t.name = m.value(DbColumns::Measurements::Name).toString();
    if (!m.value(DbColumns::Measurements::IS_TEMPLATE).toBool())
        throw DatabaseError(
            QStringLiteral("%1 (\"%2\") is a measurement, not a template; only templates carry a set-up")
                .arg(t.node.toString(), cliPrintable(t.name)));
    // Only the first DescriptionSize bytes of the data blob are read, together with the full
    // header, to decode the set-up.
    t.setup = TemplateSetup::fill(MeasurementTypes::fromCode(m.value(DbColumns::Measurements::TYPE).toInt()),
                                  m.blob(DbColumns::Measurements::HEADER),
                                  m.blobPrefix(DbColumns::Measurements::DATA, TemplateSetup::DescriptionSize));
    // A type with no set-up form would leave no keys to show or set, so it is refused here.
    if (t.setup.form() == Form::None)
        throw DatabaseError(QStringLiteral("The template %1 is of type %2 (%3), which has no set-up")
                                .arg(t.node.toString())
                                .arg(MeasurementTypes::code(t.setup.type))
                                .arg(MeasurementTypes::name(t.setup.type)));
    return t;
}

// Prints id, name, type and device first, then every key of the template's form that is enabled
// for the current values, in table order; a channel template adds its comment last.
void printSetup(CliContext &ctx, const LoadedTemplate &t)
{
    const TemplateSetup &s = t.setup;
    ctx.out << "id=" << t.node.id << '\n'
            << "name=" << cliPrintable(t.name) << '\n'
            << "type=" << MeasurementTypes::code(s.type) << ' ' << MeasurementTypes::name(s.type) << '\n'
            << "device=" << s.target() << ' ' << Texts::getDeviceName(s.target(), false) << '\n';
    for (const SetupKey &k : setupKeys())
        if (belongs(k, s.form()) && (!k.enabled || k.enabled(s)))
            ctx.out << k.name << '=' << valueText(k, s) << '\n';
    if (s.form() == Form::Channel)
        ctx.out << "comment=" << cliPrintable(s.channels.comment) << '\n';
}

// Parses one KEY=VALUE and applies it to s. The value is everything after the first "=", so
// comment=a=b stores "a=b". Nothing in s changes unless every check and the setter accept the
// value.
void apply(TemplateSetup &s, const QString &assignment)
{
    const int eq = assignment.indexOf(QLatin1Char('='));
    // -1 (no "=") and 0 (an empty key, as in "=5") are both refused.
    if (eq <= 0)
        throw CliUsageError {QStringLiteral("\"%1\" is not KEY=VALUE").arg(assignment)};
    const QString name = assignment.left(eq);
    const QString text = assignment.mid(eq + 1);
    // The channel comment is free text rather than a table key, and only its length is checked.
    if (s.form() == Form::Channel && name == QLatin1String("comment")) {
        if (text.size() > TemplateSetup::MaxComment)
            throw DatabaseError(QStringLiteral("The comment has %1 characters; at most %2 fit")
                                    .arg(text.size())
                                    .arg(TemplateSetup::MaxComment));
        s.channels.comment = text;
        return;
    }
    const SetupKey *k = findKey(name, s.form());
    // An unknown key lists the names the template's form does accept, with comment included for
    // channel templates.
    if (!k) {
        QStringList names;
        for (const SetupKey &key : setupKeys())
            if (belongs(key, s.form()))
                names << QString::fromLatin1(key.name);
        if (s.form() == Form::Channel)
            names << QStringLiteral("comment");
        throw DatabaseError(QStringLiteral("This template has no setting \"%1\"; it has %2")
                                .arg(name, names.join(QStringLiteral(", "))));
    }
    // A key whose enabled check fails for the current set-up is refused, so earlier assignments in
    // the same command can enable or disable later ones.
    if (k->enabled && !k->enabled(s))
        throw DatabaseError(
            QStringLiteral("%1 cannot be set here: it applies %2").arg(name, QLatin1String(k->disabledWhy)));
    double v = 0;
    if (!k->entries.isEmpty()) {
        // Entry names match regardless of case and become their index: window=Hanning on an
        // analyser template gives 1.
        const int i = k->entries.indexOf(text, Qt::CaseInsensitive);
        if (i < 0)
            throw DatabaseError(QStringLiteral("%1 takes one of %2, not \"%3\"")
                                    .arg(name, k->entries.join(QStringLiteral(", ")), text));
        v = i;
    } else {
        bool ok = false;
        v = text.toDouble(&ok);
        // Numbers must be finite and no larger than 1e9 in size, which keeps the int conversions
        // in the setters within range.
        if (!ok || !std::isfinite(v) || std::abs(v) > 1e9)
            throw DatabaseError(QStringLiteral("%1 needs a number, not \"%2\"").arg(name, text));
    }
    // The setter works on a copy, which is committed only when it returns true.
    TemplateSetup changed = s;
    if (!k->set(changed, v)) {
        // Only sensitivity gets a specific reason; any other refusal gets the general message.
        const QString why =
            name == QLatin1String("sensitivity")
                ? QStringLiteral("the probe sensitivity must lie between 0 and %1").arg(TemplateSetup::MaxSensitivity)
                : QStringLiteral("the value is outside what the instrument accepts");
        throw DatabaseError(QStringLiteral("%1=%2 is refused: %3").arg(name, text, why));
    }
    s = changed;
}

// Shows a template's set-up. loadTemplate runs before the positional check because it consumes the
// path argument; anything left over is an error.
int runTemplateShow(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString folder = CliArgs::requireDatabase(args);
    CliSession session(folder);
    const LoadedTemplate t = loadTemplate(session, args);
    CliArgs::expectPositional(args, 0, 0);
    printSetup(ctx, t);
    return CliOk;
}

// Loads the template and applies each KEY=VALUE in turn. It then writes the header back, with the
// description where the set-up writes one, and prints the result. Any refused assignment throws
// before the write, so nothing is stored.
int runTemplateSet(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString folder = CliArgs::requireDatabase(args);
    CliSession session(folder);
    TdmData &db = session.module;
    LoadedTemplate t = loadTemplate(session, args);
    if (args.isEmpty())
        throw CliUsageError {QStringLiteral("give at least one KEY=VALUE")};
    // Applied in the order given, with the window's dependent values (choosing a quantity
    // picks its amplifier, freerun clears the delay ...).
    for (const QString &a : args)
        apply(t.setup, a);
    // When writesDescription is false, an empty array is passed in place of a description.
    const QByteArray description = t.setup.writesDescription() ? t.setup.description() : QByteArray();
    // A false result is reported as a read-only database.
    if (!ShownNodeRows::writeTemplateSetup(db, t.node, t.setup.header(), description))
        throw DatabaseError(
            QStringLiteral("The template %1 could not be written: the database is read-only").arg(t.node.toString()));
    // The set-up printed is the one just written.
    printSetup(ctx, t);
    return CliOk;
}

// Builds the keys paragraph of the template set manual from the key table, one "name=values
// (forms)" item per key.
QString setupKeysText()
{
    // Every form other than analyser and channel prints as "bearing", which includes the
    // balancing, slide-bearing and thermometer forms.
    const auto formsText = [](const std::vector<Form> &forms) {
        QStringList names;
        for (Form f : forms)
            names << (f == Form::Analyser  ? QStringLiteral("analyser")
                      : f == Form::Channel ? QStringLiteral("channel")
                                           : QStringLiteral("bearing"));
        return names.join(QLatin1Char('/'));
    };
    QStringList keys;
    for (const SetupKey &k : setupKeys())
        keys << QStringLiteral("%1%2 (%3)")
                    .arg(QLatin1String(k.name),
                         k.entries.isEmpty() ? QStringLiteral("=number")
                                             : QLatin1Char('=') + k.entries.join(QLatin1Char('|')),
                         formsText(k.forms));
    // Identical items collapse: the balancing and slide-bearing rotation keys both read
    // "rotation=number (bearing)" and show only once.
    keys.removeDuplicates();
    return QStringLiteral("Keys, with the templates they belong to (analyser, channel or bearing "
                          "set-up): %1, comment=TEXT (channel).")
        .arg(keys.join(QStringLiteral(", ")));
}

const CommandManualAddition keysOfSet(QStringLiteral("template set"), setupKeysText);

const CliRegistration regShow({QStringLiteral("template show"),
                               QStringLiteral("Show a template's measurement set-up as KEY=VALUE lines"),
                               QStringLiteral("--db FOLDER --id N|TEMPLATE-PATH"), runTemplateShow});
const CliRegistration regSet({QStringLiteral("template set"),
                              QStringLiteral("Change a template's measurement set-up and store it"),
                              QStringLiteral("--db FOLDER --id N|TEMPLATE-PATH KEY=VALUE..."), runTemplateSet});

} // namespace

#pragma once

#include "meas/MeasurementCodes.h"
#include "meas/ScaledWord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>

// The measurement set-up a template carries, as the values of the set-up editor's controls.
// fill() reads them from the template's 74-byte HEADER and its description (DATA), store()
// writes them back. Coded lists keep the raw code they were read with: a code outside a list
// (an unknown line-count code, a carrier with its third bit set, a cut-off that is not
// offered) stays as it is until the user picks an entry, and is stored back unchanged. A
// low-pass value typed that is no entry takes the filter code of the nearest entry; the
// single-channel analyser's line count is read and stored as at most 1600.
// Numbers the instrument keeps as scaled words or floats are stored back bit-exactly when
// they were not changed. Every header field the template's form does not edit is 0 after
// store(); only FormatFlags (byte 15) is kept.
struct TemplateSetup {
    enum class Form { None, Analyser, Channel, Bearing, Balancing, SlideBearing, Thermometer };
    // The pages of the editor, in the order they are shown.
    enum Page {
        AnalyserPage,
        InputPage,
        BandPage,
        AveragingPage,
        StartPage,
        ApfcPage,
        ChannelsPage,
        BearingPage,
        BalancingPage,
        SlideBearingPage,
        ThermometerPage,
        PageCount
    };
    enum Averaging { AveragingOff, AveragingLinear, AveragingExp };
    enum StartMode { FreeRun, Rise, Fall };
    enum Amplifier { AmpLin, AmpT, AmpTT, AmpEnv };

    static constexpr double MaxSensitivity = 20000;
    static constexpr int DescriptionSize = 65; // length byte + up to 64 characters
    static constexpr int MaxComment = 64;
    static constexpr int SingleChannelMaxLines = 1600;

    // The serial analyser's form (types 3, 4, 6, 8 for target 1).
    struct Analyser {
        int window = 0;               // SpectrumFlags bits 0-1
        int carrier = 0;              // SpectrumFlags bits 2-3 with bit 7 as third bit
        bool amplifierManual = false; // StateFlags bit 6
        int amplifier = AmpLin;       // ChannelFlags bits 2-3
        int quantity = 0;             // ChannelFlags bits 0-1
        bool accelerometer = false;   // ChannelFlags bit 6 (passes through)
        int resolution = 0;           // SpectrumFlags bits 4-6
        QString lowPassText;          // the low-pass box: MaxFrequency as typed
        int lowPassCode = 0;          // ModeFlags bits 2-4
        int highPass = 0;             // ChannelFlags bit 7
        int samplingLength = 0;       // ValueCount, type 6
        int samplePeriod = 0;         // SamplePeriod, type 6
        int averaging = AveragingOff;
        int averages = 0;             // Averages
        bool timeDomain = false;      // StateFlags bit 7
        bool triggerInternal = false; // ModeFlags bit 7
        int threshold = 0;            // TriggerLevel
        int startMode = FreeRun;      // ModeFlags bits 5-6
        int delay = 0;                // Delay (type 8: u16 at 4)
        bool phase = false;           // StateFlags bit 4
        bool tracking = false;        // StateFlags bit 3
        float synchroK = 0;           // SynchroK
        // APFC (type 8)
        int stepByte = 0;        // byte 19: step code x 4
        int direction = 0;       // byte 24 bit 0: 0 run-up, 1 coast-down
        int repetition = 0;      // byte 24 bit 1: 0 continuous, 1 once
        float fromFrequency = 0; // f32 at 10
        float toFrequency = 0;   // f32 at 14
        double harmonic = 0;     // u16 at 22, rounded
        double points = 20;      // byte 18 + 1, rounded
    };
    // The drive-based analysers' channel form (type 4, target not 1); the analyser form of
    // types 4 and 6 carries the same words at 22-28.
    struct Channels {
        int input1 = 0;         // u16 at 24
        int amp1 = 0;           // u16 at 22
        int input2 = 0;         // u16 at 28
        int amp2 = 0;           // u16 at 26
        int carrier = 0;        // u16 at 30
        int window = 0;         // SpectrumFlags bits 0-1
        int lines = 0;          // ValueCount, the number of lines itself
        int highPass = 0;       // ChannelFlags bit 7
        int maxFrequency = 125; // MaxFrequency
        int start = 0;          // u16 at 32
        int averaging = 0;      // u16 at 36
        int n = 2;              // u16 at 34
        QString comment;        // the template description
    };
    struct Bearing {
        int initialLevel = 0;  // u16 at 4
        int shaftDiameter = 0; // u16 at 0
        int speed = 0;         // u16 at 2, rpm
    };
    struct Balancing {
        int points = 1;        // u8 at 2
        int planes = 1;        // u8 at 3
        int unknowns = 0;      // u8 at 4
        int optimisations = 0; // u8 at 5
        int tachoAngle = 0;    // i16 at 8 (passes through)
        float rotation = 0;    // f32 at 10
        int mode = 0;          // u8 at 6
    };
    struct SlideBearing {
        float tear = 0;           // f32 at 18
        float wear = 0;           // f32 at 22
        float wearIndication = 0; // f32 at 30
        float grip = 0;           // f32 at 26
        int gripIndication = 0;   // u16 at 34
        int carrierByte = 0;      // byte 1: carrier code x 4
        int rotation = 0;         // u16 at 36
    };

    MeasurementType type = MeasurementType::Nothing;
    quint8 formatFlags = 0; // byte 15: target instrument and format bits
    Analyser analyser;
    Channels channels;
    Bearing bearing;
    Balancing balancing;
    SlideBearing slideBearing;
    int thermometerUnit = 0; // byte 3
    QByteArray filledHeader; // the header as filled, for types without a form
    // The description as filled and the comment read from it.
    std::pair<QByteArray, QString> filledDescription;
    // Probe sensitivity of the analyser and bearing forms, and its stored word.
    double sensitivity = 0;
    ScaledWord sensitivityWord;

    // The set-up of a template row of `type`; `description` is its DATA (length byte and
    // up to 64 OEM characters).
    static TemplateSetup fill(MeasurementType type, const QByteArray &header, const QByteArray &description = {});
    // The 74 header bytes; types without a form (1, 10 and unknown ones) give the header
    // they were filled from.
    QByteArray header() const;
    // The 65-byte description, written into DATA only for targets other than 1.
    QByteArray description() const;
    bool writesDescription() const { return form() != Form::None && target() != 1; }

    // Target instrument number, FormatFlags bits 2-7. The end frequency of an APFC
    // template overlays FormatFlags, so type 8 (the serial analyser's own) counts as 1.
    int target() const;
    Form form() const;
    bool pageVisible(Page page) const;

    // Enabling of the analyser form's controls.
    bool cutOffsEnabled() const;  // resolution, low-pass, high-pass: types 4 and 6
    bool samplingEnabled() const; // length of sampling and sample period: type 6
    bool averagesEnabled() const;
    bool thresholdEnabled() const;
    bool delayEnabled() const;
    bool carrierEnabled() const;
    bool trackingEnabled() const; // "tracking analysis" and "Phase": types 4, 6 for target 1
    bool synchroKEnabled() const;
    bool amplifierAllowed(int amplifier) const;
    // The channel form of the single-channel analyser (target 13): channel 1 only, no
    // envelope, at most 1600 lines.
    bool singleChannel() const { return form() == Form::Channel && target() == 13; }

    // Edits with their dependent values.
    void chooseQuantity(int quantity);
    void chooseAmplifier(int amplifier);
    void chooseStartMode(int mode);
    void chooseAveraging(int averaging);
    // An entry's text or a typed value; a value that is no entry picks the filter code of
    // the nearest entry by ratio, text that is no number keeps the code.
    void chooseLowPass(const QString &text);
    // False (nothing changes) when the value lies outside 0 ... MaxSensitivity.
    bool setSensitivity(double value);
    // Leaving the low-pass box: the value the box then shows (see lowPassOnLeave).
    void leaveLowPass();
    void setBearingSize(int shaftDiameter, int speed); // recomputes the initial level
    // "Planes number" is the least "Points number" and the most "Unknown couplings".
    void choosePlanes(int planes);

    static const QStringList &lowPassList(); // "10000" ... "40"
    // Line counts offered: analyser 400 ... 6400; channel form 100 ... 6400, or 100 ... 1600
    // for the single-channel analyser.
    QStringList resolutionList() const;
};

// The plain rules behind the editor's controls.
namespace SetupRules {
// Leaving the low-pass box: v below 10, above 11000 or not a number becomes 1000; for the
// serial analyser the value becomes the frequency it can sample, 390625 / trunc(390625 / v).
QString lowPassOnLeave(const QString &text, bool serialAnalyser);
// "Fmax(LPF)" arrow steps: 75 at 125, 100 below 1000, 1000 from 1000 up to 37000.
int maxFrequencyStep(int value, bool up);
// "N" arrows: doubling and halving within 2 ... 256.
int averagesStep(int value, bool up);
// The initial level of a bearing set-up in dB (0 when D or n is 0).
int bearingInitialLevel(int shaftDiameter, int speed);
// Index of an entry in a list of numbers, -1 when absent.
int listIndex(const QStringList &list, int value);
} // namespace SetupRules

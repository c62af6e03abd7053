#pragma once

#include "meas/MeasurementCodes.h"
#include "meas/MeasurementRow.h"
#include "meas/TFirstClusterRec.h"
#include "meas/TKoeffsRec.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// What was wrong with a record while it was decoded or calculated. The record keeps what
// could be read; these bits tell the windows and reports why values are missing.
namespace MeasIssue {
enum Bit : quint32 {
    DataShort = 1u << 0,           // DATA shorter than the header announces
    ZeroSamplePeriod = 1u << 1,    // SamplePeriod 0: no spacing can be derived
    ZeroSensitivity = 1u << 2,     // sensor sensitivity 0: values left at 0
    ZeroGain = 1u << 3,            // amplifier gain or calibration factor 0: values left at 0
    UnknownType = 1u << 4,         // type code not listed
    BalancingBeyondData = 1u << 5, // balancing counts point beyond DATA
    AlignmentImageShort = 1u << 6, // alignment image shorter than its program needs
    BadLineCount = 1u << 7,        // line-count code outside 0..4
    MaxFrequencyUnknown = 1u << 8, // spectrum without a usable maximum frequency
};
// One sentence per set bit, in the active language.
QStringList texts(quint32 issues);
} // namespace MeasIssue

// The decoded measurement part of a node descriptor: the header with its derived
// quantities, the calibration block, the stored values and, after calculateValues, the value
// arrays and overall levels. Arrays are 0-based: line j of a spectrum is index j.
struct DecodedMeasurement {
    // Row identity.
    qint64 id = 0;
    QString name;
    QDateTime creationDate;
    MeasurementType type = MeasurementType::Nothing;
    bool isTemplate = false;
    QString dataRemark;
    int level = 4; // node level (4 = measurement)

    // HEADER as stored (74 bytes; type 10: the alignment image) and its parsed fields.
    // Decoding may clear StateFlags bit 0 in both.
    QByteArray header;
    TFirstClusterRec head;
    TKoeffsRec koeffs; // types 3, 4, 6
    // The stored values: DATA after the calibration block (types 3, 4, 6), else DATA. DATA is
    // shared rather than copied, so the values are the valuesLength bytes from valuesOffset of
    // `values`; read them through valueData()/valueSize() or valueBytes().
    QByteArray values;
    qsizetype valuesOffset = 0;
    qsizetype valuesLength = 0;
    const char *valueData() const { return values.constData() + valuesOffset; }
    qsizetype valueSize() const { return valuesLength; }
    QByteArray valueBytes() const { return values.mid(valuesOffset, valuesLength); }
    void setValueBytes(const QByteArray &bytes)
    {
        values = bytes;
        valuesOffset = 0;
        valuesLength = bytes.size();
    }
    QByteArray templateDescription; // templates: up to 65 bytes (length byte + text)
    QString templateText() const;

    // Derived quantities (types 3, 4, 6 and 8).
    Quantity quantity = Quantity::Acceleration;
    Integrator integrator;
    bool averagingOn = false;
    bool averagingExponential = false;
    bool averagingTimeDomain = false;
    int startMode = 0;
    bool triggerInternal = false;
    int window = 0;
    int sensorType = 0;
    bool amplifierManual = false;
    bool tracking = false;
    bool phaseFlag = false;
    int minFrequency = 0;          // Hz
    int maxFrequency = 0;          // Hz; 0 when unknown
    int lineCount = 0;             // types 3 and 4: FFT lines; type 6: samples; type 8: points
    int count = 0;                 // number of stored values (type 3: 34 bands)
    int envelopeCarrier = 0;       // 2 ... 32 (kHz), 0 for an unlisted code
    double sensitivity = 0;        // sensor sensitivity
    double apfcStartFrequency = 0; // type 8, Hz
    double apfcEndFrequency = 0;   // type 8, Hz
    bool valuesAsDoubles() const { return head.valuesAsDoubles(); }

    // Alignment (type 10).
    int alignmentKind = 0;        // image byte 34
    int alignmentProgram = 0;     // 1 horizontal ... 8 flatness, 0 unknown
    int alignmentUnits = 0;       // 0 metric, 2 inch
    float alignmentTolerance = 0; // f32 of DATA

    // Calculated values.
    bool calculated = false;
    QVector<double> x;         // Hz, seconds for type 6
    QVector<double> bands;     // type 3 band values
    QVector<double> y[3];      // acceleration, velocity, displacement (type 8: amplitude, -, phase)
    double rms[3] = {0, 0, 0}; // overall RMS per quantity
    double minimum[3] = {0, 0, 0};
    double maximum[3] = {0, 0, 0};
    double xMin = 0, xMax = 0;
    double peakAcceleration = 0;
    double peakToPeakDisplacement = 0;
    double waveMin = 0, waveMax = 0, wavePeakToPeak = 0;
    QString wavePeakToPeakText;
    // FFT converted to 1/3 octave (with the conversion flag), and the number of bands that
    // found no line inside the spectrum's range (non-zero: resolution too low).
    std::shared_ptr<DecodedMeasurement> thirdOctave;
    int droppedBands = 0;

    quint32 issues = 0;
    bool hasIssue(MeasIssue::Bit b) const { return issues & b; }

    // Raw header fields.
    quint8 h8(int off) const;
    quint16 h16(int off) const;
    qint16 hi16(int off) const;
    quint32 h32(int off) const;
    float hf32(int off) const;
    double hScaled(int mantissaOff, int exponentOff) const;
    // Bytes are present in the header (alignment image).
    bool hHas(int off, int width) const;

    // Stored doubles of types 3, 4, 6 (0 beyond the stored values).
    double storedDouble(int index) const;
    int storedDoubleCount() const { return int(valuesLength / 8); }
    quint16 storedWord(int index) const; // legacy raw words
};

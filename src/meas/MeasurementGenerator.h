#pragma once

#include "meas/MeasurementCodes.h"
#include "meas/MeasurementRow.h"

#include <QDateTime>
#include <QPair>
#include <QString>
#include <QVector>

// Builds Measurements rows (HEADER + DATA) of every type from a few parameters, the way the
// instrument conversions write them. Used by the tests, the benchmarks, the fuzz corpus and
// the demo database; no outside file is involved.
class MeasurementGenerator
{
public:
    struct Params {
        MeasurementType type = MeasurementType::Fft;
        bool isTemplate = false;
        QString name;
        QDateTime date = QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0));

        // Spectra (3, 4) and waveforms (6).
        int lines = 400; // FFT lines; waveform samples
        Quantity quantity = Quantity::Velocity;
        Integrator integrator; // what the stored values are: linear and envelope A, first V, second S
        int window = 1;
        int maxFrequency = 1000; // Hz
        int firstLine = 1;
        bool fileRecord = true; // FormatFlags bit 1 (count explicit) as file records
        bool legacy = false;    // raw words instead of doubles (types 3, 4, 6)
        bool phase = false;     // type 4: phase recorded
        bool phaseArray = true; // type 4: phase array (else the ten header markers)
        double sensitivity = 10.0;
        quint16 level = 0;                  // Level field
        double noiseFloor = 0.0;            // small deterministic values on every line
        QVector<QPair<int, double>> peaks;  // (line or band index, stored value)
        QVector<QPair<int, double>> phases; // (line, degrees)
        double overallLevel = -1;           // < 0: computed from the values for the record's quantity
        double signalFrequency = 50;        // type 6: Hz
        double signalAmplitude = 1;         // type 6
        int samplePeriod = 0;               // us; 0: derived from maxFrequency
        int envelopeCarrierCode = 0;
        bool averaging = false;
        bool triggerInternal = false;

        // Balancing (7).
        int planes = 2;
        int points = 3;
        bool newBalancingLayout = false;

        // APFC (8).
        int apfcPoints = 10;

        // Alignment (10): program 1..8, units 0 metric / 2 inch.
        int program = 1;
        int units = 0;
        int boreSplices = 0; // straightness: number of splices
        int flatColumns = 4, flatRows = 3;
        bool flatCircular = false;
        bool flatIrregular = false;

        // Single-value types.
        double rpm = 1480; // 1: rotational speed (rpm)
        int pulsesPerTurn = 1;
        int shaftDiameter = 60, bearingSpeed = 1500, dBi = 10, dBm = 25, dBc = 18; // 2
        double temperature = 20;                                                   // 11: degC
        unsigned seed = 1;
    };

    static MeasurementRow generate(const Params &p);
    // A few rows of every type (with and without phase, old and new balancing, all eight
    // alignment programs, legacy raw rows, a template) for tests, corpus and the demo.
    static QVector<MeasurementRow> catalogue();

    // Stored value of line j as the generator writes it (before w and conversions).
    static double storedValue(const Params &p, int line);
    // Offsets of the float values the generator writes into alignment images give
    // value = base + offset / 1000 (so tests can tell which offset a row read).
    static float alignmentValue(int offset);
    // The (value, angle) of old-layout balancing pair k (from 1); in the new layout every
    // 32-bit float at offset n (from 130) is n / 10, so a pair at n is (n / 10, (n + 4) / 10).
    static QPair<float, float> balancingOldPair(int k);
    static QPair<float, float> balancingNewPair(int offset);
};

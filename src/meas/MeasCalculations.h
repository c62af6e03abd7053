#pragma once

#include "meas/DecodedMeasurement.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Conversions and calculations of measurement values.

// Centres of the 34 bands of a stored 1/3-octave record (4 Hz ... 8000 Hz).
extern const double ThirdOctaveBandCentres[34];
// Nominal centres used when an FFT is converted (1.6 Hz ... 10 kHz, 39 bands).
extern const double ThirdOctaveConversionCentres[39];

// Firmware of 2008-01-01 or later: the nine-digit serial text compared as text with
// "080101000".
bool isNewFirmware(const QString &serial);

// Noise reduction of one raw line value: line index i (from 1), maximum and minimum
// frequency of the record. Returns the value or 0.
double noiseReducedValue(int line, double raw, int maxFrequency, int minFrequency);
int noiseProtectedBand(int maxFrequency, int minFrequency);

// Result of converting the analyser's raw cluster data.
struct ImportedValues {
    QByteArray data;   // DATA as stored (types 3, 4, 6: calibration block first)
    quint16 level = 0; // new Level (header offset 4)
    bool levelSet = false;
    quint32 issues = 0; // MeasIssue bits
};
// Converts the raw data (concatenated 122-byte cluster parts) of a decoded first cluster
// into stored values; `serial` is the instrument's nine-digit serial text.
ImportedValues convertRawOnImport(const DecodedMeasurement &m, const QByteArray &raw, bool noiseReduction,
                                  const QString &serial);

// Fills the arrays and levels of a decoded record (templates are left alone). With
// `thirdOctave` an FFT also gets its converted 1/3-octave record in m.thirdOctave.
void calculateValues(DecodedMeasurement &m, bool thirdOctave);
// Rows of types 3, 4, 6 without doubles (raw words): converted as on import, then calculated.
void calculateLegacyValues(DecodedMeasurement &m, bool thirdOctave, bool noiseReduction);
// What the data panel calls: calculateLegacyValues for raw rows, calculateValues otherwise.
void computeMeasurementValues(DecodedMeasurement &m, bool thirdOctave, bool noiseReduction);

// An FFT (calculated) as a 1/3-octave record. `droppedBands` of the result counts the
// bands inside the spectrum's range that found no line.
DecodedMeasurement fftToThirdOctave(const DecodedMeasurement &fft);

// Averages of calculated type 3 and 4 records grouped by (type, value count, quantity);
// method 0 arithmetic mean, 1 mean square value (root of the mean of the squares).
QVector<DecodedMeasurement> averageSpectra(const QVector<const DecodedMeasurement *> &list, int method);

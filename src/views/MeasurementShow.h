#pragma once

#include "meas/MeasurementRow.h"
#include "meas/TableText.h"

#include <QString>
#include <QStringList>

// The command line's view of one measurement row: decode, calculate and render the value
// table, the summary table and the property rows as the data panel shows them (the tables
// come from MeasurementPresentation; the later measurements of the point are not listed).
struct MeasurementShowOptions {
    bool values = true;
    bool summary = true;
    bool properties = true;
    bool decibel = false;        // dB-able values in decibels
    bool thirdOctave = false;    // FFT shown as its 1/3-octave conversion
    bool noiseReduction = false; // raw rows
    TableText::Style style = TableText::Style::Text;
    // Mask names for the property rows (A, V, S envelope masks; linear mask).
    QString envelopeMask[3];
    QString linearMask;
};

struct MeasurementShowResult {
    QString text;
    QStringList notes; // what was wrong with the record, for the user
};

MeasurementShowResult showMeasurement(const MeasurementRow &row, const MeasurementShowOptions &options);

#pragma once

#include "meas/MeasurementCodes.h"

#include <QDateTime>
#include <QString>

struct DecodedMeasurement;

// Catalogue texts of the header codes, in the active language.
namespace MeasTexts {

QString window(int code);                // Rectangle, Hanning, Blackman-Harris
QString trigger(bool internal);          // External, Internal
QString averagingKind(bool exponential); // Linear, Exponential
QString averagingDomain(bool time);      // Frequency, Time
QString averages(bool on, int count);    // "Avg.: %d" or "Avg.: Off"
QString sensorName(int sensorType);      // Probe of striking pulses, Accelerometer
QString sensorUnit(int sensorType);      // pC, pc*s^2/m
// "mV/g" for a sensor given in mV/g, else the sensor type's unit.
QString sensitivityUnit(const DecodedMeasurement &m);
QString amplifierTuning(bool manual); // Autotuning, Manual
QString startMode(int code);          // Free, Front, Cut
QString stepLength(int code);         // 0 Linear, 4 1/3, 8 1/6, 12 1/12 octave
QString runMode(bool coastDown);      // Runup, Coastdown
QString repeatMode(bool once);        // Continous, Ones
QString yesNo(bool yes);
// The standard measurement name "yyyy/mm/dd hh:nn:ss - <type name>"; an empty date is the
// zero date 1899/12/30 00:00:00.
QString measurementName(MeasurementType type, const QDateTime &date);

} // namespace MeasTexts

#pragma once
// The demo database's motor FFT spectrum ID 4 with spectrum masks at its own A and V
// levels times the factors (1 / 1.2: the spectrum 20 % above): the alarms fixture of the
// core, command-line and window tests.

#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/tree/MaskStore.h"
#include "meas/CoefficientTables.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"

#include <QPointF>
#include <QVector>

// False when spectrum 4 is not the FFT spectrum it should be.
inline bool maskBelowDemoSpectrum4(TdmData &db, double aFactor, double vFactor)
{
    namespace M = DbColumns::Measurements;
    if (!db.tbMeas.locate(M::ID, 4))
        return false;
    MeasurementRow row;
    row.type = db.tbMeas.value(M::TYPE).toInt();
    row.header = db.tbMeas.blob(M::HEADER);
    row.data = db.tbMeas.blob(M::DATA);
    const int point = db.tbMeas.value(M::PID).toInt();
    if (row.type != MeasurementTypes::code(MeasurementType::Fft))
        return false;
    DecodedMeasurement m = MeasurementDecoder::decode(row, CoefficientTables::defaults());
    computeMeasurementValues(m, false, false);
    const auto scaled = [&](int p, double factor) {
        QVector<QPointF> pts;
        for (qsizetype i = 0; i < m.y[p].size(); ++i)
            pts << QPointF(m.x.value(i), m.y[p][i] > 0 ? m.y[p][i] * factor : 1.0);
        return pts;
    };
    MaskStore store(db);
    store.storeSpectrumMask(scaled(0, aFactor), m, point, 0, 0, QStringLiteral("A"));
    store.storeSpectrumMask(scaled(1, vFactor), m, point, 1, 0, QStringLiteral("V"));
    return true;
}

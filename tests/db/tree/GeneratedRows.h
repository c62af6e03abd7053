/*
 * Test helpers that write rows straight into a TdmData's tables: a measurement made by
 * MeasurementGenerator under a point, and a spectrum mask linked to a point through tbMaskLinks.
 */
#pragma once

#include "db/TdmData.h"
#include "db/tree/NodeRef.h"
#include "meas/DecodedMeasurement.h"
#include "meas/LeBytes.h"
#include "meas/MeasurementGenerator.h"

// A generated measurement row ("M", with the given ALARM) under point.
inline NodeRef addGeneratedMeasurement(TdmData &m, const NodeRef &point, const MeasurementGenerator::Params &p,
                                       int alarm = 1)
{
    const MeasurementRow row = MeasurementGenerator::generate(p);
    DbTable &t = m.tbMeas;
    t.append();
    t.setValue("PID", point.id);
    t.setValue("Name", "M");
    t.setValue("TYPE", MeasurementTypes::code(p.type));
    t.setValue("ALARM", alarm);
    t.setValue("IS_TEMPLATE", p.isTemplate);
    t.setBlob("HEADER", row.header);
    t.setBlob("DATA", row.data);
    t.post();
    // The ID is read after post, so the returned ref names the row just written.
    return NodeRef(NodeLevel::Measurement, t.value("ID").toInt());
}

// A spectrum mask of levels (frequencies 1, 2, ...) for parameter of records like d, linked
// to point. Returns the mask's ID.
inline int addSpectrumMask(TdmData &m, const NodeRef &point, const DecodedMeasurement &d, int parameter,
                           const QVector<double> &levels)
{
    QByteArray data;
    // Each level becomes one 8-byte pair of floats, frequency then level, with frequencies
    // counting from 1; levels {0.5, 2} give 16 bytes holding (1, 0.5) and (2, 2).
    for (int i = 0; i < levels.size(); ++i) {
        QByteArray pair(8, '\0');
        LeBytes::setF32(pair, 0, float(i + 1));
        LeBytes::setF32(pair, 4, float(levels[i]));
        data += pair;
    }
    DbTable &t = m.tbMasks;
    t.append();
    t.setValue("Type", 1);
    t.setValue("Name", "mask");
    t.setValue("DataType", MeasurementTypes::code(d.type));
    t.setValue("DataSubType", parameter);
    t.setValue("MinFrq", d.minFrequency);
    t.setValue("MaxFrq", d.maxFrequency);
    t.setValue("LinesCount", int(levels.size()));
    t.setBlob("Data", data);
    t.post();
    // The mask's ID is taken before tbMaskLinks is appended to; the link row then ties the point
    // to it.
    const int id = t.value("ID").toInt();
    m.tbMaskLinks.append();
    m.tbMaskLinks.setValue("PID", point.id);
    m.tbMaskLinks.setValue("MID", id);
    m.tbMaskLinks.post();
    return id;
}

#pragma once

#include "db/tree/LinearMask.h"

#include <QPointF>
#include <QVector>

struct DecodedMeasurement;
class TdmData;
struct TreeContext;

// What the graph window reads and writes besides the measurement: the point's tachometer
// value, its last tachometer reading and its spectrum mask. The database implementation
// serves the main window; tests give their own. Failures throw OrvantaError.
class GraphSource
{
public:
    virtual ~GraphSource() = default;
    // The point's `TACHO` value, rpm.
    virtual double rpm() = 0;
    virtual void setRpm(double rpm) = 0;
    // The point's first non-template tachometer measurement, rpm; 0 without one.
    virtual double lastTachoReading() = 0;
    // The point's spectrum mask for the measurement and parameter: (frequency, level).
    virtual QVector<QPointF> spectrumMask(int parameter) = 0;
    // The point's linear (bearing) mask for the measurement; none by default.
    virtual std::optional<LinearMask> linearMask() { return std::nullopt; }
    // The database holding the point's masks and the point's id, for the mask commands;
    // null (the default) when there is none and the commands stay disabled.
    virtual TdmData *maskDatabase() { return nullptr; }
    virtual int pointId() const { return 0; }
};

// The graph source of a measurement's point in a database.
class DatabaseGraphSource : public GraphSource
{
public:
    DatabaseGraphSource(TreeContext &context, int pointId, const DecodedMeasurement &measurement)
        : m_ctx(context), m_point(pointId), m_measurement(measurement)
    {}
    double rpm() override;
    void setRpm(double rpm) override;
    double lastTachoReading() override;
    QVector<QPointF> spectrumMask(int parameter) override;
    std::optional<LinearMask> linearMask() override;
    TdmData *maskDatabase() override;
    int pointId() const override { return m_point; }

    // rpm of a tachometer record's header: the word at bytes 2-3 over 2 to the power of byte 4.
    static double tachoReading(const QByteArray &header);

private:
    TreeContext &m_ctx;
    int m_point;
    const DecodedMeasurement &m_measurement;
};

#pragma once

#include "db/tree/NodeRef.h"
#include "reports/FrequencySummaryReport.h"
#include "views/FrequencySettings.h"

#include <QVector>

#include <memory>

struct TreeContext;

// The points of the "Report settings" window: each selected point (and the point of each
// selected measurement) with its stored settings, its bearing's name and its selected
// bearing-state and FFT measurements, decoded.
struct FrequencyPointList {
    struct Point {
        int id = 0;
        QString name;
        FrequencySettings settings;
        QString bearingName;     // empty without a bearing, or when it no longer exists
        bool incomplete = false; // the stored record ended before its last row
        QVector<std::shared_ptr<const DecodedMeasurement>> measurements;
    };
    QVector<Point> points;

    // The description of the rotation-frequency rows.
    static QString rotationText();
    // Reads the points at the nodes, the rotation rows following each point's speed;
    // table errors throw OrvantaError.
    static FrequencyPointList gather(TreeContext &tree, const QVector<NodeRef> &nodes);

    // The name of linear mask id; empty (and the id then stands for nothing) when it is 0
    // or gone.
    static QString bearingName(TdmData &module, int id);
    // Whether a tab (0..2 FFT spectra of A, V, S; 3 envelope spectra; 4 bearing state)
    // has a measurement of the point.
    static bool tabUsed(const Point &point, int tab);
    // Writes every point's settings.
    void save(TdmData &module) const;
    // The report data of every point.
    QVector<FrequencySummaryReport::Point> reportData() const;
};

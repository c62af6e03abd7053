#pragma once

#include "db/tree/LinearMask.h"
#include "meas/MeasurementCodes.h"

#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QVector>

#include <optional>

class TableFilter;
class TdmData;
struct DecodedMeasurement;

// A `Masks` row without its data.
struct MaskInfo {
    int id = 0;
    int type = 0; // 1 spectrum mask, 2 linear mask
    QString name;
    QDateTime date;
    MeasurementType dataType = MeasurementType::Nothing;
    int parameter = 0; // DataSubType: 0 A, 1 V, 2 S
    int minFrequency = 0;
    int maxFrequency = 0;
    int lineCount = 0;
    bool envelope = false; // a spectrum mask made from envelope spectra (its name's tag)
};

// Reading and writing spectrum and linear masks and the links of points to them. Every
// table error throws OrvantaError; a mask that is missing or damaged reads as none.
class MaskStore
{
public:
    enum Type { Spectrum = 1, Linear = 2 };

    explicit MaskStore(TdmData &module) : m_module(module) {}

    std::optional<MaskInfo> info(int maskId);
    // The points of a spectrum mask; empty when it is missing or damaged.
    QVector<QPointF> spectrumMask(int maskId);
    std::optional<LinearMask> linearMask(int maskId);

    // Stores points as the spectrum mask of measurement m and parameter: an existing id
    // is overwritten in place, with 0 a row is appended and linked to point. The name gets
    // the tag of m's kind (envelope or linear); an empty name keeps the stored one, tagged
    // too. Returns the id.
    int storeSpectrumMask(const QVector<QPointF> &points, const DecodedMeasurement &m, int pointId, int parameter,
                          int existingId, const QString &name);
    // Writes a linear mask (0: append a row). Returns the id; refuses (throws) a mask
    // without lines.
    int storeLinearMask(int maskId, const QString &name, const LinearMask &mask);

    // Moves the point's link from oldId to newId: the link (point, old), else (point, new),
    // becomes (point, new) or goes when newId is 0; without either a link (point, new) is
    // added when newId is not 0.
    void relink(int pointId, int oldId, int newId);
    // A spectrum mask keeps its kind: the new name is tagged as the old one was.
    bool rename(int maskId, const QString &name);
    // Deletes the mask with its links.
    void remove(int maskId);
    // The masks linked to a point, in link order.
    QVector<MaskInfo> linkedMasks(int pointId);
    // Whether at least one mask is linked to the point (its tree state image 8).
    bool hasLinks(int pointId);
    // Every linear mask, by name.
    QVector<MaskInfo> linearMasks();
    // The spectrum masks a measurement of dataType, parameter, frequency range and kind
    // (envelope or linear) may use.
    QVector<MaskInfo> spectrumMasks(MeasurementType dataType, int parameter, int minFrequency, int maxFrequency,
                                    int upperLines, bool envelope = false);

    // Renames the lines of every ten-line linear mask into the active language. Returns
    // how many masks were rewritten.
    int renameCatalogueLines();

private:
    bool gotoMask(int maskId);
    MaskInfo currentInfo();
    QVector<MaskInfo> select(const TableFilter &filter);

    TdmData &m_module;
};

#pragma once

#include "db/tree/TreeRow.h"
#include "db/tree/TreeScope.h"
#include "filters/TreeFilter.h"
#include "meas/MeasurementCodes.h"

#include <QDateTime>
#include <QHash>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

class TdmData;

// Whether the tree filters of a tree accept a row: a row is shown unless an enabled tree
// filter rejects it at the row's level. Columns the tree does not read (creation dates,
// measurement headers) are read the first time a condition needs them, once per level,
// with one query each; the set of rows read stays that of an unfiltered load.
class FilterMatcher
{
public:
    FilterMatcher(TdmData &module, const QVector<TreeFilter> &filters);

    // No enabled filter: every row is accepted.
    bool isEmpty() const { return m_filters.isEmpty(); }
    bool accepts(const TreeRow &row);

    // The measurement's derived values the parameter conditions test.
    struct Parameters {
        Integrator integrator;
        Quantity quantity = Quantity::Acceleration;
        double carrier = 0; // kHz
        int pointCount = 0;
        int trigger = 0; // 0 external, 1 internal
        MeasurementType type = MeasurementType::Nothing;
    };
    // The rule of one level filter, for a row whose extra values are given (tests and
    // the loader share it). rangeAncestor: the ID of the row's ancestor at the level the
    // filter's range names (read only when the filter has a range).
    static bool levelAccepts(const LevelFilter &filter, const TreeRow &row, const QDateTime &created,
                             const Parameters *parameters, int rangeAncestor = 0);

    // The parameters of every measurement of a type that has them, by ID (one query).
    static QHash<int, Parameters> readParameters(TdmData &module);
    // The choices the dialog offers: the sorted envelope-carrier values ("00.##") of the
    // envelope spectra and the point counts ("0000000") that occur among the measurements.
    static void gatherChoices(TdmData &module, QStringList *carriers, QStringList *pointCounts);

    // The filters that take part: those whose anchor node still exists (a filter anchored
    // at a node deleted since is left in the file but not applied). The titles of the others
    // are added to skipped.
    static QVector<TreeFilter> applicable(TdmData &module, const QVector<TreeFilter> &filters,
                                          QStringList *skipped = nullptr);

    // A scope that shows deleted rows or not and applies this matcher (shared, so the
    // scope can be copied).
    static TreeScope scope(const std::shared_ptr<FilterMatcher> &matcher, bool showDeleted);

private:
    QDateTime creationDate(int level, int id);
    // The parameters of a measurement row of a type that has them (nullopt otherwise).
    std::optional<Parameters> parameters(const TreeRow &row);
    static Parameters parametersOf(MeasurementType type, bool isTemplate, const QByteArray &header);
    int ancestorAt(const TreeRow &row, int level);

    TdmData &m_module;
    QVector<TreeFilter> m_filters;
    QHash<int, QDateTime> m_created[TreeFilter::Levels];
    bool m_createdRead[TreeFilter::Levels] = {};
    QHash<int, int> m_parents[TreeFilter::Levels];
    bool m_parentsRead[TreeFilter::Levels] = {};
    // The HEADER blobs (their first 74 bytes), read in one scan of the blob table the
    // first time a parameter condition needs one: IDs ascending (the blob's key is the
    // row's ID), the bytes end to end in one buffer.
    std::vector<int> m_headerIds;
    std::vector<int> m_headerOffsets; // one more than IDs: the end of the last header
    QByteArray m_headerBytes;
    bool m_headersRead = false;
};

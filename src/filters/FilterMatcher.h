#pragma once

#include "db/DbTable.h"
#include "db/tree/TreeRow.h"
#include "db/tree/TreeScope.h"
#include "filters/MeasurementParameterCache.h"
#include "filters/TreeFilter.h"

#include <QDateTime>
#include <QHash>
#include <QVector>

#include <memory>
#include <optional>

class TdmData;

// Whether the tree filters of a tree accept a row: a row is shown unless an enabled tree
// filter rejects it at the row's level. Columns the tree does not read (creation dates,
// parents) are read the first time a condition needs them, once per level, with one query
// each; the parameters of the measurements come from the MeasurementParameterCache, which
// decodes the headers once per session. The set of rows read stays that of an unfiltered
// load. A matcher may serve many loads (the window keeps one per tree): what it read is
// checked against the tables' change marks at its first need after each scope() is made,
// and read again when the tables changed.
class FilterMatcher
{
public:
    FilterMatcher(TdmData &module, const QVector<TreeFilter> &filters);

    // No enabled filter: every row is accepted.
    bool isEmpty() const { return m_filters.isEmpty(); }
    bool accepts(const TreeRow &row);

    // The measurement's derived values the parameter conditions test.
    using Parameters = MeasurementParameters;
    // The rule of one level filter, for a row whose extra values are given (tests and
    // the loader share it). rangeAncestor: the ID of the row's ancestor at the level the
    // filter's range names (read only when the filter has a range).
    static bool levelAccepts(const LevelFilter &filter, const TreeRow &row, const QDateTime &created,
                             const Parameters *parameters, int rangeAncestor = 0);

    // The choices the dialog offers: the sorted envelope-carrier values ("00.##") of the
    // envelope spectra and the point counts ("0000000") that occur among the measurements.
    static void gatherChoices(TdmData &module, QStringList *carriers, QStringList *pointCounts);

    // The filters that take part: those whose anchor node still exists (a filter anchored
    // at a node deleted since is left in the file but not applied). The titles of the others
    // are added to skipped.
    static QVector<TreeFilter> applicable(TdmData &module, const QVector<TreeFilter> &filters,
                                          QStringList *skipped = nullptr);

    // A scope that shows deleted rows or not and applies this matcher (shared, so the
    // scope can be copied). The matcher's next need checks whether what it read still
    // holds.
    static TreeScope scope(const std::shared_ptr<FilterMatcher> &matcher, bool showDeleted);

private:
    QDateTime creationDate(int level, int id);
    // The parameters of a measurement row of a type that has them (nullopt otherwise).
    std::optional<Parameters> parameters(const TreeRow &row);
    int ancestorAt(const TreeRow &row, int level);

    // What was read of one table: valid while the table's mark is the one it was read at,
    // which is compared once per round (a scope made starts a new round).
    struct Freshness {
        bool read = false;
        DbTable::ChangeMark mark;
        quint64 checkedRound = 0;
    };
    // Whether what was read of table must be read now: at the first need, and at the first
    // need of a round when the table's mark has moved since the read.
    bool needsReading(Freshness &f, DbTable &table);

    TdmData &m_module;
    QVector<TreeFilter> m_filters;
    quint64 m_round = 1;
    QHash<int, QDateTime> m_created[TreeFilter::Levels];
    Freshness m_createdFresh[TreeFilter::Levels];
    QHash<int, int> m_parents[TreeFilter::Levels];
    Freshness m_parentsFresh[TreeFilter::Levels];
    // The session's decoded parameters (their table checks its own mark) and the round
    // they were taken in.
    std::shared_ptr<const MeasurementParameterCache::Table> m_parameters;
    quint64 m_parametersRound = 0;
};

/*
 * Decides whether a tree row passes the tree filters in force: the level filter of each such
 * filter for the row's level must accept the row. accepts() fetches lazily what a level filter
 * needs (creation dates, decoded measurement parameters, the row's ancestor at the range level)
 * from per-level caches that whole-table queries fill. needsReading refreshes each cache,
 * rechecking the table's change mark at most once per round, and scope() starts a new round each
 * time it builds a tree scope. The constructor keeps only the filters in force and resolves each
 * level's range to the anchor id stored at that level.
 */
#include "filters/FilterMatcher.h"

#include "db/DbStatement.h"
#include "db/TdmData.h"
#include "db/tree/TreeReader.h"

#include <algorithm>

#include <QSet>

namespace {

bool nameMatches(const LevelFilter &f, const QString &name)
{
    if (f.name.isEmpty())
        return false; // an empty pattern matches nothing
    // Both sides are upper-cased, so the comparison ignores case.
    const QString pattern = f.name.toUpper(), text = name.toUpper();
    const qsizetype at = text.indexOf(pattern); // plain text, never a pattern language
    switch (f.nameCompare) {
    case LevelFilter::AtTheBegin:
        // For example "AB" in "ABXY" is found at 0 and matches; in "XYAB" it does not.
        return at == 0;
    case LevelFilter::AtTheEnd:
        // The first occurrence decides.
        return at >= 0 && at == text.size() - pattern.size();
    default:
        // Contains-anywhere is also the result for any compare value other than the two named
        // ones.
        return at >= 0;
    }
}

bool dateMatches(const LevelFilter &f, const QDateTime &d)
{
    bool result = false;
    if (d.isValid()) {
        // The dialog's dates are whole days, and so is every comparison: equal means created
        // on that day, greater on a later day, between on a day from the first to the last.
        const QDate day = d.date(), first = f.created1.date(), last = f.created2.date();
        // The low 16 bits pick the comparison; an unknown value leaves result false before
        // negation.
        switch (f.createdCompare & 0xffff) {
        case LevelFilter::Equal:
            result = day == first;
            break;
        case LevelFilter::Greater:
            result = day > first;
            break;
        case LevelFilter::Less:
            result = day < first;
            break;
        case LevelFilter::BetweenClosed:
            // Only the between cases use created2; Equal, Greater and Less compare against
            // created1 alone.
            result = first <= day && day <= last;
            break;
        case LevelFilter::BetweenOpen:
            result = first < day && day < last;
            break;
        default:
            break;
        }
    }
    // With DateNegated an invalid date, whose result stays false, matches.
    return (f.createdCompare & LevelFilter::DateNegated) ? !result : result;
}

// Whether the level filter's range decides about the row (levels 1 to 4, range k >= 1
// naming a level above the row's).
bool appliesRange(const LevelFilter &f, const TreeRow &row)
{
    // A row at level 3 with range 2 applies, since 1 < 3, while range 4 does not; rows at level 0
    // never do.
    return row.level >= 1 && f.range >= 1 && f.range - 1 < row.level;
}

bool hasIntegrator(MeasurementType type) { return MeasurementTypes::hasVibrationHeader(type); }
bool hasQuantity(MeasurementType type) { return MeasurementParameterCache::hasParameters(type); }

} // namespace

FilterMatcher::FilterMatcher(TdmData &module, const QVector<TreeFilter> &filters) : m_module(module)
{
    for (const TreeFilter &f : filters) {
        if (!f.inForce())
            continue;
        // Each level's rangeAncestor becomes the id of the same filter's level filter at range -
        // 1; a range outside 1..Levels leaves it as it was.
        TreeFilter copy = f;
        for (LevelFilter &l : copy.levels)
            if (l.range >= 1 && l.range <= TreeFilter::Levels)
                l.rangeAncestor = copy.levels[l.range - 1].id;
        m_filters << copy;
    }
}

bool FilterMatcher::levelAccepts(const LevelFilter &f, const TreeRow &row, const QDateTime &created,
                                 const Parameters *p, int rangeAncestor)
{
    // A level filter that is off lets every row through.
    if (!f.enabled || !f.active)
        return true;
    // A range: rows outside the anchor's ancestor at level range - 1 pass untested.
    if (appliesRange(f, row) && rangeAncestor != f.rangeAncestor)
        return true;
    if (f.nameOn && !nameMatches(f, row.name))
        return false;
    if (f.createdOn && !dateMatches(f, created))
        return false;
    if (f.deletedOn && row.deleted != f.deletedMark)
        return false;
    // Rows that are not measurements pass once the name, date and deleted checks have passed.
    if (row.level != NodeLevel::Measurement)
        return true;
    const int typeCode = MeasurementTypes::code(row.type);
    // Type codes 1..31 map to bits 0..30, so code 3 needs bit 2 (value 4); a code outside that
    // range fails whenever the type check is on.
    if (f.typesOn && (typeCode < 1 || typeCode > 31 || !(f.types & (1 << (typeCode - 1)))))
        return false;
    // Alarm values 0..31 are bit numbers directly; a value outside fails whenever the alarm check
    // is on.
    if (f.alarmsOn && (row.alarm < 0 || row.alarm > 31 || !(f.alarms & (1 << row.alarm))))
        return false;
    if (f.templateOn && row.isTemplate != f.isTemplate)
        return false;
    // Without decoded parameters the parameter checks are skipped and the row passes.
    if (!f.paramsOn || !p)
        return true;
    const MeasurementType t = row.type;
    if (f.integratorOn && hasIntegrator(t) && !(f.integratorStates & (1 << p->integrator.code())))
        return false;
    if (f.quantityOn && hasQuantity(t) && !(f.quantities & (1 << Quantities::index(p->quantity))))
        return false;
    // The carrier is tested only for vibration rows whose integrator is an envelope one.
    if (f.carrierOn && hasIntegrator(t) && p->integrator.isEnvelope()
        && !f.carriers.contains(FilterText::carrier(p->carrier)))
        return false;
    if (f.pointsOn && hasIntegrator(t) && !f.pointCounts.contains(FilterText::pointCount(p->pointCount)))
        return false;
    if (f.triggerOn && hasIntegrator(t) && p->trigger != f.trigger)
        return false;
    return true;
}

bool FilterMatcher::accepts(const TreeRow &row)
{
    // Rows with a level outside the filters' levels pass every filter.
    if (row.level < 0 || row.level >= TreeFilter::Levels)
        return true;
    for (const TreeFilter &tf : std::as_const(m_filters)) {
        const LevelFilter &f = tf.levels[row.level];
        if (!f.enabled || !f.active)
            continue;
        // The creation date is looked up only when this level filter tests it.
        const QDateTime created = f.createdOn ? creationDate(row.level, row.id) : QDateTime();
        std::optional<Parameters> p;
        if (row.level == NodeLevel::Measurement && f.needsDecoding())
            p = parameters(row);
        // Gives 0 when no range applies, matching the skip in levelAccepts.
        const int ancestor = appliesRange(f, row) ? ancestorAt(row, f.range - 1) : 0;
        if (!levelAccepts(f, row, created, p ? &*p : nullptr, ancestor))
            return false;
    }
    return true;
}

TreeScope FilterMatcher::scope(const std::shared_ptr<FilterMatcher> &matcher, bool showDeleted)
{
    TreeScope s;
    s.showDeleted = showDeleted;
    // The round advances even for an empty matcher, so the next accepts() rechecks every table's
    // change mark.
    if (matcher)
        ++matcher->m_round;
    if (matcher && !matcher->isEmpty())
        s.filter = [matcher](int, const TreeRow &row) { return matcher->accepts(row); };
    return s;
}

bool FilterMatcher::needsReading(Freshness &f, DbTable &table)
{
    // Within one round a cache's table is checked at most once; in a new round it is read again
    // only if the table's change mark moved.
    if (f.read && f.checkedRound == m_round)
        return false;
    f.checkedRound = m_round;
    const DbTable::ChangeMark mark = table.changeMark();
    if (f.read && f.mark == mark)
        return false;
    // Taken before the read: a change while reading shows at the next check.
    f.read = true;
    f.mark = mark;
    return true;
}

// The whole level table's ID and CREATION_DATE go into one map; an unknown id gives an invalid
// date, which dateMatches rejects unless negated.
QDateTime FilterMatcher::creationDate(int level, int id)
{
    DbTable &t = *m_module.levelTable(level);
    if (needsReading(m_createdFresh[level], t)) {
        m_created[level].clear();
        DbStatement st = t.connection().prepare(
            QStringLiteral("SELECT \"ID\", \"CREATION_DATE\" FROM %1").arg(TreeReader::sqlTable(t)));
        while (st.step())
            m_created[level].insert(int(st.columnInt(0)), QDateTime::fromString(st.columnText(1), Qt::ISODateWithMs));
    }
    return m_created[level].value(id);
}

void FilterMatcher::gatherChoices(TdmData &module, QStringList *carriers, QStringList *pointCounts)
{
    // Only measurements with a vibration header count; carriers only from envelope integrators.
    // Both lists come out deduplicated and sorted.
    QSet<QString> c, n;
    MeasurementParameterCache::current(module)->forEach([&](const Parameters &p) {
        if (!MeasurementTypes::hasVibrationHeader(p.type))
            return;
        if (p.integrator.isEnvelope())
            c.insert(FilterText::carrier(p.carrier));
        n.insert(FilterText::pointCount(p.pointCount));
    });
    *carriers = QStringList(c.begin(), c.end());
    *pointCounts = QStringList(n.begin(), n.end());
    carriers->sort();
    pointCounts->sort();
}

std::optional<FilterMatcher::Parameters> FilterMatcher::parameters(const TreeRow &row)
{
    if (!MeasurementParameterCache::hasParameters(row.type))
        return std::nullopt;
    // The parameter table is taken again once per round and otherwise reused.
    if (!m_parameters || m_parametersRound != m_round) {
        m_parameters = MeasurementParameterCache::current(m_module);
        m_parametersRound = m_round;
    }
    if (std::optional<Parameters> p = m_parameters->find(row.id, row.type, row.isTemplate))
        return p;
    // A row the table does not know as it is (written after the table was read).
    return MeasurementParameterCache::readOne(m_module, row.id, row.type, row.isTemplate);
}

// Walks up from the parent: for a row at level 4 and level 1, pid is a level-3 id, mapped through
// the level-3 and level-2 parent maps to a level-1 id. A level not above the row gives 0, and an
// id missing from a map becomes 0.
int FilterMatcher::ancestorAt(const TreeRow &row, int level)
{
    if (level >= row.level)
        return 0;
    int id = row.pid;
    for (int l = row.level - 1; l > level; --l) {
        DbTable &t = *m_module.levelTable(l);
        if (needsReading(m_parentsFresh[l], t)) {
            m_parents[l].clear();
            DbStatement st =
                t.connection().prepare(QStringLiteral("SELECT \"ID\", \"PID\" FROM %1").arg(TreeReader::sqlTable(t)));
            while (st.step())
                m_parents[l].insert(int(st.columnInt(0)), int(st.columnInt(1)));
        }
        id = m_parents[l].value(id);
    }
    return id;
}

QVector<TreeFilter> FilterMatcher::applicable(TdmData &module, const QVector<TreeFilter> &filters, QStringList *skipped)
{
    QVector<TreeFilter> out;
    TreeReader reader(module);
    for (const TreeFilter &f : filters) {
        TreeRow anchor;
        // An id of 0 or less means no anchor node, and the filter is kept without a lookup; a
        // filter whose anchor cannot be read is dropped, with its title added to skipped when
        // skipped is given.
        if (f.id > 0 && !reader.read(NodeRef(f.level, f.id), &anchor)) {
            if (skipped)
                *skipped << f.title;
            continue;
        }
        out << f;
    }
    return out;
}

/*
 * Decides whether a level filter or a whole tree filter has any condition in force, builds a new
 * filter anchored at a node from the IDs and names of its ancestors, and formats carrier and
 * point-count values as the filters store them.
 */
#include "filters/TreeFilter.h"

#include "meas/DisplayFormat.h"

bool LevelFilter::isSet() const
{
    if (!active || !enabled)
        return false;
    if (nameOn || createdOn || deletedOn || alarmsOn || typesOn || templateOn)
        return true;
    return paramsOn && (integratorOn || quantityOn || carrierOn || pointsOn || triggerOn);
}

bool LevelFilter::needsDecoding() const
{
    return paramsOn && (integratorOn || quantityOn || carrierOn || pointsOn || triggerOn);
}

TreeFilter TreeFilter::anchoredAt(int role, int level, int id, const std::array<std::pair<int, QString>, Levels> &path)
{
    TreeFilter f;
    f.treeType = role;
    f.level = level;
    f.id = id;
    f.enabled = true;
    f.untouched = true;
    QStringList names;
    for (int l = 0; l < Levels; ++l) {
        LevelFilter &lf = f.levels[l];
        lf.level = l;
        // Levels at and below the anchor are enabled; only levels up to the anchor take an
        // ancestor's ID and title from path, so the levels below keep ID -1.
        lf.enabled = l >= level;
        if (l <= level) {
            lf.id = path[l].first;
            lf.title = path[l].second;
            // Entries with an ID of 0 or less add no name, so the title joins only the real
            // ancestors, e.g. "A/B/C" for an anchor at level 2.
            if (path[l].first > 0)
                names << path[l].second;
        }
    }
    f.title = names.join(QLatin1Char('/'));
    return f;
}

bool TreeFilter::inForce() const
{
    if (!enabled)
        return false;
    for (const LevelFilter &l : levels)
        if (l.isSet())
            return true;
    return false;
}

namespace FilterText {

QString carrier(double khz) { return DisplayFormat::formatFloat(khz, QStringLiteral("00.##")); }

// Zero-padded to seven digits: 512 becomes "0000512".
QString pointCount(int count) { return QStringLiteral("%1").arg(count, 7, 10, QLatin1Char('0')); }

} // namespace FilterText

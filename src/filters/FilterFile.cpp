/*
 * Reads and writes the tree filters of a database folder's filters file through IniFile. read()
 * walks the Filter_n sections up to a bounded count and reads each filter's header and its
 * per-level sections through SectionReader, which records non-numeric values as problem lines. It
 * drops filters that lack a section or whose anchor level is not a tree level. readLevel repairs
 * out-of-range date pairs and sets changed so that the caller can save the repaired values.
 * write() removes every FilterCommon and Filter_ section, renumbers the filters from 1 and writes
 * Count.
 */
#include "filters/FilterFile.h"

#include "base/IniFile.h"

#include <QDir>

namespace FilterFile {

namespace {

// Matched case-insensitively when write() removes the old sections.
const QString Common = QStringLiteral("FilterCommon");
// Cap on the problem lines read() returns; the lines past it are replaced by one summary line.
constexpr qsizetype MaxProblems = 100;

// For example filterSection(3) is "Filter_3" and levelSection(3, 4) is "Filter_3_4".
QString filterSection(int n) { return QStringLiteral("Filter_%1").arg(n); }
QString levelSection(int n, int level) { return QStringLiteral("Filter_%1_%2").arg(n).arg(level); }

// Reads values of one section, noting values that are present but not numbers.
struct SectionReader {
    // Held by reference, so a reader must not outlive the IniFile it reads; problems must not be
    // null, since integer() appends to it.
    const IniFile &ini;
    QString section;
    QStringList *problems;

    int integer(const char *key, int def) const
    {
        const QString k = QString::fromLatin1(key);
        // An absent key gives the default without a problem line; only a present but non-numeric
        // value is reported.
        if (!ini.contains(section, k))
            return def;
        bool ok = false;
        // Trimmed first, so " 12 " reads as 12, while "12x" or an empty value yields def and one
        // problem line.
        const int v = ini.value(section, k).trimmed().toInt(&ok);
        if (!ok)
            problems->append(QStringLiteral("[%1] %2: \"%3\" is not a number").arg(section, k, ini.value(section, k)));
        return ok ? v : def;
    }
    // Any nonzero integer is true; a missing or unreadable key is false.
    bool boolean(const char *key) const { return integer(key, 0) != 0; }
    QString text(const char *key, const QString &def = QString()) const
    {
        // Unlike integer(), the text is returned untrimmed and an absent key is not reported.
        return ini.value(section, QString::fromLatin1(key), def);
    }
    // An empty or unreadable text gives an invalid date, which inRange then rejects.
    QDateTime date(const char *key) const { return parseDate(text(key)); }
    QStringList list(const char *key) const
    {
        QStringList out;
        // Empty pieces are dropped before trimming, so "a;;b" gives a and b; each kept piece is
        // trimmed.
        for (const QString &v : text(key).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            out << v.trimmed();
        return out;
    }
};

bool inRange(const QDateTime &a, const QDateTime &b)
{
    // Both dates must be valid, in order and inside the default span; equal dates pass.
    return a.isValid() && b.isValid() && a <= b && a >= LevelFilter::defaultStart() && b <= LevelFilter::defaultEnd();
}

LevelFilter readLevel(const SectionReader &r, bool *changed)
{
    LevelFilter l;
    l.enabled = r.boolean("Enabled");
    l.title = r.text("Title");
    // Level, ID and Trigger default to -1 when absent; the caller then overwrites level with the
    // section's index.
    l.level = r.integer("Level", -1);
    l.id = r.integer("ID", -1);
    l.name = r.text("Name");
    l.nameOn = r.boolean("NeedFilterName");
    // Clamped to 0..2, so a stored 7 reads as 2 and -3 as 0.
    l.nameCompare = qBound(0, r.integer("CompType", 0), 2);
    l.created1 = r.date("CreationDate1");
    l.created2 = r.date("CreationDate2");
    l.createdCompare = r.integer("CDCompType", 0);
    l.modified1 = r.date("ModificationDate1");
    l.modified2 = r.date("ModificationDate2");
    l.modifiedCompare = r.integer("MDCompType", 0);
    l.createdOn = r.boolean("NeedFilterCDate");
    l.deletedMark = r.boolean("Deleted");
    l.deletedOn = r.boolean("NeedFilterDeleted");
    l.range = r.integer("RangeType", 0);
    l.alarms = r.integer("Alarms", 0);
    l.types = r.integer("Types", 0);
    l.isTemplate = r.boolean("IsTemplate");
    l.integratorStates = r.integer("IntMode", 0);
    l.quantities = r.integer("MeasMode", 0);
    l.carriers = r.list("Carriers");
    l.pointCounts = r.list("Points");
    l.trigger = r.integer("Trigger", -1);
    l.alarmsOn = r.boolean("NeedFilterAlarms");
    l.typesOn = r.boolean("NeedFilterTypes");
    l.templateOn = r.boolean("NeedFilterTemplate");
    l.paramsOn = r.boolean("NeedFilterParams");
    l.integratorOn = r.boolean("NeedFilterIntMode");
    l.quantityOn = r.boolean("NeedFilterMeasMode");
    l.carrierOn = r.boolean("NeedFilterCarrier");
    l.pointsOn = r.boolean("NeedFilterPoints");
    l.triggerOn = r.boolean("NeedFilterTrigger");
    // Dates outside 2002 ... 2070 (or reversed) are reset and the level made inactive,
    // so that the repaired values are written at the next save.
    if (inRange(l.created1, l.created2) && inRange(l.modified1, l.modified2)) {
        // Active is honoured only when both date pairs are sound; otherwise the branch below
        // forces it false.
        l.active = r.boolean("Active");
    } else {
        l.created1 = l.modified1 = LevelFilter::defaultStart();
        l.created2 = l.modified2 = LevelFilter::defaultEnd();
        l.active = false;
        *changed = true;
    }
    return l;
}

// The keys written depend on the level: RangeType only from level 1 on, and the measurement keys
// only at level 4. Since write() removes the old sections first, a later read() gives the defaults
// for the keys not written.
void writeLevel(IniFile &ini, const QString &s, const LevelFilter &l)
{
    ini.writeBool(s, QStringLiteral("Enabled"), l.enabled);
    ini.writeBool(s, QStringLiteral("Active"), l.active);
    ini.setValue(s, QStringLiteral("Title"), l.title);
    ini.writeInt(s, QStringLiteral("Level"), l.level);
    ini.writeInt(s, QStringLiteral("ID"), l.id);
    ini.setValue(s, QStringLiteral("Name"), l.name);
    ini.writeBool(s, QStringLiteral("NeedFilterName"), l.nameOn);
    ini.writeInt(s, QStringLiteral("CompType"), l.nameCompare);
    ini.setValue(s, QStringLiteral("CreationDate1"), dateText(l.created1));
    ini.setValue(s, QStringLiteral("CreationDate2"), dateText(l.created2));
    ini.writeInt(s, QStringLiteral("CDCompType"), l.createdCompare);
    ini.setValue(s, QStringLiteral("ModificationDate1"), dateText(l.modified1));
    ini.setValue(s, QStringLiteral("ModificationDate2"), dateText(l.modified2));
    ini.writeInt(s, QStringLiteral("MDCompType"), l.modifiedCompare);
    ini.writeBool(s, QStringLiteral("NeedFilterCDate"), l.createdOn);
    ini.writeBool(s, QStringLiteral("Deleted"), l.deletedMark);
    ini.writeBool(s, QStringLiteral("NeedFilterDeleted"), l.deletedOn);
    if (l.level >= 1)
        ini.writeInt(s, QStringLiteral("RangeType"), l.range);
    if (l.level != 4)
        return;
    ini.writeInt(s, QStringLiteral("Alarms"), l.alarms);
    ini.writeInt(s, QStringLiteral("Types"), l.types);
    ini.writeBool(s, QStringLiteral("IsTemplate"), l.isTemplate);
    ini.writeInt(s, QStringLiteral("IntMode"), l.integratorStates);
    ini.writeInt(s, QStringLiteral("MeasMode"), l.quantities);
    // Joined with ';' so that list() splits it back on reading.
    ini.setValue(s, QStringLiteral("Carriers"), l.carriers.join(QLatin1Char(';')));
    ini.setValue(s, QStringLiteral("Points"), l.pointCounts.join(QLatin1Char(';')));
    ini.writeInt(s, QStringLiteral("Trigger"), l.trigger);
    ini.writeBool(s, QStringLiteral("NeedFilterAlarms"), l.alarmsOn);
    ini.writeBool(s, QStringLiteral("NeedFilterTypes"), l.typesOn);
    ini.writeBool(s, QStringLiteral("NeedFilterTemplate"), l.templateOn);
    ini.writeBool(s, QStringLiteral("NeedFilterParams"), l.paramsOn);
    ini.writeBool(s, QStringLiteral("NeedFilterIntMode"), l.integratorOn);
    ini.writeBool(s, QStringLiteral("NeedFilterMeasMode"), l.quantityOn);
    ini.writeBool(s, QStringLiteral("NeedFilterCarrier"), l.carrierOn);
    ini.writeBool(s, QStringLiteral("NeedFilterPoints"), l.pointsOn);
    ini.writeBool(s, QStringLiteral("NeedFilterTrigger"), l.triggerOn);
}

} // namespace

QString pathIn(const QString &databaseFolder) { return QDir(databaseFolder).filePath(QString::fromLatin1(FileName)); }

QString dateText(const QDateTime &date)
{
    // An invalid date becomes an empty string, which parseDate reads back as an invalid date.
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

QDateTime parseDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Tried in order and the first valid result wins: "05.03.2010 14:30" fails the first three
    // formats and matches "dd.MM.yyyy hh:mm".
    for (const char *format :
         {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd", "dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy"}) {
        QDateTime d = QDateTime::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return {};
}

Loaded read(const IniFile &ini)
{
    Loaded out;
    // Every filter takes sections of its own, so the file's sections bound the filters it
    // can hold: a count that promises more, or that is no count at all, is one problem
    // line and the filters present are read.
    const int sections = int(ini.sections().size());
    // A missing Count reads as "0": no filter is read and no problem is noted.
    const QString countText = ini.value(Common, QStringLiteral("Count"), QStringLiteral("0")).trimmed();
    bool countRead = false;
    const qlonglong count = countText.toLongLong(&countRead);
    // Count "abc", "-1" or 500 in a file of 30 sections sets presentOnly, and n then runs from 1
    // to 30.
    const bool presentOnly = !countRead || count < 0 || count > sections;
    if (presentOnly)
        out.problems << QStringLiteral("[%1] Count: \"%2\" is not a number of filters the file can hold (sections "
                                       "in the file: %3); the filters present are read")
                            .arg(Common, countText.left(40))
                            .arg(sections);
    const int last = presentOnly ? sections : int(count);
    for (int n = 1; n <= last; ++n) {
        const QString s = filterSection(n);
        // In presentOnly mode gaps among the Filter_n numbers are expected, so a missing section
        // is skipped without a problem line.
        if (!ini.hasSection(s)) {
            if (!presentOnly)
                out.problems
                    << QStringLiteral("filter %1: section [%2] is missing; the filter is dropped").arg(n).arg(s);
            continue;
        }
        const SectionReader r {ini, s, &out.problems};
        TreeFilter f;
        // A missing title becomes "Filter".
        f.title = r.text("Title", QStringLiteral("Filter"));
        f.treeType = r.integer("TreeType", -1);
        f.level = r.integer("Level", -1);
        f.id = r.integer("ID", -1);
        f.enabled = r.boolean("Enabled");
        // sound starts false when the anchor level is out of range, so no level section is read
        // for that filter.
        bool sound = f.level >= 0 && f.level < TreeFilter::Levels;
        for (int level = 0; sound && level < TreeFilter::Levels; ++level) {
            const QString ls = levelSection(n, level);
            if (!ini.hasSection(ls)) {
                out.problems
                    << QStringLiteral("filter %1: section [%2] is missing; the filter is dropped").arg(n).arg(ls);
                sound = false;
                break;
            }
            // A repaired level sets out.changed even when a later missing level section drops this
            // filter.
            f.levels[level] = readLevel(SectionReader {ini, ls, &out.problems}, &out.changed);
            // The level number comes from the section's index, not from any Level key in it.
            f.levels[level].level = level;
        }
        if (!sound) {
            // A missing level section has already added its own line, so the anchor line is added
            // only when the anchor level was the cause.
            if (f.level < 0 || f.level >= TreeFilter::Levels)
                out.problems << QStringLiteral("filter %1: anchor level %2 is not a tree level; the filter is dropped")
                                    .arg(n)
                                    .arg(f.level);
            continue;
        }
        out.filters << f;
    }
    // Every start logs them: a damaged file of many sections must not flood the log.
    if (out.problems.size() > MaxProblems) {
        // With 130 problems the first 100 are kept, followed by "30 more problems are not listed",
        // for 101 lines in all.
        const qsizetype more = out.problems.size() - MaxProblems;
        out.problems.resize(MaxProblems);
        out.problems << QStringLiteral("%1 more problems are not listed").arg(more);
    }
    return out;
}

Loaded load(const QString &path) { return read(IniFile(path)); }

void write(IniFile &ini, const QVector<TreeFilter> &filters)
{
    // Removed case-insensitively, so filters beyond the new count leave no stale sections, and
    // sections with other names stay.
    ini.removeSections([](const QString &s) {
        return s.compare(Common, Qt::CaseInsensitive) == 0
               || s.startsWith(QStringLiteral("Filter_"), Qt::CaseInsensitive);
    });
    for (int i = 0; i < filters.size(); ++i) {
        const TreeFilter &f = filters[i];
        // Renumbered from 1 in vector order, whatever numbers the filters were read under.
        const QString s = filterSection(i + 1);
        ini.setValue(s, QStringLiteral("Title"), f.title);
        ini.writeInt(s, QStringLiteral("TreeType"), f.treeType);
        ini.writeInt(s, QStringLiteral("Level"), f.level);
        ini.writeInt(s, QStringLiteral("ID"), f.id);
        ini.writeBool(s, QStringLiteral("Enabled"), f.enabled);
        for (int level = 0; level < TreeFilter::Levels; ++level)
            writeLevel(ini, levelSection(i + 1, level), f.levels[level]);
    }
    // Count equals the number of filters written, and each filter writes sections of its own, so
    // read() takes them back without falling into presentOnly.
    ini.writeInt(Common, QStringLiteral("Count"), int(filters.size()));
}

bool save(const QString &path, const QVector<TreeFilter> &filters, QString *error)
{
    IniFile ini(path);
    // write() replaces only the filter sections; whatever else ini holds for this path is saved
    // with them.
    write(ini, filters);
    return ini.save(error);
}

} // namespace FilterFile

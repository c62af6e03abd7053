#pragma once

#include "filters/TreeFilter.h"

#include <QString>
#include <QVector>

class IniFile;

// The "filters" file of a database folder: section "FilterCommon" with "Count", the tree
// filters in sections "Filter_1" ... and their level filters in "Filter_n_0" ...
// "Filter_n_4". Sections of other programs are kept when the file is written.
namespace FilterFile {

inline constexpr const char *FileName = "filters";

struct Loaded {
    QVector<TreeFilter> filters;
    // Stored dates out of range were repaired (the level filter made inactive): the file
    // should be written again.
    bool changed = false;
    // One line per filter or value that could not be read and was dropped or replaced; the
    // first 100 of them, then one line saying how many more there were.
    QStringList problems;
};

// The path of the file in a database folder.
QString pathIn(const QString &databaseFolder);

// Reads what is sound: a missing section drops its filter, a value that is not a number
// reads as its default; each such problem is one line of problems. A Count that is not a
// number, is negative or is more than the file's sections can hold is one problem line,
// and the filters present are read. Time and memory grow with the file, never with the
// count. A missing file gives no filters.
Loaded read(const IniFile &ini);
Loaded load(const QString &path);

// Replaces the filter sections of ini with filters.
void write(IniFile &ini, const QVector<TreeFilter> &filters);
// Writes the file through a scratch file renamed over the old one; false and *error when
// it cannot be written (the old file then stays as it was).
bool save(const QString &path, const QVector<TreeFilter> &filters, QString *error = nullptr);

// Stored dates: written as "yyyy-MM-dd hh:mm:ss"; read in that form and as
// "dd.MM.yyyy[ hh:mm[:ss]]". An empty or unreadable text gives an invalid date.
QString dateText(const QDateTime &date);
QDateTime parseDate(const QString &text);

} // namespace FilterFile

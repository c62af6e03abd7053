#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Which measurement goes to which workbook and sheet. Sheets are numbered "1", "2", ...
// within their workbook; a workbook's file is named after its point (one workbook per
// point) or after its first measurement, and no two workbooks of one run share a name.
namespace WorkbookPlan {

struct Entry {
    QString name;      // the measurement's name
    QString pointPath; // its point's path ("Plant/Shop/Route/Point")
    bool isTemplate = false;
};

struct Sheet {
    int entry = -1; // index into the entries
    QString name;
};

struct Workbook {
    QString fileName; // "<name>.xlsx", without a folder
    QVector<Sheet> sheets;
};

// Templates are left out. A workbook starts at the first exported measurement and, with
// perPoint, wherever the point differs from the previous exported measurement's (so one
// point's measurements that are not adjacent go to separate workbooks).
QVector<Workbook> plan(const QVector<Entry> &entries, bool perPoint);

// A name spreadsheet programs accept for a sheet: at most 31 characters, none of []:*?/\,
// not starting or ending with an apostrophe, not empty, and different (ignoring case) from
// the names in used.
QString validSheetName(const QString &wanted, const QStringList &used);

// A file name made of text: characters that file systems or spreadsheet programs refuse
// become "_", at most 120 characters; "workbook" when nothing is left.
QString fileBaseName(const QString &text);

} // namespace WorkbookPlan

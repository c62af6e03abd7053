#pragma once

#include "meas/MeasurementTable.h"
#include "meas/NodeProperties.h"

#include <QString>
#include <QVector>

// One cell of a worksheet; rows and columns count from 0 (row 0 is the sheet's row 1).
struct SheetCell {
    enum class Kind : quint8 { Blank, Number, Text };
    // What a cell looks like; the writer maps each style to one spreadsheet format.
    enum class Style : quint8 {
        Plain,
        Bold,            // title block, summary heading, property rows
        Heading,         // first heading line: bold, coloured, bordered, centred across its group
        HeadingSecond,   // second heading line: bold, coloured, bordered, centred
        PropertyHeading, // "Parameter", "Value": bold, coloured, centred
        Integer,         // "0"
        Decimal,         // up to four decimals
        DateTime,        // day, month, two-digit year, time
    };

    int row = 0;
    int column = 0;
    Kind kind = Kind::Blank;
    Style style = Style::Plain;
    double number = 0; // Number cells; DateTime cells hold the spreadsheet's day number
    QString text;      // Text cells
};

// What one sheet shows: a measurement's name and path, the rows of its value table (as
// filtered), the alignment summary when it has one, and its property rows.
struct SheetInput {
    QString name;
    QString path;
    const MeasurementTable *values = nullptr;
    QVector<int> rows; // rows of values, in the order written
    const MeasurementTable *summary = nullptr;
    QVector<NodePropertyRow> properties;
};

// The cells of a sheet in the layout of the Excel export:
//   A1, B1 "Name:" and the name; A2, B2 "Path:" and the path;
//   row 5 the headings of the value table's visible fields ("Group|Column" labels put the
//   group once over its columns in row 5 and the column part in row 6), then the rows;
//   three empty rows below them, the summary's heading and rows (when given);
//   row 5, columns C+2 and C+3 "Parameter" and "Value", the property rows below them.
// A column's number format follows the value its last row holds; a column whose last row
// is empty gets none. A text value that is one number and nothing else (the alignment
// tables' padded values) is written as that number; an infinite value as the text "inf"
// or "-inf"; an undefined one (NaN) leaves its cell empty.
struct SheetLayout {
    QVector<SheetCell> cells;     // by row, then column; at most one per position
    QVector<double> columnWidths; // in characters of the default font; 0 keeps the default
    int columnCount = 0;          // C: visible fields of the value table
    int firstDataRow = 0;         // 5 (row 6), or 6 (row 7) under two-line headings

    static SheetLayout build(const SheetInput &input);
};

// The spreadsheet's day number of a date-time (days since 30 Dec 1899, time as fraction).
double spreadsheetDayNumber(const QDateTime &dt);

#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// A table of a report: headings, rows of ready-formatted cells. The paginator breaks it
// across pages (and across side-by-side runs) and repeats the headings at every break.
struct ReportTable {
    struct Column {
        QString heading;
        double weight = 1; // share of the table's width
        bool rightAligned = true;
    };
    struct Row {
        QStringList cells;
        bool bold = false;
    };

    QVector<Column> columns;
    QVector<Row> rows;
    bool showHeadings = true;
    // Runs side by side on a page (1 to 5): a narrow table fills the first run down the
    // page, then the next one. 0: as many as the headings leave room for, one per 40 rows.
    int runs = 1;
    // The widest a column may be, millimetres (0: the table spans the run): keeps a table
    // of two numbers from spreading them across the page.
    double maxColumnWidth = 0;

    void addRow(const QStringList &cells, bool bold = false) { rows.append({cells, bold}); }
};

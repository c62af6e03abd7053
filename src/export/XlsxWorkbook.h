#pragma once

#include "export/SheetLayout.h"

#include <QString>

struct lxw_workbook;
struct lxw_format;

// An .xlsx workbook written with libxlsxwriter in constant-memory mode: each sheet's rows
// go to a temporary file as they are written, so memory does not grow with the sheets.
// Nothing reaches path until close().
class XlsxWorkbook
{
public:
    // Font of every written cell: Arial has Cyrillic and every spreadsheet program knows it
    // (LibreOffice shows it with the metric-compatible Liberation Sans).
    static const char *const kFontName;
    static const int kFontSize = 13;

    explicit XlsxWorkbook(const QString &path);
    ~XlsxWorkbook(); // an unclosed workbook is dropped; a file it left behind is removed
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // Adds a sheet after the others. Throws FileError when the sheet cannot be made.
    void addSheet(const QString &name, const SheetLayout &layout);
    // Writes the file; throws FileError naming the file and the reason.
    void close();

private:
    lxw_format *format(SheetCell::Style style) const;

    QString m_path;
    lxw_workbook *m_book = nullptr;
    lxw_format *m_formats[8] = {};
};

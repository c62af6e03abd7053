/*
 * Writes one .xlsx file through libxlsxwriter, which is loaded when first needed. The constructor
 * opens a constant-memory workbook at the path and makes one format per SheetCell::Style, indexed
 * by the style's value. addSheet sets the column widths and then writes every cell of a layout.
 * close finishes the file and deletes it on failure. A workbook that is destroyed without close is
 * closed and deleted. The calls must come in the order construct, addSheet any number of times,
 * then close.
 */
#include "export/XlsxWorkbook.h"

#include "base/OnDemandLibrary.h"
#include "base/OrvantaError.h"

#include <QCoreApplication>
#include <QFile>

#include <xlsxwriter.h>

#include <sys/resource.h>

const char *const XlsxWorkbook::kFontName = "Arial";

namespace {

// libxlsxwriter (and the cryptography library below it) is loaded by the first workbook.
// clang-format off
#define XLSX_FUNCTIONS(X) \
    X(workbook_new_opt) \
    X(workbook_add_format) \
    X(workbook_add_worksheet) \
    X(workbook_close) \
    X(format_set_font_name) \
    X(format_set_font_size) \
    X(format_set_bold) \
    X(format_set_bg_color) \
    X(format_set_border) \
    X(format_set_align) \
    X(format_set_text_wrap) \
    X(format_set_num_format) \
    X(worksheet_set_column) \
    X(worksheet_write_blank) \
    X(worksheet_write_number) \
    X(worksheet_write_string) \
    X(lxw_rowcol_to_cell) \
    X(lxw_strerror)
// clang-format on
ORVANTA_ON_DEMAND_FUNCTIONS(XlsxFunctions, XLSX_FUNCTIONS)

const XlsxFunctions &xlsx()
{
    static OnDemandLibrary library(XLSXWRITER_SONAME, QStringLiteral("Excel export"));
    // The function-local statics load the library and resolve its functions once, on the first
    // call.
    static const XlsxFunctions functions(library);
    return functions;
}

// Heading fill: red 0, green 128, blue 128.
const lxw_color_t kHeadingFill = 0x008080;

// In constant-memory mode every sheet keeps a temporary file open until the workbook is
// closed; the usual soft limit of 1024 open files would end a workbook near 1000 sheets.
void allowOpenFiles()
{
    rlimit limit {};
    // The soft limit is raised to the hard limit only if the query succeeds; a failed setrlimit is
    // ignored and the workbook simply has fewer files to use.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString &path) : m_path(path)
{
    allowOpenFiles();
    lxw_workbook_options options = {};
    // In constant-memory mode, libxlsxwriter flushes each row once a later row begins. This is why
    // addSheet writes the cells in the layout's row-then-column order.
    options.constant_memory = LXW_TRUE;
    const QByteArray name = QFile::encodeName(path);
    m_book = xlsx().workbook_new_opt(name.constData(), &options);
    if (!m_book)
        throw FileError(
            QCoreApplication::translate("XlsxWorkbook", "Cannot start the workbook %1: out of memory.").arg(path),
            path);

    using S = SheetCell::Style;
    // The loop covers every style up to DateTime, the last one, so m_formats holds one entry for
    // each style value.
    for (int s = 0; s <= int(S::DateTime); ++s) {
        lxw_format *f = xlsx().workbook_add_format(m_book);
        xlsx().format_set_font_name(f, kFontName);
        xlsx().format_set_font_size(f, kFontSize);
        // The font colour stays automatic: the system's window-text colour.
        switch (S(s)) {
        case S::Plain:
            break;
        case S::Bold:
            xlsx().format_set_bold(f);
            break;
        case S::Heading:
        case S::HeadingSecond:
            xlsx().format_set_bold(f);
            xlsx().format_set_bg_color(f, kHeadingFill);
            xlsx().format_set_border(f, LXW_BORDER_THIN);
            // format_set_align sets horizontal and vertical alignment separately, so the vertical
            // centring holds alongside the horizontal choice below.
            xlsx().format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            if (S(s) == S::Heading) {
                // Centre-across spans the blank heading cells to its right, which puts a group
                // label over all its columns.
                xlsx().format_set_align(f, LXW_ALIGN_CENTER_ACROSS);
                xlsx().format_set_text_wrap(f);
            } else {
                xlsx().format_set_align(f, LXW_ALIGN_CENTER);
            }
            break;
        case S::PropertyHeading:
            xlsx().format_set_bold(f);
            xlsx().format_set_bg_color(f, kHeadingFill);
            xlsx().format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case S::Integer:
            xlsx().format_set_num_format(f, "0");
            break;
        case S::Decimal:
            xlsx().format_set_num_format(f, "0.####");
            break;
        case S::DateTime:
            xlsx().format_set_num_format(f, "dd.mm.yy hh:mm:ss");
            break;
        }
        m_formats[s] = f;
    }
}

XlsxWorkbook::~XlsxWorkbook()
{
    // m_book is null after close, so only a workbook that was cancelled or abandoned by an
    // exception reaches this point.
    if (!m_book)
        return;
    // libxlsxwriter has no way to drop a workbook but closing it; the file goes again.
    xlsx().workbook_close(m_book);
    QFile::remove(m_path);
}

lxw_format *XlsxWorkbook::format(SheetCell::Style style) const { return m_formats[int(style)]; }

void XlsxWorkbook::addSheet(const QString &name, const SheetLayout &layout)
{
    const QByteArray sheetName = name.toUtf8();
    lxw_worksheet *sheet = xlsx().workbook_add_worksheet(m_book, sheetName.constData());
    if (!sheet)
        throw FileError(QCoreApplication::translate(
                            "XlsxWorkbook",
                            "Cannot add the sheet \"%1\" to %2: the name is not allowed or no temporary file "
                            "could be made (every sheet keeps one open until the workbook is written; with "
                            "very many measurements choose a workbook for each point).")
                            .arg(name, m_path),
                        m_path);
    // Columns with width 0 keep the sheet's default width.
    for (int c = 0; c < layout.columnWidths.size(); ++c)
        if (layout.columnWidths[c] > 0)
            xlsx().worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), layout.columnWidths[c], nullptr);
    QByteArray utf8;
    for (const SheetCell &cell : layout.cells) {
        const auto row = lxw_row_t(cell.row);
        const auto col = lxw_col_t(cell.column);
        lxw_format *f = format(cell.style);
        lxw_error error = LXW_NO_ERROR;
        switch (cell.kind) {
        case SheetCell::Kind::Blank:
            error = xlsx().worksheet_write_blank(sheet, row, col, f);
            break;
        case SheetCell::Kind::Number:
            error = xlsx().worksheet_write_number(sheet, row, col, cell.number, f);
            break;
        case SheetCell::Kind::Text:
            // utf8 is declared outside the loop so that its buffer stays valid for the write call
            // and is reused from cell to cell.
            utf8 = cell.text.toUtf8();
            error = xlsx().worksheet_write_string(sheet, row, col, utf8.constData(), f);
            break;
        }
        if (error != LXW_NO_ERROR) {
            // 32 bytes hold the longest cell reference libxlsxwriter forms, such as "XFD1048576".
            char address[32];
            xlsx().lxw_rowcol_to_cell(address, row, col);
            throw FileError(
                QCoreApplication::translate("XlsxWorkbook", "Cannot write cell %1 of sheet \"%2\" in %3: %4")
                    .arg(QString::fromLatin1(address), name, m_path, QString::fromUtf8(xlsx().lxw_strerror(error))),
                m_path);
        }
    }
}

void XlsxWorkbook::close()
{
    // m_book is cleared before closing because workbook_close frees the workbook even when it
    // fails, so the destructor must not close it again.
    lxw_workbook *book = m_book;
    m_book = nullptr;
    const lxw_error error = xlsx().workbook_close(book);
    if (error != LXW_NO_ERROR) {
        QFile::remove(m_path);
        throw FileError(QCoreApplication::translate("XlsxWorkbook", "Cannot write the workbook %1: %2")
                            .arg(m_path, QString::fromUtf8(xlsx().lxw_strerror(error))),
                        m_path);
    }
}

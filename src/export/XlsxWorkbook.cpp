#include "export/XlsxWorkbook.h"

#include "base/OrvantaError.h"

#include <QCoreApplication>
#include <QFile>

#include <xlsxwriter.h>

#include <sys/resource.h>

const char *const XlsxWorkbook::kFontName = "Arial";

namespace {

// Heading fill: red 0, green 128, blue 128.
const lxw_color_t kHeadingFill = 0x008080;

// In constant-memory mode every sheet keeps a temporary file open until the workbook is
// closed; the usual soft limit of 1024 open files would end a workbook near 1000 sheets.
void allowOpenFiles()
{
    rlimit limit {};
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
    options.constant_memory = LXW_TRUE;
    const QByteArray name = QFile::encodeName(path);
    m_book = workbook_new_opt(name.constData(), &options);
    if (!m_book)
        throw FileError(
            QCoreApplication::translate("XlsxWorkbook", "Cannot start the workbook %1: out of memory.").arg(path),
            path);

    using S = SheetCell::Style;
    for (int s = 0; s <= int(S::DateTime); ++s) {
        lxw_format *f = workbook_add_format(m_book);
        format_set_font_name(f, kFontName);
        format_set_font_size(f, kFontSize);
        // The font colour stays automatic: the system's window-text colour.
        switch (S(s)) {
        case S::Plain:
            break;
        case S::Bold:
            format_set_bold(f);
            break;
        case S::Heading:
        case S::HeadingSecond:
            format_set_bold(f);
            format_set_bg_color(f, kHeadingFill);
            format_set_border(f, LXW_BORDER_THIN);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            if (S(s) == S::Heading) {
                format_set_align(f, LXW_ALIGN_CENTER_ACROSS);
                format_set_text_wrap(f);
            } else {
                format_set_align(f, LXW_ALIGN_CENTER);
            }
            break;
        case S::PropertyHeading:
            format_set_bold(f);
            format_set_bg_color(f, kHeadingFill);
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case S::Integer:
            format_set_num_format(f, "0");
            break;
        case S::Decimal:
            format_set_num_format(f, "0.####");
            break;
        case S::DateTime:
            format_set_num_format(f, "dd.mm.yy hh:mm:ss");
            break;
        }
        m_formats[s] = f;
    }
}

XlsxWorkbook::~XlsxWorkbook()
{
    if (!m_book)
        return;
    // libxlsxwriter has no way to drop a workbook but closing it; the file goes again.
    workbook_close(m_book);
    QFile::remove(m_path);
}

lxw_format *XlsxWorkbook::format(SheetCell::Style style) const { return m_formats[int(style)]; }

void XlsxWorkbook::addSheet(const QString &name, const SheetLayout &layout)
{
    const QByteArray sheetName = name.toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(m_book, sheetName.constData());
    if (!sheet)
        throw FileError(QCoreApplication::translate(
                            "XlsxWorkbook",
                            "Cannot add the sheet \"%1\" to %2: the name is not allowed or no temporary file "
                            "could be made (every sheet keeps one open until the workbook is written; with "
                            "very many measurements choose a workbook for each point).")
                            .arg(name, m_path),
                        m_path);
    for (int c = 0; c < layout.columnWidths.size(); ++c)
        if (layout.columnWidths[c] > 0)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), layout.columnWidths[c], nullptr);
    QByteArray utf8;
    for (const SheetCell &cell : layout.cells) {
        const auto row = lxw_row_t(cell.row);
        const auto col = lxw_col_t(cell.column);
        lxw_format *f = format(cell.style);
        lxw_error error = LXW_NO_ERROR;
        switch (cell.kind) {
        case SheetCell::Kind::Blank:
            error = worksheet_write_blank(sheet, row, col, f);
            break;
        case SheetCell::Kind::Number:
            error = worksheet_write_number(sheet, row, col, cell.number, f);
            break;
        case SheetCell::Kind::Text:
            utf8 = cell.text.toUtf8();
            error = worksheet_write_string(sheet, row, col, utf8.constData(), f);
            break;
        }
        if (error != LXW_NO_ERROR) {
            char address[32];
            lxw_rowcol_to_cell(address, row, col);
            throw FileError(
                QCoreApplication::translate("XlsxWorkbook", "Cannot write cell %1 of sheet \"%2\" in %3: %4")
                    .arg(QString::fromLatin1(address), name, m_path, QString::fromUtf8(lxw_strerror(error))),
                m_path);
        }
    }
}

void XlsxWorkbook::close()
{
    lxw_workbook *book = m_book;
    m_book = nullptr;
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        QFile::remove(m_path);
        throw FileError(QCoreApplication::translate("XlsxWorkbook", "Cannot write the workbook %1: %2")
                            .arg(m_path, QString::fromUtf8(lxw_strerror(error))),
                        m_path);
    }
}

/*
 * Watches key presses on a table and moves the current cell to the first row whose name cell
 * starts with the typed text, ignoring case. The object is parented to the table and installs
 * itself as the table's event filter, so it lives as long as the table. setText is the one place
 * that stores the text, updates the label and moves the current cell.
 */
#include "views/ui/IncrementalSearch.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

IncrementalSearch::IncrementalSearch(QTableWidget *table, int nameColumn, QLabel *label)
    : QObject(table), m_table(table), m_column(nameColumn), m_label(label)
{
    // Installing the filter here means typed keys reach eventFilter before the table's own
    // keyboard search or navigation.
    table->installEventFilter(this);
    setText(QString());
}

void IncrementalSearch::setText(const QString &text)
{
    m_text = text;
    m_label->setText(text.isEmpty() ? QString() : QStringLiteral("ПОИСК: ") + text);
    if (text.isEmpty())
        return;
    // Rows are scanned from the top, so with "ab" typed and names "Abc" then "abd", the row "Abc"
    // is chosen. When no row matches, the current cell stays where it is but the text is kept.
    for (int r = 0; r < m_table->rowCount(); ++r)
        if (QTableWidgetItem *item = m_table->item(r, m_column);
            item && item->text().startsWith(text, Qt::CaseInsensitive)) {
            m_table->setCurrentCell(r, m_column);
            return;
        }
}

bool IncrementalSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_table || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Backspace:
        // On empty text, left(-1) returns an empty string, so Backspace with nothing typed just
        // swallows the key.
        setText(m_text.left(m_text.size() - 1));
        return true;
    case Qt::Key_Escape:
        setText(QString());
        if (m_table->rowCount() > 0)
            m_table->setCurrentCell(0, m_column);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
        setText(QString());
        // Returning false lets the table still carry out the navigation after the text is cleared.
        return false;
    default:
        break;
    }
    const QString typed = key->text();
    // Ctrl or Alt chords, and keys that produce no single character, go on to the table.
    if (typed.size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar c = typed[0];
    const bool latin =
        (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    // Codes above 191 admit letters such as Cyrillic. Space, punctuation and symbols fall through
    // to the table.
    if (c.isDigit() || latin || (c.unicode() > 191 && c.isLetter())) {
        setText(m_text + c);
        return true;
    }
    return false;
}

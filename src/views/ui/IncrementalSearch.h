#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QTableWidget;

// Typing in a list of masks jumps to the first row whose name starts with the typed text
// (case-insensitive): digits, Latin letters and letters beyond ASCII extend the text,
// Backspace shortens it; Escape, Home, End, Up and Down clear it (Escape also goes to
// the first row). The label shows "ПОИСК: " and the text while there is one.
class IncrementalSearch : public QObject
{
    Q_OBJECT
public:
    IncrementalSearch(QTableWidget *table, int nameColumn, QLabel *label);
    const QString &text() const { return m_text; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setText(const QString &text);

    QTableWidget *m_table;
    int m_column;
    QLabel *m_label;
    QString m_text;
};

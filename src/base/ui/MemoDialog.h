/*
 * Declares the memo dialog; editor gives access to the text widget that the dialog owns as its
 * child.
 */
#pragma once

#include <QDialog>

class QPlainTextEdit;

// Edits one multi-line text (remarks).
class MemoDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MemoDialog(const QString &text, QWidget *parent = nullptr);
    QString text() const;
    QPlainTextEdit *editor() const { return m_edit; }
    static bool edit(QWidget *parent, QString &text);

private:
    QPlainTextEdit *m_edit;
};

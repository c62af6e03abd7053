/*
 * A dialog holding one plain-text editor; edit() presumably runs it on a text passed by reference.
 */
#pragma once

#include <QDialog>

class QPlainTextEdit;

// Edits one multi-line text (remarks).
class TfrmMemo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMemo(const QString &text, QWidget *parent = nullptr);
    QString text() const;
    QPlainTextEdit *editor() const { return m_edit; }
    static bool edit(QWidget *parent, QString &text);

private:
    QPlainTextEdit *m_edit;
};

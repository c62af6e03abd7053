#pragma once

#include <QDialog>

class QLineEdit;

// A one-line input box centred on the screen: prompt, edit (at most 255 characters, all
// selected at the start), OK (default) and Cancel.
class InputBox : public QDialog
{
    Q_OBJECT
public:
    InputBox(const QString &title, const QString &prompt, const QString &text, QWidget *parent = nullptr);
    QLineEdit *edit() const { return m_edit; }
    static bool ask(QWidget *parent, const QString &title, const QString &prompt, QString &text);

private:
    QLineEdit *m_edit;
};

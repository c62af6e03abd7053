#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;

// The name dialog for adding and renaming nodes. Save refuses a name that equals
// (letter case included) any name under the same parent.
class NameDialog : public QDialog
{
    Q_OBJECT
public:
    // maxLength 0 means no limit; siblingNames are the texts of every node under the
    // reference node's parent, the node itself included.
    NameDialog(const QString &title, const QString &prompt, int maxLength, const QStringList &siblingNames,
               const QString &name, bool nationalAllowed, QWidget *parent = nullptr);

    QString name() const;
    QLineEdit *edit() const { return m_edit; }

    // Runs the dialog; returns true and the name on Save.
    static bool ask(QWidget *parent, const QString &title, const QString &prompt, int maxLength,
                    const QStringList &siblingNames, QString &name, bool nationalAllowed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void save();

    QStringList m_siblings;
    bool m_national;
    QLabel *m_prompt;
    QLineEdit *m_edit;
};

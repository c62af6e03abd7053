#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// Ticks items of a list. The result is the ticked texts in list order, each followed by ";".
class MultiChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    MultiChoiceDialog(const QStringList &items, const QString &preselected, QWidget *parent = nullptr);

    QString result() const;
    QListWidget *list() const { return m_list; }
    void selectAll();
    void unselectAll();
    void invertSelection();

    static bool choose(QWidget *parent, const QStringList &items, const QString &preselected, QString &result);

private:
    QListWidget *m_list;
};

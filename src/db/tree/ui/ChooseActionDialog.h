#pragma once

#include "db/FolderChooser.h"
#include "db/tree/ActionChooser.h"

#include <QDialog>

class QLabel;

// "Choose action": what to do when a measurement of the same name already exists. The
// buttons' results are those of ChooseAction; closing the window answers Cancel.
class ChooseActionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChooseActionDialog(const QString &text, QWidget *parent = nullptr);
    int result() const { return m_result; }

private:
    int m_result = ChooseAction::Cancel;
};

// The window's answers to the core's conflict and folder questions. Scripted runs (no
// message boxes) cancel conflicts and keep the proposed folder.
class WindowChoosers : public ActionChooser, public FolderChooser
{
public:
    explicit WindowChoosers(QWidget *parent) : m_parent(parent) {}
    int chooseAction(const QString &caption, const QString &text) override;
    QString chooseFolder(const QString &caption, const QString &proposed) override;

private:
    QWidget *m_parent;
};

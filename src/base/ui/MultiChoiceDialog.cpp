/*
 * Shows a checkable list of items, ticked at the start from a ";"-separated preselection, with
 * buttons that tick, untick or invert all items. choose runs the dialog modally and writes the
 * ticked texts back to result, each followed by ";", only when Choose is pressed.
 */
#include "base/ui/MultiChoiceDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

MultiChoiceDialog::MultiChoiceDialog(const QStringList &items, const QString &preselected, QWidget *parent)
    : QDialog(parent), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("frmMultiChoice"));
    setWindowTitle(tr("Item select"));
    // Empty pieces are skipped, so "a;;b;" preselects a and b. Matching is exact and
    // case-sensitive, so an item whose text contains ";" can never start ticked.
    const QStringList chosen = preselected.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &text : items) {
        auto *item = new QListWidgetItem(text, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(chosen.contains(text) ? Qt::Checked : Qt::Unchecked);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(this);
    // The three action buttons change the list without closing the dialog; only Choose and Close
    // end exec.
    connect(buttons->addButton(tr("Select all"), QDialogButtonBox::ActionRole), &QPushButton::clicked, this,
            &MultiChoiceDialog::selectAll);
    connect(buttons->addButton(tr("Unselect all"), QDialogButtonBox::ActionRole), &QPushButton::clicked, this,
            &MultiChoiceDialog::unselectAll);
    connect(buttons->addButton(tr("Invert selection"), QDialogButtonBox::ActionRole), &QPushButton::clicked, this,
            &MultiChoiceDialog::invertSelection);
    buttons->addButton(tr("Choose"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString MultiChoiceDialog::result() const
{
    QString out;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            out += m_list->item(i)->text() + QLatin1Char(';');
    // For example, with A and C ticked out of A, B and C the result is "A;C;"; with nothing ticked
    // it is an empty string.
    return out;
}

void MultiChoiceDialog::selectAll()
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(Qt::Checked);
}

void MultiChoiceDialog::unselectAll()
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(Qt::Unchecked);
}

void MultiChoiceDialog::invertSelection()
{
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// On Close or Escape, result keeps its previous value.
bool MultiChoiceDialog::choose(QWidget *parent, const QStringList &items, const QString &preselected, QString &result)
{
    MultiChoiceDialog dialog(items, preselected, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result = dialog.result();
    return true;
}

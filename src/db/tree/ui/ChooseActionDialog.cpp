/*
 * Builds the conflict dialog and WindowChoosers, which puts it and a folder dialog before the user
 * for the core's questions. Each of the six answer buttons stores its ChooseAction value and
 * accepts. Cancel and closing the window reject and leave m_result at Cancel. Without an
 * interactive user, both choosers answer at once without showing a window.
 */
#include "db/tree/ui/ChooseActionDialog.h"

#include "base/Log.h"
#include "base/ui/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ChooseActionDialog::ChooseActionDialog(const QString &text, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChooseAction"));
    setWindowTitle(tr("Choose action"));
    auto *layout = new QVBoxLayout(this);
    auto *message = new QLabel(text, this);
    message->setObjectName(QStringLiteral("lblMessage"));
    message->setWordWrap(true);
    layout->addWidget(message);
    auto *grid = new QGridLayout;
    // Each entry gives a button's text, its answer and its object name; QT_TR_NOOP only marks the
    // texts, which tr translates when the buttons are made.
    const struct {
        const char *text;
        int result;
        const char *name;
    } buttons[] = {
        {QT_TR_NOOP("Replace"), ChooseAction::Replace, "btnReplace"},
        {QT_TR_NOOP("Replace all"), ChooseAction::ReplaceAll, "btnReplaceAll"},
        {QT_TR_NOOP("Create"), ChooseAction::Create, "btnCreate"},
        {QT_TR_NOOP("Create all"), ChooseAction::CreateAll, "btnCreateAll"},
        {QT_TR_NOOP("Skip"), ChooseAction::Skip, "btnSkip"},
        {QT_TR_NOOP("Skip all"), ChooseAction::SkipAll, "btnSkipAll"},
    };
    int i = 0;
    for (const auto &b : buttons) {
        auto *button = new QPushButton(tr(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        // Copied so that the lambda captures the answer by value.
        const int result = b.result;
        connect(button, &QPushButton::clicked, this, [this, result] {
            m_result = result;
            accept();
        });
        // Single answers in the left column, "all" answers beside them.
        grid->addWidget(button, i / 2, i % 2);
        ++i;
    }
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Cancel spans both columns of row 3, below the three rows of answers.
    grid->addWidget(cancel, 3, 0, 1, 2);
    layout->addLayout(grid);
}

int WindowChoosers::chooseAction(const QString &caption, const QString &text)
{
    if (!MessageBox::isInteractive()) {
        // The question is logged so that a scripted run records what it cancelled.
        Log::append(QStringLiteral("%1: %2 - cancelled (no user to answer)").arg(caption, text));
        return ChooseAction::Cancel;
    }
    ChooseActionDialog dialog(text, m_parent);
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    // The exec result is not needed: m_result is Cancel unless a button set it.
    dialog.exec();
    return dialog.result();
}

QString WindowChoosers::chooseFolder(const QString &caption, const QString &proposed)
{
    if (!MessageBox::isInteractive())
        return proposed;
    QFileDialog dialog(m_parent, caption, proposed);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // The dialog may create folders; the proposed one may not exist yet.
    if (!QDir(proposed).exists())
        dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // cleanPath removes "." and ".." parts and doubled separators from the chosen path.
    return QDir::cleanPath(dialog.selectedFiles().constFirst());
}

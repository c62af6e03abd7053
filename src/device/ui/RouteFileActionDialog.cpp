/*
 * Shows the question above one button per action and records the index of the one clicked. The
 * last action is the cancel button: it rejects, and closing the window leaves that same last index
 * as the result. ask runs the dialog modally and returns that index.
 */
#include "device/ui/RouteFileActionDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Object names of the buttons, for tests and style sheets, by position.
const char *const kButtonNames[] = {"btnUpdate",       "btnUpdateAll", "btnOverwrite",
                                    "btnOverwriteAll", "btnSkip",      "btnSkipAll"};

} // namespace

RouteFileActionDialog::RouteFileActionDialog(const QString &text, const QStringList &actions, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRouteFileAction"));
    setWindowTitle(tr("Routes file action"));
    // With seven actions the result starts as 6, the cancel index.
    m_result = int(actions.size()) - 1; // closing the window cancels
    auto *layout = new QVBoxLayout(this);
    // Instrument texts use CR LF; a label wants plain line feeds.
    auto *message = new QLabel(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    message->setObjectName(QStringLiteral("lblMessage"));
    message->setWordWrap(true);
    layout->addWidget(message);
    auto *grid = new QGridLayout;
    const int cancel = int(actions.size()) - 1;
    for (int i = 0; i < actions.size(); ++i) {
        auto *button = new QPushButton(actions.at(i), this);
        if (i == cancel) {
            button->setObjectName(QStringLiteral("btnCancel"));
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
            // The cancel button spans both columns on the row after the pairs: with seven actions,
            // i = 6 lands on row 3 below rows 0 to 2.
            grid->addWidget(button, (i + 1) / 2, 0, 1, 2);
            continue;
        }
        // Names follow position; actions past the six named ones get "btnAction<i>".
        button->setObjectName(i < int(std::size(kButtonNames)) ? QString::fromLatin1(kButtonNames[i])
                                                               : QStringLiteral("btnAction%1").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] {
            m_result = i;
            accept();
        });
        // Even indices go left and odd ones right, two to a row.
        grid->addWidget(button, i / 2, i % 2);
        if (i == 0)
            button->setDefault(true);
    }
    layout->addLayout(grid);
}

int RouteFileActionDialog::ask(QWidget *parent, const QString &text, const QStringList &actions)
{
    RouteFileActionDialog dialog(text, actions, parent);
    dialog.exec();
    return dialog.result();
}

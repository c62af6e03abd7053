/*
 * Collects a source folder, a destination folder and the transfer options, then runs
 * TransferFolders::transfer with them. Each folder slot shows the version and status that
 * TransferFolders::stateOf reports, refreshed whenever its text changes and after each transfer.
 * The option check boxes are created with object names and found again by name through box, so
 * updateEnabling and options depend on those names matching exactly. ConfirmedStop wraps the
 * caller's progress reporter so that the transfer sees a Stop from the wait window as a cancel
 * only after the user confirms it.
 */
#include "db/tree/ui/TransferWindow.h"

#include "base/Language.h"
#include "base/ProgressReporter.h"
#include "base/ui/MessageBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The wait window's Stop asks first: Yes stops the transfer, No lets it go on, and a later
// Stop asks again.
class ConfirmedStop : public ProgressReporter
{
public:
    // inner may be null. In that case the calls only record the position, and isCancelled is
    // always false.
    ConfirmedStop(ProgressReporter *inner, QWidget *parent) : m_inner(inner), m_parent(parent) {}
    void setText(const QString &text) override
    {
        if (m_inner)
            m_inner->setText(text);
    }
    void setMaximum(int maximum) override
    {
        if (m_inner)
            m_inner->setMaximum(maximum);
    }
    void setPosition(int position) override
    {
        m_position = position;
        if (m_inner)
            m_inner->setPosition(position);
    }
    int position() const override { return m_position; }
    // Once the stop is confirmed it stays confirmed. A declined Stop is withdrawn from the inner
    // reporter so the transfer goes on, and the next Stop asks again.
    bool isCancelled() const override
    {
        if (m_stopped)
            return true;
        if (m_declined || !m_inner || !m_inner->isCancelled())
            return false;
        if (MessageBox::confirm(m_parent, TransferWindow::tr("The transfer process was paused by user.\r\nDo you "
                                                             "want to interrupt transfer process?"))) {
            m_stopped = true;
            return true;
        }
        m_inner->withdrawCancel();
        // A reporter that cannot take the Stop back would ask at every row: asked once.
        m_declined = m_inner->isCancelled();
        return false;
    }

private:
    ProgressReporter *m_inner;
    QWidget *m_parent;
    int m_position = 0;
    // These are mutable because isCancelled is const but records the user's answer.
    mutable bool m_stopped = false, m_declined = false;
};

// A status without a word here shows as an empty string after "Status: ".
QString statusWord(TransferFolders::Status s)
{
    switch (s) {
    case TransferFolders::Status::Healthy:
        return TransferWindow::tr("healthy");
    case TransferFolders::Status::Corrupted:
        return TransferWindow::tr("corrupted");
    case TransferFolders::Status::Empty:
        return TransferWindow::tr("empty");
    case TransferFolders::Status::Unreadable:
        return TransferWindow::tr("unreadable");
    default:
        return QString();
    }
}

} // namespace

TransferWindow::TransferWindow(const QString &source, const QString &destination, ProgressReporter *progress,
                               QWidget *parent)
    : QDialog(parent), m_progress(progress)
{
    setObjectName(QStringLiteral("frmDataTransfer"));
    setWindowTitle(tr("Data transfer"));
    auto *layout = new QVBoxLayout(this);
    const QString captions[2] = {tr("Source"), tr("Destination")};
    const char *names[2] = {"edSource", "edDestination"};
    // Slot 0 is the source and slot 1 the destination; m_folders, m_versions and m_states are
    // indexed the same way.
    for (int slot = 0; slot < 2; ++slot) {
        auto *group = new QGroupBox(captions[slot], this);
        auto *grid = new QGridLayout(group);
        m_folders[slot] = new QLineEdit(slot == 0 ? source : destination, group);
        m_folders[slot]->setObjectName(QString::fromLatin1(names[slot]));
        auto *browse = new QPushButton(QStringLiteral("..."), group);
        browse->setAutoDefault(false);
        connect(browse, &QPushButton::clicked, this, [this, slot] {
            const QString chosen = QFileDialog::getExistingDirectory(this, windowTitle(), m_folders[slot]->text());
            if (!chosen.isEmpty())
                m_folders[slot]->setText(chosen + QLatin1Char('/'));
        });
        m_versions[slot] = new QLabel(group);
        m_states[slot] = new QLabel(group);
        m_states[slot]->setObjectName(QStringLiteral("lblState%1").arg(slot));
        grid->addWidget(m_folders[slot], 0, 0, 1, 2);
        grid->addWidget(browse, 0, 2);
        grid->addWidget(m_versions[slot], 1, 0);
        grid->addWidget(m_states[slot], 1, 1);
        layout->addWidget(group);
        connect(m_folders[slot], &QLineEdit::textChanged, this, [this, slot] { showState(slot); });
        // Shows the initial state for the folder passed in.
        showState(slot);
    }

    auto *options = new QHBoxLayout;
    layout->addLayout(options);
    // Builds one group box of named check boxes; every toggle re-runs updateEnabling so the
    // dependent boxes follow.
    const auto group = [this, options](const QString &title,
                                       std::initializer_list<std::pair<const char *, QString>> boxes) {
        auto *g = new QGroupBox(title, this);
        auto *v = new QVBoxLayout(g);
        for (const auto &[name, text] : boxes) {
            auto *b = new QCheckBox(text, g);
            b->setObjectName(QString::fromLatin1(name));
            v->addWidget(b);
            connect(b, &QCheckBox::toggled, this, &TransferWindow::updateEnabling);
        }
        v->addStretch();
        options->addWidget(g);
    };
    group(tr("Data"), {{"cbAllData", tr("all data")},
                       {"cbLevel0", tr("1st level")},
                       {"cbLevel1", tr("2nd level")},
                       {"cbLevel2", tr("routes")},
                       {"cbLevel3", tr("points")},
                       {"cbLevel4", tr("measurements")},
                       {"cbReplace", tr("replace")},
                       {"cbRename", tr("rename")},
                       {"cbNotDeleted", tr("not deleted")},
                       {"cbDeleted", tr("deleted")}});
    group(tr("Masks"), {{"cbMasksUsed", tr("used")},
                        {"cbMaskLinks", tr("links")},
                        {"cbMasksUnused", tr("unused")},
                        {"cbMasksReplace", tr("replace")},
                        {"cbMasksRename", tr("rename")}});
    group(tr("Settings"), {{"cbReportSettings", tr("report settings")},
                           {"cbSemaphores", tr("semaphores")},
                           {"cbPictures", tr("mnemonic")}});
    // These boxes start checked. The level boxes, the two rename boxes and none of the others
    // start unchecked, so "all data" initially disables the levels.
    for (const char *on : {"cbAllData", "cbReplace", "cbNotDeleted", "cbDeleted", "cbMasksUsed", "cbMaskLinks",
                           "cbMasksUnused", "cbMasksReplace", "cbReportSettings", "cbSemaphores", "cbPictures"})
        box(on)->setChecked(true);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *start = buttons->addButton(tr("Transfer"), QDialogButtonBox::ActionRole);
    start->setObjectName(QStringLiteral("btnTransfer"));
    QPushButton *close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(start, &QPushButton::clicked, this, [this] { transfer(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    updateEnabling();
}

QCheckBox *TransferWindow::box(const char *name) const { return findChild<QCheckBox *>(QString::fromLatin1(name)); }

void TransferWindow::showState(int slot)
{
    const TransferFolders::State s = TransferFolders::stateOf(m_folders[slot]->text().trimmed());
    m_versions[slot]->setText(tr("Version:%1").arg(s.version));
    m_states[slot]->setText(tr("Status: %1").arg(statusWord(s.status)));
}

void TransferWindow::updateEnabling()
{
    // box can return null while the check boxes are still being created, so each lookup here is
    // guarded.
    const bool all = box("cbAllData") && box("cbAllData")->isChecked();
    // The level boxes are found by the names cbLevel0 to cbLevel4, built from the loop index.
    for (int level = 0; level < 5; ++level)
        if (QCheckBox *b = box(QStringLiteral("cbLevel%1").arg(level).toLatin1().constData()))
            b->setEnabled(!all);
    if (QCheckBox *rename = box("cbRename"))
        rename->setEnabled(!box("cbReplace")->isChecked());
    if (QCheckBox *links = box("cbMaskLinks"))
        links->setEnabled(box("cbMasksUsed")->isChecked());
    if (QCheckBox *rename = box("cbMasksRename"))
        rename->setEnabled(!box("cbMasksReplace")->isChecked());
}

TransferOptions TransferWindow::options() const
{
    TransferOptions o;
    const bool all = box("cbAllData")->isChecked();
    for (int level = 0; level < 5; ++level)
        o.levels[level] = all || box(QStringLiteral("cbLevel%1").arg(level).toLatin1().constData())->isChecked();
    o.replace = box("cbReplace")->isChecked();
    // The dependencies are applied again here so the checked state of a disabled box does not leak
    // through. For example, with replace checked, rename is false even when its box is still
    // checked.
    o.rename = box("cbRename")->isChecked() && !o.replace;
    o.notDeleted = box("cbNotDeleted")->isChecked();
    o.deleted = box("cbDeleted")->isChecked();
    o.masksUsed = box("cbMasksUsed")->isChecked();
    o.maskLinks = o.masksUsed && box("cbMaskLinks")->isChecked();
    o.masksUnused = box("cbMasksUnused")->isChecked();
    o.masksReplace = box("cbMasksReplace")->isChecked();
    o.masksRename = box("cbMasksRename")->isChecked() && !o.masksReplace;
    o.reportSettings = box("cbReportSettings")->isChecked();
    o.semaphores = box("cbSemaphores")->isChecked();
    o.pictures = box("cbPictures")->isChecked();
    return o;
}

TransferFolders::Result TransferWindow::transfer()
{
    DialogPrompt prompt(this);
    ConfirmedStop progress(m_progress, this);
    // The window is disabled while the transfer runs, so it cannot be started twice or edited
    // mid-run.
    setEnabled(false);
    const TransferFolders::Result r =
        TransferFolders::transfer(m_folders[0]->text().trimmed(), m_folders[1]->text().trimmed(), options(), prompt,
                                  &progress, Language::instance().active() == 2 ? 2 : 1);
    setEnabled(true);
    // Both folder states are shown again, since the transfer may have changed either of them.
    showState(0);
    showState(1);
    return r;
}

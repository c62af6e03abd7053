/*
 * A two-tab dialog for backing up and restoring databases. On the backup tab, the checked rows of
 * a list built from m_databases go to a BackupRunner. On the restore tab, the current row, an
 * archive file and an optional new folder or server address go either to
 * ServerBackupAccess::restore or to a RestoreOperation. Both list widgets follow m_databases row
 * by row, and backup() and restore() index m_databases with the list's row numbers. When the
 * caller gives no access object, the window owns a ProbingAccess and uses that.
 */
#include "db/archive/ui/BackupRestoreWindow.h"

#include "base/HomeFolder.h"
#include "base/OrvantaError.h"
#include "base/Settings.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"
#include "db/RestoreOperation.h"
#include "db/TdmData.h"
#include "db/archive/BackupDatabaseAccess.h"
#include "db/archive/BackupRunner.h"
#include "db/server/ServerBackup.h"
#include "db/server/ServerUri.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The folder check of a restore without the main window's modules.
class ProbingAccess : public ServerBackupAccess
{
public:
    // This access only provides the folder check; closing tables does nothing.
    void closeTables(DatabaseRole) override {}
    bool isCompleteDatabase(const QString &folder) override
    {
        // Each call uses a fresh TdmData and checks the folder against the database version read
        // from that same folder.
        TdmData probe;
        return probe.isDatabaseComplete(folder, TdmData::getDatabaseVersion(folder));
    }
};

// The key under which restore() stores the new-database text and the constructor reads it back.
const char *const NewFolderKey = "Settings/BackupRestore/newFolder";

// The browse button opens a *.z file dialog when file is true, otherwise a folder dialog. It
// starts in the field's text, or in startIn when the field is empty.
QWidget *folderRow(QWidget *parent, QLineEdit *field, bool file, const QString &startIn)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(field, 1);
    auto *browse = new QPushButton(QStringLiteral("..."), row);
    // Not auto-default, so pressing Enter in the dialog does not open the browse dialog.
    browse->setAutoDefault(false);
    // With row as the connection's context, the lambda is disconnected when the row is destroyed.
    // A chosen folder gets a trailing '/', and a cancelled dialog (empty result) leaves the field
    // unchanged.
    QObject::connect(browse, &QPushButton::clicked, row, [field, file, startIn, row] {
        const QString from = field->text().isEmpty() ? startIn : field->text();
        const QString chosen = file ? QFileDialog::getOpenFileName(row, QString(), from, QStringLiteral("*.z"))
                                    : QFileDialog::getExistingDirectory(row, QString(), from);
        if (!chosen.isEmpty())
            field->setText(file ? chosen : chosen + QLatin1Char('/'));
    });
    h->addWidget(browse);
    return row;
}

// A long folder or server address shows its beginning and its end (the folder's or the
// schema's name), the whole of it as the item's tip.
void showEnds(QListWidget *list)
{
    // Long text is cut in the middle instead of being scrolled sideways; the callers set the full
    // text as each item's tip.
    list->setTextElideMode(Qt::ElideMiddle);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace

BackupRestoreWindow::BackupRestoreWindow(const QVector<BackupDatabase> &databases, BackupDatabaseAccess *access,
                                         ProgressReporter *progress, QWidget *parent)
    : QDialog(parent), m_databases(databases), m_progress(progress)
{
    // Only this branch fills m_ownAccess, so m_access points either to the caller's object or to
    // one that lives exactly as long as the window.
    if (!access)
        m_ownAccess = std::make_unique<ProbingAccess>();
    m_access = access ? access : m_ownAccess.get();
    setObjectName(QStringLiteral("frmBackupRestore"));
    setWindowTitle(tr("Backup/restore manager"));
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    layout->addWidget(m_pages, 1);

    // Backup.
    auto *backupPage = new QWidget(m_pages);
    auto *b = new QVBoxLayout(backupPage);
    b->addWidget(new QLabel(tr("Backup folder"), backupPage));
    // The configured backup folder is both the starting text and the folder that browsing starts
    // in.
    m_backupFolder = new QLineEdit(settings().BackupFolder, backupPage);
    m_backupFolder->setObjectName(QStringLiteral("edBackupFolder"));
    b->addWidget(folderRow(backupPage, m_backupFolder, false, settings().BackupFolder));
    b->addWidget(new QLabel(tr("Databases with measurements"), backupPage));
    m_backupList = new QListWidget(backupPage);
    m_backupList->setObjectName(QStringLiteral("lstBackupDatabases"));
    showEnds(m_backupList);
    // Every database gets a checkable row, checked by default. A row with an empty folder shows
    // "(no database)", starts unchecked and is disabled, so it cannot be selected.
    for (const BackupDatabase &d : m_databases) {
        auto *item = new QListWidgetItem(d.folder.isEmpty() ? tr("(no database)") : d.folder, m_backupList);
        item->setToolTip(d.folder);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(d.folder.isEmpty() ? Qt::Unchecked : Qt::Checked);
        if (d.folder.isEmpty())
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    b->addWidget(m_backupList, 1);
    auto *runBackup = new QPushButton(tr("Execute"), backupPage);
    runBackup->setObjectName(QStringLiteral("btnBackupExecute"));
    connect(runBackup, &QPushButton::clicked, this, &BackupRestoreWindow::backup);
    b->addWidget(runBackup, 0, Qt::AlignRight);
    m_pages->addTab(backupPage, tr("Backup"));

    // Restore.
    auto *restorePage = new QWidget(m_pages);
    auto *r = new QVBoxLayout(restorePage);
    r->addWidget(new QLabel(tr("Databases with measurements"), restorePage));
    m_restoreList = new QListWidget(restorePage);
    m_restoreList->setObjectName(QStringLiteral("lstRestoreDatabases"));
    showEnds(m_restoreList);
    for (const BackupDatabase &d : m_databases) {
        // Rows here are selectable but not checkable; restore() uses only the current row.
        auto *item = new QListWidgetItem(d.folder.isEmpty() ? tr("(no database)") : d.folder, m_restoreList);
        item->setToolTip(d.folder);
        if (d.folder.isEmpty())
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    m_restoreList->setCurrentRow(0);
    r->addWidget(m_restoreList, 1);
    r->addWidget(new QLabel(tr("Backup file to restore"), restorePage));
    m_archive = new QLineEdit(restorePage);
    m_archive->setObjectName(QStringLiteral("edArchive"));
    // Double quotes typed or pasted into the field go at once.
    connect(m_archive, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.contains(QLatin1Char('"')))
            m_archive->setText(QString(text).remove(QLatin1Char('"')));
    });
    r->addWidget(folderRow(restorePage, m_archive, true, settings().BackupFolder));
    m_createNew = new QCheckBox(tr("create new database"), restorePage);
    m_createNew->setObjectName(QStringLiteral("cbCreateNew"));
    r->addWidget(m_createNew);
    // Falls back to a "New" folder under the home folder when no text has been remembered.
    const QString remembered =
        QSettings(QStringLiteral("Talvir"), QStringLiteral("Orvanta")).value(QLatin1String(NewFolderKey)).toString();
    m_newFolder =
        new QLineEdit(remembered.isEmpty() ? HomeFolder::path() + QStringLiteral("New") : remembered, restorePage);
    m_newFolder->setObjectName(QStringLiteral("edNewFolder"));
    m_newFolder->setToolTip(tr("A new database folder, or the address of a new or empty schema of a database server "
                               "(postgresql://...?schema=NAME)"));
    QWidget *newRow = folderRow(restorePage, m_newFolder, false, HomeFolder::path());
    // The row stays disabled until "create new database" is checked, and follows the check box
    // from then on.
    newRow->setEnabled(false);
    connect(m_createNew, &QCheckBox::toggled, newRow, &QWidget::setEnabled);
    r->addWidget(newRow);
    auto *runRestore = new QPushButton(tr("Execute"), restorePage);
    runRestore->setObjectName(QStringLiteral("btnRestoreExecute"));
    connect(runRestore, &QPushButton::clicked, this, &BackupRestoreWindow::restore);
    r->addWidget(runRestore, 0, Qt::AlignRight);
    m_pages->addTab(restorePage, tr("Restore"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(620, 420);
}

// Collects the checked rows whose folder is not empty, bounded by both the list's count and
// m_databases. With none checked, it returns false without running anything. It returns true only
// when the runner made at least one backup. A cancellation returns false without a message; any
// other OrvantaError is shown and also gives false.
bool BackupRestoreWindow::backup()
{
    QVector<BackupDatabase> checked;
    for (int i = 0; i < m_backupList->count() && i < m_databases.size(); ++i)
        if (m_backupList->item(i)->checkState() == Qt::Checked && !m_databases[i].folder.isEmpty())
            checked << m_databases[i];
    if (checked.isEmpty())
        return false;
    try {
        BackupRunner runner(m_progress, m_access);
        // A database folder that is gone or holds no database is skipped; the user is told.
        QStringList skipped;
        // The messages are collected during the run and shown together afterwards, one per line.
        runner.OnErrorLogged = [&skipped](const QString &m) { skipped << m; };
        runner.runManual(m_backupFolder->text().trimmed(), checked, settings().BackupFolder);
        if (!skipped.isEmpty())
            ErrorReport::show(skipped.join(QLatin1Char('\n')));
        return !runner.made().isEmpty();
    } catch (const OperationCancelled &) {
        return false;
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
        return false;
    }
}

// When no valid row is current, selectedFolder and selectedRole keep their defaults. The
// new-folder text is saved before the restore runs, even when "create new database" is off or the
// restore fails. Returns the outcome of whichever path runs, and false after a cancellation or a
// shown error.
bool BackupRestoreWindow::restore()
{
    RestoreRequest request;
    request.archive = m_archive->text().trimmed();
    const int row = m_restoreList->currentRow();
    if (row >= 0 && row < m_databases.size()) {
        request.selectedFolder = m_databases[row].folder;
        request.selectedRole = m_databases[row].role;
    }
    request.createNew = m_createNew->isChecked();
    request.newFolder = m_newFolder->text().trimmed();
    QSettings(QStringLiteral("Talvir"), QStringLiteral("Orvanta"))
        .setValue(QLatin1String(NewFolderKey), request.newFolder);
    // One prompt, parented to this dialog, serves both the server path and the folder path.
    DialogPrompt prompt(this);
    try {
        // A server database takes an archive into an empty or new schema only.
        const QString target = request.createNew ? request.newFolder : request.selectedFolder;
        // A server address goes to ServerBackupAccess::restore, which counts as successful when it
        // returns a value; every other target goes to RestoreOperation with m_access.
        if (ServerUri::isUri(target))
            return ServerBackupAccess::restore(request.archive, target, prompt, m_progress).has_value();
        RestoreOperation restore(prompt, m_progress, m_access);
        return restore.run(request);
    } catch (const OperationCancelled &) {
        return false;
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
        return false;
    }
}

#pragma once

#include "db/archive/BackupDatabase.h"
#include "db/archive/BackupDatabaseAccess.h"

#include <QDialog>
#include <QVector>

#include <memory>

class ProgressReporter;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QTabWidget;

// "Backup/restore manager": a manual backup of the checked databases into a folder, and the
// restore of a backup archive over a listed database or into a new folder. The work is
// BackupRunner::runManual and RestoreOperation; the window collects their input.
class BackupRestoreWindow : public QDialog
{
    Q_OBJECT
public:
    // databases: the working (role 0) and additional (role 2) database folders.
    BackupRestoreWindow(const QVector<BackupDatabase> &databases, BackupDatabaseAccess *access,
                        ProgressReporter *progress, QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_pages; }
    QLineEdit *backupFolder() const { return m_backupFolder; }
    QListWidget *backupList() const { return m_backupList; }
    QListWidget *restoreList() const { return m_restoreList; }
    QLineEdit *archive() const { return m_archive; }
    QCheckBox *createNew() const { return m_createNew; }
    QLineEdit *newFolder() const { return m_newFolder; }

    // The "Execute" buttons; true when the backup was made / the archive restored.
    bool backup();
    bool restore();

private:
    QVector<BackupDatabase> m_databases;
    // Without an access of the caller's, databases are probed and no tables closed.
    std::unique_ptr<BackupDatabaseAccess> m_ownAccess;
    BackupDatabaseAccess *m_access;
    ProgressReporter *m_progress;
    QTabWidget *m_pages;
    QLineEdit *m_backupFolder;
    QListWidget *m_backupList;
    QListWidget *m_restoreList;
    QLineEdit *m_archive;
    QCheckBox *m_createNew;
    QLineEdit *m_newFolder;
};

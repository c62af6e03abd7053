#pragma once

#include "db/tree/DatabaseTransfer.h"

#include <QDialog>

class ProgressReporter;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Data transfer": copies the plant tree of a source database folder into a destination
// folder with the options of the copy (levels, replace / rename, deleted nodes, masks and
// the node settings). The transfer itself is TransferFolders::transfer; questions go
// through message boxes, the progress to the wait window given.
class TransferWindow : public QDialog
{
    Q_OBJECT
public:
    TransferWindow(const QString &source, const QString &destination, ProgressReporter *progress,
                   QWidget *parent = nullptr);

    TransferOptions options() const;
    // The "Transfer" button; the result of the last run.
    TransferFolders::Result transfer();

    QLineEdit *sourceField() const { return m_folders[0]; }
    QLineEdit *destinationField() const { return m_folders[1]; }
    QCheckBox *box(const char *name) const;

private:
    void showState(int slot);
    void updateEnabling();

    ProgressReporter *m_progress;
    QLineEdit *m_folders[2];
    QLabel *m_versions[2];
    QLabel *m_states[2];
};

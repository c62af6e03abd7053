/*
 * Lists the discovered instrument numbers, sorted and shown by device name, and accepts one on OK
 * or double-click. For an instrument whose transport is a folder, it first asks for a folder
 * unless one is already set. The folder comes from a menu of recently chosen folders kept in
 * QSettings, or from a directory dialog. chooseDevice runs the dialog and hands back the number
 * and the folder.
 */
#include "device/ui/DeviceChoiceDialog.h"

#include "base/InstrumentKind.h"
#include "base/Texts.h"
#include "base/ui/MessageBox.h"

#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

DeviceChoiceDialog::DeviceChoiceDialog(const QList<int> &found, bool autoSelect, QWidget *parent)
    : QDialog(parent), m_list(new QListWidget(this)), m_absence(new QLabel(this))
{
    setObjectName(QStringLiteral("frmDeviceChoice"));
    setWindowTitle(tr("Device choice"));
    // The list follows the instrument numbers, not the order in which discovery found them.
    QList<int> sorted = found;
    std::sort(sorted.begin(), sorted.end());
    for (int n : sorted) {
        auto *item = new QListWidgetItem(Texts::getDeviceName(n, false), m_list);
        item->setData(Qt::UserRole, n);
    }
    // A row is preselected only when there is exactly one; with several, OK does nothing until the
    // user picks a row.
    if (autoSelect && m_list->count() == 1)
        m_list->setCurrentRow(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    m_absence->setObjectName(QStringLiteral("lbAbsence"));
    m_absence->setWordWrap(true);
    m_absence->hide();
    layout->addWidget(m_absence);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // currentItem can be null here; confirm ignores a null item.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { confirm(m_list->currentItem()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &DeviceChoiceDialog::confirm);
}

void DeviceChoiceDialog::setSerialAnalyserAbsence(const QString &reason)
{
    m_absence->setText(serialAbsenceText(reason));
    // An empty reason clears and hides the label.
    m_absence->setVisible(!reason.isEmpty());
}

QString DeviceChoiceDialog::serialAbsenceText(const QString &reason)
{
    return reason.isEmpty() ? QString() : tr("The serial analyser was not found: %1.").arg(reason);
}

QStringList DeviceChoiceDialog::recentFolders()
{
    return QSettings(QStringLiteral("Talvir"), QStringLiteral("Orvanta"))
        .value(QStringLiteral("DeviceFolders/Recent"))
        .toStringList();
}

void DeviceChoiceDialog::rememberFolder(const QString &folder)
{
    // Moves the folder to the front without duplicates and keeps at most ten: with [a, b, c],
    // remembering b gives [b, a, c].
    QStringList recent = recentFolders();
    recent.removeAll(folder);
    recent.prepend(folder);
    while (recent.size() > 10)
        recent.removeLast();
    QSettings(QStringLiteral("Talvir"), QStringLiteral("Orvanta"))
        .setValue(QStringLiteral("DeviceFolders/Recent"), recent);
}

bool DeviceChoiceDialog::askFolder()
{
    QString chosen;
    const QStringList recent = recentFolders();
    // With no remembered folders the menu is skipped and the directory dialog opens at once.
    if (!recent.isEmpty()) {
        QMenu menu(this);
        QMenu *sub = menu.addMenu(tr("Recently choosen"));
        for (const QString &f : recent)
            sub->addAction(f)->setData(f);
        QAction *browse = menu.addAction(tr("Choose folder..."));
        QAction *picked = menu.exec(QCursor::pos());
        // Dismissing the menu cancels the whole request; no directory dialog follows.
        if (!picked)
            return false;
        if (picked != browse)
            chosen = picked->data().toString();
    }
    // Also reached when "Choose folder..." was picked, because chosen is still empty then.
    if (chosen.isEmpty())
        chosen = QFileDialog::getExistingDirectory(this, tr("Select the directory for loading"));
    if (chosen.isEmpty())
        return false;
    rememberFolder(chosen);
    m_folder = chosen;
    return true;
}

void DeviceChoiceDialog::confirm(QListWidgetItem *item)
{
    if (!item)
        return;
    const int n = item->data(Qt::UserRole).toInt();
    // A failed or cancelled folder request returns without accepting, so the dialog stays open and
    // nothing is chosen.
    if (InstrumentKinds::transportOf(n) == InstrumentTransport::Folder && m_folder.isEmpty() && !askFolder())
        return;
    m_chosen = n;
    accept();
}

int DeviceChoiceDialog::chooseDevice(QWidget *parent, const QList<int> &found, bool autoSelect, QString &folder,
                                     const QString &serialAbsence)
{
    // With no instruments no dialog is shown at all.
    if (found.isEmpty()) {
        if (!serialAbsence.isEmpty())
            MessageBox::information(parent, serialAbsenceText(serialAbsence));
        return -1;
    }
    DeviceChoiceDialog dialog(found, autoSelect, parent);
    dialog.setFolder(folder);
    dialog.setSerialAnalyserAbsence(serialAbsence);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // The folder is written back only after the dialog was accepted.
    folder = dialog.folder();
    return dialog.chosen();
}

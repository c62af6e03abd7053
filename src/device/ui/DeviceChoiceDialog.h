#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;
class QListWidgetItem;

// "Device choice": the instruments that discovery found, by full name. For the folder
// entry the user picks the folder (from the recently chosen ones or a folder dialog).
class DeviceChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    DeviceChoiceDialog(const QList<int> &found, bool autoSelect, QWidget *parent = nullptr);
    // A line under the list saying why the serial analyser is missing from it.
    void setSerialAnalyserAbsence(const QString &reason);
    void setFolder(const QString &folder) { m_folder = folder; }

    // Shows the chooser; returns the chosen number or -1. For the folder entry, folder
    // receives the chosen folder; a folder given on entry is taken without asking. With no entry
    // returns -1 at once, after saying why when serialAbsence (why the serial analyser that
    // was looked for did not answer) is given; with entries the chooser shows the reason.
    static int chooseDevice(QWidget *parent, const QList<int> &found, bool autoSelect, QString &folder,
                            const QString &serialAbsence = QString());

    int chosen() const { return m_chosen; }
    QString folder() const { return m_folder; }
    QListWidget *list() const { return m_list; }
    QLabel *absenceLabel() const { return m_absence; }
    // Remembered folders of the folder entry, newest first.
    static QStringList recentFolders();
    static void rememberFolder(const QString &folder);

private:
    static QString serialAbsenceText(const QString &reason);
    void confirm(QListWidgetItem *item);
    bool askFolder();

    QListWidget *m_list;
    QLabel *m_absence;
    int m_chosen = -1;
    QString m_folder;
};

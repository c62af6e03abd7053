#pragma once

#include <QDialog>
#include <QStringList>

// The About window: product, version line, build date, rights, support address and a list
// of system information.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(const QString &databaseInfo = QString(), QWidget *parent = nullptr);

    // The system information lines: operating system, processor, memory.
    static QStringList systemInformation();
    static QString versionLine();
};

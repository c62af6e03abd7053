#pragma once

#include <QString>
#include <QTemporaryDir>

// Points ORVANTA_HOME at a fresh temporary folder for the life of the object, so that a
// test never touches the user's real settings, log or data. Restores the old value.
class TempHome
{
public:
    TempHome();
    ~TempHome();

    // The home folder with a trailing slash.
    QString path() const;
    // A path inside the home folder.
    QString file(const QString &name) const;
    // Writes text into a file of the home folder (creating folders as needed).
    void write(const QString &name, const QByteArray &content) const;
    QByteArray read(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld = false;
};

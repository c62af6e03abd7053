/*
 * Points ORVANTA_HOME at the temporary folder while the object lives and restores the earlier
 * value on destruction. file(), write() and read() resolve names under path(); a file that cannot
 * be opened is skipped on write and reads back as empty.
 */
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempHome::TempHome()
{
    // Checked apart from the value, so a variable that was unset is removed again rather than left
    // set to empty.
    m_hadOld = qEnvironmentVariableIsSet("ORVANTA_HOME");
    m_old = qgetenv("ORVANTA_HOME");
    qputenv("ORVANTA_HOME", m_dir.path().toUtf8());
}

TempHome::~TempHome()
{
    if (m_hadOld)
        qputenv("ORVANTA_HOME", m_old);
    else
        qunsetenv("ORVANTA_HOME");
}

QString TempHome::path() const { return m_dir.path() + QLatin1Char('/'); }
QString TempHome::file(const QString &name) const { return path() + name; }

void TempHome::write(const QString &name, const QByteArray &content) const
{
    const QString p = file(name);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

QByteArray TempHome::read(const QString &name) const
{
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

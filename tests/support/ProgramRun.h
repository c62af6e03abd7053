#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs a program with a given home folder (ORVANTA_HOME, and the window-state storage
// below it) and working directory; what it printed and how it ended.
struct ProgramRun {
    int exitCode = -1; // -1: crashed or timed out
    QString out;
    QString err;
};

// extraEnvironment: "NAME=VALUE" entries added to the program's environment.
inline ProgramRun runProgramAt(const QString &path, const QStringList &args, const QString &home,
                               const QString &workDir = QString(), int timeoutMs = 120000,
                               const QStringList &extraEnvironment = QStringList())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANTA_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    // Each run's temporary files (backups of transfers, upgrade scratch) stay in its home.
    QDir().mkpath(home + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    for (const QString &e : extraEnvironment)
        env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(path, args);
    ProgramRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

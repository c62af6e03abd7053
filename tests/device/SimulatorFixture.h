#pragma once

#include "base/Settings.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Starts tools/instrument-sim on a fresh pseudo-terminal and points serial port 1 at it.
class SimulatorFixture
{
public:
    explicit SimulatorFixture(const QStringList &args)
    {
        m_process.setProgram(QStringLiteral(INSTRUMENT_SIM));
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000))
            m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        settings().ComPortDevices = {m_device, QStringLiteral("/dev/null/none"), QString(), QString()};
    }
    ~SimulatorFixture()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
    QString device() const { return m_device; }
    // Stops the simulator so that files it writes at the end are complete.
    void stop()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    // What the simulator wrote to standard error (its --verbose log of commands), once it
    // has been stopped.
    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    // Kills the simulator at once, as a cable pulled out in the middle of a transfer.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
    }

private:
    QProcess m_process;
    QString m_device;
};

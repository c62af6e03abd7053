#pragma once

#include "support/ProgramRun.h"

// Runs one of the built programs (orvanta, orvanta-cli) by name.
inline ProgramRun runProgram(const QString &program, const QStringList &args, const QString &home,
                             const QString &workDir = QString(), int timeoutMs = 120000,
                             const QStringList &extraEnvironment = QStringList())
{
    return runProgramAt(QStringLiteral(ORVANTA_BIN_DIR "/") + program, args, home, workDir, timeoutMs,
                        extraEnvironment);
}

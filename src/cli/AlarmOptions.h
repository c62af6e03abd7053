#pragma once

#include "base/Settings.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "views/AlarmScan.h"

// The options of `orvanta-cli alarms` that choose the list, shared by orvanta-cli (text,
// CSV, JSON) and the drawing helper (PDF): --state 2|3, --latest and the subtrees of --id.
// Takes them from args; the session names the nodes.
inline AlarmScan::Options takeAlarmOptions(QStringList &args, QStringList *ids)
{
    const QString stateText = CliArgs::takeOption(args, QStringLiteral("--state"));
    if (!stateText.isEmpty() && stateText != QLatin1String("2") && stateText != QLatin1String("3"))
        throw CliUsageError {QStringLiteral("--state must be 2 or 3")};
    AlarmScan::Options options;
    options.onlyState = stateText.toInt();
    options.latestOnly = CliArgs::takeFlag(args, QStringLiteral("--latest"));
    options.noiseReduction = settings().NoiseReduction;
    options.limits = VibrationSeverity::limitsOfSettings(settings().SeverityLimits);
    *ids = CliArgs::takeAll(args, QStringLiteral("--id"));
    return options;
}

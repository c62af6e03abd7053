#pragma once

#include "cli/CliCommand.h"

// The commands that draw (plot, report) or decode pictures (picture add) need the window
// library and a GUI application.
// They live in a helper program of their own, orvanta-cli-draw (installed in
// libexec/orvanta/, in the build beside orvanta-cli), so that orvanta-cli itself links
// the core only and starts without QtGui. orvanta-cli lists them in --help with the
// names, summaries and usage lines below and hands their runs to the helper.

// The drawing commands with their names, summaries and usage lines; run is empty.
const std::vector<CliCommand> &drawingCommands();

// The drawing command of that name with the given run, for the helper's registration.
CliCommand drawingCommand(const QString &name, std::function<int(const QStringList &, CliContext &)> run);

// The helper program: beside the running program, else in ../libexec/orvanta/ from it.
// Empty when neither exists.
QString drawingHelperPath();

// orvanta-cli's side: runs the helper's command of that name with args in place of this
// process (same streams and exit code). `alarms --format pdf` goes there too.
int forwardToDrawingHelper(const QString &name, const QStringList &args, CliContext &ctx);

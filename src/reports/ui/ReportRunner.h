#pragma once

class ProgressReporter;
class QWidget;
class Report;

// Lays a report out (the caller's progress shows "Preparing report ..." and can stop it),
// then opens the preview modally. Errors are reported to the user; nothing escapes.
namespace ReportRunner {
// False when the report was stopped or failed.
bool preview(QWidget *parent, Report &report, ProgressReporter &progress);
} // namespace ReportRunner

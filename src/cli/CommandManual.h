#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The manual text of a command beyond its usage line and summary.
struct CommandManual {
    QString description; // plain text, one paragraph
    QString example;     // one command line, starting with "orvanta-cli NAME"
};

// The entry of a command; nothing for a name without one.
std::optional<CommandManual> commandManual(const QString &name);
// The names of every entry.
QStringList commandManualNames();

// Text that a command's own file adds to its description from its tables (the keys of
// `template set`), registered at start-up.
struct CommandManualAddition {
    CommandManualAddition(const QString &name, QString (*text)());
};

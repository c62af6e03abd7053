#pragma once

#include <QString>

// Help > Reference: the README installed with the program (share/doc), or the source
// tree's README for a program run from its build folder.
namespace ReferencePage {

// The first of the two that exists; empty when neither does.
QString find();
// Where the installed page is looked for (for the message when it is missing).
QString installedPath();

} // namespace ReferencePage

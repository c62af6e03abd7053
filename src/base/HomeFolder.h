#pragma once

#include <QString>
#include <QStringList>

// The program's own folder: settings file, log, Data/, Backups/, Temp/ and template
// archives. It is $ORVANTA_HOME when that is set, else ~/.local/share/orvanta/.
namespace HomeFolder {

// The home folder with a trailing slash; created on first use.
QString path();
QString settingsFile();            // Orvanta.ini
QString logFile();                 // Orvanta.log
QString tempFolder();              // Temp/ (the device database)
QString overrideTranslationFile(); // Orvanta.SIL

// Folders searched for a shipped file (template archives, translations): the home
// folder, the install's share/orvanta/, then the executable's folder and its parents'
// build outputs. Returns the first existing path or an empty string.
QString findShippedFile(const QString &fileName);
QStringList shippedFileFolders();

// Makes sure a folder path ends in '/'.
QString withSlash(const QString &folder);

} // namespace HomeFolder

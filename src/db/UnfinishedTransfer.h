#pragma once

#include <QString>

class TdmData;

// A transfer writes its destination one table at a time; a process killed between two
// tables' commits would leave half a transfer behind. While it writes, a mark in the
// destination folder names the transferring process and the backup of the destination
// made before; an opening that finds the mark of a process that is gone puts the backup
// back, so that the destination is either as it was or complete.
namespace UnfinishedTransfer {

QString markFile(const QString &folder);
// Marks folder as being written by this process, with backup its copy from before.
// Throws FileError when the mark cannot be written (the transfer must not start then).
void begin(const QString &folder, const QString &backup);
// Removes the mark (the transfer finished, or its failure was handled).
void end(const QString &folder);
// Puts back the backup of a transfer into module's folder whose process is gone (logged);
// true when it did. Nothing while the transferring process runs.
bool undo(TdmData &module);

} // namespace UnfinishedTransfer

#pragma once

#include "db/tree/NodeRef.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

class HeldStamps;
class ProgressReporter;
class RowSnapshot;
class TdmData;
class UserPrompt;

// What a transfer copies ("Data transfer" window and `orvanta-cli transfer`).
struct TransferOptions {
    std::array<bool, 5> levels {true, true, true, true, true}; // levels whose rows are copied
    bool replace = true;                                       // a node of the same name is overwritten
    bool rename = false;                                       // without replace: copied under a new name
    bool notDeleted = true, deleted = true;                    // which nodes take part
    bool masksUsed = true, maskLinks = true, masksUnused = true;
    bool masksReplace = true, masksRename = false;
    bool reportSettings = true, semaphores = true, pictures = true;
};

// Copies the plant tree of one open database into another, merging nodes by name, with
// the masks, report settings, alarm markers and pictures of the copied nodes. One progress
// step per node; a cancelled progress stops between nodes with OperationCancelled. The
// rows written carry the time of the transfer as their modification date.
class DatabaseTransfer
{
public:
    DatabaseTransfer(TdmData &source, TdmData &destination, const TransferOptions &options,
                     ProgressReporter *progress = nullptr);
    void run();

    int nodesCopied() const { return m_nodes; }
    int masksCopied() const { return int(m_maskIds.size()); }
    int picturesCopied() const { return int(m_pictureIds.size()); }

private:
    // The names of the destination's rows below one parent: name -> the lowest ID of that
    // name. Read once per parent that existed before, and kept up to date as the transfer
    // writes below it.
    using Names = QHash<QString, int>;

    bool takesPart(const NodeRef &node) const;
    // row: the source's stored row of node; siblings: the names below destinationParent.
    void copyNode(const RowSnapshot &row, const NodeRef &node, int destinationParent, Names &siblings);
    void copyAttachedRows(const NodeRef &from, int to);
    void copyDeletedMark(const NodeRef &from, int to);
    void copyMasksOf(int sourcePoint, int destinationPoint);
    int copyMask(int sourceMask);
    void copyReportSettings(const NodeRef &from, int to);
    void copyAlarmMarker(const NodeRef &from, int to);
    void copyPictures(const NodeRef &from, int to);
    void stopWhenCancelled() const;
    void step();

    TdmData &m_source;
    TdmData &m_destination;
    TransferOptions m_options;
    ProgressReporter *m_progress;
    bool m_renameNodes = false;
    const HeldStamps *m_stamps = nullptr; // while the nodes are written
    QSet<NodeRef> m_markedDeleted;        // the source's recycle bin
    QSet<int> m_deletedLists[5];          // deleted nodes and their ancestors, per level
    QSet<NodeRef> m_destinationMarks;     // the destination's recycle bin, kept up to date
    // The source's nodes that have report settings, an alarm marker, a picture link, and
    // its points with masks: the others need no look-up (read for the options that are on).
    QSet<NodeRef> m_withReportSettings, m_withAlarmMarker, m_withPicture;
    QSet<int> m_pointsWithMasks;
    QHash<int, int> m_maskIds;    // source mask -> destination mask
    QHash<int, int> m_pictureIds; // source picture -> destination picture
    int m_nodes = 0;
};

// The folder side of a transfer: the state of a database folder, and the whole run with
// its checks, the creation of an empty destination, upgrades, the destination's backup and
// its restore when the copy fails or is stopped. The run is one UnfinishedOperation on the
// destination folder.
namespace TransferFolders {

// Unreadable: files of a database whose version is unknown or whose Config table cannot
// be read; it is never written over.
enum class Status { Healthy = 0, Corrupted = 1, Empty = 2, NoFolder = 3, Unreadable = 4 };
struct State {
    QString version;
    Status status = Status::NoFolder;
};
State stateOf(const QString &folder);

enum class Outcome { Done, Refused, Failed };
struct Result {
    Outcome outcome = Outcome::Refused;
    QString message; // the message shown at the end (also for refusals)
    bool restored = false;
};

// Runs the transfer from source to destination folder. Questions go to prompt; the
// progress gets the copy's steps and may cancel (the prompt then confirms the stop).
// languageIndex picks the template of a destination created in an empty folder.
Result transfer(const QString &source, const QString &destination, const TransferOptions &options, UserPrompt &prompt,
                ProgressReporter *progress, int languageIndex);

} // namespace TransferFolders

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ServerSession;

// Makes a change of a database folder that spans several table files all-or-nothing. A
// table's own change is one SQLite transaction over its files, but an operation such as
// an import, a merge, a transfer or a restore commits one table after the other; a process
// killed between two of those commits would leave a mix of old and new tables.
//
// While an operation runs, a mark in the folder (Operation.unfinished) names the process,
// and what is needed to put the folder back as it was gathers in Operation.undo/: the
// rollback journal of every commit of a table file in the folder (SQLite would delete it;
// it is kept instead, each commit's journals together), the files the operation moved
// aside to replace them, and the names of files it made. finish() removes the mark: that
// is the operation's commit point. An opening that finds the mark of a process that has
// gone plays the kept journals back, newest commit first, removes the made files and puts
// back those moved aside, so that the folder is as it was before the operation began.
//
// A journal is played back only onto the file it was written for, unchanged since: each
// kept journal records the file's change counter, and a file that changed after the
// operation stopped is never rolled back (the undo is abandoned, logged and reported).
//
// On a server database (the folder is its address) the operation is one transaction of the
// session that the thread's tables share: the tables' own commits join it, finish()
// commits it, undo() rolls it back, and a process that is killed leaves nothing of it (the
// server rolls back what a lost session began). Operations on one server database take
// turns (a lock of the transaction). Nothing is written into a folder then.
class UnfinishedOperation
{
public:
    // Begins an operation on folder; kind names it in messages ("import", "merge"). Inside
    // another operation of this process on the same folder it joins that one, whose
    // finish or undo then counts. Throws FileError when the mark cannot be written.
    UnfinishedOperation(const QString &folder, const QString &kind);
    // Finishes the operation unless finish() or undo() ran: what was committed stays.
    ~UnfinishedOperation();
    UnfinishedOperation(const UnfinishedOperation &) = delete;
    UnfinishedOperation &operator=(const UnfinishedOperation &) = delete;

    bool joined() const { return m_joined; }
    // The operation is complete: its changes stay and its undo data goes.
    void finish();
    // Puts the folder back as it was when the operation began. No table of the folder may
    // be inside a transaction (close them first). Throws DatabaseError when it cannot; the
    // mark then stays and the next opening tries again.
    void undo();

    // The files do not exist yet and the operation makes them: undo removes them.
    void willCreate(const QStringList &fileNames);
    // Moves a file of the folder (with a journal beside it) aside before the operation
    // replaces it; undo puts it back. Throws FileError when it cannot be moved.
    void moveAside(const QString &fileName);

    // The mark found in a folder.
    struct Pending {
        QString kind;
        qint64 pid = 0;
        QDateTime began;
        bool running = false; // its process still runs (this process included)
    };
    static std::optional<Pending> pending(const QString &folder);

    enum class Recovery {
        None,    // nothing was unfinished
        Undone,  // an operation whose process had gone was undone
        Running, // an operation of a running process is under way
        Failed   // an unfinished operation could not be undone (see message)
    };
    // Undoes the operation a process that has gone left in folder (logged). message gets
    // a sentence for the user when something was undone or could not be.
    static Recovery recover(const QString &folder, QString *message = nullptr);

    static QString markFile(const QString &folder);
    static QString undoFolder(const QString &folder);

    // Installs the journal keeping into SQLite; done before the first connection opens.
    static void installJournalKeeping();

private:
    // Ends this object's part; true when it was the operation itself (not one joined).
    bool release();

    QString m_folder; // canonical, without a trailing slash
    QString m_kind;
    bool m_joined = false;
    bool m_done = false;
    std::shared_ptr<ServerSession> m_session;
};

#pragma once

#include "db/TdmData.h"
#include "db/tree/NodeRef.h"
#include "db/tree/TreeContext.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct TNodeData;

// The database of one command: opens the folder or the server database (a complete
// database of the current version, else FileError or DatabaseError with a message that
// says what to do), names
// nodes and measurements on it as the command line gives them, and loads the decibel
// tables of the settings file for the commands that calculate.
class CliSession
{
public:
    explicit CliSession(const QString &folder);
    CliSession(const CliSession &) = delete;
    CliSession &operator=(const CliSession &) = delete;

    // The folder as opened: absolute, with a trailing '/' (a server database's address as
    // given).
    const QString &folder() const { return m_folder; }

    // Loads the coefficient tables of the settings file (writing the missing defaults), as
    // the program does at start.
    static void loadCoefficients();

    // A node named by a path of names ("Plant/Shop/Route") or as LEVEL:ID. Exactly one
    // existing node must match; otherwise throws DatabaseError saying so.
    NodeRef node(const QString &text);
    // The nodes of the "--id" values: a number is a measurement's ID, anything else as node().
    QVector<NodeRef> nodes(const QStringList &ids);
    // The measurement named by --id: a measurement ID or a path, read with its values into
    // data (not yet calculated) and refused when it is a template. Throws DatabaseError
    // saying what was named instead. Returns the measurement's node.
    NodeRef readMeasurement(const QString &which, TNodeData *data);

    TdmData module;
    TreeContext context {module};

private:
    void openOnServer();

    QString m_folder;
};

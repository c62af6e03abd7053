#pragma once

#include "db/tree/NodeRef.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TdmData;
struct TNodeData;
struct TreeContext;

// Opens the database of a folder for a command: the folder must hold a complete database
// of the current version. Throws FileError or DatabaseError with a message that says what
// to do. Returns the folder as opened (absolute, with a trailing '/').
QString openCliDatabase(TdmData &module, const QString &folder);

// A node named on the command line by a path of names ("Plant/Shop/Route") or as LEVEL:ID.
// Exactly one existing node must match; otherwise throws DatabaseError saying so.
NodeRef cliNode(TreeContext &ctx, const QString &text);

// The measurement named by --id: a measurement ID or a path (see cliNode), read with its
// values into data (not yet calculated) and refused when it is a template. Throws
// DatabaseError saying what was named instead. Returns the measurement's node.
NodeRef readCliMeasurement(TreeContext &ctx, const QString &which, const QString &folder, TNodeData *data);

// The nodes of the "--id" values: a number is a measurement's ID, anything else as cliNode.
QVector<NodeRef> cliNodes(TreeContext &ctx, const QStringList &ids);

// Loads the coefficient tables of the settings file (writing the missing defaults), as the
// program does at start.
void loadCliCoefficients();

/*
 * Opens the database of one command and names nodes and measurements on it. The constructor takes
 * one of two paths. A server URI is only checked against the server schema and opened. A folder
 * first has any half-done operation put back, then must hold a complete database of the current
 * version, and then has its tables opened. Every refusal throws from the constructor, so a
 * CliSession that exists always has module open on m_folder. node, nodes and readMeasurement then
 * resolve command-line names through the context member built on that module.
 */
#include "cli/CliSession.h"

#include "base/HomeFolder.h"
#include "base/IniFile.h"
#include "base/OrvantaError.h"
#include "db/DbSchema.h"
#include "db/UnfinishedOperation.h"
#include "db/server/ServerSchema.h"
#include "db/server/ServerUri.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/TNodeData.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "meas/CoefficientTables.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

// A URI is kept exactly as given; a folder becomes absolute and cleaned with a trailing '/', so
// later messages and setDataFolder see one spelling.
CliSession::CliSession(const QString &folderIn)
    : m_folder(ServerUri::isUri(folderIn) ? folderIn
                                          : QDir::cleanPath(QFileInfo(folderIn).absoluteFilePath()) + QLatin1Char('/'))
{
    if (ServerUri::isUri(m_folder)) {
        openOnServer();
        return;
    }
    // What a stopped operation left half done is put back before anything is read.
    QString notice;
    // Recovery runs before the version is read, because a stopped operation may leave the folder's
    // files incomplete. A failed recovery aborts with its notice as the message.
    const UnfinishedOperation::Recovery before = UnfinishedOperation::recover(m_folder, &notice);
    if (before == UnfinishedOperation::Recovery::Failed)
        throw DatabaseError(notice, m_folder);
    if (!notice.isEmpty())
        std::fputs((notice + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    const QString version = TdmData::getDatabaseVersion(m_folder);
    // Existence and completeness come before the version comparison, so a wrong folder reports "No
    // database" rather than a version mismatch.
    if (!QFileInfo::exists(m_folder) || !module.isDatabaseComplete(m_folder, version))
        throw FileError(QStringLiteral("No database in %1").arg(m_folder), m_folder);
    if (version != DbSchema::currentVersion())
        throw DatabaseError(
            QStringLiteral("The database in %1 is of version %2; upgrade it first (orvanta-cli db upgrade).")
                .arg(m_folder, version),
            m_folder);
    module.setDataFolder(m_folder);
    if (!module.openTablesChecked())
        throw DatabaseError(
            QStringLiteral("The database in %1 does not open; check it with orvanta-cli db check.").arg(m_folder),
            m_folder);
}

// requireDatabase runs before setDataFolder and openTables, so a schema of another version or with
// a missing table throws before anything is opened.
void CliSession::openOnServer()
{
    // Nothing is opened, let alone written, unless the schema holds a database of this
    // version with every table.
    ServerSchema::requireDatabase(ServerUri::parse(m_folder));
    module.setDataFolder(m_folder);
    module.openTables();
}

// Static: it needs no open database and only writes the missing defaults to the settings file
// before reading the tables back.
void CliSession::loadCoefficients()
{
    IniFile ini(HomeFolder::settingsFile());
    CoefficientTables::writeMissingDefaults(ini);
    SetCoefficients(CoefficientTables::fromIni(ini));
}

// LEVEL:ID is tried first and must name an existing node; otherwise the path must match exactly
// one node, and the count found is given when it does not.
NodeRef CliSession::node(const QString &text)
{
    const NodeRef ref = NodeRef::fromString(text);
    if (ref.isValid()) {
        if (!TreeReader(module).exists(ref))
            throw DatabaseError(QStringLiteral("There is no node %1").arg(ref.toString()));
        return ref;
    }
    const QVector<NodeRef> found = TreeNodes(context).findByPath(text);
    if (found.size() != 1)
        throw DatabaseError(QStringLiteral("The path \"%1\" names %2 nodes; give a unique path or LEVEL:ID")
                                .arg(text)
                                .arg(found.size()));
    return found.first();
}

// A number becomes a measurement reference without any existence check; other values go through
// node(), which throws on the first name that does not resolve.
QVector<NodeRef> CliSession::nodes(const QStringList &ids)
{
    QVector<NodeRef> out;
    for (const QString &which : ids) {
        bool numeric = false;
        const int id = which.toInt(&numeric);
        out.append(numeric ? NodeRef(NodeLevel::Measurement, id) : node(which));
    }
    return out;
}

// The three conditions are checked left to right, so the read happens only for a measurement-level
// reference. An unknown numeric ID fails in the read and gets the same "not a measurement" message
// as a path to another level.
NodeRef CliSession::readMeasurement(const QString &which, TNodeData *data)
{
    bool numeric = false;
    const int id = which.toInt(&numeric);
    const NodeRef ref = numeric ? NodeRef(NodeLevel::Measurement, id) : node(which);
    if (ref.level != NodeLevel::Measurement || !NodeDataReader(context).read(ref, data, true) || !data->measurement)
        throw DatabaseError(QStringLiteral("%1 is not a measurement of %2").arg(which, m_folder));
    if (data->measurement->isTemplate)
        throw DatabaseError(QStringLiteral("%1 is a template: it holds no values").arg(which));
    return ref;
}

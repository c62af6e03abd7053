/*
 * Free functions that open a database folder for a command and turn command-line names into nodes
 * and measurements, with the same checks as the members of CliSession but on a TdmData and
 * TreeContext the caller owns. openCliDatabase prepares the module; cliNode, readCliMeasurement
 * and cliNodes then look nodes up through the context built on it. Each failure leaves as a
 * FileError or DatabaseError whose text names the folder or the name given, and says what to do
 * where there is a remedy. loadCliCoefficients stands apart and only touches the settings file and
 * the global coefficient tables.
 */
#include "cli/CliDatabase.h"

#include "base/HomeFolder.h"
#include "base/IniFile.h"
#include "base/OrvantaError.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/tree/NodeDataReader.h"
#include "db/tree/TNodeData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"
#include "meas/CoefficientTables.h"

#include <QDir>
#include <QFileInfo>

QString openCliDatabase(TdmData &module, const QString &folderIn)
{
    // Normalised to an absolute, cleaned path with a trailing '/', so a relative "plant/../plant"
    // becomes the working folder's "plant/"; the same string is used for every check and the
    // returned value.
    const QString folder = QDir::cleanPath(QFileInfo(folderIn).absoluteFilePath()) + QLatin1Char('/');
    const QString version = TdmData::GetDatabaseVersion(folder);
    // Existence and completeness are checked before the version comparison, so an empty or wrong
    // folder reports "No database" rather than a version mismatch.
    if (!QFileInfo::exists(folder) || !module.IsDatabaseComplete(folder, version))
        throw FileError(QStringLiteral("No database in %1").arg(folder), folder);
    if (version != DbSchema::currentVersion())
        throw DatabaseError(
            QStringLiteral("The database in %1 is of version %2; upgrade it first (orvanta-cli db upgrade).")
                .arg(folder, version),
            folder);
    module.SetDataFolder(folder);
    // The tables are opened only after the version check, so an old database is never opened with
    // the current schema.
    if (!module.OpenTablesChecked())
        throw DatabaseError(
            QStringLiteral("The database in %1 does not open; check it with orvanta-cli db check.").arg(folder),
            folder);
    return folder;
}

NodeRef cliNode(TreeContext &ctx, const QString &text)
{
    // The LEVEL:ID form is tried first, and a valid reference must name an existing node. Anything
    // else is a path of names that must match exactly one node; zero and several matches are both
    // refused, with the count in the message.
    const NodeRef ref = NodeRef::fromString(text);
    if (ref.isValid()) {
        if (!TreeReader(ctx.module).exists(ref))
            throw DatabaseError(QStringLiteral("There is no node %1").arg(ref.toString()));
        return ref;
    }
    const QVector<NodeRef> found = TreeNodes(ctx).findByPath(text);
    if (found.size() != 1)
        throw DatabaseError(QStringLiteral("The path \"%1\" names %2 nodes; give a unique path or LEVEL:ID")
                                .arg(text)
                                .arg(found.size()));
    return found.first();
}

// A plain number is taken as a measurement ID without a lookup; if no such measurement exists, the
// read fails and the same "not a measurement" error is raised. The conditions are checked left to
// right, so data is only read for a reference at measurement level.
NodeRef readCliMeasurement(TreeContext &ctx, const QString &which, const QString &folder, TNodeData *data)
{
    bool numeric = false;
    const int id = which.toInt(&numeric);
    const NodeRef ref = numeric ? NodeRef(NodeLevel::Measurement, id) : cliNode(ctx, which);
    if (ref.level != NodeLevel::Measurement || !NodeDataReader(ctx).read(ref, data, true) || !data->measurement)
        throw DatabaseError(QStringLiteral("%1 is not a measurement of %2").arg(which, folder));
    if (data->measurement->isTemplate)
        throw DatabaseError(QStringLiteral("%1 is a template: it holds no values").arg(which));
    return ref;
}

// Unlike cliNode, a numeric ID is not checked for existence here; a name is resolved and checked
// through cliNode, which throws on the first bad one.
QVector<NodeRef> cliNodes(TreeContext &ctx, const QStringList &ids)
{
    QVector<NodeRef> nodes;
    for (const QString &which : ids) {
        bool numeric = false;
        const int id = which.toInt(&numeric);
        nodes.append(numeric ? NodeRef(NodeLevel::Measurement, id) : cliNode(ctx, which));
    }
    return nodes;
}

// Missing defaults are written into the settings file before the tables are read back, so the
// coefficients set always include the defaults.
void loadCliCoefficients()
{
    IniFile ini(HomeFolder::settingsFile());
    CoefficientTables::writeMissingDefaults(ini);
    SetCoefficients(CoefficientTables::fromIni(ini));
}

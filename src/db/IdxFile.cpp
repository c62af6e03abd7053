/*
 * Reads and writes a table's definition file as JSON. read parses the text, rebuilds the TableDef,
 * requires the stored engine version to equal engineVersion() and keeps the hex-decoded salt and
 * password verifier. write stores the definition with a new salt and the verifier of the given
 * password. accepts then checks candidate passwords against the verifier that read kept.
 */
#include "db/IdxFile.h"

#include "base/OrvantaError.h"
#include "db/TablePasswords.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

IdxFile IdxFile::read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FormatError(QCoreApplication::translate("DbTable", "The definition file %1 cannot be read: %2")
                              .arg(path, f.errorString()),
                          path);
    // At most 1 MiB (1 << 20 bytes) of the file is read and parsed.
    const QByteArray text = f.read(1 << 20);
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &pe);
    QString why;
    TableDef def;
    // A document that is not a JSON object leaves def as constructed and takes the parser's
    // message as the reason shown in the damage error.
    if (doc.isObject())
        def = TableDef::fromJson(doc.object(), &why);
    else
        why = pe.errorString();
    if (!def.isValid())
        throw FormatError(
            QCoreApplication::translate("DbTable", "The definition file %1 is damaged (%2).").arg(path, why), path);
    const QJsonObject root = doc.object();
    const QString engine = root.value(QStringLiteral("engine")).toString();
    if (engine != engineVersion())
        throw DatabaseError(QCoreApplication::translate("DbTable", "The table %1 was written by engine version %2; "
                                                                   "this program reads version %3.")
                                .arg(path, engine, engineVersion()),
                            path);
    IdxFile idx;
    idx.m_def = def;
    // A missing verifier object or key decodes to an empty byte array, which makes accepts reject
    // every password.
    const QJsonObject pw = root.value(QStringLiteral("verifier")).toObject();
    idx.m_salt = QByteArray::fromHex(pw.value(QStringLiteral("salt")).toString().toLatin1());
    idx.m_verifier = QByteArray::fromHex(pw.value(QStringLiteral("hash")).toString().toLatin1());
    return idx;
}

void IdxFile::write(const QString &path, const TableDef &def, const QString &password)
{
    QJsonObject root = def.toJson();
    root.insert(QStringLiteral("engine"), engineVersion());
    // The verifier is computed over the salt of this write; read takes both back from their hex
    // text.
    const QByteArray salt = TablePasswords::newSalt();
    root.insert(
        QStringLiteral("verifier"),
        QJsonObject {{QStringLiteral("salt"), QString::fromLatin1(salt.toHex())},
                     {QStringLiteral("hash"), QString::fromLatin1(TablePasswords::verifier(salt, password).toHex())}});
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed open,
    // write or commit leaves the previous file in place and throws FileError.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0
        || !f.commit())
        throw FileError(QCoreApplication::translate("DbTable", "The definition file %1 cannot be written: %2")
                            .arg(path, f.errorString()),
                        path);
}

bool IdxFile::accepts(const QStringList &passwords) const
{
    // With no stored verifier no password opens the table, not even an empty one.
    if (m_verifier.isEmpty())
        return false;
    for (const QString &p : passwords)
        if (TablePasswords::verifier(m_salt, p) == m_verifier)
            return true;
    return false;
}

#pragma once

#include "db/TableDef.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A table's .IDX file: the table definition, the engine version that wrote it and the
// verifier of the table password, as JSON text.
class IdxFile
{
public:
    // The engine version written into every .IDX and required when opening.
    static QString engineVersion() { return QStringLiteral("3.12"); }

    // Reads and checks the file; throws FormatError when it is missing, unreadable or not
    // a definition, DatabaseError when another engine version wrote it.
    static IdxFile read(const QString &path);
    // Writes the definition with a verifier of password (through a scratch file, so a
    // crash leaves the old or the new file, never half of one).
    static void write(const QString &path, const TableDef &def, const QString &password);

    const TableDef &definition() const { return m_def; }
    // True when one of the passwords opens the table.
    bool accepts(const QStringList &passwords) const;

private:
    TableDef m_def;
    QByteArray m_salt;
    QByteArray m_verifier;
};

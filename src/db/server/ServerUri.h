#pragma once

#include <QCoreApplication>
#include <QString>

// The name of a database on a PostgreSQL server: a libpq connection URI with the schema
// that holds the Orvanta tables as an extra parameter, for example
//   postgresql://orvanta@plant-db/vibration?schema=north
// Everything but the schema is libpq's (host, port, sslmode, service ...). A password is
// refused: it belongs in libpq's password file, service file or environment, never in
// Orvanta.ini or the log.
class ServerUri
{
    Q_DECLARE_TR_FUNCTIONS(ServerUri)

public:
    ServerUri() = default;

    // True when text names a server database (postgresql:// or postgres://) rather than a
    // database folder. Says nothing about whether the address is valid.
    static bool isUri(const QString &text);
    // Splits and checks an address; throws DatabaseError naming what to fix (a message
    // that never repeats a password the text may hold).
    static ServerUri parse(const QString &text);
    // True when name may name a schema: a lower-case letter, then lower-case letters,
    // digits and '_', at most 63 bytes, not PostgreSQL's own "pg_" names. *why says what
    // is wrong otherwise.
    static bool isValidSchemaName(const QString &name, QString *why = nullptr);
    // text with any password taken out (the user part's ":secret" and a password
    // parameter), for messages and the log.
    static QString redacted(const QString &text);

    bool isValid() const { return !m_schema.isEmpty(); }
    // libpq's connection string: the address without the schema parameter.
    const QString &conninfo() const { return m_conninfo; }
    const QString &schema() const { return m_schema; }
    // The schema as an SQL identifier, quoted.
    QString quotedSchema() const;
    // The address as given (it holds no password), to show and to log.
    const QString &text() const { return m_text; }

private:
    QString m_text;
    QString m_conninfo;
    QString m_schema;
};

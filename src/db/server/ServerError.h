#pragma once

#include "base/OrvantaError.h"

// A database server refused or failed an operation. reason() says what the user has to
// fix; message() says it in words and names the server address (never a password).
class ServerError : public DatabaseError
{
public:
    enum class Reason {
        Unreachable,     // no server answers at the address (down, wrong host or port)
        PasswordRefused, // the login needs a password that is missing or wrong
        NotAllowed,      // the server's pg_hba.conf lets this user or computer not in
        RoleMissing,     // no such user on the server
        DatabaseMissing, // no such database on the server
        SchemaMissing,   // the database has no schema of the address's name
        ConnectionLost,  // the server went away during the work
        Statement,       // the server refused a statement (sqlState() says why)
    };

    ServerError(Reason reason, const QString &message, const QString &subject, const QString &sqlState = QString())
        : DatabaseError(message, subject), m_reason(reason), m_sqlState(sqlState)
    {}

    Reason reason() const { return m_reason; }
    // The server's five-character SQLSTATE code; empty when it sent none.
    const QString &sqlState() const { return m_sqlState; }

private:
    Reason m_reason;
    QString m_sqlState;
};

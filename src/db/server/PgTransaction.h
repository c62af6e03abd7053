#pragma once

#include "db/server/PgConnection.h"

// A transaction for the life of a scope: begun by the constructor, rolled back by the
// destructor unless commit() was called (so an exception leaves nothing half written).
class PgTransaction
{
public:
    explicit PgTransaction(PgConnection &connection, bool readOnly = false) : m_connection(connection)
    {
        m_connection.begin(readOnly);
    }
    ~PgTransaction()
    {
        if (m_connection.inTransaction()) {
            try {
                m_connection.rollback();
            } catch (...) {
                // The connection is gone: the server has dropped the transaction itself.
            }
        }
    }
    PgTransaction(const PgTransaction &) = delete;
    PgTransaction &operator=(const PgTransaction &) = delete;

    void commit() { m_connection.commit(); }

private:
    PgConnection &m_connection;
};

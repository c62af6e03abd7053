#pragma once

#include "base/OrvantaError.h"

// A failing SQLite call; code is SQLite's primary result code (SQLITE_BUSY, SQLITE_CORRUPT..).
class SqliteError : public DatabaseError
{
public:
    SqliteError(const QString &message, const QString &file, int code) : DatabaseError(message, file), m_code(code) {}
    int code() const { return m_code; }
    bool isBusy() const;
    bool isCorrupt() const;

private:
    int m_code;
};

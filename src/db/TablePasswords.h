#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The two table passwords: one guards the Config table, the other the data tables. They
// are settings (section [Database] of the settings file, keys ConfigTablePassword and
// DataTablePassword) whose defaults are the built-in values: the decimal text of the
// CRC-16 of a four-byte constant. Every database the program writes, the template
// archives included, carries verifiers of these defaults, so changing a setting locks the
// program out of existing tables; that is the access control they provide. The table
// files themselves are not encrypted.
namespace TablePasswords {

// CRC-16 with the reflected polynomial 0xA001, initial value 0, no final XOR.
quint16 crc16(const QByteArray &bytes);
// The built-in values.
QString defaultConfigPassword();
QString defaultDataPassword();
// The values in force (settings file, else the built-in values).
QString configPassword();
QString dataPassword();
// Both, in the order a session tries them.
QStringList sessionPasswords();

// Verifier stored in a table's .IDX: SHA-256 over salt and password.
QByteArray verifier(const QByteArray &salt, const QString &password);
QByteArray newSalt();

} // namespace TablePasswords

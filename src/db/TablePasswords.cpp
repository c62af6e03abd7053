/*
 * Derives the two table passwords. The built-in ones are the decimal text of a CRC-16 over fixed
 * constants, and a value in the settings file overrides each. Also makes the salted SHA-256
 * verifiers and the random salts stored with them.
 */
#include "db/TablePasswords.h"

#include "base/HomeFolder.h"
#include "base/IniFile.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace TablePasswords {

namespace {

// Four-byte constants from which the built-in passwords are made.
const char kConfigConstant[4] = {'\x4f', '\x52', '\x56', '\x43'};
const char kDataConstant[4] = {'\x4f', '\x52', '\x56', '\x44'};

const QString kSection = QStringLiteral("Database");

// Reads the settings file anew on each call; a missing or empty value gives def.
QString fromSettings(const QString &key, const QString &def)
{
    const IniFile ini(HomeFolder::settingsFile());
    const QString value = ini.value(kSection, key);
    return value.isEmpty() ? def : value;
}

} // namespace

quint16 crc16(const QByteArray &bytes)
{
    quint16 crc = 0;
    for (const char c : bytes) {
        // Example with the single byte 0x01: crc becomes 1, and the eight shifts with 0xA001 end
        // at 0xC0C1, whose decimal text is 49345.
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
    }
    return crc;
}

QString defaultConfigPassword() { return QString::number(crc16(QByteArray(kConfigConstant, 4))); }
QString defaultDataPassword() { return QString::number(crc16(QByteArray(kDataConstant, 4))); }

QString configPassword() { return fromSettings(QStringLiteral("ConfigTablePassword"), defaultConfigPassword()); }
QString dataPassword() { return fromSettings(QStringLiteral("DataTablePassword"), defaultDataPassword()); }

QStringList sessionPasswords() { return {configPassword(), dataPassword()}; }

QByteArray verifier(const QByteArray &salt, const QString &password)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(salt);
    h.addData(password.toUtf8());
    return h.result();
}

QByteArray newSalt()
{
    QByteArray salt(16, '\0');
    // The sixteen bytes are filled as four 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), 4);
    return salt;
}

} // namespace TablePasswords

#pragma once

#include <QCoreApplication>
#include <QString>

// Tuning and helpers shared by the files that implement DbTable.
namespace DbTableInternal {

// Rows read per query; the first chunk after a jump is small so that positioning stays
// cheap, later chunks of a walk are larger.
inline constexpr int kFirstChunk = 64;
inline constexpr int kWalkChunk = 512;
// A walk that restricts the table to this many ranges in a row reads the whole view once
// (when it has at most kCacheRows rows) and serves the following ranges from memory.
inline constexpr int kCacheAfter = 2;
inline constexpr qint64 kCacheRows = 200000;
// Conditions that are always true or false, in words both SQLite and PostgreSQL take.
inline const QString kTrue = QStringLiteral("1 = 1");
inline const QString kFalse = QStringLiteral("1 = 0");
// Column of a block that stands for the row key.
inline constexpr int kKeySlot = -2;

inline QString tr(const char *text) { return QCoreApplication::translate("DbTable", text); }

} // namespace DbTableInternal

#pragma once

#include "db/DbSchema.h"
#include "db/SqliteDb.h"

#include <QCryptographicHash>
#include <QString>
#include <QStringList>

// Every row of every table file of a folder (the .BLB's values and the AUTOINCREMENT
// counters included), each value with its stored type, in key order: two folders that
// give the same lines hold the same database.
inline QStringList folderContents(const QString &folder)
{
    QStringList lines;
    auto dump = [&](SqliteDb &db, const QString &label, const QString &sql) {
        SqliteStatement st = db.prepareOnce(sql);
        while (st.step()) {
            QStringList values;
            for (int c = 0; c < st.columnCount(); ++c) {
                const QVariant v = st.columnValue(c);
                // Long blobs by their size and hash, for short messages.
                const QByteArray b = v.toByteArray();
                const QString text =
                    v.typeId() != QMetaType::QByteArray ? v.toString()
                    : b.size() <= 32
                        ? QString::fromLatin1(b.toHex())
                        : QStringLiteral("%1 bytes %2")
                              .arg(b.size())
                              .arg(QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex()));
                values << QString::fromLatin1(v.isNull() ? "null" : v.typeName()) + QLatin1Char(':') + text;
            }
            lines << label + QLatin1Char('|') + values.join(QLatin1Char('|'));
        }
    };
    for (const TableDef &def : DbSchema::tables(DbSchema::currentVersion())) {
        SqliteDb db;
        db.open(folder + def.fileBase() + QStringLiteral(".DAT"), true);
        dump(db, def.name(), QStringLiteral("SELECT * FROM main.%1 ORDER BY rowid").arg(TableDef::quoted(def.name())));
        if (def.autoIncField() >= 0)
            dump(db, def.name() + QStringLiteral(" next"),
                 QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name = '%1'").arg(def.name()));
        if (!def.hasBlobFile())
            continue;
        db.attach(folder + def.fileBase() + QStringLiteral(".BLB"), QStringLiteral("blb"), true);
        for (const FieldDef &f : def.fields())
            if (f.isBlob())
                dump(db, def.name() + QLatin1Char('.') + f.name,
                     QStringLiteral("SELECT * FROM blb.%1 ORDER BY 1").arg(TableDef::quoted(f.name)));
    }
    return lines;
}

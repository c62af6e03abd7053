#include "db/TableFiles.h"

#include "base/OrvantaError.h"
#include "db/DbTable.h"
#include "db/IdxFile.h"
#include "db/SqliteDb.h"
#include "db/SqliteError.h"
#include "db/SqliteLeafReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <functional>
#include <limits>
#include <optional>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("TableFiles", text); }

QString withSlash(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The existing file of the table with this extension, matched without regard to case;
// the definition's own name when none exists.
QString tablePath(const QString &folder, const TableDef &def, const QString &ext)
{
    const QString dir = withSlash(folder);
    const QString wanted = def.fileBase() + QLatin1Char('.') + ext;
    if (QFileInfo::exists(dir + wanted))
        return dir + wanted;
    for (const QString &e : QDir(dir).entryList(QDir::Files))
        if (e.compare(wanted, Qt::CaseInsensitive) == 0
            || e.compare(def.name() + QLatin1Char('.') + ext, Qt::CaseInsensitive) == 0)
            return dir + e;
    return dir + wanted;
}

void removeFile(const QString &path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw FileError(QCoreApplication::translate("TableFiles", "The file %1 cannot be deleted.").arg(path), path);
}

void removeJournals(const QString &path)
{
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        removeFile(path + QLatin1String(suffix));
}

QStringList integrityProblems(SqliteDb &db, const QString &schema, bool full, const QString &file)
{
    QStringList problems;
    try {
        SqliteStatement st =
            db.prepareOnce(QStringLiteral("PRAGMA %1.%2")
                               .arg(schema, full ? QStringLiteral("integrity_check") : QStringLiteral("quick_check")));
        while (st.step()) {
            const QString line = st.columnText(0);
            if (line != QLatin1String("ok"))
                problems << QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), line);
        }
    } catch (const OrvantaError &e) {
        problems << e.message();
    }
    return problems;
}

QStringList schemaOf(SqliteDb &db, const QString &schema)
{
    QStringList sql;
    // SQLite's own objects start with "sqlite_"; in LIKE an unescaped "_" matches any
    // character and would hide a table named like "sqliteConfig".
    SqliteStatement st = db.prepareOnce(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE sql IS NOT NULL AND "
                                                       "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")
                                            .arg(schema));
    while (st.step())
        sql << st.columnText(0).simplified();
    return sql;
}

QStringList simplified(QStringList sql)
{
    for (QString &s : sql)
        s = s.simplified();
    return sql;
}

// Copies every readable row of one SQLite table into another connection's table, keyed by
// rowid. A damaged page makes reads around it fail; the walk then searches forward for the
// next row key it can reach and goes on from there, so rows on sound pages survive.
class Salvager
{
public:
    Salvager(SqliteDb &from, const QString &fromTable, const QStringList &columns)
        : m_from(from), m_table(fromTable), m_columns(columns)
    {}

    // Calls take(rowid, statement) for every readable row; returns rows that could not be read.
    template<typename Take>
    int run(Take take)
    {
        int lost = 0;
        qint64 pos = std::numeric_limits<qint64>::min();
        const QString cols =
            m_columns.isEmpty() ? QString() : QStringLiteral(", ") + m_columns.join(QStringLiteral(", "));
        for (;;) {
            // Fast path: a chunk of rows in key order.
            bool failed = false;
            qint64 last = pos;
            bool any = false;
            try {
                SqliteStatement st =
                    m_from.prepare(QStringLiteral("SELECT rowid%1 FROM %2 WHERE rowid >= ? ORDER BY rowid LIMIT 256")
                                       .arg(cols, m_table));
                st.bindInt(1, pos);
                int n = 0;
                while (st.step()) {
                    last = st.columnInt(0);
                    any = true;
                    take(last, st);
                    ++n;
                }
                if (n < 256 || last == std::numeric_limits<qint64>::max())
                    return lost;
                pos = last + 1;
                continue;
            } catch (const SqliteError &) {
                failed = true;
                m_damaged = true;
            }
            if (!failed)
                continue;
            if (any) {
                if (last == std::numeric_limits<qint64>::max())
                    return lost;
                pos = last + 1;
            }
            // Careful path: one key at a time until past the damage.
            const std::optional<qint64> next = nextKey(pos);
            if (!next) {
                m_damaged = true;
                return lost;
            }
            try {
                SqliteStatement st =
                    m_from.prepare(QStringLiteral("SELECT rowid%1 FROM %2 WHERE rowid = ?").arg(cols, m_table));
                st.bindInt(1, *next);
                if (st.step())
                    take(*next, st);
            } catch (const SqliteError &) {
                ++lost; // the key is readable, its values are not
                m_damaged = true;
            }
            if (*next == std::numeric_limits<qint64>::max())
                return lost;
            pos = *next + 1;
        }
    }

    // True when a read failed: rows the walk could not reach may be missing.
    bool damaged() const { return m_damaged; }

private:
    // The first readable key at or after pos; nullopt when there is none.
    std::optional<qint64> probe(qint64 pos, bool *ok)
    {
        try {
            SqliteStatement st = m_from.prepare(
                QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ? ORDER BY rowid LIMIT 1").arg(m_table));
            st.bindInt(1, pos);
            *ok = true;
            if (st.step())
                return st.columnInt(0);
            return std::nullopt;
        } catch (const SqliteError &) {
            *ok = false;
            m_damaged = true;
            return std::nullopt;
        }
    }

    std::optional<qint64> nextKey(qint64 pos)
    {
        bool ok = false;
        std::optional<qint64> found = probe(pos, &ok);
        if (ok)
            return found;
        // Widen the step until a seek gets past the damaged page, then narrow down to the
        // first key that can be reached. The widening stops at the largest key: when even
        // that seek fails, no key after pos can be reached.
        const qint64 max = std::numeric_limits<qint64>::max();
        qint64 bad = pos;
        qint64 step = 1;
        qint64 good = 0;
        for (;;) {
            const qint64 x = bad < max - step ? bad + step : max;
            probe(x, &ok);
            if (ok) {
                good = x;
                break;
            }
            if (x == max)
                return std::nullopt;
            bad = x;
            step = step < max / 2 ? step * 2 : max;
        }
        while (good - bad > 1) {
            const qint64 mid = bad + (good - bad) / 2;
            probe(mid, &ok);
            if (ok)
                good = mid;
            else
                bad = mid;
        }
        return probe(good, &ok);
    }

    SqliteDb &m_from;
    QString m_table;
    QStringList m_columns;
    bool m_damaged = false;
};

QStringList columnsOf(SqliteDb &db, const QString &table)
{
    QStringList cols;
    SqliteStatement st = db.prepareOnce(QStringLiteral("PRAGMA table_info(%1)").arg(TableDef::quoted(table)));
    while (st.step())
        cols << st.columnText(1);
    return cols;
}

// The expected blobs with every required blob field added (for every row).
QVector<TableFiles::ExpectedBlob> withRequired(const TableDef &def, const QVector<TableFiles::ExpectedBlob> &expected)
{
    QVector<TableFiles::ExpectedBlob> all;
    for (const FieldDef &f : def.fields()) {
        if (!f.isBlob())
            continue;
        for (const TableFiles::ExpectedBlob &e : expected)
            if (e.field.compare(f.name, Qt::CaseInsensitive) == 0 && !f.required)
                all << TableFiles::ExpectedBlob {f.name, e.where};
        if (f.required)
            all << TableFiles::ExpectedBlob {f.name, QString()};
    }
    return all;
}

// The condition "the row lacks the expected blob" on db (the .DAT as main, the .BLB as blb).
QString lacks(const TableDef &def, const TableFiles::ExpectedBlob &e)
{
    const QString missing =
        QStringLiteral("NOT EXISTS (SELECT 1 FROM blb.%1 WHERE \"RID\" = main.%2.%3)")
            .arg(TableDef::quoted(e.field), TableDef::quoted(def.name()), TableDef::quoted(def.rowKeyColumn()));
    return e.where.isEmpty() ? missing : QStringLiteral("(%1) AND %2").arg(e.where, missing);
}

// Rows lacking each expected blob, and (into *rows) those lacking any of them.
QVector<TableFiles::MissingBlobs> countMissing(SqliteDb &db, const TableDef &def,
                                               const QVector<TableFiles::ExpectedBlob> &expected, int *rows)
{
    QVector<TableFiles::MissingBlobs> result;
    QStringList any;
    for (const TableFiles::ExpectedBlob &e : expected) {
        const QString condition = lacks(def, e);
        any << QStringLiteral("(%1)").arg(condition);
        const int n =
            db.scalar(
                  QStringLiteral("SELECT count(*) FROM main.%1 WHERE %2").arg(TableDef::quoted(def.name()), condition))
                .toInt();
        if (n == 0)
            continue;
        auto it = std::find_if(result.begin(), result.end(),
                               [&](const TableFiles::MissingBlobs &m) { return m.field == e.field; });
        if (it == result.end())
            result << TableFiles::MissingBlobs {e.field, n};
        else
            it->rows = std::max(it->rows, n);
    }
    if (rows)
        *rows = any.isEmpty() ? 0
                              : db.scalar(QStringLiteral("SELECT count(*) FROM main.%1 WHERE %2")
                                              .arg(TableDef::quoted(def.name()), any.join(QStringLiteral(" OR "))))
                                    .toInt();
    return result;
}

// Inserts a value (key, value, key) into the fresh .BLB when the fresh .DAT holds its row.
QString blobInsertSql(const TableDef &def, const QString &field)
{
    return QStringLiteral("INSERT OR IGNORE INTO blb.%1 (\"RID\", \"V\") SELECT ?, ? "
                          "WHERE EXISTS (SELECT 1 FROM main.%2 WHERE %3 = ?)")
        .arg(TableDef::quoted(field), TableDef::quoted(def.name()), TableDef::quoted(def.rowKeyColumn()));
}

// What the salvage of one blob field found in the damaged .BLB.
struct BlobSalvage {
    QString field;
    bool memo = false;
    bool damaged = false; // a part of its b-tree could not be read
    int found = 0;        // values found (readable or not)
    int kept = 0;         // values copied
};

// Calls take for every row on the table leaf pages of file (open as old) that no b-tree
// SQLite can walk owns and that are not free: the rows of the damaged trees that their
// b-tree no longer reaches. Indexes whose pages cannot be walked do not matter (their
// pages are no table pages); when another table's tree cannot be walked, its pages cannot
// be told apart and nothing is read.
void forUnreachableRows(SqliteDb &old, const QString &file, const QStringList &damagedTrees,
                        const std::function<void(const SqliteLeafReader::Row &)> &take)
{
    QList<QPair<QString, bool>> trees {{QStringLiteral("sqlite_schema"), false}};
    {
        SqliteStatement st =
            old.prepareOnce(QStringLiteral("SELECT name, type = 'index' FROM sqlite_master WHERE rootpage > 0"));
        while (st.step())
            trees << qMakePair(st.columnText(0), st.columnInt(1) != 0);
    }
    QSet<quint32> used;
    for (const auto &[tree, isIndex] : trees) {
        try {
            SqliteStatement st = old.prepareOnce(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ?"));
            st.bindText(1, tree);
            while (st.step())
                used.insert(quint32(st.columnInt(0)));
        } catch (const SqliteError &) {
            if (!isIndex && !damagedTrees.contains(tree, Qt::CaseInsensitive))
                return;
        }
    }
    SqliteLeafReader reader(file);
    if (!reader.isOpen())
        return;
    used.unite(reader.freePages());
    for (quint32 page = 2; page <= reader.pageCount(); ++page)
        if (!used.contains(page))
            for (const SqliteLeafReader::Row &row : reader.rows(page))
                take(row);
}

// Reads the values of the damaged fields' trees that SQLite cannot reach from the leaf
// pages of blb. A value goes to the damaged field of its kind (memo text or blob bytes);
// when two damaged fields share the kind, the value is counted as lost in *unplaced.
void salvageUnreachable(const QString &blb, SqliteDb &old, SqliteDb &fresh, const TableDef &def,
                        QVector<BlobSalvage> &fields, int *unplaced)
{
    QStringList damaged;
    for (const BlobSalvage &b : fields)
        if (b.damaged)
            damaged << b.field;
    auto holds = [&](const BlobSalvage &b, qint64 key) {
        SqliteStatement st =
            fresh.prepare(QStringLiteral("SELECT 1 FROM blb.%1 WHERE \"RID\" = ?").arg(TableDef::quoted(b.field)));
        st.bindInt(1, key);
        return st.step();
    };
    forUnreachableRows(old, blb, damaged, [&](const SqliteLeafReader::Row &row) {
        // A value row: the key (stored as null, it is the rowid) and the value.
        if (row.values.size() != 2 || !row.values.at(0).isNull() || row.values.at(1).isNull())
            return;
        const bool text = row.values.at(1).typeId() == QMetaType::QString;
        QVector<BlobSalvage *> candidates;
        for (BlobSalvage &b : fields)
            if (b.damaged && b.memo == text)
                candidates << &b;
        if (std::any_of(candidates.begin(), candidates.end(),
                        [&](const BlobSalvage *b) { return holds(*b, row.rowid); }))
            return; // read through the b-tree already
        if (candidates.size() != 1) {
            if (!candidates.isEmpty())
                ++*unplaced;
            return;
        }
        BlobSalvage &b = *candidates.first();
        ++b.found;
        SqliteStatement ins = fresh.prepare(blobInsertSql(def, b.field));
        ins.bindInt(1, row.rowid);
        ins.bind(2, row.values.at(1));
        ins.bindInt(3, row.rowid);
        ins.run();
        if (fresh.changes() > 0)
            ++b.kept;
    });
}

// Rows that an index of the damaged .DAT still lists but the salvage could not copy; 0 when
// no index can be read whole.
int rowsListedButLost(SqliteDb &old, SqliteDb &fresh, const TableDef &def)
{
    int lost = 0;
    QStringList indexes;
    try {
        SqliteStatement st = old.prepareOnce(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"));
        st.bindText(1, def.name());
        while (st.step())
            indexes << st.columnText(0);
    } catch (const OrvantaError &) {
        return 0;
    }
    for (const QString &index : indexes) {
        try {
            // The index holds every row's key: reading the keys alone does not touch the rows.
            SqliteStatement st = old.prepareOnce(
                QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2").arg(TableDef::quoted(def.name()), index));
            SqliteStatement has =
                fresh.prepare(QStringLiteral("SELECT 1 FROM main.%1 WHERE %2 = ?")
                                  .arg(TableDef::quoted(def.name()), TableDef::quoted(def.rowKeyColumn())));
            int missing = 0;
            while (st.step()) {
                has.bindInt(1, st.columnInt(0));
                if (!has.step())
                    ++missing;
                has.reset();
            }
            lost = std::max(lost, missing);
        } catch (const OrvantaError &) {}
    }
    return lost;
}

// Copies every readable row (and blob) of the table's files dat/blb into fresh files
// newDat/newBlb, counting what was kept and lost into result.
void salvage(const QString &dat, const QString &blb, const QString &newDat, const QString &newBlb, const TableDef &def,
             const QVector<TableFiles::ExpectedBlob> &expected, TableFiles::RepairResult &result)
{
    SqliteDb fresh;
    fresh.open(newDat, false, true);
    fresh.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    for (const QString &sql : def.datSchemaSql())
        fresh.exec(sql);
    if (def.hasBlobFile()) {
        fresh.attach(newBlb, QStringLiteral("blb"), false, true);
        fresh.exec(QStringLiteral("PRAGMA blb.journal_mode=DELETE"));
        for (const QString &sql : def.blobSchemaSql()) {
            QString s = sql;
            fresh.exec(s.replace(QStringLiteral("CREATE TABLE "), QStringLiteral("CREATE TABLE blb.")));
        }
    }
    // SQLite stores the CREATE text without the "blb." qualifier, as the definition has it.
    fresh.exec(QStringLiteral("BEGIN"));
    const QString keyCol = TableDef::quoted(def.rowKeyColumn());
    if (QFileInfo::exists(dat)) {
        try {
            SqliteDb old;
            old.open(dat, false);
            const QStringList oldCols = columnsOf(old, def.name());
            QStringList common;
            QVector<int> commonAt; // the position of each common column in the old rows
            for (const FieldDef &f : def.fields())
                if (!f.isBlob() && def.fieldIndex(f.name) != def.autoIncField())
                    for (int i = 0; i < oldCols.size(); ++i)
                        if (oldCols.at(i).compare(f.name, Qt::CaseInsensitive) == 0) {
                            common << TableDef::quoted(f.name);
                            commonAt << i;
                        }
            if (!oldCols.isEmpty()) {
                QStringList marks {QStringLiteral("?")};
                for (int i = 0; i < common.size(); ++i)
                    marks << QStringLiteral("?");
                const QString insert =
                    QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) VALUES (%3)")
                        .arg(TableDef::quoted(def.name()), (QStringList {keyCol} + common).join(QStringLiteral(", ")),
                             marks.join(QStringLiteral(", ")));
                Salvager salvager(old, TableDef::quoted(def.name()), common);
                int invalid = 0;
                const int unreadable = salvager.run([&](qint64 key, const SqliteStatement &from) {
                    SqliteStatement ins = fresh.prepare(insert);
                    ins.bindInt(1, key);
                    for (int i = 0; i < common.size(); ++i)
                        ins.bind(i + 2, from.columnValue(i + 1));
                    ins.run();
                    if (fresh.changes() > 0)
                        ++result.rowsKept;
                    else
                        ++invalid;
                });
                result.rowsLost = unreadable + invalid;
                if (salvager.damaged()) {
                    // Rows under a lost root or inner page: read from the leaf pages. The
                    // row key is stored as null (SQLite keeps it as the rowid).
                    const int keyAt =
                        int(std::find_if(oldCols.begin(), oldCols.end(),
                                         [&](const QString &c) {
                                             return c.compare(def.rowKeyColumn(), Qt::CaseInsensitive) == 0;
                                         })
                            - oldCols.begin());
                    SqliteStatement has = fresh.prepare(
                        QStringLiteral("SELECT 1 FROM main.%1 WHERE %2 = ?").arg(TableDef::quoted(def.name()), keyCol));
                    forUnreachableRows(old, dat, {def.name()}, [&](const SqliteLeafReader::Row &row) {
                        if (row.values.size() != oldCols.size() || keyAt >= oldCols.size()
                            || !row.values.at(keyAt).isNull())
                            return;
                        has.bindInt(1, row.rowid);
                        const bool known = has.step();
                        has.reset();
                        if (known)
                            return;
                        SqliteStatement ins = fresh.prepare(insert);
                        ins.bindInt(1, row.rowid);
                        for (int i = 0; i < common.size(); ++i)
                            ins.bind(i + 2, row.values.at(commonAt.at(i)));
                        ins.run();
                        if (fresh.changes() > 0)
                            ++result.rowsKept;
                        else
                            ++result.rowsLost;
                    });
                    // Rows on pages that could not be read at all leave no key behind; an
                    // index may still list them (and those found but not copied).
                    result.rowsLost = std::max(result.rowsLost, rowsListedButLost(old, fresh, def));
                }
            }
        } catch (const OrvantaError &) {
            // Not even the schema is readable: the table starts empty.
        }
    }
    if (!def.hasBlobFile()) {
        fresh.exec(QStringLiteral("COMMIT"));
        return;
    }
    QVector<BlobSalvage> fields;
    for (const FieldDef &f : def.fields())
        if (f.isBlob())
            fields << BlobSalvage {f.name, f.type == FieldType::Memo};
    int unplaced = 0;
    if (QFileInfo::exists(blb)) {
        try {
            SqliteDb old;
            old.open(blb, false);
            for (BlobSalvage &b : fields) {
                try {
                    if (columnsOf(old, b.field).isEmpty())
                        continue;
                } catch (const OrvantaError &) {
                    b.damaged = true;
                    continue;
                }
                const QString insert = blobInsertSql(def, b.field);
                Salvager salvager(old, TableDef::quoted(b.field), {QStringLiteral("\"V\"")});
                const int unreadable = salvager.run([&](qint64 key, const SqliteStatement &from) {
                    ++b.found;
                    SqliteStatement ins = fresh.prepare(insert);
                    ins.bindInt(1, key);
                    ins.bind(2, from.columnValue(1));
                    ins.bindInt(3, key);
                    ins.run();
                    if (fresh.changes() > 0)
                        ++b.kept;
                });
                b.found += unreadable;
                b.damaged = salvager.damaged();
            }
            if (std::any_of(fields.begin(), fields.end(), [](const BlobSalvage &b) { return b.damaged; }))
                salvageUnreachable(blb, old, fresh, def, fields, &unplaced);
        } catch (const OrvantaError &) {
            // Not even the schema is readable: every field lost what it held.
            for (BlobSalvage &b : fields)
                b.damaged = true;
        }
    } else {
        for (BlobSalvage &b : fields)
            b.damaged = true;
    }
    // The expected blobs that kept rows lack in the fields whose trees were damaged: lost
    // by the damage (what the damaged file held there can no longer be counted).
    QVector<TableFiles::ExpectedBlob> damagedExpected;
    for (const TableFiles::ExpectedBlob &e : withRequired(def, expected))
        for (const BlobSalvage &b : fields)
            if (b.damaged && b.field == e.field)
                damagedExpected << e;
    const QVector<TableFiles::MissingBlobs> missing =
        countMissing(fresh, def, damagedExpected, &result.rowsWithoutBlobs);
    result.blobsLost = unplaced;
    for (const BlobSalvage &b : fields) {
        int lost = b.found - b.kept;
        for (const TableFiles::MissingBlobs &m : missing)
            if (m.field == b.field)
                lost = std::max(lost, m.rows);
        result.blobsKept += b.kept;
        result.blobsLost += lost;
    }
    fresh.exec(QStringLiteral("COMMIT"));
}

} // namespace

bool TableFiles::schemaMatches(SqliteDb &db, const TableDef &def)
{
    return schemaOf(db, QStringLiteral("main")) == simplified(def.datSchemaSql())
           && (!def.hasBlobFile() || schemaOf(db, QStringLiteral("blb")) == simplified(def.blobSchemaSql()));
}

bool TableFiles::clearStaleJournals(SqliteDb &db, const QString &datPath, const QString &blbPath)
{
    const QFileInfo dat(datPath);
    // Super-journals are named after the main file of the connection that wrote them. This
    // runs for every table opened, so the folder is read with readdir: a QDirIterator with
    // a name filter compiles a pattern and makes a file info per entry.
    const QByteArray prefix = QFile::encodeName(dat.fileName() + QStringLiteral("-mj"));
    QStringList supers;
    if (DIR *dir = ::opendir(QFile::encodeName(dat.absolutePath()).constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            if (::strncasecmp(entry->d_name, prefix.constData(), size_t(prefix.size())) != 0)
                continue;
            const QString name = QFile::decodeName(entry->d_name);
            if (QFileInfo(dat.dir().filePath(name)).isFile())
                supers << name;
        }
        ::closedir(dir);
    }
    const bool journals = QFileInfo::exists(datPath + QStringLiteral("-journal"))
                          || (!blbPath.isEmpty() && QFileInfo::exists(blbPath + QStringLiteral("-journal")));
    if (supers.isEmpty() && !journals)
        return true;
    // Taking the write lock rolls back every hot journal first; while it is held nobody
    // else can be in the middle of a change of these files.
    try {
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (const OrvantaError &) {
        return false;
    }
    QFile::remove(datPath + QStringLiteral("-journal"));
    if (!blbPath.isEmpty())
        QFile::remove(blbPath + QStringLiteral("-journal"));
    for (const QString &s : supers)
        QFile::remove(dat.dir().filePath(s));
    db.exec(QStringLiteral("COMMIT"));
    return true;
}

bool TableFiles::isWritable(const QString &path)
{
    struct stat st;
    const QByteArray local = QFile::encodeName(path);
    if (::stat(local.constData(), &st) != 0)
        return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(local.constData(), W_OK) == 0;
}

QStringList TableFiles::fileNames(const TableDef &def)
{
    QStringList names {def.fileBase() + QStringLiteral(".DAT"), def.fileBase() + QStringLiteral(".IDX")};
    if (def.hasBlobFile())
        names << def.fileBase() + QStringLiteral(".BLB");
    return names;
}

void TableFiles::remove(const QString &folder, const TableDef &def)
{
    for (const char *ext : {"DAT", "BLB", "IDX"}) {
        const QString path = tablePath(folder, def, QLatin1String(ext));
        removeFile(path);
        removeJournals(path);
    }
}

void TableFiles::create(const QString &folder, const TableDef &def, const QString &password)
{
    if (!def.isValid())
        throw DatabaseError(tr("The definition of table %1 is not valid.").arg(def.name()));
    QDir().mkpath(folder);
    remove(folder, def);
    const QString dir = withSlash(folder);
    const QString dat = dir + def.fileBase() + QStringLiteral(".DAT");
    {
        SqliteDb db;
        db.open(dat, false, true);
        // A fresh, empty file has nothing to lose; a crash here only means creating it again.
        db.exec(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF"));
        db.exec(QStringLiteral("BEGIN"));
        for (const QString &sql : def.datSchemaSql())
            db.exec(sql);
        db.exec(QStringLiteral("COMMIT"));
    }
    if (def.hasBlobFile()) {
        SqliteDb db;
        db.open(dir + def.fileBase() + QStringLiteral(".BLB"), false, true);
        db.exec(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF"));
        db.exec(QStringLiteral("BEGIN"));
        for (const QString &sql : def.blobSchemaSql())
            db.exec(sql);
        db.exec(QStringLiteral("COMMIT"));
    }
    IdxFile::write(dir + def.fileBase() + QStringLiteral(".IDX"), def, password);
}

TableFiles::VerifyResult TableFiles::verify(const QString &folder, const TableDef &def, const QStringList &passwords,
                                            bool full, bool blobPages)
{
    VerifyResult r;
    auto problem = [&r](const QString &text) {
        r.ok = false;
        r.problems << text;
    };
    const QString dat = tablePath(folder, def, QStringLiteral("DAT"));
    const QString blb = tablePath(folder, def, QStringLiteral("BLB"));
    const QString idx = tablePath(folder, def, QStringLiteral("IDX"));
    try {
        const IdxFile stored = IdxFile::read(idx);
        if (!stored.accepts(passwords)) {
            r.accessDenied = true;
            problem(tr("%1: the table password does not match.").arg(QFileInfo(idx).fileName()));
            return r;
        }
        if (!stored.definition().sameStructure(def))
            problem(tr("%1: the stored definition differs from the program's.").arg(QFileInfo(idx).fileName()));
    } catch (const OrvantaError &e) {
        problem(e.message());
    }
    if (!QFileInfo::exists(dat)) {
        problem(tr("The file %1 does not exist.").arg(dat));
        return r;
    }
    if (def.hasBlobFile() && !QFileInfo::exists(blb)) {
        problem(tr("The file %1 does not exist.").arg(blb));
        return r;
    }
    try {
        SqliteDb db;
        // Writable when possible, so that an interrupted change (hot journal) is rolled back.
        const bool readOnly = !isWritable(dat) || !isWritable(QFileInfo(dat).absolutePath());
        db.open(dat, readOnly);
        if (def.hasBlobFile())
            db.attach(blb, QStringLiteral("blb"), readOnly || !isWritable(blb));
        if (!readOnly)
            clearStaleJournals(db, dat, def.hasBlobFile() ? blb : QString());
        r.problems << integrityProblems(db, QStringLiteral("main"), full, dat);
        if (def.hasBlobFile() && blobPages)
            r.problems << integrityProblems(db, QStringLiteral("blb"), full, blb);
        if (!r.problems.isEmpty())
            r.ok = false;
        if (r.ok && !schemaMatches(db, def))
            problem(tr("%1: the tables or indexes differ from the definition.").arg(QFileInfo(dat).fileName()));
    } catch (const OrvantaError &e) {
        problem(e.message());
    }
    return r;
}

TableFiles::RepairResult TableFiles::repair(const QString &folder, const TableDef &def, const QStringList &passwords,
                                            const QString &password, const QVector<ExpectedBlob> &expected)
{
    RepairResult result;
    const QString dat = tablePath(folder, def, QStringLiteral("DAT"));
    const QString blb = tablePath(folder, def, QStringLiteral("BLB"));
    const QString idx = tablePath(folder, def, QStringLiteral("IDX"));
    const QString dir = withSlash(folder);

    // A definition file that can be read guards the table: repair must not replace a
    // password the user does not know.
    if (QFileInfo::exists(idx)) {
        try {
            if (!IdxFile::read(idx).accepts(passwords))
                throw DatabaseError(tr("The table %1 cannot be repaired: its password does not match.").arg(def.name()),
                                    idx);
        } catch (const FormatError &) {
            // Damaged: rebuilt below.
        } catch (const SqliteError &) {}
    }
    if (!isWritable(dir) || (QFileInfo::exists(dat) && !isWritable(dat)))
        throw DatabaseError(tr("The table %1 cannot be repaired: its files are read-only.").arg(def.name()), dat);

    // Sound files that fit the definition need only fresh indexes and a fresh .IDX.
    if (QFileInfo::exists(dat) && (!def.hasBlobFile() || QFileInfo::exists(blb))) {
        bool sound = false;
        try {
            SqliteDb db;
            db.open(dat, false);
            if (def.hasBlobFile())
                db.attach(blb, QStringLiteral("blb"), false);
            sound = integrityProblems(db, QStringLiteral("main"), true, dat).isEmpty()
                    && (!def.hasBlobFile() || integrityProblems(db, QStringLiteral("blb"), true, blb).isEmpty())
                    && schemaMatches(db, def);
            if (sound) {
                db.exec(QStringLiteral("REINDEX"));
                result.rowsKept =
                    int(db.scalar(QStringLiteral("SELECT count(*) FROM main.%1").arg(TableDef::quoted(def.name())))
                            .toLongLong());
                for (const FieldDef &f : def.fields())
                    if (f.isBlob())
                        result.blobsKept +=
                            db.scalar(QStringLiteral("SELECT count(*) FROM blb.%1").arg(TableDef::quoted(f.name)))
                                .toInt();
            }
        } catch (const OrvantaError &) {
            sound = false;
        }
        if (sound) {
            IdxFile::write(idx, def, password);
            return result;
        }
    }

    // Salvage: every readable row into fresh files.
    result.salvaged = true;
    const QString newDat = dir + def.fileBase() + QStringLiteral(".DAT.repair");
    const QString newBlb = dir + def.fileBase() + QStringLiteral(".BLB.repair");
    // Scratch files of an earlier repair that was killed, and of this one when it fails.
    auto removeScratch = [&]() {
        for (const QString &p : {newDat, newBlb}) {
            removeFile(p);
            removeJournals(p);
        }
    };
    removeScratch();

    // Keep the damaged files, then put the fresh ones in their place. The originals of an
    // earlier repair stay until the user removes them: these get the next free suffix.
    QString suffix = QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(dat + suffix) || QFileInfo::exists(blb + suffix); ++n)
        suffix = QStringLiteral(".damaged.%1").arg(n);
    // The old journals belong to the old files and must not be applied to the new ones.
    auto replace = [&](const QString &oldPath, const QString &newPath, const QString &finalPath) {
        if (QFileInfo::exists(oldPath)) {
            const QString backup = oldPath + suffix;
            if (!QFile::copy(oldPath, backup))
                throw FileError(tr("The file %1 cannot be copied.").arg(oldPath), oldPath);
            result.keptFiles << backup;
        }
        removeJournals(oldPath);
        removeJournals(finalPath);
        if (oldPath != finalPath)
            removeFile(oldPath);
        if (std::rename(QFile::encodeName(newPath).constData(), QFile::encodeName(finalPath).constData()) != 0)
            throw FileError(tr("The file %1 cannot be replaced.").arg(finalPath), finalPath);
    };
    try {
        salvage(dat, blb, newDat, newBlb, def, expected, result);
        replace(dat, newDat, dir + def.fileBase() + QStringLiteral(".DAT"));
        if (def.hasBlobFile())
            replace(blb, newBlb, dir + def.fileBase() + QStringLiteral(".BLB"));
    } catch (...) {
        try {
            removeScratch();
        } catch (const OrvantaError &) {}
        throw;
    }
    if (idx != dir + def.fileBase() + QStringLiteral(".IDX"))
        removeFile(idx);
    IdxFile::write(dir + def.fileBase() + QStringLiteral(".IDX"), def, password);
    return result;
}

void TableFiles::optimize(const QString &folder, const TableDef &def, const QStringList &passwords)
{
    DbTable table;
    table.setFolder(folder);
    table.setDefinition(def);
    table.setPasswords(passwords);
    table.setExclusive(true);
    table.open();
    if (table.isReadOnly())
        throw DatabaseError(tr("The table %1 cannot be optimised: its files are read-only.").arg(def.name()),
                            table.datPath());
    table.connection().exec(QStringLiteral("VACUUM main"));
    if (def.hasBlobFile())
        table.connection().exec(QStringLiteral("VACUUM blb"));
    table.close();
}

QVector<TableFiles::MissingBlobs> TableFiles::missingBlobs(const QString &folder, const TableDef &def,
                                                           const QVector<ExpectedBlob> &expected, int *rows)
{
    if (rows)
        *rows = 0;
    const QVector<ExpectedBlob> all = withRequired(def, expected);
    if (!def.hasBlobFile() || all.isEmpty())
        return {};
    SqliteDb db;
    db.open(tablePath(folder, def, QStringLiteral("DAT")), true);
    db.attach(tablePath(folder, def, QStringLiteral("BLB")), QStringLiteral("blb"), true);
    return countMissing(db, def, all, rows);
}

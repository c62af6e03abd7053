/*
 * Moves a whole database between a folder of SQLite table files and a PostgreSQL schema, and
 * checks each copy before keeping it. Each table is split into TableParts: its main rows (key plus
 * non-blob fields) and one side table per blob field, all read in key order on both sides. push
 * streams folder rows to the server with COPY, sets each identity sequence, then reads both sides
 * back and compares them, inside one server transaction that is committed only at the end. pull
 * builds a scratch folder from one repeatable-read snapshot, compares it the same way, then
 * renames it into place. RowCounter carries progress and the Stop check through every copy and
 * compare loop.
 */
#include "db/server/ServerTransfer.h"

#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "db/DbSchema.h"
#include "db/DbTable.h"
#include "db/SqliteDb.h"
#include "db/TablePasswords.h"
#include "db/TdmData.h"
#include "db/UnfinishedOperation.h"
#include "db/server/PgConnection.h"
#include "db/server/PgTransaction.h"
#include "db/server/ServerSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Rows between two progress reports (and looks at the Stop button).
constexpr qint64 kProgressEvery = 500;
// Bytes of COPY data sent at once.
constexpr qsizetype kCopyChunk = 1 << 20;
// Rows fetched from the server at once: table rows, and rows of memo and blob values
// (which may be large).
constexpr int kFetchRows = 5000;
// Kept far below kFetchRows because a side-table row holds one whole memo or blob value, so a
// batch of them can be large.
constexpr int kFetchValues = 200;

// One table of rows on both sides: a database table without its memo and blob fields, or
// the side table of one of them (in the folder's .BLB). The first column is the row key;
// both sides list the columns in this order.
struct TablePart {
    QString label;       // for messages: "Measurements", "Measurements$DATA"
    QString folderTable; // main."T" or blb."F"
    QString serverTable; // schema."T" or schema."T$F"
    QVector<FieldDef> columns;
    // Selects the smaller fetch batch (kFetchValues) for this part in verifyPart and copyToFolder.
    bool values = false; // memo or blob values

    // Both the COPY column list and the folder INSERT use this, so the order of values always
    // matches the order of columns.
    QString columnList() const
    {
        QStringList names;
        for (const FieldDef &c : columns)
            names << TableDef::quoted(c.name);
        return names.join(QStringLiteral(", "));
    }
    // Ordering by the key column makes the folder rows come out in the same order as
    // serverSelect's rows, which verifyPart relies on when it walks both sides in step.
    QString folderSelect() const
    {
        return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
            .arg(columnList(), folderTable, TableDef::quoted(columns.first().name));
    }
    // The server's values in the folder's stored forms: DateTime as
    // "yyyy-MM-ddTHH:mm:ss.zzz", Date as ISO text, Boolean as 0 or 1.
    QString serverSelect() const
    {
        // Converting on the server makes both sides give the same text, so storedForm compares
        // like with like; the 'MS' pattern gives the three millisecond digits of the folder's
        // ".zzz".
        QStringList exprs;
        for (const FieldDef &c : columns) {
            const QString name = TableDef::quoted(c.name);
            if (c.type == FieldType::DateTime)
                exprs << QStringLiteral("to_char(%1, 'YYYY-MM-DD\"T\"HH24:MI:SS.MS')").arg(name);
            else if (c.type == FieldType::Date)
                exprs << QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(name);
            else if (c.type == FieldType::Boolean)
                exprs << name + QStringLiteral("::integer");
            else
                exprs << name;
        }
        return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
            .arg(exprs.join(QStringLiteral(", ")), serverTable, TableDef::quoted(columns.first().name));
    }
};

// Builds the main part first, then one side part per blob field in field order; push, pull and
// verification all walk the parts in this same order.
QVector<TablePart> tableParts(const TableDef &def, const QString &quotedSchema)
{
    TablePart main;
    main.label = def.name();
    main.folderTable = QStringLiteral("main.") + TableDef::quoted(def.name());
    main.serverTable = quotedSchema + QLatin1Char('.') + TableDef::quoted(def.name());
    // The row key is always column 0; verifyPart's error message reads its value from that
    // position.
    main.columns << FieldDef {def.rowKeyColumn(), FieldType::Integer, 0, true};
    // The auto-increment field is left out because its value already travels as the row key
    // column; blob fields are left out because their values travel through the side parts.
    for (int i = 0; i < def.fields().size(); ++i)
        if (i != def.autoIncField() && !def.field(i).isBlob())
            main.columns << def.field(i);
    QVector<TablePart> parts {main};
    for (const FieldDef &f : def.fields()) {
        if (!f.isBlob())
            continue;
        TablePart side;
        side.label = ServerSchema::sideTableName(def, f);
        side.folderTable = QStringLiteral("blb.") + TableDef::quoted(f.name);
        side.serverTable = quotedSchema + QLatin1Char('.') + TableDef::quoted(side.label);
        // RID holds the owning row's key and V the value, typed like the blob field so storedForm
        // and appendCopyValue treat it as bytes or text.
        side.columns << FieldDef {QStringLiteral("RID"), FieldType::Integer, 0, true}
                     << FieldDef {QStringLiteral("V"), f.type, 0, false};
        side.values = true;
        parts << side;
    }
    return parts;
}

// A value of either side in one form for comparing and writing: integers (Boolean
// included) as qlonglong, Float as double, Blob as bytes, everything else as text
// (DateTime in its full form).
QVariant storedForm(FieldType type, const QVariant &v)
{
    // A null on either side stays an invalid QVariant, so null equals only null when verifyPart
    // compares values.
    if (v.isNull())
        return QVariant();
    switch (type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Word:
    case FieldType::Boolean:
        return QVariant(v.toLongLong());
    case FieldType::Float:
        return QVariant(v.toDouble());
    case FieldType::Blob:
        return QVariant(v.toByteArray());
    case FieldType::DateTime: {
        // Older folders may hold times without milliseconds, or dates alone: the same
        // moments as the full form the server gives back.
        const QString text = v.toString();
        // A 10-character "yyyy-MM-dd" gets midnight with zero milliseconds added, and a
        // 19-character "yyyy-MM-ddTHH:mm:ss" gets ".000", so both match the 23-character form
        // to_char returns.
        if (text.size() == 10)
            return QVariant(text + QStringLiteral("T00:00:00.000"));
        if (text.size() == 19)
            return QVariant(text + QStringLiteral(".000"));
        return QVariant(text);
    }
    default:
        return QVariant(v.toString());
    }
}

// COPY's text form of a text: backslash, tab, newline and carriage return escaped.
void appendCopyText(QByteArray &out, const QByteArray &utf8)
{
    // The loop works on bytes; this is enough for UTF-8, because the bytes of a multi-byte
    // character never equal an ASCII control character or a backslash.
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// A value in stored form as COPY's text form wants it for the column of type.
void appendCopyValue(QByteArray &out, FieldType type, const QVariant &v)
{
    // \N is COPY's default null marker in text form.
    if (v.isNull()) {
        out += "\\N";
        return;
    }
    switch (type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Word:
        out += QByteArray::number(v.toLongLong());
        return;
    case FieldType::Boolean:
        // Any non-zero stored value becomes true.
        out += v.toLongLong() != 0 ? 't' : 'f';
        return;
    case FieldType::Float: {
        // Infinities need PostgreSQL's spelled-out words; 17 significant digits are enough to read
        // the same double back, so verification finds the value unchanged.
        const double d = v.toDouble();
        if (std::isinf(d))
            out += d > 0 ? "Infinity" : "-Infinity";
        else
            out += QByteArray::number(d, 'g', 17);
        return;
    }
    case FieldType::Blob:
        // bytea's hex form, its backslash escaped for COPY.
        out += "\\\\x";
        out += v.toByteArray().toHex();
        return;
    default:
        appendCopyText(out, v.toString().toUtf8());
    }
}

// Counts rows for the progress and stops at the user's Stop.
class RowCounter
{
public:
    // The maximum is clamped because the reporter takes an int while row totals are qint64; the
    // Stop check here lets a cancel take effect before the first row.
    RowCounter(ProgressReporter &progress, const QString &text, qint64 total) : m_progress(progress)
    {
        m_progress.setText(text);
        m_progress.setMaximum(int(qMin<qint64>(total, INT_MAX)));
        m_progress.setPosition(0);
        stopIfCancelled();
    }
    void step()
    {
        // Progress and Stop are checked only every kProgressEvery rows: with 1200 rows, at rows
        // 500 and 1000, and finish reports the final 1200.
        if (++m_done % kProgressEvery == 0) {
            m_progress.setPosition(int(qMin<qint64>(m_done, INT_MAX)));
            stopIfCancelled();
        }
    }
    void finish() { m_progress.setPosition(int(qMin<qint64>(m_done, INT_MAX))); }

private:
    void stopIfCancelled()
    {
        if (m_progress.isCancelled())
            throw OperationCancelled();
    }

    ProgressReporter &m_progress;
    qint64 m_done = 0;
};

// The rows of a SELECT on the server, fetched a batch at a time through a cursor (inside
// the connection's transaction).
class ServerRows
{
public:
    // The cursor name is fixed, so only one ServerRows may be alive on a connection at a time;
    // each caller keeps one in a local scope that ends before the next is made.
    ServerRows(PgConnection &connection, const QString &select, int batch) : m_connection(connection), m_batch(batch)
    {
        m_connection.exec(QStringLiteral("DECLARE orvanta_rows NO SCROLL CURSOR FOR ") + select);
    }
    // A destructor must not throw, so a failed CLOSE is swallowed here.
    ~ServerRows()
    {
        try {
            m_connection.exec(QStringLiteral("CLOSE orvanta_rows"));
        } catch (const OrvantaError &) {
            // The transaction failed: the cursor went with it.
        }
    }
    ServerRows(const ServerRows &) = delete;
    ServerRows &operator=(const ServerRows &) = delete;

    bool next()
    {
        // m_row starts at -1 and m_result starts with no rows, so the first call goes straight to
        // the FETCH.
        if (++m_row < m_result.rows())
            return true;
        if (m_atEnd)
            return false;
        m_result = m_connection.exec(QStringLiteral("FETCH %1 FROM orvanta_rows").arg(m_batch));
        m_row = 0;
        // A short batch means the cursor is drained: with batch 200 and 450 rows, the fetches
        // return 200, 200 and 50, and after the 50th row next returns false with no further FETCH.
        // With exactly 400 rows, a third FETCH returns 0 rows and next ends there.
        m_atEnd = m_result.rows() < m_batch;
        return m_result.rows() > 0;
    }
    QVariant value(int column) const { return m_result.value(m_row, column); }

private:
    PgConnection &m_connection;
    int m_batch;
    PgResult m_result;
    int m_row = -1;
    bool m_atEnd = false;
};

qint64 folderCount(SqliteDb &db, const TablePart &part)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(part.folderTable)).toLongLong();
}

// Reads the copy back and compares it with the original, row by row and value by value.
void verifyPart(SqliteDb &db, PgConnection &connection, const TablePart &part, RowCounter &counter)
{
    // Both selects order by the key column, so the same step pairs up the same row on each side.
    SqliteStatement folder = db.prepareOnce(part.folderSelect());
    ServerRows server(connection, part.serverSelect(), part.values ? kFetchValues : kFetchRows);
    for (;;) {
        const bool inFolder = folder.step();
        const bool onServer = server.next();
        // Both sides ran out together: every row matched.
        if (!inFolder && !onServer)
            return;
        // One side still has a row when the other has none, so the row counts differ; the
        // exception ends the transfer before anything is committed or renamed.
        if (inFolder != onServer)
            throw DatabaseError(ServerTransfer::tr("The copy of the table %1 holds another number of rows than the "
                                                   "original; nothing was kept.")
                                    .arg(part.label));
        for (int c = 0; c < part.columns.size(); ++c) {
            const FieldType type = part.columns.at(c).type;
            // Both values go through storedForm, so a SQLite integer and a server integer, or a
            // short and a full DateTime text, compare equal when they hold the same value.
            if (storedForm(type, folder.columnValue(c)) != storedForm(type, server.value(c)))
                throw DatabaseError(ServerTransfer::tr("The copy of the table %1 differs from the original in the "
                                                       "field %2 of the row with the key %3; nothing was kept.")
                                        .arg(part.label, part.columns.at(c).name)
                                        .arg(folder.columnValue(0).toLongLong()));
        }
        counter.step();
    }
}

void copyToServer(SqliteDb &db, PgConnection &connection, const TablePart &part, RowCounter &counter)
{
    QVector<FieldType> types;
    for (const FieldDef &c : part.columns)
        types << c.type;
    // COPY in text form: columns separated by tabs, rows ended by newlines, in the order
    // columnList gives.
    connection.copyIn(QStringLiteral("COPY %1 (%2) FROM STDIN").arg(part.serverTable, part.columnList()));
    try {
        SqliteStatement rows = db.prepareOnce(part.folderSelect());
        QByteArray buffer;
        // The extra 4096 bytes leave room for the row that takes the buffer past kCopyChunk, so a
        // typical row adds no reallocation before the flush.
        buffer.reserve(kCopyChunk + 4096);
        while (rows.step()) {
            for (int c = 0; c < types.size(); ++c) {
                if (c > 0)
                    buffer += '\t';
                appendCopyValue(buffer, types.at(c), storedForm(types.at(c), rows.columnValue(c)));
            }
            buffer += '\n';
            // The buffer is sent once it reaches 1 MiB, which bounds memory for large tables; the
            // remainder goes out after the loop.
            if (buffer.size() >= kCopyChunk) {
                connection.putCopyData(buffer);
                buffer.clear();
            }
            counter.step();
        }
        if (!buffer.isEmpty())
            connection.putCopyData(buffer);
    } catch (...) {
        connection.cancelCopy();
        throw;
    }
    // endCopy is reached only after all rows have been sent without an exception.
    connection.endCopy();
}

void copyToFolder(PgConnection &connection, SqliteDb &db, const TablePart &part, RowCounter &counter)
{
    QStringList marks;
    for (int c = 0; c < part.columns.size(); ++c)
        marks << QStringLiteral("?");
    SqliteStatement insert =
        db.prepareOnce(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(part.folderTable, part.columnList(), marks.join(QLatin1Char(','))));
    // The values are converted to stored forms before they are bound, so the folder gets the same
    // forms verifyPart later expects.
    ServerRows rows(connection, part.serverSelect(), part.values ? kFetchValues : kFetchRows);
    while (rows.next()) {
        for (int c = 0; c < part.columns.size(); ++c)
            insert.bind(c + 1, storedForm(part.columns.at(c).type, rows.value(c)));
        insert.run();
        counter.step();
    }
}

QString serverSequence(PgConnection &connection, const TableDef &def, const QString &quotedSchema)
{
    return connection
        .exec(QStringLiteral("SELECT pg_get_serial_sequence($1, $2)"),
              {quotedSchema + QLatin1Char('.') + TableDef::quoted(def.name()), def.rowKeyColumn()})
        .value(0, 0)
        .toString();
}

// The last key the folder gave: AUTOINCREMENT remembers it in sqlite_sequence even when
// that row is gone (keys are never used again); other tables go on after their last row.
qint64 folderLastKey(SqliteDb &db, const TableDef &def)
{
    // An empty table gives NULL here, which toLongLong makes 0.
    qint64 last = db.scalar(QStringLiteral("SELECT max(%1) FROM main.%2")
                                .arg(TableDef::quoted(def.rowKeyColumn()), TableDef::quoted(def.name())))
                      .toLongLong();
    // For an AUTOINCREMENT table, a higher seq in sqlite_sequence wins, so keys of deleted rows
    // are not given out again after the copy.
    if (def.autoIncField() >= 0) {
        SqliteStatement st = db.prepareOnce(QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name = ?"));
        st.bindText(1, def.name());
        if (st.step())
            last = qMax(last, st.columnInt(0));
    }
    return last;
}

// The server's identity sequence gives last + 1 next.
void setServerLastKey(PgConnection &connection, const QString &sequence, qint64 last)
{
    // setval with is_called false makes the next value the one given: last 0 gives setval(seq, 1,
    // false), so the next key is 1; last 42 gives setval(seq, 42, true), so the next key is 43.
    connection.exec(QStringLiteral("SELECT setval($1::regclass, $2, $3)"),
                    {sequence, qMax<qint64>(last, 1), last >= 1});
}

qint64 serverLastKey(PgConnection &connection, const QString &sequence)
{
    // The name pg_get_serial_sequence gave is quoted and qualified already.
    const PgResult r = connection.exec(QStringLiteral("SELECT last_value, is_called FROM %1").arg(sequence));
    // Reverses setServerLastKey: when is_called is false, last_value has not been given out yet,
    // so the last key given is one less (a fresh sequence at 1 yields 0).
    return r.value(0, 1).toBool() ? r.value(0, 0).toLongLong() : r.value(0, 0).toLongLong() - 1;
}

void setFolderLastKey(SqliteDb &db, const TableDef &def, qint64 last)
{
    // The old entry is deleted first so the insert cannot add a second row for the same table
    // name.
    SqliteStatement remove = db.prepareOnce(QStringLiteral("DELETE FROM main.sqlite_sequence WHERE name = ?"));
    remove.bindText(1, def.name());
    remove.run();
    // With no key given yet, the table keeps no sqlite_sequence row, which leaves SQLite to start
    // from 1.
    if (last <= 0)
        return;
    SqliteStatement insert =
        db.prepareOnce(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?, ?)"));
    insert.bindText(1, def.name());
    insert.bindInt(2, last);
    insert.run();
}

QString withoutSlash(const QString &folder)
{
    // cleanPath drops a trailing separator and turns native separators into '/', so callers can
    // add exactly one '/' themselves.
    QString f = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    return f;
}

// The table files of a folder made by DbSchema::createDatabase, opened for writing.
void openTableFiles(SqliteDb &db, const QString &folder, const TableDef &def, bool readOnly)
{
    // The readOnly flag is passed to both files; pull opens them writable for the copy and
    // read-only for the comparison.
    db.open(folder + def.fileBase() + QStringLiteral(".DAT"), readOnly);
    if (def.hasBlobFile())
        db.attach(folder + def.fileBase() + QStringLiteral(".BLB"), QStringLiteral("blb"), readOnly);
}

} // namespace

ServerTransfer::Result ServerTransfer::push(const QString &folderIn, PgConnection &connection,
                                            ProgressReporter &progress)
{
    // The trailing '/' lets the folder be joined directly with file names such as fileBase plus
    // ".DAT".
    const QString folder = withoutSlash(folderIn) + QLatin1Char('/');
    // A folder without database files gives an empty version, which fails the check below with the
    // "no database" message.
    const QString version = TdmData::holdsDatabaseFiles(folder) ? TdmData::getDatabaseVersion(folder) : QString();
    if (version != DbSchema::currentVersion())
        throw DatabaseError(version.isEmpty() || !DbSchema::isKnownVersion(version)
                                ? tr("%1 holds no database this program can read.").arg(folder)
                                : tr("The database in %1 is of version %2; only a database of version %3 can be "
                                     "copied to a server. Upgrade it first (orvanta-cli db upgrade).")
                                      .arg(folder, version, DbSchema::currentVersion()),
                            folder);
    // A pending unfinished operation means the folder may be between states; copying it then could
    // carry half-done changes to the server.
    if (const auto left = UnfinishedOperation::pending(folder))
        throw DatabaseError(tr("A %1 in %2 did not finish; open the database once (or run 'orvanta-cli db check "
                               "--repair') to put it back in order, then copy it.")
                                .arg(left->kind, folder),
                            folder);

    const QString quotedSchema = connection.uri().quotedSchema();
    struct Source {
        TableDef def;
        std::unique_ptr<DbTable> table;
        QVector<TablePart> parts;
    };
    std::vector<Source> sources;
    qint64 total = 0;
    Result result;
    for (const TableDef &def : DbSchema::tables(version)) {
        // Every table is opened read-only with the session passwords before anything touches the
        // server, so a table that cannot be opened stops the push early.
        Source s {def, std::make_unique<DbTable>(), tableParts(def, quotedSchema)};
        s.table->setFolder(folder);
        s.table->setDefinition(def);
        s.table->setPasswords(TablePasswords::sessionPasswords());
        s.table->setRequestReadOnly(true);
        s.table->open();
        // The progress total counts the main and side rows of every part, matching the steps
        // copyToServer and verifyPart take.
        for (const TablePart &part : s.parts)
            total += folderCount(s.table->connection().sqlite(), part);
        // Result.rows counts only the first, main part, so memo and blob values are not counted as
        // rows.
        result.rows += folderCount(s.table->connection().sqlite(), s.parts.first());
        sources.push_back(std::move(s));
    }
    result.tables = int(sources.size());

    // Layout, data, sequences and verification all run in this one transaction; commit is called
    // only after every part compares equal, and an exception skips it.
    PgTransaction transaction(connection);
    ServerSchema::createLayout(connection);
    RowCounter copied(progress, tr("Copying the database to the server..."), total);
    for (Source &s : sources) {
        for (const TablePart &part : s.parts)
            copyToServer(s.table->connection().sqlite(), connection, part, copied);
        // The sequence is set from the folder's last key, so keys given on the server continue
        // after those the folder has given, not just after its last surviving row.
        setServerLastKey(connection, serverSequence(connection, s.def, quotedSchema),
                         folderLastKey(s.table->connection().sqlite(), s.def));
    }
    copied.finish();
    RowCounter compared(progress, tr("Comparing the copy with the original..."), total);
    for (Source &s : sources)
        for (const TablePart &part : s.parts)
            verifyPart(s.table->connection().sqlite(), connection, part, compared);
    compared.finish();
    // Only reached when every part copied and compared without an exception.
    transaction.commit();
    return result;
}

ServerTransfer::Result ServerTransfer::pull(PgConnection &connection, const QString &folderIn,
                                            ProgressReporter &progress)
{
    const QString folder = withoutSlash(folderIn);
    const QFileInfo target(folder);
    // An existing target passes only as an empty folder, which is removed just before the rename
    // at the end.
    if (target.exists() && (!target.isDir() || !QDir(folder).isEmpty()))
        throw DatabaseError(tr("%1 is not an empty folder; a database from a server is copied only into a new or "
                               "empty folder.")
                                .arg(folder),
                            folder);
    const ServerSchema::Check check = ServerSchema::check(connection);
    if (check.state != ServerSchema::State::Ok)
        throw DatabaseError(
            check.message
                + (check.problems.isEmpty() ? QString() : QLatin1Char(' ') + check.problems.join(QStringLiteral("; "))),
            connection.uri().text());

    // The scratch folder is made beside the target, so the final rename takes place within the
    // same parent folder.
    const QString scratch = TdmData::createUniqueSiblingFolder(folder, QStringLiteral("pull"));
    if (scratch.isEmpty())
        throw FileError(tr("No folder can be created beside %1.").arg(folder), folder);
    // Removes the half-built folder unless it was renamed into place.
    struct Scratch {
        // Cleared once the rename succeeds; until then, every exit, including a thrown error,
        // deletes the scratch folder.
        QString path;
        ~Scratch()
        {
            if (!path.isEmpty())
                QDir(path).removeRecursively();
        }
    } cleanup {scratch};

    const QString version = DbSchema::currentVersion();
    DbSchema::createDatabase(scratch, version);
    const QString quotedSchema = connection.uri().quotedSchema();
    Result result;

    // One snapshot of the server for the copy and the comparison.
    PgTransaction transaction(connection, true);
    // PostgreSQL accepts SET TRANSACTION only before the first query of a transaction, so it has
    // to come before the counts; the counts, the copy and the comparison then all see the same
    // snapshot.
    connection.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    qint64 total = 0;
    for (const TableDef &def : DbSchema::tables(version))
        for (const TablePart &part : tableParts(def, quotedSchema)) {
            const qint64 rows = connection.exec(QStringLiteral("SELECT count(*) FROM %1").arg(part.serverTable))
                                    .value(0, 0)
                                    .toLongLong();
            total += rows;
            // Side-part rows add to the progress total but not to Result.rows, as in push.
            if (!part.values)
                result.rows += rows;
        }

    RowCounter copied(progress, tr("Copying the database from the server..."), total);
    for (const TableDef &def : DbSchema::tables(version)) {
        SqliteDb db;
        openTableFiles(db, scratch, def, false);
        // Each table's files are written in one SQLite transaction; BEGIN IMMEDIATE takes the
        // write lock before the DELETEs and inserts.
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        const QVector<TablePart> parts = tableParts(def, quotedSchema);
        // A new folder's Config table holds its row already: the server's replaces it.
        for (const TablePart &part : parts)
            db.exec(QStringLiteral("DELETE FROM %1").arg(part.folderTable));
        // Parts are filled in tableParts order, main rows before side values.
        for (const TablePart &part : parts)
            copyToFolder(connection, db, part, copied);
        // Only AUTOINCREMENT tables keep a sqlite_sequence entry; the others go on after their
        // last row, as folderLastKey reads them.
        if (def.autoIncField() >= 0)
            setFolderLastKey(db, def, serverLastKey(connection, serverSequence(connection, def, quotedSchema)));
        db.exec(QStringLiteral("COMMIT"));
        ++result.tables;
    }
    copied.finish();
    RowCounter compared(progress, tr("Comparing the copy with the original..."), total);
    for (const TableDef &def : DbSchema::tables(version)) {
        SqliteDb db;
        // The files are opened again read-only for the comparison, so it reads what was committed
        // to them.
        openTableFiles(db, scratch, def, true);
        for (const TablePart &part : tableParts(def, quotedSchema))
            verifyPart(db, connection, part, compared);
    }
    compared.finish();
    // The server transaction is ended only after the whole scratch folder has compared equal with
    // the snapshot.
    transaction.commit();

    // rmdir only removes an empty folder, and the check at the start required the target to be
    // empty.
    if (target.exists() && !QDir().rmdir(folder))
        throw FileError(tr("The folder %1 cannot be replaced.").arg(folder), folder);
    // withoutSlash(scratch) gives the rename a clean path without a trailing separator.
    if (!QDir().rename(withoutSlash(scratch), folder))
        throw FileError(tr("The folder %1 cannot be made.").arg(folder), folder);
    // An empty path stops the Scratch destructor from deleting the folder that is now the target.
    cleanup.path.clear();
    return result;
}

ServerTransfer::Result ServerTransfer::create(PgConnection &connection, int languageIndex, ProgressReporter &progress)
{
    // QTemporaryDir removes its folder when it goes out of scope, after push has returned or
    // thrown.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw FileError(tr("No temporary folder can be made (%1).").arg(scratch.errorString()), scratch.path());
    TdmData module;
    const QString folder = scratch.path() + QLatin1Char('/');
    if (!module.createFromTemplate(folder, languageIndex, true))
        throw DatabaseError(tr("The template of a new database (%1) cannot be read; reinstall the program.")
                                .arg(TdmData::templateArchiveName(languageIndex)));
    // A template-built folder is of the current version and has no unfinished operation, so it
    // passes push's checks like any folder database.
    return push(folder, connection, progress);
}

#pragma once

#include "db/DbConnection.h"
#include "db/DbField.h"
#include "db/RangeCache.h"
#include "db/RowBlock.h"
#include "db/TableDef.h"
#include "db/TableFilter.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// One table of a database folder, opened through its own SQLite connection: the rows and
// indexes in T.DAT, memo and blob fields in T.BLB (attached, so that posting or deleting
// a row is one transaction over both files), the definition in T.IDX.
//
// The object works like a navigable dataset: a cursor over the rows that pass the
// current range and filter, in the order of the current index; a row buffer that
// append()/edit() fill and post() writes; events around new rows, posting and deleting.
// Rows are read in chunks and no statement stays open between calls, so an idle table
// never holds a lock on its files.
class DbTable
{
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit DbTable(const QString &componentName = QString());
    ~DbTable();
    DbTable(const DbTable &) = delete;
    DbTable &operator=(const DbTable &) = delete;

    // ---- set-up (while closed)
    const QString &componentName() const { return m_component; }
    void setFolder(const QString &folder);
    const QString &folder() const { return m_folder; }
    // The table name; a trailing ".dat" is ignored ("config.dat" opens Config).
    void setTableName(const QString &name);
    const QString &tableName() const { return m_tableName; }
    // The definition the program expects; opening a table stored with another definition
    // fails. Without one, the table opens with the definition stored in its .IDX (used to
    // read tables of older versions).
    void setDefinition(const TableDef &def);
    const TableDef &expectedDefinition() const { return m_expected; }
    // Passwords tried against the table's verifier.
    void setPasswords(const QStringList &passwords) { m_passwords = passwords; }
    const QStringList &passwords() const { return m_passwords; }
    // Exclusive: nobody else may read or write the files while the table is open.
    void setExclusive(bool on) { m_exclusive = on; }
    bool exclusive() const { return m_exclusive; }
    // Ask for read-only access even when the files could be written.
    void setRequestReadOnly(bool on) { m_requestReadOnly = on; }

    // True when the folder is the address of a database on a server (postgresql://...):
    // the table is then the one of that name in the address's schema, its definition the
    // expected one (set it), and it has no files.
    bool isOnServer() const;

    // Paths of the table's files in the folder (existing names are matched without regard
    // to case; otherwise the definition's file name).
    QString datPath() const;
    QString blbPath() const;
    QString idxPath() const;

    // ---- open and close
    // Opens the table positioned on its first row. Throws DatabaseError (or FormatError
    // for a damaged .IDX) when a file is missing, the password does not match, the
    // definition differs from the expected one or from the .DAT file, or SQLite fails.
    void open();
    // Opens files that were verified sound just before, in the order of indexName (empty:
    // the default index), positioned before the first row: the SQLite connection is made at
    // the first read or write, so a table that is never used costs no more than its
    // definition file. Exclusive tables connect at once.
    void openVerified(const QString &indexName = QString());
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    // True when the files (or their folder) cannot be written, or read-only was asked for.
    bool isReadOnly() const { return m_readOnly; }
    State state() const { return m_state; }
    // The definition in force (from .IDX) while open.
    const TableDef &definition() const { return m_def; }

    // ---- navigation
    void first();
    void last();
    void next();
    void prior();
    bool eof();
    bool bof();
    bool isEmpty();
    // Rows that pass the current range and filter.
    int recordCount();
    // Re-reads the current row and its neighbours from the files.
    void refresh();
    // Row key of the current row (the AutoInc field where the table has one); 0 when none.
    qint64 rowKey();
    // Moves to the row with this key when it passes range and filter; false otherwise
    // (the position is then unchanged).
    bool gotoKey(qint64 key);

    // ---- order, ranges and filters
    // "" is the primary index (row-key order when the table has none).
    void setIndexName(const QString &name);
    const QString &indexName() const { return m_indexName; }
    QStringList indexFields() const;
    // Restricts the rows to those whose leading fields of the current index equal keys.
    void setRange(const QVariantList &keys);
    // Same; the last key spans from start to end inclusive, the others must be equal.
    void setRange(const QVariantList &start, const QVariantList &end);
    void cancelRange();
    bool hasRange() const { return !m_rangeStart.isEmpty(); }
    void setFilter(const TableFilter &filter);
    const TableFilter &filter() const { return m_filter; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    struct LocateOptions {
        bool caseInsensitive = false;
        bool partialKey = false; // text values match the start of the field
    };
    // Finds the first row (in the current order, within range and filter) whose fields
    // equal values and makes it current; false (position unchanged) when there is none.
    bool locate(const QStringList &fields, const QVariantList &values, LocateOptions options);
    bool locate(const QStringList &fields, const QVariantList &values) { return locate(fields, values, {}); }
    bool locate(const QString &field, const QVariant &value) { return locate(QStringList {field}, {value}, {}); }
    // Aggregates over the rows within range and filter plus extra conditions; null when
    // no row qualifies.
    QVariant minValue(const QString &field, const TableFilter &extra = {});
    QVariant maxValue(const QString &field, const TableFilter &extra = {});
    int count(const TableFilter &extra);

    // ---- fields
    int fieldCount() const;
    DbField field(int index) { return DbField(this, index); }
    // Throws DatabaseError for an unknown name (names compare without regard to case).
    DbField fieldByName(const QString &name);
    DbField findField(const QString &name, bool *found);
    bool hasField(const QString &name) const;
    QVariant value(const QString &name) { return fieldByName(name).value(); }
    void setValue(const QString &name, const QVariant &value) { fieldByName(name).setValue(value); }
    // Reads only these fields (and the fields of the current index) for the rows a walk
    // passes; any other field is still readable, one row at a time. For walks that read
    // a few fields of many rows, such as loading the tree. Empty: every field (default).
    void setLoadedFields(const QStringList &fields);
    // A calculated field: not stored, computed from the current row on every read.
    void addCalculatedField(const FieldDef &def, std::function<QVariant(DbTable &)> compute);

    // Blob fields as bytes: the whole value, or at most maxBytes from its start.
    QByteArray blob(const QString &name);
    QByteArray blobPrefix(const QString &name, int maxBytes);
    void setBlob(const QString &name, const QByteArray &bytes) { setValue(name, bytes); }

    // ---- editing
    void append();
    void insert() { append(); }
    void edit();
    void post();
    // Posts like post() but, outside a transaction, without waiting for the disk: the
    // commit is not synced and a worker thread syncs the table's files right after. For
    // small writes on a path the user feels (a click). The program ending or being killed
    // loses nothing; only a power loss in the moment after the post may lose the write.
    void postWithoutWaiting();
    void cancel();
    // Deletes the current row; the row after it becomes current (at the end: eof).
    void remove();
    // Deletes every row that meets all conditions of filter (regardless of the current
    // range and filter) with their blobs, in one transaction and without delete events;
    // for tables that have none. Returns the number of rows deleted.
    int deleteWhere(const TableFilter &filter);
    // Same for the rows whose field holds one of values (and that meet extra): a set of
    // rows in a few statements, without delete events. Returns the number of rows deleted.
    int deleteWhereIn(const QString &field, const QVector<qint64> &values, const TableFilter &extra = {});
    // Sets the fields named in setFields to setValues in every row whose field holds one of
    // values, in a few statements and one transaction. No event is called (beforePost
    // neither: give what it would set); blob fields cannot be set so. Returns the number of
    // rows changed.
    int updateWhereIn(const QString &field, const QVector<qint64> &values, const QStringList &setFields,
                      const QVariantList &setValues);
    // What copyRows sets in the copies, fields by name and values as setValue takes them;
    // memo and blob fields cannot be set so.
    struct RowCopies {
        QStringList fields; // in every copy
        QVariantList values;
        QStringList fieldsIfEmpty; // in the copies whose source row has the field empty
        QVariantList valuesIfEmpty;
        QString rowField;       // a text or integer field set copy by copy:
        QVariantList rowValues; // rowValues.at(i) in the copy of keys.at(i)
    };
    // Copies the rows with these keys (of a table with an AutoInc field) as new rows, memos
    // and blobs included, inside the database: their values never pass through the program,
    // and on a server they are written by the server alone. The copies take new keys,
    // ascending in the order of keys, the values that how gives and the source rows' other
    // fields. No event is called (give what beforePost would set). A key without a row gives
    // no copy. Returns the new keys in the order of keys.
    QVector<qint64> copyRows(const QVector<qint64> &keys, const RowCopies &how);
    // Deletes every row (the AutoInc counter starts again at 1). The table stays open.
    void emptyTable();
    bool modified() const { return !m_modifiedFields.isEmpty(); }
    // In edit or insert state: assigns every stored field of source's current row whose
    // name this table has. skipAutoInc leaves the row key alone; skipEmpty leaves fields
    // whose source value is empty untouched. Returns the number of fields assigned.
    int copyFieldsFrom(DbTable &source, bool skipAutoInc, bool skipEmpty);

    // ---- rows in stored form, for copying rows between tables of one definition
    // Every field of the current row as stored (blobs included), indexed by field.
    QVector<QVariant> storedRow();
    // The same for every row that meets filter (regardless of the current range and
    // filter), in row-key order, blobs included: one read.
    QVector<QVector<QVariant>> storedRows(const TableFilter &filter);
    // In edit or insert state: assigns a field a value in the form storedRow() gives.
    void setStoredForm(int index, const QVariant &stored);
    // The value a field shows for a value in stored form.
    static QVariant shownForm(const FieldDef &f, const QVariant &stored) { return fromStorage(f, stored); }

    // Several changes as one transaction (posting inside it does not commit). A
    // transaction that is neither committed nor rolled back when the table closes is
    // rolled back.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_userTransaction; }

    // ---- events (each may throw to stop the operation)
    std::function<void(DbTable &)> onNewRecord; // after append() cleared the buffer
    std::function<void(DbTable &)> beforePost;
    std::function<void(DbTable &)> afterPost;
    std::function<void(DbTable &)> beforeDelete; // the row to delete is current
    std::function<void(DbTable &)> afterDelete;

    // What a reader compares to know whether rows it read before may have changed: two
    // equal marks mean no change was committed in between, by this process or another
    // program, and the table was not opened again. Never equal inside a transaction or
    // while closed.
    struct ChangeMark {
        quint64 opening = 0; // 0: none
        quint64 generation = 0;
        qint64 dataVersion = 0, blobVersion = 0;
        bool operator==(const ChangeMark &o) const
        {
            return opening != 0 && opening == o.opening && generation == o.generation && dataVersion == o.dataVersion
                   && blobVersion == o.blobVersion;
        }
    };
    ChangeMark changeMark();
    // Grows with every change this process commits to the table, through any table object
    // on it; unlike changeMark() it asks nobody (no statement), so a cache may compare it at
    // every use and changeMark() now and then.
    quint64 localChanges() const { return m_generation ? m_generation->load() : 0; }

    // Direct access for maintenance and tests (the connection of the open table).
    DbConnection &connection() { return m_db; }

private:
    friend class DbField;

    struct Row {
        qint64 key = 0;
        QVector<QVariant> values; // every field, in stored form, indexed by field
    };
    // The current row: the edit buffer, a single row read by key, or a row of a block.
    struct RowRef {
        const Row *row = nullptr;
        const RowBlock *block = nullptr;
        int index = -1;
        qint64 key = 0;
        bool valid() const { return row || block; }
    };
    struct Slice {
        RowBlockPtr block;
        int first = 0;
        int last = 0;
        bool more = false;
    };
    enum class Pending { None, First, Last, AtKey, AfterRow };
    using Direction = ScanDirection;
    using Seek = ScanSeek;

    struct CalcField {
        FieldDef def;
        std::function<QVariant(DbTable &)> compute;
    };

    void checkOpen() const;
    void checkBrowse(const char *what);
    void checkWritable() const;
    QString label() const;
    [[noreturn]] void fail(const QString &message) const;
    QString resolveFile(const QString &extension) const;

    // Query building.
    void buildOrder();
    void openFiles(bool deferConnection, const QString &indexName);
    void openTableFiles(bool deferConnection, const QString &indexName);
    void finishOpening(const QString &indexName);
    // Opens the SQLite connection on the table's files and sets it up.
    void connectFiles(const QString &dat, const QString &blb);
    void buildProjection();
    QString orderColumn(int orderIndex) const;
    int orderColumnCount() const;
    QString orderBy(Direction dir) const;
    void updateView();
    void appendCondition(const TableFilter::Condition &c, QStringList &parts, QVariantList &binds) const;
    QString seekWhere(const Row &row, Seek seek, QVariantList &binds) const;
    QString whereWith(const TableFilter &extra, QVariantList &binds);
    static void bindAll(DbStatement &st, const QVariantList &binds, int first = 1);
    QVariant aggregate(const char *function, const QString &field, const TableFilter &extra);
    Row readFullRow(const DbStatement &st) const;
    bool loadRowByKey(qint64 key, Row *row);

    // Reading rows.
    Slice fetch(Direction dir, Seek seek, const Row *from, int limit);
    Slice fetchFromDatabase(Direction dir, Seek seek, const Row *from, int limit);
    bool cacheUsable();
    void buildCache();
    static std::shared_ptr<RowBlock> sortedByKeys(std::shared_ptr<RowBlock> block, const std::vector<qint64> &keys,
                                                  int stride, const QVector<RowBlock::Kind> &kinds);
    void dropCache();
    void changed(); // a change of this table's rows was committed
    void resolvePending();
    void loadFrom(Seek seek, const Row *from);
    void loadLast();
    void setSlice(const Slice &slice, int pos);
    void move(Direction dir);
    bool atEnd(bool DbTable::*flag);
    void invalidate(Pending pending, const Row *row = nullptr);
    RowRef current();
    QVariant valueAt(const RowRef &ref, int field);
    QVariant storedRef(int index);
    // Fast reads of the current row of a walk; false when the value must come another way.
    bool readInteger(int index, qint64 *out);
    bool readText(int index, QString *out);
    QVector<RowBlock::Kind> blockKinds() const;
    Row fullRow(const RowRef &ref);
    Row orderRow(const RowRef &ref) const;

    // Values.
    QVariant storedValue(int index);
    QVariant displayValue(int index);
    void setStoredValue(int index, const QVariant &value);
    QVariant toStorage(const FieldDef &f, const QVariant &value, bool forFilter) const;
    static QVariant fromStorage(const FieldDef &f, const QVariant &stored);
    QVariant readBlob(int index, qint64 key, int maxBytes);
    void readAllBlobs(qint64 key);
    int resolveField(const QString &name) const;

    // Runs work as one change: its own transaction, or inside the open one a savepoint;
    // with undo, no savepoint, and undo takes back what work did when it fails part-way.
    void runInWriteTransaction(const std::function<void()> &work, const std::function<void()> &undo = {});
    void undoOrAbandon(const std::function<void()> &undo);
    void writeBlobs(qint64 key, bool isNew);
    // Why an update of the row with key as m_original shows it found no row: deleted, or
    // changed by someone else (naming the change). Throws DatabaseError.
    [[noreturn]] void failStaleUpdate(qint64 key);
    void repositionAfterDelete(int deleted);

    QString m_component;
    QString m_folder;
    QString m_tableName;
    TableDef m_expected;
    TableDef m_def;
    QStringList m_passwords;
    bool m_exclusive = false;
    bool m_requestReadOnly = false;
    bool m_readOnly = false;
    State m_state = State::Inactive;
    DbConnection m_db;
    QHash<QString, int> m_fieldLookup; // upper-case name -> index
    QVector<CalcField> m_calculated;
    QVector<int> m_datFields; // stored in .DAT
    QVector<int> m_blobFields;

    // SQL pieces of the open table.
    QString m_table;       // main."T"
    QString m_keyColumn;   // the row key, quoted
    QString m_fullColumns; // row key and every .DAT field
    QStringList m_requested;
    QVector<int> m_loaded;  // .DAT fields read into blocks, in SELECT order
    QVector<int> m_slot;    // field -> column of a block, -1 when not read
    QString m_blockColumns; // row key and the loaded fields
    QString m_insertSql[2]; // every .DAT field; without the AutoInc field (generated)
    QHash<int, QString> m_blobPutSql;
    QHash<int, QString> m_blobDeleteSql;
    QString m_allBlobsSql; // every blob field of one row

    QString m_indexName;
    QVector<int> m_orderFields; // field indexes; the row key follows unless included
    QVector<bool> m_orderNoCase;
    bool m_orderEndsWithKey = false;
    QVariantList m_rangeStart;
    QVariantList m_rangeEnd;
    TableFilter m_filter;
    bool m_filtered = false;

    // The view's WHERE text is rebuilt only when its shape changes; the values are bound.
    bool m_viewDirty = true;
    bool m_viewTextValid = false;
    quint64 m_viewRangeShape = 0;
    QString m_viewSql;
    QVariantList m_viewBinds;
    QVariantList m_filterBinds;
    QString m_firstSql[2]; // the view's first rows, forward and backward

    Slice m_slice;
    int m_pos = 0;
    bool m_eof = true;
    bool m_bof = true;
    bool m_moreAfter = false;  // rows follow the slice
    bool m_moreBefore = false; // rows precede the slice
    Pending m_pending = Pending::None;
    Row m_pendingRow;
    Row m_keyRow; // a row read by key while a reposition is pending
    bool m_keyRowValid = false;
    Row m_lazyRow; // the current row's fields outside the loaded ones
    bool m_lazyValid = false;
    int m_countCache = -1;

    RangeCache m_cache;
    int m_rangeReads = 0;                               // range reads since the view last changed otherwise
    std::shared_ptr<std::atomic<quint64>> m_generation; // changes of the file in this process
    quint64 m_opening = 0;                              // which opening of a table of this process

    Row m_edit;
    // On a server: the row as it was read when the edit began. The change is saved only if
    // nobody changed the row since (an optimistic check), else refused naming the change.
    Row m_original;
    QSet<int> m_modifiedFields;
    QHash<int, QVariant> m_blobCache; // current row's blobs, by field
    qint64 m_blobCacheKey = -1;
    bool m_userTransaction = false;
};

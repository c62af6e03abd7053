// Copying the route of 50,000 measurements of the large database into its own workshop
// (SubtreeCopier::copySubtree, as Copy and Paste do) against bare SQLite doing the same copy
// of rows: the route, its points and their measurements read with plain SELECTs, one parent
// at a time, and written with prepared INSERTs (blobs included, the modification date
// stamped), and the points' mask links with them, one transaction per file. Alternating, on the same database (every repetition
// adds both copies). Also the peak resident memory of the copies above the open database.
//
// usage: bench_scale_copy DATA-FOLDER ROUTE-ID WORKSHOP-ID RUNS [ROWS-PER-COMMIT]
#include "base/OrvantaError.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/tree/SubtreeCopier.h"
#include "db/tree/TreeReader.h"

#include "BenchRows.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

sqlite3_stmt *prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), db);
    return st;
}

// One level table opened bare (its .DAT with the .BLB attached), with the statements that
// copy the rows below a parent.
class BareLevel
{
public:
    BareLevel(const QString &folder, const QString &table, const QByteArray &now) : m_now(now)
    {
        check(sqlite3_open((folder + table + QStringLiteral(".DAT")).toUtf8().constData(), &m_db), m_db);
        check(sqlite3_exec(m_db,
                           QStringLiteral("ATTACH DATABASE '%1' AS blb")
                               .arg(folder + table + QStringLiteral(".BLB"))
                               .toUtf8()
                               .constData(),
                           nullptr, nullptr, nullptr),
              m_db);
        const TableDef def = DbSchema::table(table);
        QStringList columns;
        for (int i = 0; i < def.fields().size(); ++i) {
            const FieldDef &f = def.fields().at(i);
            if (f.isBlob()) {
                m_blobGet.push_back(
                    prepare(m_db, QStringLiteral("SELECT V FROM blb.\"%1\" WHERE RID = ?").arg(f.name)));
                m_blobPut.push_back(
                    prepare(m_db, QStringLiteral("INSERT INTO blb.\"%1\" (RID, V) VALUES (?, ?)").arg(f.name)));
            } else if (i != def.autoIncField()) {
                if (f.name.compare(QLatin1String("PID"), Qt::CaseInsensitive) == 0)
                    m_pidColumn = int(columns.size());
                if (f.name.compare(QLatin1String("MODIFICATION_DATE"), Qt::CaseInsensitive) == 0)
                    m_dateColumn = int(columns.size());
                columns << QLatin1Char('"') + f.name + QLatin1Char('"');
            }
        }
        m_columns = int(columns.size());
        const QString list = columns.join(QLatin1String(", "));
        m_select =
            prepare(m_db, QStringLiteral("SELECT \"ID\", %1 FROM main.\"%2\" WHERE \"ID\" = ?").arg(list, table));
        m_children = prepare(
            m_db,
            QStringLiteral("SELECT \"ID\", %1 FROM main.\"%2\" WHERE \"PID\" = ? ORDER BY \"ID\"").arg(list, table));
        QStringList marks;
        for (int i = 0; i < m_columns; ++i)
            marks << QStringLiteral("?");
        m_insert = prepare(
            m_db, QStringLiteral("INSERT INTO main.\"%1\" (%2) VALUES (%3)").arg(table, list, marks.join(u',')));
        check(sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr), m_db);
    }
    ~BareLevel()
    {
        check(sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr), m_db);
        for (sqlite3_stmt *st : {m_select, m_children, m_insert})
            sqlite3_finalize(st);
        for (sqlite3_stmt *st : m_blobGet)
            sqlite3_finalize(st);
        for (sqlite3_stmt *st : m_blobPut)
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }

    // Copies the row with this ID under newParent; returns the copy's ID.
    int copyRow(int id, int newParent) { return copyRows(m_select, id, newParent, nullptr); }
    // Copies the rows below parent under newParent; the copies' old and new IDs go to ids.
    void copyChildren(int parent, int newParent, std::vector<std::pair<int, int>> *ids)
    {
        copyRows(m_children, parent, newParent, ids);
    }

private:
    int copyRows(sqlite3_stmt *read, int key, int newParent, std::vector<std::pair<int, int>> *ids)
    {
        sqlite3_bind_int(read, 1, key);
        int last = 0;
        while (sqlite3_step(read) == SQLITE_ROW) {
            const int old = sqlite3_column_int(read, 0);
            for (int c = 0; c < m_columns; ++c) {
                if (c == m_pidColumn)
                    sqlite3_bind_int(m_insert, c + 1, newParent);
                else if (c == m_dateColumn)
                    sqlite3_bind_text(m_insert, c + 1, m_now.constData(), int(m_now.size()), SQLITE_STATIC);
                else
                    sqlite3_bind_value(m_insert, c + 1, sqlite3_column_value(read, c + 1));
            }
            check(sqlite3_step(m_insert), m_db);
            sqlite3_reset(m_insert);
            last = int(sqlite3_last_insert_rowid(m_db));
            for (size_t b = 0; b < m_blobGet.size(); ++b) {
                sqlite3_bind_int(m_blobGet[b], 1, old);
                if (sqlite3_step(m_blobGet[b]) == SQLITE_ROW) {
                    sqlite3_bind_int(m_blobPut[b], 1, last);
                    sqlite3_bind_value(m_blobPut[b], 2, sqlite3_column_value(m_blobGet[b], 0));
                    check(sqlite3_step(m_blobPut[b]), m_db);
                    sqlite3_reset(m_blobPut[b]);
                }
                sqlite3_reset(m_blobGet[b]);
            }
            if (ids)
                ids->emplace_back(old, last);
        }
        sqlite3_reset(read);
        return last;
    }

    sqlite3 *m_db = nullptr;
    QByteArray m_now;
    int m_columns = 0, m_pidColumn = -1, m_dateColumn = -1;
    sqlite3_stmt *m_select = nullptr, *m_children = nullptr, *m_insert = nullptr;
    std::vector<sqlite3_stmt *> m_blobGet, m_blobPut;
};

// The mask links of the points, copied with the points (the copy links a copied point to
// the masks its spectra use: all of them in this database).
class BareMaskLinks
{
public:
    explicit BareMaskLinks(const QString &folder)
    {
        check(sqlite3_open((folder + QStringLiteral("MaskLinks.DAT")).toUtf8().constData(), &m_db), m_db);
        m_copy = prepare(m_db, QStringLiteral("INSERT INTO main.\"MaskLinks\" (\"PID\", \"MID\") "
                                              "SELECT ?, \"MID\" FROM main.\"MaskLinks\" WHERE \"PID\" = ?"));
        check(sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr), m_db);
    }
    ~BareMaskLinks()
    {
        check(sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr), m_db);
        sqlite3_finalize(m_copy);
        sqlite3_close(m_db);
    }
    void copy(int from, int to)
    {
        sqlite3_bind_int(m_copy, 1, to);
        sqlite3_bind_int(m_copy, 2, from);
        check(sqlite3_step(m_copy), m_db);
        sqlite3_reset(m_copy);
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_copy = nullptr;
};

double copyBare(const QString &folder, int route, int shop)
{
    QElapsedTimer t;
    t.start();
    const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toUtf8();
    {
        BareLevel routes(folder, QStringLiteral("Routes"), now);
        BareLevel points(folder, QStringLiteral("Location"), now);
        BareLevel measurements(folder, QStringLiteral("Measurements"), now);
        BareMaskLinks links(folder);
        const int copy = routes.copyRow(route, shop);
        std::vector<std::pair<int, int>> pointIds;
        points.copyChildren(route, copy, &pointIds);
        for (const auto &[from, to] : pointIds) {
            measurements.copyChildren(from, to, nullptr);
            links.copy(from, to);
        }
    } // committed here
    return t.nsecsElapsed() / 1e9;
}

// Reads the route's measurements with their blobs once, so that the first repetition's copy
// does not read them from the disk for its floor.
void warm(const QString &folder, int route)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open((folder + QStringLiteral("Measurements.DAT")).toUtf8().constData(), &db), db);
    sqlite3 *points = nullptr;
    check(sqlite3_open((folder + QStringLiteral("Location.DAT")).toUtf8().constData(), &points), points);
    const QString blb = folder + QStringLiteral("Measurements.BLB");
    check(sqlite3_exec(db, QStringLiteral("ATTACH DATABASE '%1' AS blb").arg(blb).toUtf8().constData(), nullptr,
                       nullptr, nullptr),
          db);
    sqlite3_stmt *ids = prepare(points, QStringLiteral("SELECT \"ID\" FROM main.\"Location\" WHERE \"PID\" = ?"));
    sqlite3_stmt *rows =
        prepare(db, QStringLiteral("SELECT length(h.V) + length(d.V) FROM main.\"Measurements\" m "
                                   "JOIN blb.\"HEADER\" h ON h.RID = m.\"ID\" JOIN blb.\"DATA\" d ON d.RID = m.\"ID\" "
                                   "WHERE m.\"PID\" = ?"));
    sqlite3_bind_int(ids, 1, route);
    qint64 bytes = 0;
    while (sqlite3_step(ids) == SQLITE_ROW) {
        sqlite3_bind_int(rows, 1, sqlite3_column_int(ids, 0));
        while (sqlite3_step(rows) == SQLITE_ROW)
            bytes += sqlite3_column_int64(rows, 0);
        sqlite3_reset(rows);
    }
    sqlite3_finalize(ids);
    sqlite3_finalize(rows);
    sqlite3_close(points);
    sqlite3_close(db);
    std::fprintf(stderr, "the route's measurements hold %.0f MB\n", bytes / 1e6);
}

// Resident memory (VmRSS) or its peak (VmHWM) in MB.
double residentMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// Process CPU time in seconds and bytes written so far (for the progress lines).
double cpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double writtenMb()
{
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toDouble() / 1e6;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: bench_scale_copy DATA-FOLDER ROUTE-ID WORKSHOP-ID RUNS [ROWS-PER-COMMIT]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int route = atoi(argv[2]), shop = atoi(argv[3]), runs = std::max(1, atoi(argv[4]));
    const int rowsPerCommit = argc > 5 ? atoi(argv[5]) : 0;
    std::vector<double> ours, floor, memory;
    double cpu[2] = {}, written[2] = {}, opened = 0;
    try {
        warm(folder, route);
        for (int run = 0; run < runs; ++run) {
            {
                TdmData m;
                m.setDataFolder(folder);
                if (!m.openTablesChecked()) {
                    std::fprintf(stderr, "the database in %s did not open\n", qPrintable(folder));
                    return 1;
                }
                TreeContext ctx(m);
                if (run == 0) {
                    // The peak from here on (writing 5 to clear_refs resets VmHWM to VmRSS):
                    // freed memory stays with the process, so every repetition reports the
                    // highest peak so far above the first open database.
                    QFile refs(QStringLiteral("/proc/self/clear_refs"));
                    if (refs.open(QIODevice::WriteOnly))
                        refs.write("5");
                    refs.close();
                    opened = residentMb("VmRSS:");
                }
                QElapsedTimer t;
                cpu[0] = cpuSeconds();
                written[0] = writtenMb();
                t.start();
                SubtreeCopier copier(ctx);
                if (rowsPerCommit > 0)
                    copier.setRowsPerCommit(rowsPerCommit);
                if (!copier
                         .copySubtree(NodeRef(NodeLevel::Route, route), NodeRef(NodeLevel::Workshop, shop),
                                      SubtreeCopier::Rename)
                         .isValid()) {
                    std::fprintf(stderr, "the route was not copied\n");
                    return 1;
                }
                ours.push_back(t.nsecsElapsed() / 1e9);
                cpu[0] = cpuSeconds() - cpu[0];
                written[0] = writtenMb() - written[0];
                memory.push_back(residentMb("VmHWM:") - opened);
            }
            cpu[1] = cpuSeconds();
            written[1] = writtenMb();
            floor.push_back(copyBare(folder, route, shop));
            cpu[1] = cpuSeconds() - cpu[1];
            written[1] = writtenMb() - written[1];
            std::fprintf(stderr,
                         "copy %.2f s (CPU %.2f s, %.0f MB written, peak +%.0f MB resident), "
                         "bare SQLite %.2f s (CPU %.2f s, %.0f MB written)\n",
                         ours.back(), cpu[0], written[0], memory.back(), floor.back(), cpu[1], written[1]);
        }
    } catch (const OrvantaError &e) {
        std::fprintf(stderr, "bench_scale_copy: %s\n", qPrintable(e.message()));
        return 1;
    }
    BenchRows::print("scale.copy", "copy a route of 50,000 measurements / bare SQLite", "s", "2x", ours, floor);
    BenchRows::print("scale.copymem", "peak resident memory of the copies above the open database", "MB", "-", memory);
    return 0;
}

// The database half of the import floor: ROWS rows holding BYTES bytes of blobs in all
// (a 74-byte header each, the rest shared out as data), inserted into one fresh SQLite file
// with a prepared statement in one transaction, the library's default (durable) settings.
//
//   bench_files_floor DBFILE ROWS BYTES
// Prints the seconds taken, from opening the file to the committed transaction.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool check(int rc, sqlite3 *db, const char *what)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    std::fprintf(stderr, "bench_files_floor: %s: %s\n", what, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_files_floor DBFILE ROWS BYTES\n");
        return 2;
    }
    const char *path = argv[1];
    const long long rows = std::atoll(argv[2]);
    const long long bytes = std::atoll(argv[3]);
    if (rows <= 0 || bytes < 74 * rows) {
        std::fprintf(stderr, "bench_files_floor: ROWS must be positive and BYTES at least 74 a row\n");
        return 2;
    }
    std::remove(path);
    const auto start = std::chrono::steady_clock::now();
    sqlite3 *db = nullptr;
    if (!check(sqlite3_open(path, &db), db, "open"))
        return 1;
    if (!check(
            sqlite3_exec(
                db,
                "CREATE TABLE m (ID INTEGER PRIMARY KEY, PID INTEGER, TYPE INTEGER, ALARM INTEGER, "
                "CREATION_DATE TEXT, MODIFICATION_DATE TEXT, Name TEXT, IS_TEMPLATE INTEGER, HEADER BLOB, DATA BLOB)",
                nullptr, nullptr, nullptr),
            db, "create"))
        return 1;
    sqlite3_stmt *st = nullptr;
    if (!check(sqlite3_prepare_v2(db, "INSERT INTO m VALUES (NULL, ?, 4, 1, ?, ?, ?, 0, ?, ?)", -1, &st, nullptr), db,
               "prepare"))
        return 1;
    std::vector<unsigned char> header(74), data(size_t((bytes - 74 * rows) / rows) + 1);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 131 + 7);
    const long long dataTotal = bytes - 74 * rows;
    if (!check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin"))
        return 1;
    long long written = 0;
    for (long long r = 0; r < rows; ++r) {
        // Share the data bytes out exactly: row r gets its part of the remainder.
        const long long upto = dataTotal * (r + 1) / rows;
        const int n = int(upto - written);
        written = upto;
        const std::string name = "m" + std::to_string(r % 20 + 1) + " - FFT Lin (800)";
        sqlite3_bind_int64(st, 1, r / 20 + 1);
        sqlite3_bind_text(st, 2, "2024-03-01T08:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, "2024-03-01T08:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 5, header.data(), 74, SQLITE_STATIC);
        sqlite3_bind_blob(st, 6, data.data(), n, SQLITE_STATIC);
        if (!check(sqlite3_step(st), db, "insert"))
            return 1;
        sqlite3_reset(st);
    }
    if (!check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit"))
        return 1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f\n", seconds);
    return 0;
}

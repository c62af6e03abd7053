// fuzz-links: orvanta_db
// Reads the input as a table's .IDX file. A definition the reader accepts must give table
// files that SQLite creates and the engine opens: names that passed the checks can never
// change what the schema statements do.
#include "base/OrvantaError.h"
#include "db/DbTable.h"
#include "db/IdxFile.h"
#include "db/TableFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_db_idx";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    QTemporaryDir dir;
    const QString idx = dir.path() + QStringLiteral("/input.IDX");
    {
        QFile f(idx);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TableDef def;
    try {
        def = IdxFile::read(idx).definition();
    } catch (const OrvantaError &) {
        return 0;
    }
    const QString folder = dir.path() + QStringLiteral("/db/");
    try {
        TableFiles::create(folder, def, QStringLiteral("pw"));
        DbTable table;
        table.setFolder(folder);
        table.setDefinition(def);
        table.setPasswords({QStringLiteral("pw")});
        table.open();
        table.isEmpty();
    } catch (const OrvantaError &e) {
        std::fprintf(stderr, "accepted definition failed: %s\n", qPrintable(e.message()));
        std::abort();
    }
    return 0;
}

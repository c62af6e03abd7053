// fuzz-links: orvanta_db
// Reads the input as a server address. An address that is accepted must give a schema that
// can be pasted quoted into SQL and a connection string for libpq without the schema.
#include "base/OrvantaError.h"
#include "db/server/ServerUri.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    ServerUri::redacted(text);
    try {
        const ServerUri uri = ServerUri::parse(text);
        static const QRegularExpression safe(QStringLiteral("^[a-z][a-z0-9_]{0,62}$"));
        if (!safe.match(uri.schema()).hasMatch()
            || uri.quotedSchema() != QLatin1Char('"') + uri.schema() + QLatin1Char('"'))
            std::abort();
        if (!uri.conninfo().startsWith(QLatin1String("postgres")))
            std::abort();
        const qsizetype query = uri.conninfo().indexOf(QLatin1Char('?'));
        if (query >= 0)
            for (const QString &p : uri.conninfo().mid(query + 1).split(QLatin1Char('&')))
                if (p.section(QLatin1Char('='), 0, 0) == QLatin1String("schema"))
                    std::abort();
    } catch (const DatabaseError &) {}
    return 0;
}

#include "db/server/ServerUri.h"

#include "base/OrvantaError.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <libpq-fe.h>

#include <memory>

namespace {

const QString kSchemaKey = QStringLiteral("schema");
const QString kPasswordKey = QStringLiteral("password");
constexpr int kMaxIdentifierBytes = 63; // PostgreSQL's NAMEDATALEN - 1

// Takes the text before the first '=' and decodes it, so a percent-encoded key is matched the same
// as a plain one.
QString parameterKey(const QString &parameter)
{
    return QUrl::fromPercentEncoding(parameter.section(QLatin1Char('='), 0, 0).toUtf8());
}

// Where the authority (user, hosts, ports) of a URI ends: at the path or the parameters.
int authorityEnd(const QString &text, int start)
{
    // Takes the earliest '/' or '?' at or after start, or the end of the text if neither appears.
    int end = int(text.size());
    for (const QChar c : {QLatin1Char('/'), QLatin1Char('?')}) {
        const int at = int(text.indexOf(c, start));
        if (at >= 0 && at < end)
            end = at;
    }
    return end;
}

struct ConninfoOptionsFree {
    void operator()(PQconninfoOption *options) const { PQconninfoFree(options); }
};

} // namespace

bool ServerUri::isUri(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

bool ServerUri::isValidSchemaName(const QString &name, QString *why)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    static const QRegularExpression re(QStringLiteral("^[a-z][a-z0-9_]*$"));
    if (name.isEmpty())
        return fail(tr("the schema name is empty"));
    if (!re.match(name).hasMatch())
        return fail(tr("a schema name starts with a lower-case letter (a-z) and holds only lower-case letters, "
                       "digits and '_'"));
    if (name.toUtf8().size() > kMaxIdentifierBytes)
        return fail(tr("a schema name has at most %1 characters").arg(kMaxIdentifierBytes));
    if (name.startsWith(QLatin1String("pg_")))
        return fail(tr("names beginning with pg_ belong to PostgreSQL itself"));
    return true;
}

QString ServerUri::redacted(const QString &text)
{
    QString out = text;
    const int schemeEnd = int(out.indexOf(QLatin1String("://")));
    if (schemeEnd >= 0) {
        const int start = schemeEnd + 3;
        const int end = authorityEnd(out, start);
        // The last '@' before the authority's end separates the user info from the hosts.
        const int at = int(out.lastIndexOf(QLatin1Char('@'), end - 1));
        if (at >= start) {
            const int colon = int(out.indexOf(QLatin1Char(':'), start));
            if (colon >= 0 && colon < at)
                out.remove(colon, at - colon);
        }
    }
    const int query = int(out.indexOf(QLatin1Char('?')));
    if (query < 0)
        return out;
    QStringList kept;
    for (const QString &p : out.mid(query + 1).split(QLatin1Char('&')))
        if (parameterKey(p) != kPasswordKey)
            kept << p;
    // Any '?' is dropped along with the parameters when password was the only one.
    return out.left(query) + (kept.isEmpty() ? QString() : QLatin1Char('?') + kept.join(QLatin1Char('&')));
}

ServerUri ServerUri::parse(const QString &text)
{
    // Worked out before any check, so no error message below can show a password.
    const QString shown = redacted(text);
    if (!isUri(text))
        throw DatabaseError(tr("%1 is not the address of a database server (postgresql://...).").arg(shown), shown);

    // The schema is ours; libpq would refuse a parameter it does not know.
    const int query = int(text.indexOf(QLatin1Char('?')));
    QStringList kept;
    QStringList schemas;
    if (query >= 0)
        for (const QString &p : text.mid(query + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            if (parameterKey(p) == kSchemaKey)
                schemas << QUrl::fromPercentEncoding(p.section(QLatin1Char('='), 1).toUtf8());
            else
                kept << p;
        }
    ServerUri uri;
    uri.m_text = text;
    // The connection string is the text without the schema parameter, with the other parameters in
    // their original order and encoding.
    uri.m_conninfo = (query >= 0 ? text.left(query) : text)
                     + (kept.isEmpty() ? QString() : QLatin1Char('?') + kept.join(QLatin1Char('&')));

    char *error = nullptr;
    const std::unique_ptr<PQconninfoOption, ConninfoOptionsFree> options(
        PQconninfoParse(uri.m_conninfo.toUtf8().constData(), &error));
    if (!options) {
        const QString why = error ? QString::fromUtf8(error).trimmed() : tr("out of memory");
        // libpq allocates the error text, so it must be released with PQfreemem; a null error here
        // is libpq's out-of-memory case.
        PQfreemem(error);
        throw DatabaseError(tr("The server address %1 is not valid: %2.").arg(shown, why), shown);
    }
    // The option array ends at the entry whose keyword is null; a password given with an empty
    // value is not refused.
    for (const PQconninfoOption *o = options.get(); o->keyword; ++o)
        if (kPasswordKey == QLatin1String(o->keyword) && o->val && *o->val)
            throw DatabaseError(tr("The server address %1 holds a password. Take it out of the address: "
                                   "Orvanta never stores passwords; put it in the password file ~/.pgpass, a "
                                   "service file (~/.pg_service.conf) or the environment (PGPASSWORD).")
                                    .arg(shown),
                                shown);

    if (schemas.isEmpty())
        throw DatabaseError(tr("The server address %1 names no schema: add ?schema=NAME (the schema that "
                               "holds the Orvanta database).")
                                .arg(shown),
                            shown);
    if (schemas.size() > 1)
        throw DatabaseError(tr("The server address %1 names more than one schema.").arg(shown), shown);
    QString why;
    if (!isValidSchemaName(schemas.first(), &why))
        throw DatabaseError(tr("The schema name \"%1\" in %2 is not valid: %3.").arg(schemas.first(), shown, why),
                            shown);
    uri.m_schema = schemas.first();
    return uri;
}

// The names parse accepts contain only lower-case ASCII letters, digits and '_', so wrapping one
// in double quotes needs no escaping.
QString ServerUri::quotedSchema() const { return QLatin1Char('"') + m_schema + QLatin1Char('"'); }

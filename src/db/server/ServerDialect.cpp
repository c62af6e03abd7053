/*
 * Rewrites the table engine's SQLite-worded statements into PostgreSQL in one left-to-right pass.
 * Statement-level forms are recognised at the start. Then each character is copied unless a quoted
 * span, a parameter or a known word begins there; wordAt and quotedEnd find those.
 */
#include "db/server/ServerDialect.h"

#include "db/TableDef.h"

namespace {

// '$' counts as part of a name, so a side table such as T$F reads as one word.
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// True when sql holds word at i as a whole word (case-insensitive), not inside a longer name.
bool wordAt(const QString &sql, qsizetype i, QLatin1StringView word)
{
    // A match right after a letter, digit, '_' or '$' belongs to a longer name and is refused.
    if (i > 0 && isIdentChar(sql.at(i - 1)))
        return false;
    if (QStringView(sql).mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    return true;
}

// The end (one past) of the quoted text starting at i (quote doubled inside).
qsizetype quotedEnd(const QString &sql, qsizetype i)
{
    const QChar q = sql.at(i);
    qsizetype j = i + 1;
    while (j < sql.size()) {
        if (sql.at(j) == q) {
            // A doubled quote stays inside the text: for 'it''s' the scan steps over '' and ends
            // after the last quote; unclosed text runs to the end of sql.
            if (j + 1 < sql.size() && sql.at(j + 1) == q) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return j;
}

} // namespace

QString ServerDialect::sideTable(const QString &table, const QString &field)
{
    return table + QLatin1Char('$') + field;
}

QString ServerDialect::translate(const QString &sql, const QString &tableName)
{
    QString out;
    out.reserve(sql.size() + 16);
    // highest lets a bare ? follow the largest number seen, as SQLite numbers them: '?, ?5, ?'
    // becomes $1, $5, $6.
    int highest = 0;
    bool replaceInsert = false;
    qsizetype i = 0;
    const auto skipSpaces = [&sql](qsizetype j) {
        while (j < sql.size() && sql.at(j).isSpace())
            ++j;
        return j;
    };
    // Statement-level rewrites at the start.
    {
        const qsizetype s = skipSpaces(0);
        if (wordAt(sql, s, QLatin1StringView("INSERT"))) {
            const qsizetype o = skipSpaces(s + 6);
            if (wordAt(sql, o, QLatin1StringView("OR"))) {
                const qsizetype r = skipSpaces(o + 2);
                if (wordAt(sql, r, QLatin1StringView("REPLACE"))) {
                    out += QStringLiteral("INSERT");
                    // The output already holds INSERT; scanning resumes past REPLACE, and the ON
                    // CONFLICT clause is appended after the loop.
                    i = r + 7;
                    replaceInsert = true;
                }
            }
        } else if (wordAt(sql, s, QLatin1StringView("BEGIN"))) {
            // Anything after BEGIN, such as IMMEDIATE, is dropped.
            return QStringLiteral("BEGIN");
        }
    }
    // Parentheses open, and the depths at which an orv_upper( was opened.
    int depth = 0;
    QVector<int> upperAt;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // The parenthesis closing an orv_upper( also closes the cast and the extra one opened
            // by upper((, so orv_upper(a) becomes upper((a)::text COLLATE "und-x-icu").
            if (!upperAt.isEmpty() && upperAt.last() == depth) {
                upperAt.removeLast();
                out += QStringLiteral(")::text COLLATE \"und-x-icu\")");
                --depth;
                ++i;
                continue;
            }
            --depth;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = quotedEnd(sql, i);
            out += QStringView(sql).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char('?')) {
            qsizetype j = i + 1;
            while (j < sql.size() && sql.at(j).isDigit())
                ++j;
            const int n = j > i + 1 ? QStringView(sql).mid(i + 1, j - i - 1).toInt() : highest + 1;
            highest = std::max(highest, n);
            out += QLatin1Char('$') + QString::number(n);
            i = j;
            continue;
        }
        // main. is dropped only before a quoted name, since the search path supplies the schema.
        if (wordAt(sql, i, QLatin1StringView("main.")) && i + 5 < sql.size() && sql.at(i + 5) == QLatin1Char('"')) {
            i += 5;
            continue;
        }
        if (wordAt(sql, i, QLatin1StringView("blb.")) && i + 4 < sql.size() && sql.at(i + 4) == QLatin1Char('"')) {
            const qsizetype end = quotedEnd(sql, i + 4);
            // The field name lies between the quotes, with doubled quotes undone, so blb."DATA" in
            // table T becomes "T$DATA".
            QString field = sql.mid(i + 5, end - i - 6);
            field.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            out += TableDef::quoted(sideTable(tableName, field));
            i = end;
            continue;
        }
        if (wordAt(sql, i, QLatin1StringView("instr("))) {
            out += QStringLiteral("strpos(");
            i += 6;
            continue;
        }
        if (wordAt(sql, i, QLatin1StringView("orv_upper("))) {
            out += QStringLiteral("upper((");
            upperAt.append(++depth);
            i += 10;
            continue;
        }
        out += c;
        ++i;
    }
    if (replaceInsert)
        out += QStringLiteral(" ON CONFLICT (\"RID\") DO UPDATE SET \"V\" = EXCLUDED.\"V\"");
    return out;
}

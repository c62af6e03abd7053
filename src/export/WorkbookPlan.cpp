/*
 * Assigns measurements to workbooks and sheets in a single pass over the entries, in their order.
 * Each new workbook gets a file name cleaned by fileBaseName and made unique within the run by
 * uniqueFileName. Each sheet gets its running number, passed through validSheetName.
 */
#include "export/WorkbookPlan.h"

#include <QSet>

namespace WorkbookPlan {

namespace {

// Workbooks of one run that would share a file name get " (2)", " (3)" ...
QString uniqueFileName(const QString &base, QSet<QString> &taken)
{
    QString name = base;
    // Names are compared in lower case, so "Pump" and "pump" collide: a second "Pump" becomes
    // "Pump (2).xlsx".
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = base + QStringLiteral(" (%1)").arg(n);
    taken.insert(name.toLower());
    return name + QStringLiteral(".xlsx");
}

} // namespace

QVector<Workbook> plan(const QVector<Entry> &entries, bool perPoint)
{
    QVector<Workbook> books;
    QSet<QString> taken;
    const Entry *previous = nullptr;
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        if (e.isTemplate)
            continue;
        // Without perPoint, only the first exported entry opens a workbook, so all sheets go into
        // one workbook named after that measurement.
        if (!previous || (perPoint && e.pointPath != previous->pointPath)) {
            const QString title =
                perPoint ? e.pointPath : e.pointPath + QStringLiteral(" (") + e.name + QLatin1Char(')');
            books.append({uniqueFileName(fileBaseName(title), taken), {}});
        }
        QStringList used;
        for (const Sheet &s : books.last().sheets)
            used.append(s.name);
        books.last().sheets.append({i, validSheetName(QString::number(books.last().sheets.size() + 1), used)});
        previous = &e;
    }
    return books;
}

QString validSheetName(const QString &wanted, const QStringList &used)
{
    static const QString refused = QStringLiteral("[]:*?/\\");
    QString base;
    for (QChar c : wanted)
        base += refused.contains(c) || c.category() == QChar::Other_Control ? QLatin1Char('_') : c;
    while (base.startsWith(QLatin1Char('\'')))
        base.remove(0, 1);
    // Leading apostrophes are removed before cutting to 31 characters and trailing ones after,
    // because the cut can expose a new trailing apostrophe.
    base = base.left(31);
    while (base.endsWith(QLatin1Char('\'')))
        base.chop(1);
    if (base.trimmed().isEmpty())
        base = QStringLiteral("Sheet");
    auto isUsed = [&used](const QString &name) { return used.contains(name, Qt::CaseInsensitive); };
    QString name = base;
    for (int n = 2; isUsed(name); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The base is shortened so that base plus suffix stays within 31: a 31-character base with
        // " (2)" keeps 27 characters.
        name = base.left(31 - suffix.size()) + suffix;
    }
    return name;
}

QString fileBaseName(const QString &text)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString out;
    for (QChar c : text)
        out += refused.contains(c) || c.category() == QChar::Other_Control ? QLatin1Char('_') : c;
    out = out.left(120).trimmed();
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    // ".." loses both dots and becomes "workbook".
    return out.isEmpty() ? QStringLiteral("workbook") : out;
}

} // namespace WorkbookPlan

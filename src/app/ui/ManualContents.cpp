/*
 * Reads the manual's chapter list from index.md and each chapter's second-level headings, once, at
 * construction. Later calls resolve a page to its Russian translation when one exists and
 * otherwise to the English file. They read page text fresh from disk each time. Search and the
 * translated contents are both derived from the English chapter list, so they keep its order.
 */
#include "app/ui/ManualContents.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString readText(const QString &path)
{
    QFile f(path);
    // An unreadable or missing page reads as empty text, so it gets no topics and matches no
    // search.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

ManualContents::ManualContents(const QString &root) : m_root(root)
{
    // A chapter is a list item of index.md that links a page: "- [Title](page.md)".
    static const QRegularExpression link(QStringLiteral(R"(^\s*[-*]\s*\[([^\]]+)\]\(([\w.-]+\.md)\))"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression topic(QStringLiteral(R"(^## +(.+?)\s*$)"), QRegularExpression::MultilineOption);
    const QString index = readText(m_root + QStringLiteral("/index.md"));
    // For example, "- [Masks](masks.md)" gives page masks.md and title Masks. A missing index.md
    // gives no chapters.
    for (auto it = link.globalMatch(index); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        Chapter c {m.captured(2), m.captured(1), {}};
        // Topics are the "## " lines of the English page, in file order.
        for (auto t = topic.globalMatch(readText(m_root + QLatin1Char('/') + c.page)); t.hasNext();)
            c.topics << t.next().captured(1);
        m_chapters << c;
    }
}

QList<ManualContents::Chapter> ManualContents::chapters(int language) const
{
    static const QRegularExpression title(QStringLiteral(R"(^# +(.+?)\s*$)"), QRegularExpression::MultilineOption);
    static const QRegularExpression topic(QStringLiteral(R"(^## +(.+?)\s*$)"), QRegularExpression::MultilineOption);
    // The English list is copied, so m_chapters stays unchanged for later calls.
    QList<Chapter> out = m_chapters;
    for (Chapter &c : out) {
        const QString translated = path(c.page, language);
        // When path() falls back to the English file, the chapter keeps its English title and
        // topics.
        if (translated == m_root + QLatin1Char('/') + c.page)
            continue;
        const QString text = readText(translated);
        // A translation without a "# " heading keeps the English title but still takes its own
        // topics.
        if (const QRegularExpressionMatch m = title.match(text); m.hasMatch())
            c.title = m.captured(1);
        c.topics.clear();
        for (auto t = topic.globalMatch(text); t.hasNext();)
            c.topics << t.next().captured(1);
    }
    return out;
}

bool ManualContents::contains(const QString &page) const
{
    return page == QLatin1String("index.md") || QFileInfo::exists(m_root + QLatin1Char('/') + page);
}

QString ManualContents::path(const QString &page, int language) const
{
    const QString translated = m_root + QStringLiteral("/ru/") + page;
    // For example, masks.md with language 1 gives <root>/ru/masks.md if that file exists. Any
    // other language, or a missing translation, gives <root>/masks.md.
    if (language == 1 && QFileInfo::exists(translated))
        return translated;
    return m_root + QLatin1Char('/') + page;
}

QString ManualContents::text(const QString &page, int language) const { return readText(path(page, language)); }

QStringList ManualContents::search(const QString &query, int language) const
{
    // Words are split on any whitespace. A blank query matches nothing rather than every chapter.
    const QStringList words = query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QStringList found;
    if (words.isEmpty())
        return found;
    for (const Chapter &c : m_chapters) {
        const QString body = text(c.page, language);
        bool all = true;
        for (const QString &w : words)
            all = all && body.contains(w, Qt::CaseInsensitive);
        if (all)
            found << c.page;
    }
    return found;
}

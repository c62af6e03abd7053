#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The user manual built into the program: Markdown pages compiled into the resources under
// :/manual (English), :/manual/ru (Russian translations of some pages) and
// :/manual/images. index.md lists the chapters, in order, as links.
class ManualContents
{
public:
    struct Chapter {
        QString page;       // file name, "graph-window.md"
        QString title;      // the link's text in index.md
        QStringList topics; // the page's second-level headings
    };

    // Reads the contents of the manual under root (":/manual" in the program).
    explicit ManualContents(const QString &root = QStringLiteral(":/manual"));

    const QList<Chapter> &chapters() const { return m_chapters; }
    // The chapters as the contents show them in a language: a translated page gives its own
    // title (its first heading) and topics.
    QList<Chapter> chapters(int language) const;
    bool contains(const QString &page) const;
    // The path of a page in a language (1 Russian, 2 English): the translation when there
    // is one, otherwise the English page.
    QString path(const QString &page, int language) const;
    // The Markdown text of a page in a language.
    QString text(const QString &page, int language) const;
    // The chapters whose text holds every word of query (case-insensitive), in order.
    QStringList search(const QString &query, int language) const;

private:
    QString m_root;
    QList<Chapter> m_chapters;
};

#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include <memory>

struct RouteFile;

// The files a drive or folder read found, in reading order, kept small: a folder's path is
// held once and each file costs its name and a few numbers, so that a list of hundreds of
// thousands of files takes a few megabytes. The files themselves are loaded when placing
// reaches them (InstrumentFileSet::loadInstrumentFile). Route files ("routes.src") are
// parsed when read and kept parsed.
class InstrumentFileList
{
public:
    // root: the folder the relative paths are taken below.
    explicit InstrumentFileList(const QString &root = QString());

    const QString &root() const { return m_root; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Adds a file by its full path (as the scan gives it).
    void append(const QString &path);
    // Adds entry `index` of other (the same root), with its parsed route file.
    void append(const InstrumentFileList &other, qsizetype index);
    // Keeps the first n entries.
    void truncate(qsizetype n);

    // The full path of entry i.
    QString path(qsizetype i) const;
    // The path below the root, "/" separated.
    QString relativePath(qsizetype i) const;
    // The file's name without its folders.
    QString fileName(qsizetype i) const;

    // A parsed routes.src (null for the other files).
    std::shared_ptr<const RouteFile> routes(qsizetype i) const { return m_routes.value(i); }
    void setRoutes(qsizetype i, std::shared_ptr<const RouteFile> routes);

private:
    struct Folder {
        QString path;     // with a trailing "/"
        QString relative; // below the root, with a trailing "/" (empty: the root itself)
    };
    struct Entry {
        qint32 folder;
        qint32 nameLength;
        qsizetype nameAt; // in m_names
    };
    int folderOf(const QString &path, qsizetype slash);

    QString m_root;
    QString m_rootPrefix; // root with a trailing "/"
    QVector<Folder> m_folders;
    QHash<QString, int> m_folderIndex;
    QVector<Entry> m_entries;
    QString m_names; // every file name, one after the other
    QHash<qsizetype, std::shared_ptr<const RouteFile>> m_routes;
};

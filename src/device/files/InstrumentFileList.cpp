/*
 * Keeps file paths compactly: each entry holds an index into m_folders plus an offset and length
 * into the single m_names string, and path, relativePath and fileName rebuild strings on request.
 * folderOf interns folder prefixes, first trying the most recent folder and then a hash. Parsed
 * route files sit in a hash keyed by entry index, so truncate has to drop keys at or beyond the
 * cut.
 */
#include "device/files/InstrumentFileList.h"

#include <QDir>

namespace {

QString joined(const QString &folder, QStringView name)
{
    QString out;
    out.reserve(folder.size() + name.size());
    out.append(folder);
    out.append(name);
    return out;
}

} // namespace

InstrumentFileList::InstrumentFileList(const QString &root)
    : m_root(root), m_rootPrefix(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'))
{}

// The folder is the path up to and including its last slash. Files of one folder arrive one after
// another from a scan, so comparing with the last folder usually avoids the hash lookup.
int InstrumentFileList::folderOf(const QString &path, qsizetype slash)
{
    const QString folder = path.left(slash + 1);
    if (!m_folders.isEmpty() && m_folders.constLast().path == folder)
        return int(m_folders.size() - 1);
    const auto known = m_folderIndex.constFind(folder);
    if (known != m_folderIndex.constEnd())
        return *known;
    Folder f;
    f.path = folder;
    // Paths from the scan start with the root as given; others are worked out.
    if (folder.startsWith(m_rootPrefix) && !path.contains(QLatin1String("/../"))) {
        f.relative = folder.mid(m_rootPrefix.size());
    } else {
        const QString relative = QDir(m_root).relativeFilePath(path);
        f.relative = relative.left(relative.lastIndexOf(QLatin1Char('/')) + 1);
    }
    m_folders.append(f);
    m_folderIndex.insert(folder, int(m_folders.size() - 1));
    return int(m_folders.size() - 1);
}

void InstrumentFileList::append(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    Entry e;
    e.folder = folderOf(path, slash);
    e.nameAt = m_names.size();
    // The name is everything after the last slash.
    e.nameLength = qint32(path.size() - slash - 1);
    m_names.append(QStringView(path).mid(slash + 1));
    m_entries.append(e);
}

void InstrumentFileList::append(const InstrumentFileList &other, qsizetype index)
{
    append(other.path(index));
    if (const auto routes = other.routes(index))
        setRoutes(size() - 1, routes);
}

// Names are appended in entry order, so cutting m_names at entry n's offset removes exactly the
// names of entries n and later; folders are kept.
void InstrumentFileList::truncate(qsizetype n)
{
    if (n >= m_entries.size())
        return;
    m_names.truncate(m_entries.at(n).nameAt);
    m_entries.resize(n);
    for (auto it = m_routes.begin(); it != m_routes.end();)
        it = it.key() >= n ? m_routes.erase(it) : std::next(it);
}

QString InstrumentFileList::path(qsizetype i) const
{
    const Entry &e = m_entries.at(i);
    return joined(m_folders.at(e.folder).path, QStringView(m_names).mid(e.nameAt, e.nameLength));
}

QString InstrumentFileList::relativePath(qsizetype i) const
{
    const Entry &e = m_entries.at(i);
    return joined(m_folders.at(e.folder).relative, QStringView(m_names).mid(e.nameAt, e.nameLength));
}

QString InstrumentFileList::fileName(qsizetype i) const
{
    const Entry &e = m_entries.at(i);
    return m_names.mid(e.nameAt, e.nameLength);
}

// A null pointer removes the route file of entry i.
void InstrumentFileList::setRoutes(qsizetype i, std::shared_ptr<const RouteFile> routes)
{
    if (routes)
        m_routes.insert(i, std::move(routes));
    else
        m_routes.remove(i);
}

/*
 * Keeps a settings file as a list of sections, each holding its lines in file order, so that
 * text() writes back every line it read: lines that are not key=value come back unchanged, and
 * key=value lines are rebuilt from their parsed key and value. parse() always starts with an
 * unnamed section for the lines before the first header. reindex() then maps each section name,
 * without regard to case, to its first position in m_sections. Lookups go through findSection()
 * and findLine(), setValue() adds missing sections and keys, and the remove methods delete them.
 * Any change to the order or count of m_sections needs reindex() or a matching update of m_index.
 */
#include "base/IniFile.h"

#include "base/SavedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cmath>

// Folding each character's case makes names that differ only in case, such as "Settings" and
// "SETTINGS", hash alike, as m_index needs for keys that compare equal.
size_t qHash(const IniFile::CaseBlindName &name, size_t seed)
{
    // Characters outside the basic plane are left out: they fold only as pairs.
    size_t h = seed;
    for (const QChar c : name.text)
        if (!c.isSurrogate())
            h = h * 31 + c.toCaseFolded().unicode();
    return h;
}

IniFile::IniFile(const QString &path) { load(path); }

// State is cleared before the open, so a file that cannot be opened leaves an empty IniFile that
// still has its path; a later save() then creates the file.
bool IniFile::load(const QString &path)
{
    m_path = path;
    m_sections.clear();
    m_index.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    parse(QString::fromUtf8(f.readAll()));
    return true;
}

// Splitting on LF and chopping a trailing CR reads both LF and CR LF files.
void IniFile::parse(const QString &text)
{
    m_sections.clear();
    m_sections.append(Section {});
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines.at(i);
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // Text ending in a newline splits into a last empty element: "a=1\r\n" gives ["a=1\r",
        // ""]. Skipping it stops each load and save from adding a blank line.
        if (i == lines.size() - 1 && raw.isEmpty())
            break;
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            Section s;
            // "  [ Main ]  " gives the name "Main"; the raw header is kept for text().
            s.name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            s.header = raw;
            m_sections.append(s);
            continue;
        }
        Line line;
        line.raw = raw;
        const int eq = raw.indexOf(QLatin1Char('='));
        // eq > 0 leaves a line starting with "=" without a key, and ";" comments stay raw even
        // when they hold "=". "Port = 3" becomes key "Port" and value "3", and text() writes it
        // back as "Port=3".
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1).trimmed();
        }
        m_sections.last().lines.append(line);
    }
    reindex();
}

// The leading unnamed section has neither name nor header and is skipped. A "[]" header is indexed
// under the empty name. The contains() check keeps the first of equal names.
void IniFile::reindex()
{
    m_index.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections.at(i);
        if ((!s.name.isEmpty() || !s.header.isEmpty()) && !m_index.contains({s.name}))
            m_index.insert({s.name}, i);
    }
}

// Always writes CR LF, including after the last line. A section added by setValue() has no header
// text, so "[name]" is made for it.
QString IniFile::text() const
{
    QString out;
    for (const Section &s : m_sections) {
        if (!s.header.isEmpty() || !s.name.isEmpty())
            out +=
                (s.header.isEmpty() ? QLatin1Char('[') + s.name + QLatin1Char(']') : s.header) + QStringLiteral("\r\n");
        for (const Line &l : s.lines) {
            if (l.key.isEmpty())
                out += l.raw;
            else
                out += l.key + QLatin1Char('=') + l.value;
            out += QStringLiteral("\r\n");
        }
    }
    return out;
}

bool IniFile::save(QString *error) const
{
    QFileInfo info(m_path);
    // Creating the folder first lets a first save into a new home folder succeed; if it fails, the
    // error comes from the write.
    QDir().mkpath(info.absolutePath());
    return saveFileIfChanged(m_path, text().toUtf8(), error);
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    // The pointer stays valid only until m_sections next changes: the append in setValue() may
    // move the sections.
    const qsizetype at = m_index.value({name}, -1);
    return at < 0 ? nullptr : &m_sections[at];
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    return const_cast<IniFile *>(this)->findSection(name);
}

// Linear scan; with duplicate keys the first one wins.
const IniFile::Line *IniFile::findLine(const Section &s, const QString &key)
{
    for (const Line &l : s.lines)
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

bool IniFile::hasSection(const QString &section) const { return findSection(section) != nullptr; }

bool IniFile::contains(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    return s && findLine(*s, key);
}

// Empty names are skipped, so the leading section and "[]" headers are not listed, while duplicate
// names are listed once per header.
QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section &s : m_sections)
        if (!s.name.isEmpty())
            out << s.name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section))
        for (const Line &l : s->lines)
            if (!l.key.isEmpty())
                out << l.key;
    return out;
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const
{
    const Section *s = findSection(section);
    if (!s)
        return def;
    const Line *l = findLine(*s, key);
    return l ? l->value : def;
}

int IniFile::readInt(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    QString v = value(section, key);
    int n = v.toInt(&ok);
    // "42" reads as 42. "$1F" fails as decimal and is then read as hexadecimal "1F", giving 31.
    // Anything else, including a missing key, gives def.
    if (!ok && v.startsWith(QLatin1Char('$')))
        n = v.mid(1).toInt(&ok, 16);
    return ok ? n : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    bool ok = false;
    const int n = value(section, key).toInt(&ok);
    // "2" reads as true and "0" as false; "yes" or a missing key gives def.
    return ok ? n != 0 : def;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    QString v = value(section, key);
    // "1,5" reads as 1.5. NaN and infinity give def.
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : def;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Section *s = findSection(section);
    if (!s) {
        Section n;
        n.name = section;
        // The new section's position is m_sections.size() before the append, so the index is
        // updated without a full reindex().
        m_index.insert({section}, m_sections.size());
        m_sections.append(n);
        s = &m_sections.last();
    }
    // Only the first matching key is changed; later duplicates keep their values.
    for (Line &l : s->lines) {
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0) {
            l.value = value;
            return;
        }
    }
    // New keys go after the section's last key, before trailing blank lines.
    int at = s->lines.size();
    // With lines [a=1, "", ""], at stops at 1, so the key goes between a=1 and the blanks.
    // Comments are not blank, so keys go after them.
    while (at > 0 && s->lines.at(at - 1).key.isEmpty() && s->lines.at(at - 1).raw.trimmed().isEmpty())
        --at;
    Line l;
    l.key = key;
    l.value = value;
    s->lines.insert(at, l);
}

void IniFile::writeInt(const QString &section, const QString &key, int value)
{
    setValue(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    // Fifteen significant digits, so 0.1 is written as "0.1" rather than with the binary rounding
    // error.
    setValue(section, key, QString::number(value, 'g', 15));
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    // Every line with the key is removed; i-- re-examines the line that moved into the freed
    // position.
    for (int i = 0; i < s->lines.size(); ++i)
        if (!s->lines[i].key.isEmpty() && s->lines[i].key.compare(key, Qt::CaseInsensitive) == 0)
            s->lines.remove(i--);
}

void IniFile::removeSection(const QString &section)
{
    // Removes every section of that name, not only the first one that findSection() sees.
    removeSections([&section](const QString &name) { return name.compare(section, Qt::CaseInsensitive) == 0; });
}

void IniFile::removeSections(const std::function<bool(const QString &)> &which)
{
    const qsizetype before = m_sections.size();
    // The unnamed leading section is never removed. Positions shift only when something was
    // removed, so reindex() runs only then.
    m_sections.removeIf([&which](const Section &s) { return !s.name.isEmpty() && which(s.name); });
    if (m_sections.size() != before)
        reindex();
}

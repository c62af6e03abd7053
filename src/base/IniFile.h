#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// A sections-and-keys text file as the program's settings file uses it: "[Section]"
// lines, "key=value" lines, keys may contain blanks, names compare without regard to
// case. Lines it does not understand are kept as they are and never stop reading.
// Booleans are written "1"/"0" and read as true for any non-zero integer.
//
// Short-lived by design: load, change, save. Several parts of the program write their own
// sections of the same file, so nobody keeps an IniFile open across user actions.
class IniFile
{
public:
    IniFile() = default;
    // Reads the file; a missing or unreadable file gives an empty one.
    explicit IniFile(const QString &path);

    const QString &path() const { return m_path; }
    bool load(const QString &path);
    // Writes through a scratch file renamed over the old one. Returns false and sets
    // *error when the file cannot be written; the old file is then left as it was.
    bool save(QString *error = nullptr) const;
    // The file's text as save() would write it.
    QString text() const;
    void parse(const QString &text);

    bool hasSection(const QString &section) const;
    bool contains(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    QString value(const QString &section, const QString &key, const QString &def = QString()) const;
    int readInt(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    double readFloat(const QString &section, const QString &key, double def) const;

    void setValue(const QString &section, const QString &key, const QString &value);
    void writeInt(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeFloat(const QString &section, const QString &key, double value);

    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);
    // Removes every section whose name which() accepts, in one pass over the file.
    void removeSections(const std::function<bool(const QString &)> &which);

private:
    struct Line {
        QString raw; // the line as read (kept for lines that are not key=value)
        QString key; // empty for section headers, comments and garbage
        QString value;
    };
    struct Section {
        QString name;   // empty for lines before the first section header
        QString header; // the header line as read
        QVector<Line> lines;
    };

    Section *findSection(const QString &name);
    const Section *findSection(const QString &name) const;
    static const Line *findLine(const Section &s, const QString &key);
    void reindex();

    // A section name that hashes and compares without regard to case.
    struct CaseBlindName {
        QString text;
        bool operator==(const CaseBlindName &other) const { return text.compare(other.text, Qt::CaseInsensitive) == 0; }
    };
    friend size_t qHash(const CaseBlindName &name, size_t seed);

    QString m_path;
    QVector<Section> m_sections;
    // The position in m_sections of each section by name (the first of equal names), so
    // that finding a section does not scan the file.
    QHash<CaseBlindName, qsizetype> m_index;
};

#pragma once

#include <QByteArray>
#include <QVector>

// The node table at the start of the analyser's memory image: 239 entries of 16 bytes,
// numbered 1..239. A route entry has parent 0 and its own route number; a point entry has
// its point number in byte 0 and its route's number in byte 1.
class TNodes
{
public:
    static constexpr int Size = 3824;
    static constexpr int EntryCount = 239;
    static constexpr int EntrySize = 16;
    static constexpr int NameOffset = 2; // inside an entry, after parent and route
    static constexpr int NameSize = 14;

    struct Entry {
        int number = 0;    // 1..239
        quint8 parent = 0; // byte 0
        quint8 route = 0;  // byte 1: non-zero when the entry is used
        QByteArray name;   // 14 bytes, OEM code page, space-padded
        bool isUsed() const { return route != 0; }
        bool isRoute() const { return isUsed() && parent == 0; }
        bool isPoint() const { return isUsed() && parent != 0; }
    };

    // Reads the table from the start of an image; missing bytes read as zero.
    explicit TNodes(const QByteArray &image);
    const QVector<Entry> &entries() const { return m_entries; }
    const Entry &entry(int number) const; // 1..239; other numbers give an unused entry

private:
    QVector<Entry> m_entries;
};

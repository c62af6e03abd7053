#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// One attribute of a node: a kind (1..10) and its text value.
struct AttributeEntry {
    int kind = 0;
    QString value;

    friend bool operator==(const AttributeEntry &a, const AttributeEntry &b)
    {
        return a.kind == b.kind && a.value == b.value;
    }
};

// The attribute list of a node in the user's order, with the list operations of the
// attributes grid and the stored form of the Attributes.DATA blob: a u16 count, then per
// entry a u16 kind, a length byte and 250 bytes of text in the Windows Cyrillic code page
// (253 bytes per entry). A kind occurs at most once.
class AttributeList
{
public:
    static constexpr int KindCount = 10;
    static constexpr int EntrySize = 253;
    static constexpr int MaxValueLength = 250;
    static constexpr int MaxKindNameLength = 60;

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QVector<AttributeEntry> &entries() const { return m_entries; }
    const AttributeEntry &at(int index) const { return m_entries.at(index); }
    bool contains(int kind) const;
    // The value of a kind; empty when the list does not hold it.
    QString value(int kind) const;

    // The kind's name (catalogue, cut to 60 characters); empty outside 1..10.
    static QString kindName(int kind);
    // The kinds 1..10, in order, that the list does not hold yet: the items of the add
    // menu (an empty result disables the menu).
    QVector<int> missingKinds() const;

    // Rows are 1-based as the grid counts them. add puts a new entry of kind with an empty
    // value right after row r, insert puts it at row r; r = 0 (an empty grid) puts it
    // first. Both return false, changing nothing, for a kind outside 1..10 or one the
    // list already holds.
    bool add(int kind, int row);
    bool insert(int kind, int row);
    // Removes row r; false when there is no such row.
    bool remove(int row);
    // The value of row r becomes text cut to 250 characters; false when there is no row r.
    bool setValue(int row, const QString &text);

    // The DATA blob: count and entries. Characters the code page lacks become '?'.
    QByteArray toBytes() const;
    // Reads a DATA blob; a short or damaged blob yields the entries that are complete.
    static AttributeList fromBytes(const QByteArray &data);

    friend bool operator==(const AttributeList &a, const AttributeList &b) { return a.m_entries == b.m_entries; }

private:
    bool put(int kind, int position);

    QVector<AttributeEntry> m_entries;
};

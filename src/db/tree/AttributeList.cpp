/*
 * Keeps an ordered list of attribute entries (a kind and a text value) with no two entries of the
 * same kind. The editing methods use 1-based rows. toBytes and fromBytes convert the list to and
 * from a little-endian form: a 16-bit count, then fixed-size entries of a 16-bit kind, a length
 * byte and the value encoded in Cp1251. All insertions go through put, which refuses a kind
 * outside 1..KindCount or one already present.
 */
#include "db/tree/AttributeList.h"

#include "base/Texts.h"
#include "db/archive/Cp1251.h"

#include <QtEndian>

namespace {

// Text in the code page; characters it lacks become '?' rather than losing the value.
QByteArray encode(const QString &text)
{
    QByteArray bytes;
    // When the whole text converts, it is kept as is. Otherwise each character is converted on its
    // own, so only the characters that fail become '?'.
    if (Cp1251::fromUnicode(text, &bytes))
        return bytes;
    bytes.clear();
    for (const QChar c : text) {
        QByteArray one;
        bytes += Cp1251::fromUnicode(QString(c), &one) ? one : QByteArray("?");
    }
    return bytes;
}

} // namespace

bool AttributeList::contains(int kind) const
{
    for (const AttributeEntry &e : m_entries)
        if (e.kind == kind)
            return true;
    return false;
}

QString AttributeList::value(int kind) const
{
    for (const AttributeEntry &e : m_entries)
        if (e.kind == kind)
            return e.value;
    return QString();
}

// Names are cut to MaxKindNameLength.
QString AttributeList::kindName(int kind) { return Texts::attributeKind(kind).left(MaxKindNameLength); }

QVector<int> AttributeList::missingKinds() const
{
    QVector<int> kinds;
    for (int k = 1; k <= KindCount; ++k)
        if (!contains(k))
            kinds.append(k);
    return kinds;
}

bool AttributeList::put(int kind, int position)
{
    if (kind < 1 || kind > KindCount || contains(kind))
        return false;
    // The position is clamped to 0..count(), so a too-large row appends at the end.
    m_entries.insert(qBound(0, position, count()), AttributeEntry {kind, QString()});
    return true;
}

// add puts the kind after the given row and insert puts it before it. For example, with 3 rows,
// add(k, 2) gives row 3 and insert(k, 2) gives row 2.
bool AttributeList::add(int kind, int row) { return put(kind, row <= 0 ? 0 : row); }

bool AttributeList::insert(int kind, int row) { return put(kind, row <= 0 ? 0 : row - 1); }

bool AttributeList::remove(int row)
{
    if (row < 1 || row > count())
        return false;
    m_entries.removeAt(row - 1);
    return true;
}

bool AttributeList::setValue(int row, const QString &text)
{
    if (row < 1 || row > count())
        return false;
    // The value is cut to MaxValueLength characters here, and its encoded bytes are cut again in
    // toBytes.
    m_entries[row - 1].value = text.left(MaxValueLength);
    return true;
}

QByteArray AttributeList::toBytes() const
{
    QByteArray data(2 + EntrySize * count(), '\0');
    qToLittleEndian<quint16>(quint16(count()), data.data());
    for (int i = 0; i < count(); ++i) {
        char *entry = data.data() + 2 + EntrySize * i;
        const QByteArray text = encode(m_entries.at(i).value).left(MaxValueLength);
        qToLittleEndian<quint16>(quint16(m_entries.at(i).kind), entry);
        // The length byte holds the encoded byte count after truncation. The rest of the entry
        // stays zero.
        entry[2] = char(quint8(text.size()));
        std::copy(text.begin(), text.end(), entry + 3);
    }
    return data;
}

AttributeList AttributeList::fromBytes(const QByteArray &data)
{
    AttributeList list;
    if (data.size() < 2)
        return list;
    const int announced = qFromLittleEndian<quint16>(data.constData());
    // Entries are read up to the smaller of the announced count and the whole entries present. For
    // example, an announced 5 with data for 3 reads 3.
    const int complete = int((data.size() - 2) / EntrySize);
    for (int i = 0; i < qMin(announced, complete); ++i) {
        const char *entry = data.constData() + 2 + EntrySize * i;
        const int kind = qFromLittleEndian<quint16>(entry);
        // A length byte above MaxValueLength is capped, so reading stays inside the entry.
        const int length = qMin(int(quint8(entry[2])), MaxValueLength);
        list.m_entries.append(AttributeEntry {kind, Cp1251::toUnicode(entry + 3, length)});
    }
    return list;
}

/*
 * Parses the 239 16-byte node entries of a memory image into numbered Entry values and looks them
 * up by number.
 */
#include "meas/TNodes.h"

#include "meas/LeBytes.h"

TNodes::TNodes(const QByteArray &image)
{
    m_entries.reserve(EntryCount);
    for (int i = 0; i < EntryCount; ++i) {
        const int off = i * EntrySize;
        Entry e;
        e.number = i + 1;
        e.parent = LeBytes::u8(image, off);
        e.route = LeBytes::u8(image, off + 1);
        e.name = image.mid(off + NameOffset, NameSize);
        // A name that would start past the end of the image is cleared, so that entry gets an
        // empty name.
        if (off + NameOffset >= image.size())
            e.name.clear();
        m_entries.append(e);
    }
}

const TNodes::Entry &TNodes::entry(int number) const
{
    // An out-of-range number returns this shared entry with route 0, which isUsed reports as
    // unused.
    static const Entry none;
    return (number < 1 || number > m_entries.size()) ? none : m_entries[number - 1];
}

// Field swaps against a plain model (a flag per byte): fields that overlap fields swapped
// before stay as they are, also where they cross the converter's 64-byte flag words.
#include "device/files/ByteOrderConverter.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Model {
    QByteArray bytes;
    std::vector<bool> done;

    void swap(qsizetype off, int width)
    {
        if (off < 0 || off + width > bytes.size())
            return;
        for (int i = 0; i < width; ++i)
            if (done[size_t(off + i)])
                return;
        for (int i = 0; i < width / 2; ++i)
            std::swap(bytes[off + i], bytes[off + width - 1 - i]);
        for (int i = 0; i < width; ++i)
            done[size_t(off + i)] = true;
    }
};

TEST(ByteOrderConverter, OverlappingFieldsAreSwappedOnce)
{
    QRandomGenerator random(5);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes(int(random.bounded(40, 300)), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.generate());
        Model model {bytes, std::vector<bool>(size_t(bytes.size()))};
        ByteOrderConverter c(bytes);
        for (int op = 0; op < 12; ++op) {
            const qsizetype off = qsizetype(random.bounded(-4, int(bytes.size()) + 4));
            const int width = random.bounded(2) ? 4 : 2;
            switch (random.bounded(3)) {
            case 0:
                width == 4 ? c.u32(off) : c.u16(off);
                model.swap(off, width);
                break;
            case 1: {
                // A packed range: swapped at once when untouched, else field by field.
                const qsizetype last = off + width * qsizetype(random.bounded(0, 40));
                width == 4 ? c.u32Range(off, last) : c.u16Range(off, last);
                for (qsizetype o = off; o <= last; o += width)
                    model.swap(o, width);
                break;
            }
            default: {
                const qsizetype last = off + 8 * qsizetype(random.bounded(0, 10));
                c.u32Range(off, last, 8);
                for (qsizetype o = off; o <= last; o += 8)
                    model.swap(o, 4);
            }
            }
            ASSERT_EQ(bytes, model.bytes) << "round " << round << " op " << op;
        }
    }
}

} // namespace

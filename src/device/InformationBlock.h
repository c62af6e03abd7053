/*
 * Holds the analyser's 32-byte information block and reads its fields as little-endian 16- and
 * 32-bit words at fixed offsets. Raw data longer than 32 bytes is cut and shorter data is padded
 * with zeros, so every accessor's offsets stay inside the buffer.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>

// The 32-byte information block the serial analyser sends in the handshake
// (little-endian words).
class InformationBlock
{
public:
    static constexpr int Size = 32;

    InformationBlock() : m_raw(Size, '\0') {}
    explicit InformationBlock(const QByteArray &raw) : m_raw(raw.left(Size)) { m_raw.resize(Size, '\0'); }

    const QByteArray &raw() const { return m_raw; }
    void clear() { m_raw.fill('\0'); }

    int memoryKib() const { return word(0); } // memory to read, KiB
    int freeClusters() const { return word(2); }
    int batteryDeciVolts() const { return word(4); }
    int lithiumDeciVolts() const { return word(6); }
    int clock(int i) const { return quint8(m_raw.at(8 + i)); } // six numbers, in order
    int firstDataPage() const { return word(14); }             // pages 1..p-1 are not transferred
    quint32 serialNumber() const { return dword(16); }
    // The total-memory word at offset 22 counts only when the word at offset 30 is non-zero.
    bool hasTotalMemory() const { return word(30) != 0; }
    int totalMemoryKib() const { return word(22); }

    void setWord(int offset, quint16 value)
    {
        m_raw[offset] = char(value & 0xFF);
        m_raw[offset + 1] = char(value >> 8);
    }
    void setDword(int offset, quint32 value)
    {
        setWord(offset, quint16(value & 0xFFFF));
        setWord(offset + 2, quint16(value >> 16));
    }

private:
    // For example, bytes 0x34 0x12 give 0x1234. dword puts the word at offset+2 in the high half.
    int word(int offset) const { return quint8(m_raw.at(offset)) | (quint8(m_raw.at(offset + 1)) << 8); }
    quint32 dword(int offset) const { return quint32(word(offset)) | (quint32(word(offset + 2)) << 16); }

    QByteArray m_raw;
};

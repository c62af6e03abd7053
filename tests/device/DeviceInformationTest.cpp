/*
 * Tests deviceInformation, which turns sixteen device records indexed by instrument number, plus
 * path, point and record counts, into the pages of the device information view and the figures
 * shown on them. Two helpers build the records: drive() makes a found drive with size and free
 * space, and analyser() makes a serial analyser whose information block holds the words the page
 * figures come from. The tests cover page captions and not-detected texts, which found number
 * decides the active page, and the analyser's memory arithmetic, including its empty and clamped
 * cases.
 */
#include "device/DeviceInformation.h"

#include <gtest/gtest.h>

namespace {

DeviceRecord drive(int number, quint32 serial, quint64 sizeKib, quint64 freeKib)
{
    DeviceRecord r;
    r.number = number;
    r.serialNumber = serial;
    r.sizeKib = sizeKib;
    r.freeKib = freeKib;
    r.path = QStringLiteral("/media/x");
    r.found = true;
    return r;
}

DeviceRecord analyser(bool totalValid, int freeClusters)
{
    DeviceRecord r;
    r.number = 1;
    InformationBlock &b = r.information;
    // Word 0 becomes the memory size when word 30 is 0. It is also the base of the used-for-data
    // figure: 480 minus the 96 reserve gives the 384 Kb expected.
    b.setWord(0, 480); // KiB to read
    b.setWord(2, quint16(freeClusters));
    b.setWord(4, 72);
    b.setWord(6, 31);
    const char clock[6] = {26, 12, 12, 10, 30, 5};
    // The six clock bytes are written into a copy of the raw block at offsets 8 to 13. The block
    // is then rebuilt from that copy before the remaining words are set.
    QByteArray raw = b.raw();
    for (int i = 0; i < 6; ++i)
        raw[8 + i] = clock[i];
    b = InformationBlock(raw);
    b.setWord(14, 2); // p
    b.setDword(16, 42);
    // Word 22 is the total size used when word 30 is set. Data clusters are (K - 64) * 8, so 512
    // gives 3584.
    b.setWord(22, 512); // total KiB
    b.setWord(30, totalValid ? 1 : 0);
    r.serialNumber = 42;
    r.found = true;
    return r;
}

} // namespace

TEST(DeviceInformation, NothingFoundShowsEveryNotDetectedText)
{
    // With nothing found, all 10 pages exist and are not found. Page 8, Information, has no
    // not-detected text, and the active page is ZMR-VA 20.
    const DeviceInformationFigures f = deviceInformation(QVector<DeviceRecord>(16), 0, 0, 0);
    ASSERT_EQ(f.pages.size(), 10);
    EXPECT_EQ(f.pages.at(f.activePage).caption, QStringLiteral("ZMR-VA 20"));
    const QStringList expected {"512K not detected",     "KRN-401 not detected", "ZMR-LA 3 Not Detected",
                                "204B not detected",     "204Bi not detected",   "33F22 not detected",
                                "R622(A) not detected",  "R622(B) not detected", QString(),
                                "ZMR-VA 20 Not Detected"};
    for (int i = 0; i < f.pages.size(); ++i) {
        EXPECT_FALSE(f.pages.at(i).found) << i;
        EXPECT_EQ(f.pages.at(i).notDetectedText, expected.at(i)) << i;
    }
    EXPECT_EQ(f.pages.at(8).caption, QStringLiteral("Information"));
}

TEST(DeviceInformation, DrivePagesAndTheHighestFoundNumberIsActive)
{
    QVector<DeviceRecord> records(16);
    records[5] = drive(5, 7, 1000, 900); // R622(A), first version
    records[9] = DeviceRecord {};        // its second version not found: the page stays filled
    records[13] = drive(13, 210101007, 4096, 1024);
    // Numbers 5 and 13 are found. The higher one, 13, gives the active page ZMR-VA 20 with its
    // 4096 Kb size.
    const DeviceInformationFigures f = deviceInformation(records, 2, 5, 3);
    const DeviceInformationPage *a = f.page(QStringLiteral("R622(A)"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->found);
    EXPECT_EQ(a->number, 5);
    // The serial 7 is shown padded to nine digits.
    EXPECT_EQ(a->serialNumber, QStringLiteral("№ 000000007"));
    EXPECT_EQ(a->memorySize, QStringLiteral("1000 Kb"));
    EXPECT_EQ(a->memoryFree, QStringLiteral("900 Kb"));
    EXPECT_EQ(f.pages.at(f.activePage).caption, QStringLiteral("ZMR-VA 20"));
    EXPECT_EQ(f.pages.at(f.activePage).memorySize, QStringLiteral("4096 Kb"));
    EXPECT_EQ(f.paths, 2);
    EXPECT_EQ(f.points, 5);
    EXPECT_EQ(f.records, 3);
    EXPECT_EQ(f.totalSize, QStringLiteral("384 bytes"));

    // R622(A) serves both numbers 5 and 9. With only 9 found, the page reports 9.
    records[5] = DeviceRecord {};
    records[9] = drive(9, 8, 2000, 10);
    EXPECT_EQ(deviceInformation(records, 0, 0, 0).page(QStringLiteral("R622(A)"))->number, 9);
}

TEST(DeviceInformation, SerialAnalyserFigures)
{
    struct Case {
        bool totalValid;
        int free;
        const char *size, *freeText, *used;
    } cases[] = {
        // K = 512 (word 22), data clusters (512 - 64) * 8 = 3584.
        {true, 3584, "512 Kb", "100.0 %", "384 Kb"},
        {true, 896, "512 Kb", "25.0 %", "384 Kb"},
        // Word 30 is 0: K is the word at 0 (480), "used for data" stays empty.
        {false, 832, "480 Kb", "25.0 %", ""},
    };
    for (const Case &c : cases) {
        QVector<DeviceRecord> records(16);
        records[1] = analyser(c.totalValid, c.free);
        // Record 11 copies record 1 under a higher number, so the 512K page becomes active and
        // reports number 11.
        records[11] = records[1];
        records[11].number = 11;
        const DeviceInformationFigures f = deviceInformation(records, 0, 0, 0);
        const DeviceInformationPage &p = f.pages.at(f.activePage);
        EXPECT_EQ(p.caption, QStringLiteral("512K"));
        EXPECT_EQ(p.number, 11);
        EXPECT_EQ(p.serialNumber, QStringLiteral("№ 000000042"));
        EXPECT_EQ(p.memorySize, QLatin1String(c.size));
        EXPECT_EQ(p.memoryFree, QLatin1String(c.freeText));
        EXPECT_EQ(p.usedForData, QLatin1String(c.used));
        // Words 4 and 6, 72 and 31, read as 7.20 V and 3.10 V.
        EXPECT_EQ(p.battery, QStringLiteral("7.20 V"));
        EXPECT_EQ(p.lithiumBattery, QStringLiteral("3.10 V"));
        EXPECT_EQ(p.time, QStringLiteral("26/12/12 10:30:5"));
    }
    // An information block without a data area gives no free figure rather than a division by zero.
    QVector<DeviceRecord> records(16);
    records[1] = analyser(true, 5);
    // Word 22 set to 64 leaves (64 - 64) * 8 = 0 data clusters.
    records[1].information.setWord(22, 64);
    EXPECT_TRUE(deviceInformation(records, 0, 0, 0).page(QStringLiteral("512K"))->memoryFree.isEmpty());
    // A small memory image (fewer KiB than the reserve of 32 p + 32) uses nothing for data,
    // never a negative size.
    for (int small : {32, 96, 64 + 32}) {
        records[1] = analyser(true, 5);
        records[1].information.setWord(0, quint16(small));
        EXPECT_EQ(deviceInformation(records, 0, 0, 0).page(QStringLiteral("512K"))->usedForData,
                  QStringLiteral("%1 Kb").arg(qMax(0, small - 96)))
            << small;
    }
}

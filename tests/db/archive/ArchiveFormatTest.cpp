// The archive class against an independent implementation of the layout, both ways.
#include "ArchiveFixture.h"
#include "ReferenceArchive.h"

#include "base/OrvantaError.h"
#include "db/archive/TZLBArchive.h"

namespace {

class ArchiveFormatTest : public ArchiveFixture
{};

TEST_F(ArchiveFormatTest, WrittenArchiveReadsBackWithReferenceReader)
{
    struct Case {
        TFileCompressionLevel level;
        int threads;
    };
    // Each case pairs a compression level with a thread count, so writing with several threads is
    // checked at more than one level.
    const Case cases[] = {{fcNone, 1}, {fcFastest, 2}, {fcDefault, 1}, {fcMaximum, 2}, {fcMaximum, 3}};
    // Sizes around the compressor's piece size matter: pieces are joined into one stream.
    // The compressor reads the next file while it finishes one, also one it gives up on
    // (noise of several pieces, stored) before a file of several pieces.
    const QByteArray big = text(60000);
    // The sizes 512 KiB and one byte more put entries at and just past that size. The large noise
    // entry sits right before a text file of several pieces.
    const QByteArray files[] = {
        text(10),           noise(5000),           QByteArray(), big, big.left(512 * 1024), big.left(512 * 1024 + 1),
        noise(1300 * 1024), big.right(1100 * 1024)};
    for (const Case &c : cases) {
        // The archive name carries the level and thread count, so each case writes its own
        // archive. The input files are written again on every pass.
        const QString name = path(QStringLiteral("out%1_%2.z").arg(c.level).arg(c.threads));
        QStringList list;
        for (int i = 0; i < int(std::size(files)); ++i)
            list << write(QStringLiteral("f%1.dat").arg(i), files[i]);
        TZLBArchive a;
        a.CompressionLevel = c.level;
        a.setThreadCount(c.threads);
        a.create(name);
        a.addFiles(list);

        ReferenceArchive::Archive ref;
        QString why;
        // The independent reader decodes the bytes on its own. On failure, why holds its reason.
        ASSERT_TRUE(ReferenceArchive::read(read(name), &ref, &why)) << qPrintable(why) << " level " << c.level;
        EXPECT_EQ(ref.one, 1u);
        EXPECT_TRUE(ref.directoryCompressed);
        ASSERT_EQ(ref.entries.size(), qsizetype(std::size(files)));
        for (int i = 0; i < int(std::size(files)); ++i) {
            const ReferenceArchive::Entry &e = ref.entries.at(i);
            EXPECT_EQ(e.name, QByteArray("f") + QByteArray::number(i) + ".dat");
            EXPECT_TRUE(e.path.isEmpty());
            EXPECT_EQ(e.content, files[i]) << i;
            // Entries 0, 3, 4, 5 and 7 are text and are expected to be compressed at the case's
            // level. Entry 1 and entry 6 are noise and entry 2 is empty, so those stay stored with
            // level 0. At fcNone every entry is stored with level 0.
            const bool shrinks = c.level != fcNone && (i == 0 || i == 3 || i == 4 || i == 5 || i == 7);
            EXPECT_EQ(e.stored, !shrinks) << "entry " << i << " level " << c.level;
            EXPECT_EQ(e.level, shrinks ? int(c.level) : 0);
        }
    }
}

TEST_F(ArchiveFormatTest, ReferenceArchiveExtractsWithClass)
{
    const QByteArray russian = QByteArray("\xC4\xE0\xED\xED\xFB\xE5.txt"); // "Данные.txt" in CP1251
    const QVector<ReferenceArchive::Entry> entries = [&] {
        QVector<ReferenceArchive::Entry> v(3);
        v[0].name = "Factory.DAT";
        v[0].content = text(2000);
        v[1].name = russian;
        v[1].content = noise(300);
        v[2].name = "empty.BLB";
        return v;
    }();
    // Every reference archive is written with both a packed and a plain directory and at each
    // level 0 to 3, then extracted with CRC checking on.
    for (bool packedDir : {true, false}) {
        for (int level : {0, 1, 2, 3}) {
            // ref.z is written over on every pass, but each pass extracts into its own folder,
            // named after the level and packedDir. Files left from an earlier pass therefore
            // cannot satisfy the checks.
            const QString name = write(QStringLiteral("ref.z"), ReferenceArchive::write(entries, level, packedDir));
            const QString out = path(QStringLiteral("x%1%2").arg(level).arg(packedDir));
            TZLBArchive a;
            a.CheckCRC = true;
            ASSERT_TRUE(a.open(name));
            ASSERT_EQ(a.count(), 3);
            // The name stored in the archive's code page has to come back as the matching Unicode
            // name.
            EXPECT_EQ(a.entry(1).FileName, QString::fromUtf8("Данные.txt"));
            a.extractAll(out);
            EXPECT_EQ(read(out + QStringLiteral("/Factory.DAT")), entries[0].content);
            EXPECT_EQ(read(out + QString::fromUtf8("/Данные.txt")), entries[1].content);
            EXPECT_EQ(read(out + QStringLiteral("/empty.BLB")), QByteArray());
        }
    }
}

TEST_F(ArchiveFormatTest, ProgressTexts)
{
    const QString name = path(QStringLiteral("p.z"));
    QStringList texts;
    // Repeats of the same text in a row are collapsed, so the list shows each change of progress
    // text once.
    auto record = [&](const QString &t, int) {
        if (texts.isEmpty() || texts.last() != t)
            texts << t;
    };
    TZLBArchive a;
    a.OnProgress = record;
    a.create(name);
    a.addFiles({write(QStringLiteral("one.DAT"), text(100)), write(QStringLiteral("two.DAT"), noise(100))});
    a.close();
    a.open(name);
    a.extractAll(path(QStringLiteral("out")));
    // An empty text is expected at the start of writing and again at the start of reading.
    EXPECT_EQ(texts, QStringList({QString(), QStringLiteral("Updating one.DAT"), QStringLiteral("Updating two.DAT"),
                                  QStringLiteral("Writing archive registry"), QString(),
                                  QStringLiteral("Extracting archive registry"), QStringLiteral("Extracting one.DAT"),
                                  QStringLiteral("Extracting two.DAT")}));
}

} // namespace

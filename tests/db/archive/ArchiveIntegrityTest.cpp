// Damaged and hostile archives: nothing is written outside the destination, nothing at all
// for an archive whose CRC fails, and damaged entries give the entry's error.
#include "ArchiveFixture.h"
#include "ReferenceArchive.h"

#include "base/OrvantaError.h"
#include "db/archive/TZLBArchive.h"

#include <QDirIterator>

#include <functional>

namespace {

using ReferenceArchive::Entry;

class ArchiveIntegrityTest : public ArchiveFixture
{
protected:
    // Two compressible text tables with different seeds and one small noise entry.
    QVector<Entry> sample() const
    {
        QVector<Entry> v(3);
        v[0].name = "Factory.DAT";
        v[0].content = text(3000);
        v[1].name = "Location.DAT";
        v[1].content = text(1000, 3);
        v[2].name = "Config.DAT";
        v[2].content = noise(100);
        return v;
    }

    // Every file below the scratch folder except the archive itself.
    QStringList writtenFiles() const
    {
        QStringList out;
        // Hidden files are listed as well, and the .z filter leaves out the archive that extract
        // itself writes.
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (!f.endsWith(QLatin1String(".z")))
                out << f;
        }
        return out;
    }

    // Opens and extracts; returns the message of the error thrown ("" when none).
    QString extract(const QByteArray &bytes, bool withPath = false, bool checkCrc = true)
    {
        const QString name = write(QStringLiteral("a.z"), bytes);
        try {
            TZLBArchive a;
            a.ExtractWithPath = withPath;
            a.CheckCRC = checkCrc;
            a.open(name);
            a.extractAll(path(QStringLiteral("dest")));
        } catch (const OrvantaError &e) {
            return e.message();
        }
        return QString();
    }
};

TEST_F(ArchiveIntegrityTest, TruncatedOrAlteredArchiveWritesNothing)
{
    // Level 3 with a packed directory. trailerFlip changes a byte 36 bytes from the end, inside
    // the tail from which the test below reads its directory fields.
    const QByteArray good = ReferenceArchive::write(sample(), 3, true);
    QByteArray flipped = good;
    flipped[100] = char(flipped[100] ^ 0x01);
    QByteArray trailerFlip = good;
    trailerFlip[trailerFlip.size() - 36] = char(trailerFlip[trailerFlip.size() - 36] ^ 0x40);
    const QByteArray cases[] = {
        good.left(good.size() - 1), good.mid(1), flipped, trailerFlip, good.left(35), QByteArray()};
    for (const QByteArray &bytes : cases) {
        // Every damaged variant must fail the whole-archive check with the same message before any
        // file is written, not even the first entry.
        EXPECT_EQ(extract(bytes), QStringLiteral("The archive file appears to be corrupted"));
        EXPECT_TRUE(writtenFiles().isEmpty()) << writtenFiles().join(QLatin1Char(' ')).toStdString();
    }
    // The undamaged bytes must extract all three entries, which shows that the checks above do not
    // simply refuse every archive.
    EXPECT_EQ(extract(good), QString());
    EXPECT_EQ(writtenFiles().size(), 3);
}

TEST_F(ArchiveIntegrityTest, DamagedEntriesAreReportedByIndex)
{
    struct Case {
        const char *what;
        std::function<void(QByteArray &)> damage; // on a plain-directory archive, CRC fixed after
        QString error;
        int filesWritten;
    };
    // A plain directory lets the cases patch entry fields in place.
    const QByteArray base = ReferenceArchive::write(sample(), 3, false);
    // at(i, field) is a byte position inside entry i's directory record. The case labels show 512
    // as the declared size, 516 as the stored size, 520 as the data offset and 524 as the content
    // CRC.
    auto at = [&](int i, int field) { return ReferenceArchive::plainEntryAt(base, i) + field; };
    // Reads a little-endian 32-bit value: b[p] is the lowest byte and b[p + 3] the highest.
    auto u32 = [](const QByteArray &b, qsizetype p) {
        return quint32(quint8(b[p])) | quint32(quint8(b[p + 1])) << 8 | quint32(quint8(b[p + 2])) << 16
               | quint32(quint8(b[p + 3])) << 24;
    };
    // size - 36 + 16 is size - 20, the same directory-offset field that the "directory beyond the
    // file" case overwrites. The count sits at size - 32 and the compressed-directory flag at size
    // - 16.
    const quint32 dirOffset = u32(base, base.size() - 36 + 16);
    const Case cases[] = {
        {"offset past the data part", [&](QByteArray &b) { ReferenceArchive::put32(b, at(1, 520), dirOffset); },
         QStringLiteral("File (1) is corrupt"), 0},
        {"stored size past the data part", [&](QByteArray &b) { ReferenceArchive::put32(b, at(2, 516), 0xFFFFFF00u); },
         QStringLiteral("File (2) is corrupt"), 0},
        {"offset wraps around", [&](QByteArray &b) { ReferenceArchive::put32(b, at(0, 520), 0xFFFFFFF0u); },
         QStringLiteral("File (0) is corrupt"), 0},
        {"inflates beyond its declared size",
         [&](QByteArray &b) { ReferenceArchive::put32(b, at(0, 512), u32(b, at(0, 512)) - 1); },
         QStringLiteral("File (0) is corrupt"), 0},
        {"stream ends before its declared size",
         [&](QByteArray &b) { ReferenceArchive::put32(b, at(1, 512), u32(b, at(1, 512)) + 1); },
         QStringLiteral("File (1) is corrupt"), 1},
        {"stream cut short", [&](QByteArray &b) { ReferenceArchive::put32(b, at(0, 516), u32(b, at(0, 516)) - 10); },
         QStringLiteral("File (0) is corrupt"), 0},
        {"stream without its Adler-32",
         [&](QByteArray &b) { ReferenceArchive::put32(b, at(0, 516), u32(b, at(0, 516)) - 4); },
         QStringLiteral("File (0) is corrupt"), 0},
        {"damaged zlib header", [&](QByteArray &b) { b[qsizetype(u32(b, at(0, 520)))] ^= char(0x01); },
         QStringLiteral("File (0) is corrupt"), 0},
        {"zlib header asking for a dictionary",
         [&](QByteArray &b) {
             // The entry's data offset, where its zlib header begins.
             const qsizetype p = qsizetype(u32(b, at(0, 520)));
             // Sets the dictionary bit 0x20 of the zlib flag byte and clears its five check bits.
             unsigned flags = (quint8(b[p + 1]) | 0x20) & ~0x1fu;
             // Adds check bits so that the header value CMF*256+FLG becomes a multiple of 31,
             // which keeps the header well-formed and leaves only the dictionary request wrong.
             // For example, CMF 0x78 with flags 0xE0 gives 30944, whose remainder is 6, so 25 is
             // added and FLG becomes 0xF9.
             flags += 31 - (quint8(b[p]) << 8 | flags) % 31;
             b[p + 1] = char(flags);
         },
         QStringLiteral("File (0) is corrupt"), 0},
        {"stored entry with differing sizes",
         [&](QByteArray &b) { ReferenceArchive::put32(b, at(2, 512), u32(b, at(2, 512)) + 5); },
         QStringLiteral("File (2) is corrupt"), 0},
        {"damaged stream data", [&](QByteArray &b) { b[qsizetype(u32(b, at(0, 520))) + 40] ^= char(0x55); },
         QStringLiteral("File (0) is corrupt"), 0},
        {"content CRC differs", [&](QByteArray &b) { ReferenceArchive::put32(b, at(1, 524), 12345); },
         QStringLiteral("File (1) is corrupt"), 1},
        {"directory count too high", [&](QByteArray &b) { ReferenceArchive::put32(b, b.size() - 32, 4); },
         QStringLiteral("Unable to read archive file list"), 0},
        {"directory count huge", [&](QByteArray &b) { ReferenceArchive::put32(b, b.size() - 32, 0x7FFFFFFF); },
         QStringLiteral("Unable to read archive file list"), 0},
        {"directory beyond the file", [&](QByteArray &b) { ReferenceArchive::put32(b, b.size() - 20, dirOffset + 1); },
         QStringLiteral("Unable to read archive file list"), 0},
        {"compressed flag on a plain directory", [&](QByteArray &b) { b[b.size() - 16] = 1; },
         QStringLiteral("Unable to read archive file list"), 0},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh copy of base and an empty dest, so the damage and files of
        // one case cannot leak into the next.
        QByteArray bytes = base;
        c.damage(bytes);
        // Without this, the whole-archive CRC would fail first and every case would report the
        // corruption message instead of its entry's message.
        ReferenceArchive::fixCrc(bytes);
        QDir(path(QStringLiteral("dest"))).removeRecursively();
        EXPECT_EQ(extract(bytes), c.error) << c.what;
        // Damage to directory fields such as offsets, sizes and counts is expected to stop
        // extraction before anything is written. Damage to entry 1 that only shows while inflating
        // or checking its content leaves entry 0 already extracted, hence 1.
        EXPECT_EQ(writtenFiles().size(), c.filesWritten) << c.what;
    }
}

TEST_F(ArchiveIntegrityTest, WrongCrcIsExtractedWithoutCheckCrc)
{
    QByteArray bytes = ReferenceArchive::write(sample(), 3, false);
    // The same content-CRC damage as in the table above. With CheckCRC off, the entry must still
    // extract without an error and with its real content.
    ReferenceArchive::put32(bytes, ReferenceArchive::plainEntryAt(bytes, 1) + 524, 12345);
    ReferenceArchive::fixCrc(bytes);
    EXPECT_EQ(extract(bytes, false, false), QString());
    EXPECT_EQ(read(path(QStringLiteral("dest/Location.DAT"))), sample()[1].content);
}

TEST_F(ArchiveIntegrityTest, EntriesLeavingTheDestinationAreRefused)
{
    struct Case {
        QByteArray name;
        QByteArray path;
        bool withPath;
        const char *landsAt; // relative to dest; nullptr: refused
    };
    // Names and stored folders mix both separator styles, drive letters, a UNC prefix and parent
    // steps. Any entry whose final place is not below dest must be refused by name. A stored
    // folder made only of ordinary parts is rebuilt below dest with its root dropped.
    const Case cases[] = {
        {"../evil.txt", "", false, nullptr},
        {"..", "", false, nullptr},
        {"sub/evil.txt", "", false, nullptr},
        {"sub\\evil.txt", "", false, nullptr},
        {"/tmp/evil.txt", "", false, nullptr},
        {"", "", false, nullptr},
        {"ok.txt", "\\..\\..\\", true, nullptr},
        {"ok.txt", "\\Data\\..\\..\\", true, nullptr},
        {"ok.txt", "C:\\Windows\\", true, nullptr},
        {"ok.txt", "../", true, nullptr},
        // Paths as saved (drive removed, leading separator) stay below the destination.
        {"ok.txt", "\\Data\\Plant\\", true, "Data/Plant/ok.txt"},
        {"ok.txt", "/etc/", true, "etc/ok.txt"},
        {"ok.txt", "\\\\server\\share\\", true, "server/share/ok.txt"},
        // Without ExtractWithPath the stored folder plays no part.
        {"ok.txt", "\\..\\..\\", false, "ok.txt"},
    };
    for (const Case &c : cases) {
        QVector<Entry> v(2);
        v[0].name = "first.txt";
        v[0].content = "first";
        v[1].name = c.name;
        v[1].path = c.path;
        v[1].content = "payload";
        // The whole scratch folder is cleared so that writtenFiles sees only this case's output.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        // The doubtful entry comes second, so a missing first.txt proves the refusal happened
        // before anything was written.
        const QString error = extract(ReferenceArchive::write(v, 2, true), c.withPath);
        // The expected message names the entry as its stored folder followed by its name, byte for
        // byte.
        const QString label = QString::fromLatin1(c.path + c.name);
        if (c.landsAt) {
            EXPECT_EQ(error, QString()) << qPrintable(label);
            EXPECT_EQ(read(path(QStringLiteral("dest/")) + QLatin1String(c.landsAt)), QByteArray("payload"))
                << qPrintable(label);
        } else {
            EXPECT_EQ(error,
                      QStringLiteral("The archive entry %1 would be written outside the destination folder").arg(label))
                << qPrintable(label);
            // Checked before writing: not even the harmless first entry is there.
            EXPECT_TRUE(writtenFiles().isEmpty()) << qPrintable(label);
        }
    }
    // One more place a followed parent path such as ../evil.txt or /tmp/evil.txt could have
    // landed.
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + QStringLiteral("/evil.txt")));
}

TEST_F(ArchiveIntegrityTest, ExtractionDoesNotWriteThroughLinks)
{
    const QString outside = write(QStringLiteral("outside/target.txt"), "keep me");
    QDir().mkpath(path(QStringLiteral("dest")));
    // Before extraction, dest/Factory.DAT is a symbolic link to a file outside dest.
    ASSERT_TRUE(QFile::link(outside, path(QStringLiteral("dest/Factory.DAT"))));
    EXPECT_EQ(extract(ReferenceArchive::write(sample(), 3, true)), QString());
    // The outside file keeps its bytes, so extraction replaced the link with a regular file
    // instead of writing through it.
    EXPECT_EQ(read(outside), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("dest/Factory.DAT"))).isSymLink());
    EXPECT_EQ(read(path(QStringLiteral("dest/Factory.DAT"))), sample()[0].content);
}

} // namespace

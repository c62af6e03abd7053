// Adding files: what ends up in the archive, the events, and that a failed update leaves
// the old archive as it was with no scratch file behind.
#include "ArchiveFixture.h"
#include "ReferenceArchive.h"

#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "db/archive/TZLBArchive.h"

namespace {

class ArchiveUpdateTest : public ArchiveFixture
{
protected:
    // A decode failure counts as a test failure, but the partial result is still returned so the
    // caller's checks run.
    ReferenceArchive::Archive reference(const QString &name)
    {
        ReferenceArchive::Archive ref;
        QString why;
        EXPECT_TRUE(ReferenceArchive::read(read(name), &ref, &why)) << qPrintable(why);
        return ref;
    }

    // Scratch files start with ZLB, and hidden ones are included. Every update, whether it
    // succeeds or fails, is expected to leave none behind.
    QStringList scratchFiles() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("ZLB*")}, QDir::Files | QDir::Hidden);
    }
};

// Stops after a given number of progress reports.
class StopAfter : public NullProgress
{
public:
    // isCancelled turns true once reports progress positions have been set. With 3, the third
    // report cancels; with 0 it would cancel at once.
    explicit StopAfter(int reports) : m_left(reports) {}
    void setPosition(int p) override
    {
        NullProgress::setPosition(p);
        --m_left;
    }
    bool isCancelled() const override { return m_left <= 0; }

private:
    int m_left;
};

TEST_F(ArchiveUpdateTest, AddingToAnExistingArchiveKeepsItsEntries)
{
    const QString name = path(QStringLiteral("a.z"));
    TZLBArchive a;
    a.create(name);
    // create only prepares a new archive. isNew stays true, and no file exists, until the first
    // addFiles writes it.
    EXPECT_TRUE(a.isNew());
    EXPECT_FALSE(QFile::exists(name)); // the file appears with the first files
    a.addFiles({write(QStringLiteral("one.DAT"), text(500)), write(QStringLiteral("two.DAT"), noise(64))});
    EXPECT_FALSE(a.isNew());

    QStringList logged;
    int opened = 0;
    TZLBArchive b;
    // Per-file problems are logged through this callback while the rest of the list is still
    // added.
    b.OnErrorLogged = [&](const QString &m) { logged << m; };
    b.OnArchiveOpened = [&] { ++opened; };
    b.CompressionLevel = fcFastest;
    ASSERT_TRUE(b.open(name));
    const QString missing = path(QStringLiteral("missing.DAT"));
    // The list mixes a new file, a path already in the archive and a file that does not exist, to
    // check which are logged and which still end up stored.
    b.addFiles({write(QStringLiteral("three.DAT"), text(800, 5)), path(QStringLiteral("one.DAT")), missing});
    // The test expects OnArchiveOpened twice across the open and this addFiles call.
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(logged,
              QStringList({QStringLiteral("%1 already exists in the archive").arg(path(QStringLiteral("one.DAT"))),
                           QStringLiteral("Unable to open file (%1)").arg(missing)}));
    // Four entries: the two old ones, three.DAT and one.DAT once more. The missing file adds
    // nothing.
    ASSERT_EQ(b.count(), 4);

    const ReferenceArchive::Archive ref = reference(name);
    ASSERT_EQ(ref.entries.size(), 4);
    EXPECT_EQ(ref.entries[0].content, text(500));
    // Each entry keeps the level it was written with: the first object used the default level and
    // the update used fcFastest.
    EXPECT_EQ(ref.entries[0].level, int(fcDefault));
    EXPECT_EQ(ref.entries[1].content, noise(64));
    EXPECT_EQ(ref.entries[2].content, text(800, 5));
    EXPECT_EQ(ref.entries[2].level, int(fcFastest));
    EXPECT_EQ(ref.entries[3].name, QByteArray("one.DAT")); // added once more all the same
    // A successful update leaves no scratch file.
    EXPECT_EQ(scratchFiles(), QStringList());
}

TEST_F(ArchiveUpdateTest, FailedUpdateLeavesTheOldArchive)
{
    const QString name = path(QStringLiteral("a.z"));
    {
        // The scope ends the first archive object before its bytes are taken as the reference
        // state.
        TZLBArchive a;
        a.create(name);
        a.addFiles({write(QStringLiteral("one.DAT"), text(500))});
    }
    const QByteArray before = read(name);
    const QString big = write(QStringLiteral("big.DAT"), text(200000));
    // Its name has characters that the archive's code page cannot hold.
    const QString foreign = write(QString::fromUtf8("数据.DAT"), "x");

    struct Case {
        const char *what;
        QStringList files;
        int stopAfter; // 0: never
        QString error;
    };
    // In the code-page case, big comes before the bad name, so the archive must stay unchanged
    // even when a valid file precedes the failure.
    const Case cases[] = {
        {"cancelled while compressing", {big}, 3, QStringLiteral("Operation cancelled")},
        {"cancelled while storing",
         {write(QStringLiteral("noise.bin"), noise(3 << 20))},
         3,
         QStringLiteral("Operation cancelled")},
        {"name outside the code page",
         {big, foreign},
         0,
         QStringLiteral("The name %1 cannot be stored in the archive").arg(foreign)},
    };
    for (const Case &c : cases) {
        // Each case runs against the existing a.z and against a new archive. Afterwards a.z must
        // be byte for byte as before, new.z must not exist and no scratch file may remain.
        for (bool reopen : {true, false}) {
            TZLBArchive a;
            StopAfter stop(c.stopAfter);
            // The reporter is installed only for the cancelling cases, because StopAfter(0) would
            // cancel at once.
            if (c.stopAfter)
                a.setProgressReporter(&stop);
            QString error;
            if (reopen)
                a.open(name);
            else
                a.create(path(QStringLiteral("new.z")));
            try {
                a.addFiles(c.files);
            } catch (const OrvantaError &e) {
                error = e.message();
            }
            EXPECT_EQ(error, c.error) << c.what;
            EXPECT_EQ(read(name), before) << c.what;
            EXPECT_FALSE(QFile::exists(path(QStringLiteral("new.z")))) << c.what;
            EXPECT_EQ(scratchFiles(), QStringList()) << c.what;
            // The archive object is still usable afterwards.
            if (reopen) {
                // After the failed update, the reopened archive still lists its one original
                // entry.
                EXPECT_EQ(a.count(), 1) << c.what;
            }
        }
    }
}

// A run killed while adding leaves its scratch file; the next run beside it removes such
// files once nobody has written them for a while (a running update writes all the time).
TEST_F(ArchiveUpdateTest, ScratchFilesOfAKilledRunAreRemovedByTheNextOne)
{
    // Three files with scratch-style names. stale and foreign are dated a day back below, while
    // fresh keeps the current time.
    const QString stale = write(QStringLiteral("ZLBa1B2c3.tmp"), text(100));
    const QString fresh = write(QStringLiteral("ZLBd4E5f6.tmp"), text(100));
    const QString foreign = write(QStringLiteral("ZLBnotours.tmp"), text(100));
    for (const QString &f : {stale, foreign}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // setFileTime needs an open file. A day back is older than the idle time the next run
        // waits for, since stale is expected to be removed.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    TZLBArchive a;
    a.create(path(QStringLiteral("a.z")));
    a.addFiles({write(QStringLiteral("one.DAT"), text(500))});
    // fresh stays because it was written just now, as a running update's file would be. foreign
    // stays although it is old, so the ZLB prefix and age alone do not get a file removed.
    EXPECT_EQ(scratchFiles(), QStringList({QStringLiteral("ZLBd4E5f6.tmp"), QStringLiteral("ZLBnotours.tmp")}));
}

TEST_F(ArchiveUpdateTest, FoldersAndPaths)
{
    // b.DAT is written before a.DAT, yet the expected lists show a.DAT first.
    write(QStringLiteral("db/b.DAT"), "b");
    write(QStringLiteral("db/a.DAT"), "a");
    write(QStringLiteral("db/sub/c.DAT"), "c");
    const QString loose = write(QStringLiteral("loose.txt"), "loose");
    struct Case {
        bool recurse;
        bool savePaths;
        QList<QByteArray> names;
    };
    // The saved folder form is the absolute path with backslashes and a trailing backslash. For
    // example, /tmp/abc becomes \tmp\abc\.
    const QByteArray base = QDir(dir.path()).absolutePath().replace('/', '\\').toLatin1() + "\\";
    // Without RecursePaths the db folder adds nothing. loose.txt comes first in every list even
    // though db is passed first, and with SavePaths each name carries its full folder.
    const Case cases[] = {
        {false, false, {"loose.txt"}},
        {true, false, {"loose.txt", "a.DAT", "b.DAT", "c.DAT"}},
        {true, true, {base + "loose.txt", base + "db\\a.DAT", base + "db\\b.DAT", base + "db\\sub\\c.DAT"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString name = path(QStringLiteral("p%1.z").arg(n++));
        TZLBArchive a;
        a.RecursePaths = c.recurse;
        a.SavePaths = c.savePaths;
        a.create(name);
        a.addFiles({path(QStringLiteral("db")), loose});
        QList<QByteArray> got;
        for (const ReferenceArchive::Entry &e : reference(name).entries)
            got << e.path + e.name;
        EXPECT_EQ(got, c.names);

        // find() forms the same path, ignoring case.
        EXPECT_EQ(a.find(path(QStringLiteral("LOOSE.TXT"))), 0);
        EXPECT_EQ(a.find(path(QStringLiteral("other.txt"))), -1);
        if (c.recurse) {
            // Index 3 is c.DAT. It is found by its full path even when the entry stores no folder.
            EXPECT_EQ(a.find(path(QStringLiteral("db/sub/c.dat"))), 3);
        }
    }

    // With ExtractWithPath the stored folders are rebuilt below the destination.
    TZLBArchive a;
    a.ExtractWithPath = true;
    a.open(path(QStringLiteral("p2.z")));
    a.extractAll(path(QStringLiteral("out")));
    // The saved absolute folder is rebuilt under out with its root separator dropped, so
    // /tmp/abc/loose.txt lands at out/tmp/abc/loose.txt.
    const QString root = path(QStringLiteral("out")) + QDir(dir.path()).absolutePath();
    EXPECT_EQ(read(root + QStringLiteral("/db/sub/c.DAT")), QByteArray("c"));
    EXPECT_EQ(read(root + QStringLiteral("/loose.txt")), QByteArray("loose"));
}

TEST_F(ArchiveUpdateTest, ExtractionEventsAndReplaceAnswer)
{
    const QString name = path(QStringLiteral("a.z"));
    TZLBArchive a;
    a.create(name);
    a.addFiles({write(QStringLiteral("src/one.DAT"), "new one"), write(QStringLiteral("src/two.DAT"), "new two")});
    write(QStringLiteral("dest/one.DAT"), "old one");
    write(QStringLiteral("dest/two.DAT"), "old two");

    QStringList asked, extracted, texts;
    // The question is asked for every existing target. Only two.DAT gets the answer to replace, so
    // one.DAT keeps its old bytes.
    a.OnReplaceFile = [&](const QString &f, bool &replace) {
        asked << f;
        replace = f.endsWith(QLatin1String("two.DAT"));
    };
    // Only files actually written are reported. The skipped file also gets no progress text.
    a.OnFileExtracted = [&](const QString &f) { extracted << f; };
    a.OnProgress = [&](const QString &t, int) {
        if (texts.isEmpty() || texts.last() != t)
            texts << t;
    };
    a.extractAll(path(QStringLiteral("dest")));
    EXPECT_EQ(asked, QStringList({path(QStringLiteral("dest/one.DAT")), path(QStringLiteral("dest/two.DAT"))}));
    EXPECT_EQ(extracted, QStringList({path(QStringLiteral("dest/two.DAT"))}));
    EXPECT_EQ(read(path(QStringLiteral("dest/one.DAT"))), QByteArray("old one"));
    EXPECT_EQ(read(path(QStringLiteral("dest/two.DAT"))), QByteArray("new two"));
    EXPECT_EQ(texts, QStringList({QStringLiteral("Extracting two.DAT")}));

    // Single entries and tests.
    a.extractFile(0, path(QStringLiteral("single")));
    EXPECT_EQ(read(path(QStringLiteral("single/one.DAT"))), QByteArray("new one"));
    // testEntry is expected not to throw on an intact entry.
    a.testEntry(1);

    // A destination below a file cannot be made.
    QString error;
    try {
        // src/one.DAT is a file, so no folder can be made below it. The error is expected to be a
        // FileError.
        a.extractAll(path(QStringLiteral("src/one.DAT/below")));
    } catch (const FileError &e) {
        error = e.message();
    }
    EXPECT_EQ(error, QStringLiteral("Unable to create destination path"));
}

TEST_F(ArchiveUpdateTest, MisuseGivesTheArchiveTexts)
{
    struct Case {
        const char *what;
        std::function<void(TZLBArchive &)> act;
        QString error;
    };
    const QString existing = write(QStringLiteral("exists.z"), "x");
    const Case cases[] = {
        {"create over a file", [&](TZLBArchive &a) { a.create(existing); }, QStringLiteral("File already exists")},
        {"open a missing file", [&](TZLBArchive &a) { a.open(path(QStringLiteral("none.z"))); },
         QStringLiteral("Archive file not found")},
        {"open a folder", [&](TZLBArchive &a) { a.open(dir.path()); }, QStringLiteral("Archive file not found")},
        {"count when closed", [](TZLBArchive &a) { a.count(); }, QStringLiteral("No archive is currently open")},
        {"add when closed", [](TZLBArchive &a) { a.addFiles({}); }, QStringLiteral("No archive is currently open")},
        {"extract when closed", [&](TZLBArchive &a) { a.extractAll(dir.path()); },
         QStringLiteral("No archive is currently open")},
        {"entry out of range",
         [&](TZLBArchive &a) {
             // A freshly created archive has no entries, so index 0 is already out of range.
             a.create(path(QStringLiteral("n.z")));
             a.entry(0);
         },
         QStringLiteral("Index out of bounds")},
    };
    for (const Case &c : cases) {
        // Each case gets a new archive object, so no case starts with an archive left open by
        // another.
        TZLBArchive a;
        QString error;
        try {
            c.act(a);
        } catch (const OrvantaError &e) {
            error = e.message();
        }
        EXPECT_EQ(error, c.error) << c.what;
    }
    TZLBArchive a;
    // An empty name makes open return false instead of throwing.
    EXPECT_FALSE(a.open(QString()));
}

} // namespace

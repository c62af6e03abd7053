/*
 * Google tests of IniFile: parsing and rewriting text while keeping unknown lines, looking up
 * sections and keys regardless of letter case, typed reads that fall back to a default, and saving
 * to disk. Saving is checked both where the folder is missing and where it cannot be written.
 */
#include "base/IniFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

TEST(IniFile, KeepsKeysWithBlanksAndUnknownLines)
{
    IniFile ini;
    // A line before any section and a ';' comment are not entries, yet text() below gives them
    // back unchanged, in CRLF.
    ini.parse(QStringLiteral("garbage line\r\n[Bearing Settings]\r\ndBm1=15\r\n;comment\r\n[Tabs]\r\nNode 4=x y\r\n"));
    // Section and key names are matched regardless of case.
    EXPECT_EQ(ini.value(QStringLiteral("bearing settings"), QStringLiteral("DBM1")), QStringLiteral("15"));
    EXPECT_EQ(ini.value(QStringLiteral("Tabs"), QStringLiteral("Node 4")), QStringLiteral("x y"));
    // A new key goes to the end of its existing section; a new section is appended at the end of
    // the text.
    ini.setValue(QStringLiteral("Tabs"), QStringLiteral("Node 5"), QStringLiteral("z"));
    ini.setValue(QStringLiteral("New Section"), QStringLiteral("Key With Blanks"), QStringLiteral("1"));
    EXPECT_EQ(ini.text(),
              QStringLiteral("garbage line\r\n[Bearing Settings]\r\ndBm1=15\r\n;comment\r\n[Tabs]\r\nNode 4=x y\r\n"
                             "Node 5=z\r\n[New Section]\r\nKey With Blanks=1\r\n"));
}

TEST(IniFile, TypedReadsFallBackOnBadValues)
{
    IniFile ini;
    ini.parse(QStringLiteral("[S]\nb=7\nz=0\nbad=abc\nf=1,5\nnan=nan\n"));
    struct Case {
        const char *key;
        bool def;
        bool expected;
    } cases[] = {{"b", false, true}, {"z", true, false}, {"bad", true, true}, {"missing", false, false}};
    for (const Case &c : cases)
        EXPECT_EQ(ini.readBool(QStringLiteral("S"), QString::fromLatin1(c.key), c.def), c.expected) << c.key;
    EXPECT_EQ(ini.readInt(QStringLiteral("S"), QStringLiteral("bad"), 42), 42);
    // "1,5" reads as 1.5, so a comma is taken as the decimal separator; "nan" gives the default.
    EXPECT_DOUBLE_EQ(ini.readFloat(QStringLiteral("S"), QStringLiteral("f"), 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.readFloat(QStringLiteral("S"), QStringLiteral("nan"), 3), 3);
}

TEST(IniFile, MissingFileIsEmptyAndSaveCreatesIt)
{
    TempHome home;
    // A missing file reads as empty, and save() creates the missing sub folder as well. It writes
    // CRLF lines with a bool stored as 1.
    IniFile ini(home.file(QStringLiteral("sub/x.ini")));
    EXPECT_TRUE(ini.sections().isEmpty());
    ini.writeBool(QStringLiteral("Settings"), QStringLiteral("A"), true);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(home.read(QStringLiteral("sub/x.ini")), QByteArray("[Settings]\r\nA=1\r\n"));
}

TEST(IniFile, SaveIntoUnwritableFolderFailsAndKeepsOldFile)
{
    TempHome home;
    home.write(QStringLiteral("ro/x.ini"), "[S]\r\nA=1\r\n");
    // Read and execute rights only: the folder can be listed but not written. The rights are
    // restored before any check, so the home can still be removed.
    QFile::setPermissions(home.file(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
    IniFile ini(home.file(QStringLiteral("ro/x.ini")));
    ini.writeInt(QStringLiteral("S"), QStringLiteral("A"), 2);
    QString error;
    const bool saved = ini.save(&error);
    QFile::setPermissions(home.file(QStringLiteral("ro")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Under accounts that ignore folder rights the save succeeds, so the failure path cannot be
    // checked there.
    if (saved)
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(home.read(QStringLiteral("ro/x.ini")), QByteArray("[S]\r\nA=1\r\n"));
}

TEST(IniFile, SectionsAreFoundByNameAfterEveryChange)
{
    IniFile ini;
    // [A] and [a] share a name apart from case; [Ä b] checks case folding beyond ASCII.
    ini.parse(QStringLiteral("[A]\nk=first\n[Ä b]\nk=umlaut\n[a]\nk=second\n[C]\nk=c\n"));
    // The first of equal names wins, whatever the case.
    EXPECT_EQ(ini.value(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("first"));
    EXPECT_EQ(ini.value(QStringLiteral("ä B"), QStringLiteral("k")), QStringLiteral("umlaut"));
    // The predicate compares exactly, so only [A] goes, and "A" then finds the lowercase [a].
    ini.removeSections([](const QString &name) { return name == QStringLiteral("A"); });
    EXPECT_EQ(ini.value(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("second"));
    EXPECT_EQ(ini.value(QStringLiteral("c"), QStringLiteral("k")), QStringLiteral("c"));
    ini.removeSection(QStringLiteral("A"));
    EXPECT_FALSE(ini.hasSection(QStringLiteral("a")));
    ini.setValue(QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("n"));
    // "NEW" adds to the existing [New] rather than a second section. sections() keeps the first
    // spelling, and keys() keeps insertion order.
    ini.setValue(QStringLiteral("NEW"), QStringLiteral("j"), QStringLiteral("m"));
    EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("Ä b"), QStringLiteral("C"), QStringLiteral("New")}));
    EXPECT_EQ(ini.value(QStringLiteral("C"), QStringLiteral("k")), QStringLiteral("c"));
    EXPECT_EQ(ini.keys(QStringLiteral("new")), QStringList({QStringLiteral("k"), QStringLiteral("j")}));
}

/*
 * Tests NodeRemarks. A remark list is stored as text: for each entry a yyyymmdd date, a NUL, the
 * text and a NUL. Decoding repairs malformed text where it can, and storing and loading work
 * through each level's table. The nuls helper lets cases write each NUL as '|'.
 */
#include "TreeFixture.h"

#include "db/tree/NodeRemarks.h"

#include <QThread>

namespace {

const QChar Nul(u'\0');

QString nuls(const char *text)
{
    QString s = QString::fromLatin1(text);
    s.replace(QLatin1Char('|'), Nul);
    return s;
}

TEST(NodeRemarksText, EncodesDateNulTextNulPerEntry)
{
    const QVector<RemarkEntry> list {{QDate(2024, 3, 5), QStringLiteral("Bearing noisy")},
                                     {QDate(2023, 12, 31), QString()},
                                     {QDate(), QStringLiteral("no date")}};
    // An empty text is written as a single blank, an invalid date as 00000000, and an empty list
    // as an empty string.
    EXPECT_EQ(NodeRemarks::encode(list), nuls("20240305|Bearing noisy|20231231| |00000000|no date|"));
    EXPECT_EQ(NodeRemarks::encode({}), QString());
}

TEST(NodeRemarksText, DecodesPairsAndRepairsWhatItCan)
{
    struct Case {
        const char *stored;
        QVector<RemarkEntry> expected;
    };
    const QDate d(2024, 3, 5);
    const Case cases[] = {
        {"20240305|text|", {{d, "text"}}},
        // An empty text was stored as one blank and stays one.
        {"20240305| |", {{d, " "}}},
        // Consecutive NULs are one separator.
        {"20240305|||a|||20240306|b|", {{d, "a"}, {QDate(2024, 3, 6), "b"}}},
        // Dates that are not yyyymmdd dates load empty.
        {"20241332|a|2024035|b|abcdefgh|c|00000000|d|", {{{}, "a"}, {{}, "b"}, {{}, "c"}, {{}, "d"}}},
        // A REMARK written as plain text keeps its text; a lone date keeps its date.
        {"just a note", {{{}, "just a note"}}},
        {"20240305|a|20240306", {{d, "a"}, {QDate(2024, 3, 6), ""}}},
        {"", {}},
        {"|||", {}},
    };
    // Each stored string is decoded, and every entry's date and text are compared in order.
    for (const Case &c : cases) {
        const QVector<RemarkEntry> got = NodeRemarks::decode(nuls(c.stored));
        ASSERT_EQ(got.size(), c.expected.size()) << c.stored;
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].date, c.expected[i].date) << c.stored << " entry " << i;
            EXPECT_EQ(got[i].text, c.expected[i].text) << c.stored << " entry " << i;
        }
    }
}

TEST(NodeRemarksText, NulInsideATextCannotSplitIt)
{
    const QVector<RemarkEntry> list {{QDate(2024, 1, 2), QStringLiteral("a") + Nul + QStringLiteral("b")}};
    const QVector<RemarkEntry> back = NodeRemarks::decode(NodeRemarks::encode(list));
    ASSERT_EQ(back.size(), 1);
    // Encoding turns a NUL inside a text into a blank, so the entry still decodes as one.
    EXPECT_EQ(back[0].text, "a b");
}

class NodeRemarksStore : public TreeFixture
{
protected:
    QDateTime modified(const NodeRef &n)
    {
        // Reads MODIFICATION_DATE from the table of the node's own level.
        DbTable *t = module.levelTable(n.level);
        t->locate("ID", n.id);
        return t->value("MODIFICATION_DATE").toDateTime();
    }
};

TEST_F(NodeRemarksStore, EveryLevelRoundTripsThroughTheDatabase)
{
    NodeRef plant;
    const NodeRef point = chain("R", &plant);
    const NodeRef meas = add(point, "M1");
    const QVector<RemarkEntry> list {{QDate(2024, 3, 5), QStringLiteral("Замена подшипника")},
                                     {QDate(2024, 3, 6), QString()}};
    NodeRemarks remarks(module);
    // Plant, point and measurement live in different tables, and each one must round-trip the same
    // list.
    for (const NodeRef &n : {plant, point, meas}) {
        ASSERT_TRUE(remarks.store(n, list));
        const QVector<RemarkEntry> back = remarks.load(n);
        ASSERT_EQ(back.size(), 2);
        EXPECT_EQ(back[0], list[0]);
        EXPECT_EQ(back[1].date, QDate(2024, 3, 6));
        // The empty text comes back as the single blank it was stored as.
        EXPECT_EQ(back[1].text, " ");
        EXPECT_EQ(remarks.remarkText(n), NodeRemarks::encode(list));
    }
}

TEST_F(NodeRemarksStore, StoringAnUnchangedListStillUpdatesTheModificationDate)
{
    const NodeRef point = chain("S");
    NodeRemarks remarks(module);
    ASSERT_TRUE(remarks.store(point, {{QDate(2024, 1, 1), "x"}}));
    const QDateTime first = modified(point);
    ASSERT_TRUE(first.isValid());
    QThread::msleep(20); // dates are stored to the millisecond
    ASSERT_TRUE(remarks.store(point, remarks.load(point)));
    EXPECT_GT(modified(point), first);
}

TEST_F(NodeRemarksStore, AMissingRowOrClosedTableWritesNothing)
{
    NodeRemarks remarks(module);
    // No row with that id exists, so store returns false; remarkText of a missing row is empty.
    EXPECT_FALSE(remarks.store(NodeRef(3, 999), {{QDate(2024, 1, 1), "x"}}));
    EXPECT_FALSE(remarks.store(NodeRef(), {}));
    EXPECT_EQ(remarks.remarkText(NodeRef(3, 999)), QString());
    const NodeRef point = chain("C");
    // With the tables closed, canModify and store both fail even for a node that exists.
    module.closeTables();
    EXPECT_FALSE(remarks.canModify(point));
    EXPECT_FALSE(remarks.store(point, {}));
}

} // namespace
